"""The built-in data type table of namespace 0: one data table of the enumerations and
structures of the v1.04 binary dictionary, their builders and the fill order.

Reads schema/v1.04/Opc.Ua.Types.bsd, schema/v1.04/NodeIds.csv and the hand-kept
builtintypes_overrides.json beside this module (where the table differs from the dictionary).
Stops with a message, writing nothing, when an override no longer applies, a type or id is
missing or a field type resolves to nothing.
"""
import json
import os
import xml.etree.ElementTree as ET

from . import common

EDITION = "v1.04"
OUT_DIR = "src/builtintypes"
OVERRIDES = os.path.join(common.HERE, "builtintypes_overrides.json")
BSD_NS = "{http://opcfoundation.org/BinarySchema/}"

# Structures of the dictionary that are not in the table although they have fields.
LEFT_OUT = ["InstanceNode", "TypeNode", "FindServersOnNetworkRequest",
            "FindServersOnNetworkResponse", "RegisterServer2Request", "RegisterServer2Response"]

BUILTIN = {
    "Boolean": 1, "SByte": 2, "Byte": 3, "Int16": 4, "UInt16": 5, "Int32": 6, "UInt32": 7,
    "Int64": 8, "UInt64": 9, "Float": 10, "Double": 11, "String": 12, "CharArray": 12,
    "DateTime": 13, "Guid": 14, "ByteString": 15, "XmlElement": 16, "NodeId": 17,
    "ExpandedNodeId": 18, "StatusCode": 19, "QualifiedName": 20, "LocalizedText": 21,
    "ExtensionObject": 22, "DataValue": 23, "Variant": 24, "DiagnosticInfo": 25,
}

# The dictionary's own encodings of the built-in types: not data types of the table.
WIRE_FORMS = {"TwoByteNodeId", "FourByteNodeId", "NumericNodeId", "StringNodeId", "GuidNodeId",
              "ByteStringNodeId"}

# Kinds of a field row.
KIND_BUILTIN, KIND_ENUM, KIND_STRUCT = 0, 1, 2


class GenError(RuntimeError):
    pass


def fail(msg):
    raise GenError("builtintypes: " + msg)


def c_str(text):
    out = []
    for ch in text:
        if ch in "\\\"":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20 or ord(ch) > 0x7e:
            out.append("".join("\\%03o" % b for b in ch.encode("utf-8")))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def load():
    ids = {}
    for row in common.read_csv(EDITION, "NodeIds.csv"):
        ids[row[0]] = int(row[1])
    with open(OVERRIDES, "r", encoding="utf-8") as f:
        ov = json.load(f)
    root = ET.parse(common.schema_path(EDITION, "Opc.Ua.Types.bsd")).getroot()
    return ids, ov, root


def doc_of(el):
    d = el.find(BSD_NS + "Documentation")
    return d.text if d is not None and d.text else ""


def type_id(ids, name, suffix=""):
    key = name + suffix
    if key not in ids:
        fail("no id for %s in NodeIds.csv" % key)
    return ids[key]


