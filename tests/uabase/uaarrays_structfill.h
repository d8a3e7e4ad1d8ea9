/*
 * Gives a structure element a seed-dependent value without knowing its C++ type, by walking the
 * field table of its encodeable type descriptor. The walk stops at the first field it can set, and
 * goes into nested structures by calling itself.
 */
#pragma once

// Distinct values for structure elements: the first plain number, string or node
// id field that the type's descriptor lists (nested structures included) is set.

#include <uastack/opcua.h>

#include <string>

namespace uatest {

// The object must match the descriptor and be initialized, because string and node id fields are
// cleared before they are written.
inline bool fillFirstField(void* object, const OpcUa_EncodeableType* type, int seed)
{
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        if (field.IsArray)
            continue;
        // Offsets count bytes from the start of the enclosing structure, hence the char pointer.
        char* at = static_cast<char*>(object) + field.Offset;
        switch (field.Kind) {
        case 6:   // Int32
        case 7:   // UInt32
        case 19:  // StatusCode
            *reinterpret_cast<OpcUa_UInt32*>(at) = static_cast<OpcUa_UInt32>(seed) * 7u + 1u;
            return true;
        case 12: {  // String
            OpcUa_String* s = reinterpret_cast<OpcUa_String*>(at);
            OpcUa_String_Clear(s);
            OpcUa_String_AttachCopy(s, ("f" + std::to_string(seed)).c_str());
            return true;
        }
        case 17: {  // NodeId
            OpcUa_NodeId* n = reinterpret_cast<OpcUa_NodeId*>(at);
            OpcUa_NodeId_Clear(n);
            n->NamespaceIndex = 1;
            n->Identifier.Numeric = static_cast<OpcUa_UInt32>(seed) + 100u;
            return true;
        }
        case 18: {  // ExpandedNodeId
            OpcUa_ExpandedNodeId* e = reinterpret_cast<OpcUa_ExpandedNodeId*>(at);
            OpcUa_ExpandedNodeId_Clear(e);
            e->NodeId.NamespaceIndex = 2;
            e->NodeId.Identifier.Numeric = static_cast<OpcUa_UInt32>(seed) + 200u;
            return true;
        }
        // The nested structure's own address becomes the new base; if nothing in it can be set,
        // the loop goes on with the next field.
        case 26:
            if (field.StructType && fillFirstField(at, field.StructType, seed))
                return true;
            break;
        default:
            break;
        }
    }
    // False means that the object was left unchanged.
    return false;
}

} // namespace uatest
