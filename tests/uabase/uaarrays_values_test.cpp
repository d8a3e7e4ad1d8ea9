// The array family's suite over its members of fixed size.

#include "uaarrays_family.h"

namespace uatest {
namespace {

typedef ::testing::Types<UaBooleanArray, UaSByteArray, UaInt16Array, UaUInt16Array, UaInt32Array, UaUInt32Array,
                         UaInt64Array, UaUInt64Array, UaFloatArray, UaDoubleArray, UaDateTimeArray, UaGuidArray,
                         UaStatusCodeArray>
    Members;
INSTANTIATE_TYPED_TEST_SUITE_P(Values, UaArrayFamily, Members);

} // namespace
} // namespace uatest