def build_model():
    ids, ov, root = load()
    enums, structs = [], []
    for el in root:
        tag = el.tag[len(BSD_NS):]
        if tag == "EnumeratedType":
            if el.get("Name") == "NodeIdType":      # the wire encoding byte, not a data type
                continue
            vals = [(v.get("Name"), int(v.get("Value")))
                    for v in el.findall(BSD_NS + "EnumeratedValue")]
            enums.append({"name": el.get("Name"), "doc": doc_of(el), "values": vals})
        elif tag == "StructuredType":
            fields = el.findall(BSD_NS + "Field")
            structs.append({"name": el.get("Name"), "doc": doc_of(el), "el": el, "raw": fields})

    enum_by = {e["name"]: e for e in enums}
    for name, entry in sorted(ov["enum_values"].items()):
        e = enum_by.get(name)
        if e is None:
            fail("override for enumeration %s: not in the dictionary" % name)
        if [list(v) for v in e["values"]] != entry["dictionary"]:
            fail("override for enumeration %s no longer applies" % name)
        e["values"] = [tuple(v) for v in entry["table"]]
    for entry in ov["new_enums"]:
        if entry["name"] in enum_by:
            fail("override adds enumeration %s, which the dictionary now has" % entry["name"])
        names = [e["name"] for e in enums]
        if entry["after"] not in names:
            fail("override places %s after %s, which is missing" % (entry["name"], entry["after"]))
        e = {"name": entry["name"], "doc": "", "values": [tuple(v) for v in entry["values"]]}
        enums.insert(names.index(entry["after"]) + 1, e)
        enum_by[e["name"]] = e
    for e in enums:
        e["id"] = type_id(ids, e["name"])

    # Only structures with fields of their own are in the table.
    table = [s for s in structs
             if s["name"] not in BUILTIN and s["name"] not in WIRE_FORMS and s["raw"] and s["name"] not in LEFT_OUT]
    for n in LEFT_OUT:
        if n not in [s["name"] for s in structs]:
            fail("left-out structure %s is not in the dictionary" % n)
    struct_by = {s["name"]: s for s in table}
    for s in table:
        raw = s["raw"]
        length_fields = {f.get("LengthField") for f in raw if f.get("LengthField")}
        s["fields"] = [{"name": f.get("Name"), "type": f.get("TypeName"),
                        "array": f.get("LengthField") is not None, "builtin": None}
                       for f in raw if f.get("Name") not in length_fields]
        s["id"] = type_id(ids, s["name"])
        s["bin"] = type_id(ids, s["name"], "_Encoding_DefaultBinary")
        s["xml"] = type_id(ids, s["name"], "_Encoding_DefaultXml")

    for entry in ov["new_fields"]:
        s = struct_by.get(entry["structure"])
        if s is None:
            fail("override adds a field to %s, which is missing" % entry["structure"])
        names = [f["name"] for f in s["fields"]]
        if entry["name"] in names:
            fail("override adds %s.%s, which the dictionary now has" % (entry["structure"], entry["name"]))
        if entry["after"] not in names:
            fail("override places %s.%s after %s, which is missing"
                 % (entry["structure"], entry["name"], entry["after"]))
        s["fields"].insert(names.index(entry["after"]) + 1,
                           {"name": entry["name"], "type": entry["type"], "array": False, "builtin": None})
    for entry in ov["retyped_fields"]:
        s = struct_by.get(entry["structure"])
        f = None if s is None else next((x for x in s["fields"] if x["name"] == entry["name"]), None)
        if f is None or f["type"] != entry["dictionary"]:
            fail("override retyping %s.%s no longer applies" % (entry["structure"], entry["name"]))
        f["builtin"] = entry["builtin"]

    enum_index = {e["name"]: i for i, e in enumerate(enums)}
    struct_index = {s["name"]: i for i, s in enumerate(table)}
    for s in table:
        for f in s["fields"]:
            prefix, _, tname = f["type"].partition(":")
            if f["builtin"] is not None:
                f["kind"], f["vt"], f["nested"] = KIND_BUILTIN, BUILTIN[f["builtin"]], -1
                f["dt"] = type_id(ids, tname)
            elif prefix in ("opc", "ua") and tname in BUILTIN:
                vt = BUILTIN[tname]
                f["kind"], f["vt"], f["dt"], f["nested"] = KIND_BUILTIN, vt, vt, -1
            elif prefix == "tns" and tname in enum_index:
                f["kind"], f["vt"], f["nested"] = KIND_ENUM, 6, enum_index[tname]
                f["dt"] = enums[enum_index[tname]]["id"]
            elif prefix == "tns" and tname in struct_index:
                f["kind"], f["vt"], f["nested"] = KIND_STRUCT, 22, struct_index[tname]
                f["dt"] = table[struct_index[tname]]["id"]
            else:
                fail("field %s.%s: type %s resolves to nothing" % (s["name"], f["name"], f["type"]))

    # Fill order: passes over the table order; a structure runs once every structure it
    # nests is stored.
    order, stored, passes = [], set(), []
    while len(order) < len(table):
        this_pass = []
        for i, s in enumerate(table):
            if i in stored:
                continue
            if all(f["nested"] in stored for f in s["fields"] if f["kind"] == KIND_STRUCT):
                stored.add(i)
                this_pass.append(i)
        if not this_pass:
            fail("structures nest each other in a cycle")
        passes.append(this_pass)
        order.extend(this_pass)
    return enums, table, order, passes


