"""Structures and enumerations of Opc.Ua.Types.bsd as C declarations plus field tables.

Writes opcua_types.h (enumerations, structures, descriptors, per-type functions) and
opcua_types.cpp (one field table and one descriptor per structure, one-line wrappers
around the generic engine, the process type table). The output depends only on the
schema files, so regenerating reproduces it byte for byte.
"""

import xml.etree.ElementTree as ET

from . import common

EDITION = "v1.04"

_NS = {"opc": "http://opcfoundation.org/BinarySchema/"}

# Written by hand with the built-in layouts; the bsd describes their wire form only.
PSEUDO_TYPES = {
    "XmlElement", "NodeIdType", "TwoByteNodeId", "FourByteNodeId", "NumericNodeId",
    "StringNodeId", "GuidNodeId", "ByteStringNodeId", "NodeId", "ExpandedNodeId",
    "StatusCode", "DiagnosticInfo", "QualifiedName", "LocalizedText", "DataValue",
    "ExtensionObject", "Variant",
}

# bsd type name -> (built-in id, C type)
BUILTINS = {
    "opc:Boolean": (1, "OpcUa_Boolean"),
    "opc:SByte": (2, "OpcUa_SByte"),
    "opc:Byte": (3, "OpcUa_Byte"),
    "opc:Int16": (4, "OpcUa_Int16"),
    "opc:UInt16": (5, "OpcUa_UInt16"),
    "opc:Int32": (6, "OpcUa_Int32"),
    "opc:UInt32": (7, "OpcUa_UInt32"),
    "opc:Int64": (8, "OpcUa_Int64"),
    "opc:UInt64": (9, "OpcUa_UInt64"),
    "opc:Float": (10, "OpcUa_Float"),
    "opc:Double": (11, "OpcUa_Double"),
    "opc:String": (12, "OpcUa_String"),
    "opc:DateTime": (13, "OpcUa_DateTime"),
    "opc:Guid": (14, "OpcUa_Guid"),
    "opc:ByteString": (15, "OpcUa_ByteString"),
    "ua:XmlElement": (16, "OpcUa_XmlElement"),
    "ua:NodeId": (17, "OpcUa_NodeId"),
    "ua:ExpandedNodeId": (18, "OpcUa_ExpandedNodeId"),
    "ua:StatusCode": (19, "OpcUa_StatusCode"),
    "ua:QualifiedName": (20, "OpcUa_QualifiedName"),
    "ua:LocalizedText": (21, "OpcUa_LocalizedText"),
    "ua:ExtensionObject": (22, "OpcUa_ExtensionObject"),
    "ua:DataValue": (23, "OpcUa_DataValue"),
    "ua:Variant": (24, "OpcUa_Variant"),
    "ua:DiagnosticInfo": (25, "OpcUa_DiagnosticInfo"),
    # An option set of 32 bits that the v1.04 bsd names without declaring it.
    "tns:PermissionType": (7, "OpcUa_UInt32"),
}

KIND_NAMES = {
    1: "Boolean", 2: "SByte", 3: "Byte", 4: "Int16", 5: "UInt16", 6: "Int32", 7: "UInt32",
    8: "Int64", 9: "UInt64", 10: "Float", 11: "Double", 12: "String", 13: "DateTime",
    14: "Guid", 15: "ByteString", 16: "XmlElement", 17: "NodeId", 18: "ExpandedNodeId",
    19: "StatusCode", 20: "QualifiedName", 21: "LocalizedText", 22: "ExtensionObject",
    23: "DataValue", 24: "Variant", 25: "DiagnosticInfo",
}
KIND_STRUCT = 26

_ENUM_KIND = {32: (6, None), 16: (5, "OpcUa_UInt16"), 8: (3, "OpcUa_Byte")}


class Field:
    def __init__(self, name, type_name, is_array, count_name):
        self.name = name
        self.type_name = type_name
        self.is_array = is_array
        self.count_name = count_name


class Struct:
    def __init__(self, name, fields):
        self.name = name
        self.fields = fields


class Enum:
    def __init__(self, name, bits, values):
        self.name = name
        self.bits = bits
        self.values = values


