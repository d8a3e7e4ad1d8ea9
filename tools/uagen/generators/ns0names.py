"""qvelns0names_table.cpp: the application's table of namespace-0 node names.

Every row of the v1.04 NodeIds.csv as one constant array; the application hashes it
once on first use (qvelns0names.cpp).
"""
from . import common

OUTPUT = "applications/quenvale/src/gen/qvelns0names_table.cpp"


def generate():
    rows = common.read_csv_rows("v1.04", "NodeIds.csv", 3)
    seen = set()
    lines = [
        common.banner("schema/v1.04/NodeIds.csv").rstrip("\n"),
        "",
        '#include "qvelns0names.h"',
        "",
        "const QvelNs0Name g_QvelNs0Names[] = {",
    ]
    for name, value, _ in rows:
        ident = int(value)
        if ident in seen:
            raise ValueError("NodeIds.csv: %d twice" % ident)
        if not name.isascii() or '"' in name or "\\" in name:
            raise ValueError("NodeIds.csv: %r is no plain name" % name)
        seen.add(ident)
        lines.append('    {%du, "%s"},' % (ident, name))
    lines += [
        "};",
        "",
        "const size_t g_QvelNs0NameCount = sizeof(g_QvelNs0Names) / sizeof(g_QvelNs0Names[0]);",
        "",
    ]
    return {OUTPUT: "\n".join(lines)}
