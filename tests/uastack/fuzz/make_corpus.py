#!/usr/bin/env python3
"""Writes the seed corpora of the codec fuzzers from the golden vectors.

builtins/<name>: the built-in type id less one, then the vector's bytes.
messages/<name>: the binary encoding NodeId of the structure, then the vector's bytes.
Run it after the vectors change; the output is checked in.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
BUILTINS = ["Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64",
            "Float", "Double", "String", "DateTime", "Guid", "ByteString", "XmlElement", "NodeId",
            "ExpandedNodeId", "StatusCode", "QualifiedName", "LocalizedText", "ExtensionObject", "DataValue",
            "Variant", "DiagnosticInfo"]


def node_id(numeric):
    if numeric <= 0xFF:
        return bytes([0, numeric])
    if numeric <= 0xFFFF:
        return bytes([1, 0]) + struct.pack("<H", numeric)
    return bytes([2]) + struct.pack("<HI", 0, numeric)


def main():
    ids = {}
    with open(os.path.join(ROOT, "tools/uagen/schema/v1.04/NodeIds.csv")) as f:
        for line in f:
            parts = line.strip().split(",")
            if len(parts) >= 2:
                ids[parts[0]] = int(parts[1])
    for sub in ("builtins", "messages"):
        os.makedirs(os.path.join(HERE, "corpus", sub), exist_ok=True)
    with open(os.path.join(HERE, "..", "vectors", "codec_vectors.txt")) as f:
        for line in f:
            parts = line.split()
            name, kind, hexdata = parts[0], parts[1], parts[2] if len(parts) > 2 else ""
            body = bytes.fromhex(hexdata)
            if kind in BUILTINS:
                out, data = "builtins", bytes([BUILTINS.index(kind) - 1]) + body
            else:
                out, data = "messages", node_id(ids[kind + "_Encoding_DefaultBinary"]) + body
            with open(os.path.join(HERE, "corpus", out, name), "wb") as g:
                g.write(data)


if __name__ == "__main__":
    main()
