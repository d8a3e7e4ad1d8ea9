/* Layouts as the C compiler sees them, compared with C++ in builtins_test.cpp. */
#include <uastack/opcua_builtintypes.h>

extern const size_t uastack_test_c_layout[];
const size_t uastack_test_c_layout[] = {
    sizeof(OpcUa_String), sizeof(OpcUa_NodeId), sizeof(OpcUa_ExpandedNodeId), sizeof(OpcUa_ExtensionObject),
    sizeof(OpcUa_Variant), sizeof(OpcUa_DataValue), sizeof(OpcUa_DiagnosticInfo), offsetof(OpcUa_Variant, Value),
    offsetof(OpcUa_DataValue, ServerPicoseconds)};
