// The array family's suite over its first half of the structure arrays.

#include "uaarrays_family.h"

namespace uatest {
namespace {

typedef ::testing::Types<UaAddNodesResults, UaBrowseDescriptions, UaBrowsePaths, UaBrowsePathResults,
                         UaBrowsePathTargets, UaBrowseResults, UaCallMethodRequests, UaCallMethodResults,
                         UaEventFieldLists, UaHistoryReadResults, UaHistoryReadValueIds, UaHistoryUpdateResults,
                         UaModificationInfos>
    Members;
INSTANTIATE_TYPED_TEST_SUITE_P(Structures1, UaArrayFamily, Members);

} // namespace
} // namespace uatest
