// The array family's suite over its members whose elements own memory.

#include "uaarrays_family.h"

namespace uatest {
namespace {

typedef ::testing::Types<UaStringArray, UaByteStringArray, UaNodeIdArray, UaExpandedNodeIdArray,
                         UaQualifiedNameArray, UaLocalizedTextArray, UaExtensionObjectArray, UaDataValues,
                         UaVariantArray>
    Members;
INSTANTIATE_TYPED_TEST_SUITE_P(Owning, UaArrayFamily, Members);

} // namespace
} // namespace uatest
