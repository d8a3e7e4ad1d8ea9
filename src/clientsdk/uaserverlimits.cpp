#include "uaserverlimits_p.h"

#include <uabase/uaplatformsetup.h>

namespace UaClientSdk {

namespace {

OpcUa_UInt32 processMaximum(OpcUa_Int32 value, OpcUa_UInt32 fallback)
{
    return value > 0 ? static_cast<OpcUa_UInt32>(value) : fallback;
}

enum class LimitRule
{
    UInt32Below,   // 0 < value < default
    UInt16Below,   // 0 < value < default
    AnyDouble
};

struct LimitRow
{
    OpcUa_UInt32 node;
    LimitRule rule;
};

// Request order after the namespace array (i=2255).
const LimitRow kLimitRows[] = {
    {11702, LimitRule::UInt32Below}, // MaxArrayLength
    {2735, LimitRule::UInt16Below},  // MaxBrowseContinuationPoints
    {12911, LimitRule::UInt32Below}, // MaxByteStringLength
    {2737, LimitRule::UInt16Below},  // MaxHistoryContinuationPoints
    {2736, LimitRule::UInt16Below},  // MaxQueryContinuationPoints
    {11703, LimitRule::UInt32Below}, // MaxStringLength
    {2272, LimitRule::AnyDouble},    // MinSupportedSampleRate
    {11714, LimitRule::UInt32Below}, // MaxMonitoredItemsPerCall
    {11710, LimitRule::UInt32Below}, // MaxNodesPerBrowse
    {12165, LimitRule::UInt32Below}, // MaxNodesPerHistoryReadData
    {12166, LimitRule::UInt32Below}, // MaxNodesPerHistoryReadEvents
    {12167, LimitRule::UInt32Below}, // MaxNodesPerHistoryUpdateData
    {12168, LimitRule::UInt32Below}, // MaxNodesPerHistoryUpdateEvents
    {11709, LimitRule::UInt32Below}, // MaxNodesPerMethodCall
    {11713, LimitRule::UInt32Below}, // MaxNodesPerNodeManagement
    {11705, LimitRule::UInt32Below}, // MaxNodesPerRead
    {11711, LimitRule::UInt32Below}, // MaxNodesPerRegisterNodes
    {11712, LimitRule::UInt32Below}, // MaxNodesPerTranslateBrowsePathsToNodeIds
    {11707, LimitRule::UInt32Below}, // MaxNodesPerWrite
};
static_assert(sizeof(kLimitRows) / sizeof(kLimitRows[0]) == ServerLimits::kNodeCount, "one row per limit read");

bool scalarOf(const OpcUa_DataValue& value, OpcUa_Byte type)
{
    return (value.StatusCode & 0xC0000000u) == 0 && value.Value.ArrayType == OpcUa_VariantArrayType_Scalar &&
           value.Value.Datatype == type;
}

// The default, replaced by the server's value under the row's rule.
void takeLimit(const LimitRow& row, const OpcUa_DataValue& value, OpcUa_UInt32 defaultValue, OpcUa_UInt32& field)
{
    field = defaultValue;
    OpcUa_UInt32 reported = 0;
    if (row.rule == LimitRule::UInt32Below && scalarOf(value, OpcUa_Types_UInt32))
        reported = value.Value.Value.UInt32;
    else if (row.rule == LimitRule::UInt16Below && scalarOf(value, OpcUa_Types_UInt16))
        reported = value.Value.Value.UInt16;
    else
        return;
    if (reported > 0 && reported < defaultValue)
        field = reported;
}

} // namespace

ServerLimits::ServerLimits()
{
    const UaEffectiveSettings& settings = UaPlatformSetup::effectiveSettings();
    const OpcUa_UInt32 maxArray = processMaximum(settings.serializerMaxArrayLength, 65536u);
    maxArrayLength = maxArray;
    maxByteStringLength = processMaximum(settings.serializerMaxByteStringLength, 0u);
    maxStringLength = processMaximum(settings.serializerMaxStringLength, 0u);
    maxOperationsPerServiceCall = maxArray;
    maxMonitoredItemsPerCall = maxArray;
    maxNodesPerBrowse = maxArray;
    maxNodesPerHistoryReadData = maxArray;
    maxNodesPerHistoryReadEvents = maxArray;
    maxNodesPerHistoryUpdateData = maxArray;
    maxNodesPerHistoryUpdateEvents = maxArray;
    maxNodesPerMethodCall = maxArray;
    maxNodesPerNodeManagement = maxArray;
    maxNodesPerRead = maxArray;
    maxNodesPerRegisterNodes = maxArray;
    maxNodesPerTranslateBrowsePathsToNodeIds = maxArray;
    maxNodesPerWrite = maxArray;
}

OpcUa_UInt32 ServerLimits::node(OpcUa_Int32 index)
{
    return kLimitRows[index].node;
}

void ServerLimits::takeFrom(const OpcUa_DataValue* values)
{
    const UaEffectiveSettings& settings = UaPlatformSetup::effectiveSettings();
    const OpcUa_UInt32 maxArray = processMaximum(settings.serializerMaxArrayLength, 65536u);
    const OpcUa_UInt32 maxByteString = processMaximum(settings.serializerMaxByteStringLength, 16646145u);
    const OpcUa_UInt32 maxString = processMaximum(settings.serializerMaxStringLength, 16646145u);
    OpcUa_UInt32* const fields[] = {
        &maxArrayLength, &maxBrowseContinuationPoints, &maxByteStringLength,
        &maxHistoryContinuationPoints, &maxQueryContinuationPoints, &maxStringLength, nullptr,
        &maxMonitoredItemsPerCall, &maxNodesPerBrowse, &maxNodesPerHistoryReadData,
        &maxNodesPerHistoryReadEvents, &maxNodesPerHistoryUpdateData, &maxNodesPerHistoryUpdateEvents,
        &maxNodesPerMethodCall, &maxNodesPerNodeManagement, &maxNodesPerRead, &maxNodesPerRegisterNodes,
        &maxNodesPerTranslateBrowsePathsToNodeIds, &maxNodesPerWrite};
    for (OpcUa_Int32 i = 0; i < kNodeCount; ++i) {
        const LimitRow& row = kLimitRows[i];
        if (row.rule == LimitRule::AnyDouble) {
            minSupportedSampleRate = 0.0;
            if (scalarOf(values[i], OpcUa_Types_Double))
                minSupportedSampleRate = values[i].Value.Value.Double;
            continue;
        }
        OpcUa_UInt32 defaultValue = maxArray;
        if (row.rule == LimitRule::UInt16Below)
            defaultValue = 100;
        else if (row.node == 12911)
            defaultValue = maxByteString;
        else if (row.node == 11703)
            defaultValue = maxString;
        takeLimit(row, values[i], defaultValue, *fields[i]);
    }
}

OpcUa_UInt32 ServerLimits::perRequest(OpcUa_UInt32 serviceLimit) const
{
    const OpcUa_UInt32 smaller = maxOperationsPerServiceCall < serviceLimit ? maxOperationsPerServiceCall : serviceLimit;
    return smaller > 0 ? smaller : 1;
}

} // namespace UaClientSdk
