"""opcua_identifiers.h: OpcUaId_<Name> for every row of the v1.04 NodeIds.csv and
OpcUa_Attributes_<Name> for every row of its AttributeIds.csv."""
import re

from . import common

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def generate():
    rows = common.read_csv_rows("v1.04", "NodeIds.csv", 3)
    seen = {}
    lines = []
    for name, value, node_class in rows:
        if not NAME.match(name):
            raise ValueError("NodeIds.csv: %r is no C identifier" % name)
        if name in seen:
            raise ValueError("NodeIds.csv: %s twice" % name)
        seen[name] = int(value)
        lines.append("#define OpcUaId_%s %d /* %s */" % (name, int(value), node_class))
    attributes = []
    for name, value in common.read_csv_rows("v1.04", "AttributeIds.csv", 2):
        if not NAME.match(name):
            raise ValueError("AttributeIds.csv: %r is no C identifier" % name)
        attributes.append("#define OpcUa_Attributes_%s %d" % (name, int(value)))
    body = ("/* Numeric node ids of namespace 0, as published in the standard's id table. */\n"
            + "\n".join(lines) + "\n\n"
            + "/* Attribute ids, as published in the standard's attribute id table. */\n"
            + "\n".join(attributes) + "\n")
    return {common.GEN_DIR + "/opcua_identifiers.h":
            common.header("OPCUA_IDENTIFIERS_H_", "schema/v1.04/NodeIds.csv, schema/v1.04/AttributeIds.csv", body)}
