"""uastatuscodenames.cpp: the SDK's status-code name table.

The names of the v1.04 StatusCode.csv as written there, "Good", "Uncertain",
"Bad" and the stack layer's own codes, as one constant array sorted by code, so
that the SDK looks names up without building a map at start-up.
"""
from . import common
from .statuscodes import LAYER_CODES

OUTPUT = "src/uabase/gen/uastatuscodenames.cpp"

SEVERITIES = [
    ("Good", 0x00000000),
    ("Uncertain", 0x40000000),
    ("Bad", 0x80000000),
]


def generate():
    entries = list(SEVERITIES)
    for name, value, *_ in common.read_csv_rows("v1.04", "StatusCode.csv", 3):
        entries.append((name, int(value, 16)))
    entries += [(name, value) for name, value, _ in LAYER_CODES]
    codes = [value for _, value in entries]
    if len(set(codes)) != len(codes):
        raise ValueError("status-code name table: a code twice")
    if any(value & 0xFFFF for value in codes):
        raise ValueError("status-code name table: a code with info bits")
    lines = [
        common.banner("StatusCode.csv").rstrip("\n").replace("/*", "//", 1).replace(" */", ""),
        "",
        "#include <uabase/uastatuscode.h>",
        "",
        "extern const UaStatusCodeName g_UaStatusCodeNames[];",
        "extern const size_t g_UaStatusCodeNameCount;",
        "",
        "const UaStatusCodeName g_UaStatusCodeNames[] = {",
    ]
    for name, value in sorted(entries, key=lambda e: e[1]):
        lines.append('    {0x%08Xu, "%s"},' % (value, name))
    lines += [
        "};",
        "",
        "const size_t g_UaStatusCodeNameCount = sizeof(g_UaStatusCodeNames) / sizeof(g_UaStatusCodeNames[0]);",
        "",
    ]
    return {OUTPUT: "\n".join(lines)}