def emit_header(enums, table):
    lines = [common.banner("schema/%s/Opc.Ua.Types.bsd, NodeIds.csv and builtintypes_overrides.json" % EDITION),
             "#ifndef UABUILTINTYPES_BUILDERS_H", "#define UABUILTINTYPES_BUILDERS_H", "",
             "#include <builtintypes/uabuiltintypes.h>", "",
             "// Builders by node id: stored under the DataTypeId (and a structure under its DefaultBinary id)."]
    for e in enums:
        lines.append("void add%sDefinition(UaEnumDefinitionMap& enumMap);" % e["name"])
    for s in table:
        if has_enum(s):
            lines.append("void add%sDefinition(UaStructureDefinitionMap& structureMap, UaEnumDefinitionMap& enumMap);" % s["name"])
        else:
            lines.append("void add%sDefinition(UaStructureDefinitionMap& structureMap);" % s["name"])
    lines += ["", "// Builders by browse name: stored under the type name in namespace 0."]
    for e in enums:
        lines.append("void add%sDefinitionByName(UaEnumDefinitionByNameMap& enumMap);" % e["name"])
    for s in table:
        if has_enum(s):
            lines.append("void add%sDefinitionByName(UaStructureDefinitionByNameMap& structureMap, UaEnumDefinitionByNameMap& enumMap);" % s["name"])
        else:
            lines.append("void add%sDefinitionByName(UaStructureDefinitionByNameMap& structureMap);" % s["name"])
    lines += ["", "#endif // UABUILTINTYPES_BUILDERS_H", ""]
    return "\n".join(lines)


def has_enum(s):
    return any(f["kind"] == KIND_ENUM for f in s["fields"])


def emit_table(enums, table, order, passes):
    out = [common.banner("schema/%s/Opc.Ua.Types.bsd, NodeIds.csv and builtintypes_overrides.json" % EDITION),
           "// The data of the built-in table; uabuiltintypes.cpp is the engine that builds from it.",
           "#include \"uabuiltintypes_p.h\"", "#include <builtintypes/uabuiltintypes_builders.h>", "",
           "namespace UaBuiltInTable {", ""]
    vals, erows = [], []
    for e in enums:
        erows.append("    {%s, %d, %s, %d, %d}," % (c_str(e["name"]), e["id"], c_str(e["doc"]),
                                                  len(vals), len(e["values"])))
        vals.extend(e["values"])
    out.append("const EnumValueRow enumValues[] = {")
    out += ["    {%s, %d}," % (c_str(n), v) for n, v in vals]
    out += ["};", "", "const EnumRow enums[] = {"] + erows + ["};", ""]
    frows, srows = [], []
    for s in table:
        srows.append("    {%s, %d, %d, %d, %s, %d, %d}," % (c_str(s["name"]), s["id"], s["bin"], s["xml"],
                                                          c_str(s["doc"]), len(frows), len(s["fields"])))
        for f in s["fields"]:
            frows.append("    {%s, %d, %d, %d, %d, %d}," % (c_str(f["name"]), f["dt"], f["vt"], f["kind"],
                                                           1 if f["array"] else 0, f["nested"]))
    out.append("const FieldRow fields[] = {")
    out += frows
    out += ["};", "", "const StructRow structures[] = {"] + srows + ["};", ""]
    out.append("// Passes over the table order: %s builders." % " + ".join(str(len(p)) for p in passes))
    out.append("const unsigned short structureFillOrder[] = {")
    for i in range(0, len(order), 16):
        out.append("    " + " ".join("%d," % x for x in order[i:i + 16]))
    out += ["};", "",
            "const int enumCount = %d;" % len(enums),
            "const int structureCount = %d;" % len(table),
            "const int enumValueCount = %d;" % len(vals),
            "const int fieldCount = %d;" % len(frows), "",
            "} // namespace UaBuiltInTable", ""]
    # The named builders: thin wrappers over the engine.
    for i, e in enumerate(enums):
        out.append("void add%sDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(%d, m); }" % (e["name"], i))
    for i, s in enumerate(table):
        if has_enum(s):
            out.append("void add%sDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(%d, s, &e); }" % (s["name"], i))
        else:
            out.append("void add%sDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(%d, s, nullptr); }" % (s["name"], i))
    for i, e in enumerate(enums):
        out.append("void add%sDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(%d, m); }" % (e["name"], i))
    for i, s in enumerate(table):
        if has_enum(s):
            out.append("void add%sDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(%d, s, &e); }" % (s["name"], i))
        else:
            out.append("void add%sDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(%d, s, nullptr); }" % (s["name"], i))
    out.append("")
    return "\n".join(out)


def generate():
    enums, table, order, passes = build_model()
    return {
        OUT_DIR + "/include/builtintypes/uabuiltintypes_builders.h": emit_header(enums, table),
        OUT_DIR + "/gen/uabuiltintypes_table.cpp": emit_table(enums, table, order, passes),
    }
