// Decoder fuzzing over the built-in types: the first byte picks the type, the rest is
// decoded; whatever decodes must encode again. A first byte of 128 or more decodes
// under small limits, so that values over them, which a DataValue steps over, are
// common.
#include "../codec_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const codectest::Kind k{OpcUa_Byte(1 + data[0] % 25), nullptr};
    OpcUa_MessageContext small;
    OpcUa_MessageContext_Initialize(&small);
    small.MaxArrayLength = 4;
    small.MaxStringLength = 8;
    small.MaxByteStringLength = 8;
    small.MaxAlloc = 256;
    codectest::Value value(k);
    const codectest::Decoded d =
        codectest::decode(k, codectest::Bytes(data + 1, data + size), value.get(), data[0] >= 128 ? &small : nullptr);
    if (OpcUa_IsGood(d.status) && OpcUa_IsBad(codectest::encode(k, value.get()).status))
        std::abort();
    return 0;
}