def read_schema():
    root = ET.parse(common.schema_path(EDITION, "Opc.Ua.Types.bsd")).getroot()
    structs, enums = [], []
    for el in root:
        tag = el.tag.split("}")[1]
        name = el.attrib.get("Name")
        if name in PSEUDO_TYPES:
            continue
        if tag == "EnumeratedType":
            values = [(v.attrib["Name"], int(v.attrib["Value"]))
                      for v in el.findall("opc:EnumeratedValue", _NS)]
            enums.append(Enum(name, int(el.attrib["LengthInBits"]), values))
        elif tag == "StructuredType":
            raw = el.findall("opc:Field", _NS)
            counts = {f.attrib["LengthField"] for f in raw if "LengthField" in f.attrib}
            fields = []
            for f in raw:
                a = f.attrib
                if "SwitchField" in a or a["TypeName"] == "opc:Bit":
                    raise ValueError("optional fields are not supported: %s.%s" % (name, a["Name"]))
                if a["Name"] in counts:
                    continue
                fields.append(Field(a["Name"], a["TypeName"], "LengthField" in a, a.get("LengthField")))
            structs.append(Struct(name, fields))
    return structs, enums


def read_node_ids():
    return {row[0]: int(row[1]) for row in common.read_csv(EDITION, "NodeIds.csv") if len(row) >= 2}


def _order(structs):
    """Structures a value field needs come first; otherwise bsd order."""
    by_name = {s.name: s for s in structs}
    done, out = set(), []

    def visit(s):
        if s.name in done:
            return
        done.add(s.name)
        for f in s.fields:
            dep = f.type_name.split(":")[1]
            if not f.is_array and f.type_name.startswith("tns:") and dep in by_name:
                visit(by_name[dep])
        out.append(s)

    for s in structs:
        visit(s)
    return out


