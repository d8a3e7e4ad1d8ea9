"""Client service functions: one synchronous OpcUa_ClientApi_<X> per request/response
pair of Opc.Ua.Types.bsd, and Begin<X> for the asynchronous services.

Each function only lists its arguments as two address tables; one engine
(src/uastack/net/serviceengine_p.h) walks the request and response descriptors to
move them into and out of the structures. Arguments follow the request's fields in
schema order: numbers, Boolean, enumerations, StatusCode and DateTime by value,
other scalars by const pointer, arrays as (count, pointer); the synchronous form
continues with the response's fields as out parameters.
"""

from . import common, types

# Opened and closed by the channel itself.
INTERNAL = {"OpenSecureChannel", "CloseSecureChannel"}

ASYNC = [
    "Read", "Write", "Call", "AddNodes", "AddReferences", "DeleteNodes", "DeleteReferences",
    "HistoryRead", "HistoryUpdate", "CreateMonitoredItems", "ModifyMonitoredItems",
    "SetMonitoringMode", "DeleteMonitoredItems", "Publish",
]

# Built-in kinds passed by value: numbers, Boolean, DateTime, StatusCode.
_BY_VALUE = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 19}

_KEYWORDS = {"delete", "new", "class", "default", "register", "template", "operator", "namespace"}


def _lower(name):
    n = name[0].lower() + name[1:]
    return n + "_" if n in _KEYWORDS else n


def services(structs):
    by_name = {s.name: s for s in structs}
    out = []
    for s in structs:
        if not s.name.endswith("Request"):
            continue
        base = s.name[:-len("Request")]
        resp = by_name.get(base + "Response")
        if base in INTERNAL or resp is None:
            continue
        if not s.fields or s.fields[0].type_name != "tns:RequestHeader":
            continue
        if not resp.fields or resp.fields[0].type_name != "tns:ResponseHeader":
            continue
        out.append((base, s, resp))
    return out


def generate():
    structs, enums = types.read_schema()
    enum_bits = {e.name: e.bits for e in enums}
    struct_names = {s.name for s in structs}

    def c_type(f):
        """-> (C type, passed by value)"""
        if f.type_name in types.BUILTINS:
            kind, ctype = types.BUILTINS[f.type_name]
            return ctype, kind in _BY_VALUE
        short = f.type_name.split(":")[1]
        if short in enum_bits:
            bits = enum_bits[short]
            return ("OpcUa_" + short if bits == 32 else types._ENUM_KIND[bits][1]), True
        if short in struct_names:
            return "OpcUa_" + short, False
        raise ValueError("unknown field type " + f.type_name)

    def in_params(req):
        params, addresses = ["OpcUa_Channel hChannel", "const OpcUa_RequestHeader* pRequestHeader"], ["pRequestHeader"]
        for f in req.fields[1:]:
            ctype, by_value = c_type(f)
            name = _lower(f.name)
            if f.is_array:
                params.append("OpcUa_Int32 noOf%s" % f.name)
                params.append("const %s* %s" % (ctype, name))
                addresses += ["&noOf%s" % f.name, name]
            elif by_value:
                params.append("%s %s" % (ctype, name))
                addresses.append("&" + name)
            else:
                params.append("const %s* %s" % (ctype, name))
                addresses.append(name)
        return params, addresses

    def out_params(resp):
        params, addresses = ["OpcUa_ResponseHeader* pResponseHeader"], ["pResponseHeader"]
        for f in resp.fields[1:]:
            ctype, _ = c_type(f)
            if f.is_array:
                params.append("OpcUa_Int32* pNoOf%s" % f.name)
                params.append("%s** p%s" % (ctype, f.name))
                addresses += ["pNoOf%s" % f.name, "p%s" % f.name]
            else:
                params.append("%s* p%s" % (ctype, f.name))
                addresses.append("p%s" % f.name)
        return params, addresses

    def signature(name, params):
        return "OpcUa_StatusCode %s(\n    %s)" % (name, ",\n    ".join(params))

    svc = services(structs)
    unknown = set(ASYNC) - {b for b, _, _ in svc}
    if unknown:
        raise ValueError("asynchronous services without a request/response pair: %s" % sorted(unknown))

    h = []
    w = h.append
    w(common.banner("Opc.Ua.Types.bsd (v1.04)").rstrip("\n"))
    w("#ifndef UASTACK_OPCUA_CLIENTAPI_H_")
    w("#define UASTACK_OPCUA_CLIENTAPI_H_")
    w("")
    w("#include <uastack/opcua_channel.h>")
    w("")
    w("OPCUA_BEGIN_EXTERN_C")
    w("")
    w("/* Synchronous: blocks until the response, the local deadline, Disconnect, Delete or")
    w(" * the loss of the connection. Good: outputs filled and owned by the caller (a")
    w(" * ServiceFault gives its header and empty outputs). Otherwise every output is")
    w(" * initialised and the header's ServiceResult is the returned code.")
    w(" * Begin: returns once the request is encoded; Good means exactly one completion. */")
    w("")
    cpp = []
    c = cpp.append
    c(common.banner("Opc.Ua.Types.bsd (v1.04)").rstrip("\n"))
    c("#include <opcua_clientapi.h>")
    c("")
    c('#include "serviceengine_p.h"')
    c("")
    c("using uastack::net::invokeService;")
    c("using uastack::net::beginService;")
    c("")
    for base, req, resp in svc:
        ip, ia = in_params(req)
        op, oa = out_params(resp)
        name = "OpcUa_ClientApi_" + base
        w(signature(name, ip + op) + ";")
        c(signature(name, ip + op))
        c("{")
        c("    const void* in[] = {%s};" % ", ".join(ia))
        c("    void* out[] = {%s};" % ", ".join(oa))
        c("    return invokeService(hChannel, &OpcUa_%s_EncodeableType, in, &OpcUa_%s_EncodeableType, out);"
          % (req.name, resp.name))
        c("}")
        c("")
        if base in ASYNC:
            bp = ip + ["OpcUa_Channel_PfnRequestComplete pfCallback", "OpcUa_Void* pCallbackData"]
            bname = "OpcUa_ClientApi_Begin" + base
            w(signature(bname, bp) + ";")
            c(signature(bname, bp))
            c("{")
            c("    const void* in[] = {%s};" % ", ".join(ia))
            c("    return beginService(hChannel, &OpcUa_%s_EncodeableType, in, &OpcUa_%s_EncodeableType, pfCallback, pCallbackData);"
              % (req.name, resp.name))
            c("}")
            c("")
        w("")
    w("OPCUA_END_EXTERN_C")
    w("")
    w("#endif /* UASTACK_OPCUA_CLIENTAPI_H_ */")
    return {common.GEN_DIR + "/opcua_clientapi.h": "\n".join(h) + "\n",
            common.GEN_DIR + "/opcua_clientapi.cpp": "\n".join(cpp) + "\n"}
