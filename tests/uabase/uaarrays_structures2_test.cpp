// The array family's suite over its second half of the structure arrays.

#include "uaarrays_family.h"

namespace uatest {
namespace {

typedef ::testing::Types<UaMonitoredItemCreateRequests, UaMonitoredItemCreateResults, UaMonitoredItemModifyRequests,
                         UaMonitoredItemModifyResults, UaMonitoredItemNotifications, UaNodeTypeDescriptions,
                         UaParsingResults, UaQueryDataSets, UaReadValueIds, UaReferenceDescriptions,
                         UaRelativePathElements, UaSimpleAttributeOperands, UaWriteValues>
    Members;
INSTANTIATE_TYPED_TEST_SUITE_P(Structures2, UaArrayFamily, Members);

} // namespace
} // namespace uatest