def generate():
    structs, enums = read_schema()
    ids = read_node_ids()
    enum_by_name = {e.name: e for e in enums}
    struct_names = {s.name for s in structs}

    def field_type(f):
        """-> (kind, C member type, nested struct name or None)"""
        if f.type_name in BUILTINS:
            kind, ctype = BUILTINS[f.type_name]
            return kind, ctype, None
        short = f.type_name.split(":")[1]
        if short in enum_by_name:
            kind, ctype = _ENUM_KIND[enum_by_name[short].bits]
            return kind, ctype or "OpcUa_" + short, None
        if short in struct_names:
            return KIND_STRUCT, "OpcUa_" + short, short
        raise ValueError("unknown field type " + f.type_name)

    h = []
    w = h.append
    w(common.banner("Opc.Ua.Types.bsd and NodeIds.csv (v1.04)").rstrip("\n"))
    w("#ifndef UASTACK_OPCUA_TYPES_H_")
    w("#define UASTACK_OPCUA_TYPES_H_")
    w("")
    w("#include <uastack/opcua_encodeable.h>")
    w("")
    w("OPCUA_BEGIN_EXTERN_C")
    w("")
    for e in enums:
        w("typedef enum _OpcUa_%s {" % e.name)
        for vn, vv in e.values:
            w("    OpcUa_%s_%s = %d," % (e.name, vn, vv))
        w("    OpcUa_%s_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */" % e.name)
        w("} OpcUa_%s;" % e.name)
        w("")
    for s in structs:
        w("typedef struct _OpcUa_%s OpcUa_%s;" % (s.name, s.name))
    w("")
    for s in _order(structs):
        w("struct _OpcUa_%s {" % s.name)
        if not s.fields:
            w("    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */")
        for f in s.fields:
            kind, ctype, _ = field_type(f)
            if f.is_array:
                w("    OpcUa_Int32 NoOf%s;" % f.name)
                w("    %s* %s;" % (ctype, f.name))
            else:
                w("    %s %s;" % (ctype, f.name))
        w("};")
        w("")
    for s in structs:
        n = s.name
        w("extern OpcUa_EncodeableType OpcUa_%s_EncodeableType;" % n)
        w("OpcUa_Void OpcUa_%s_Initialize(OpcUa_%s* p);" % (n, n))
        w("OpcUa_Void OpcUa_%s_Clear(OpcUa_%s* p);" % (n, n))
        w("OpcUa_StatusCode OpcUa_%s_CopyTo(const OpcUa_%s* src, OpcUa_%s* dst);" % (n, n, n))
        w("OpcUa_StatusCode OpcUa_%s_Copy(const OpcUa_%s* src, OpcUa_%s** ppCopy);" % (n, n, n))
        w("OpcUa_Int32 OpcUa_%s_Compare(const OpcUa_%s* a, const OpcUa_%s* b);" % (n, n, n))
    w("")
    w("/* Every generated structure, with an index over its ids. */")
    w("extern OpcUa_EncodeableTypeTable OpcUa_ProxyStub_g_EncodeableTypes;")
    w("extern OpcUa_StringTable OpcUa_ProxyStub_g_NamespaceUris;")
    w("#define OpcUa_ProxyStub_g_EncodeableTypeCount %d" % len(structs))
    w("")
    w("OPCUA_END_EXTERN_C")
    w("")
    w("#endif /* UASTACK_OPCUA_TYPES_H_ */")
    header = "\n".join(h) + "\n"

    c = []
    w = c.append
    w(common.banner("Opc.Ua.Types.bsd and NodeIds.csv (v1.04)").rstrip("\n"))
    w('#include <opcua_types.h>')
    w("")
    w('#include "uaencodeable_p.h"')
    w("")
    w("#include <cstddef>")
    w("")
    for s in structs:
        n = s.name
        if s.fields:
            w("static const OpcUa_FieldDescriptor %s_Fields[] = {" % n)
            for f in s.fields:
                kind, _, nested = field_type(f)
                kname = "OpcUa_Types_" + KIND_NAMES[kind] if kind != KIND_STRUCT else "OpcUa_FieldKind_Structure"
                count = "offsetof(OpcUa_%s, NoOf%s)" % (n, f.name) if f.is_array else "0"
                nest = "&OpcUa_%s_EncodeableType" % nested if nested else "nullptr"
                w('    {"%s", %s, %d, 0, offsetof(OpcUa_%s, %s), %s, %s},'
                  % (f.name, kname, 1 if f.is_array else 0, n, f.name, count, nest))
            w("};")
        fields = "%s_Fields" % n if s.fields else "nullptr"
        w('OpcUa_EncodeableType OpcUa_%s_EncodeableType = {"%s", %d, %d, %d, nullptr, sizeof(OpcUa_%s), %d, %s};'
          % (n, n, ids.get(n, 0), ids.get(n + "_Encoding_DefaultBinary", 0),
             ids.get(n + "_Encoding_DefaultXml", 0), n, len(s.fields), fields))
        t = "&OpcUa_%s_EncodeableType" % n
        w("OpcUa_Void OpcUa_%s_Initialize(OpcUa_%s* p) { uastack::initializeStruct(%s, p); }" % (n, n, t))
        w("OpcUa_Void OpcUa_%s_Clear(OpcUa_%s* p) { uastack::clearStruct(%s, p); }" % (n, n, t))
        w("OpcUa_StatusCode OpcUa_%s_CopyTo(const OpcUa_%s* s, OpcUa_%s* d) { return uastack::copyStruct(%s, s, d); }"
          % (n, n, n, t))
        w("OpcUa_StatusCode OpcUa_%s_Copy(const OpcUa_%s* s, OpcUa_%s** pp) { return uastack::copyStructNew(%s, s, reinterpret_cast<void**>(pp)); }"
          % (n, n, n, t))
        w("OpcUa_Int32 OpcUa_%s_Compare(const OpcUa_%s* a, const OpcUa_%s* b) { return uastack::compareStruct(%s, a, b); }"
          % (n, n, n, t))
        w("")
    w("static OpcUa_EncodeableType* const g_types[] = {")
    for s in structs:
        w("    &OpcUa_%s_EncodeableType," % s.name)
    w("    nullptr};")
    w("")
    entries = []
    for s in structs:
        for key in (s.name, s.name + "_Encoding_DefaultBinary", s.name + "_Encoding_DefaultXml"):
            if key in ids:
                entries.append((ids[key], s.name))
    entries.sort()
    w("/* Every id of every type (DataType, binary and XML encoding), sorted for binary search. */")
    w("static const uastack::TypeIndexEntry g_indexEntries[] = {")
    for i, n in entries:
        w("    {%d, &OpcUa_%s_EncodeableType}," % (i, n))
    w("};")
    w("static const uastack::TypeIndex g_index = {%d, g_indexEntries, false};" % len(entries))
    w("")
    w("/* Constant-initialised: usable before any initialisation, never written. */")
    w("OpcUa_EncodeableTypeTable OpcUa_ProxyStub_g_EncodeableTypes = {")
    w("    %d, const_cast<OpcUa_EncodeableType**>(g_types), &g_index};" % len(structs))
    w("")
    w("static OpcUa_String g_namespaceUris[] = {")
    w('    {0, sizeof("http://opcfoundation.org/UA/") - 1, const_cast<OpcUa_CharA*>("http://opcfoundation.org/UA/")}};')
    w("OpcUa_StringTable OpcUa_ProxyStub_g_NamespaceUris = {1, 1, g_namespaceUris};")
    source = "\n".join(c) + "\n"
    return {common.GEN_DIR + "/opcua_types.h": header, common.GEN_DIR + "/opcua_types.cpp": source}

