// Decoding reads only the given bytes; what decodes encodes back and decodes to
// the same bytes.
#include <uabase/uabytestring.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy without a terminator, so reading past the length shows under ASan.
    std::vector<char> text(data, data + size);
    UaByteString out;
    if (OpcUa_IsBad(UaByteString::decodeBase64(text.data(), out, static_cast<int>(size))))
        return 0;
    if (out.length() < 0 || static_cast<size_t>(out.length()) > size)
        std::abort();
    char* encoded = UaByteString::encodeBase64(out.length(), out.data());
    UaByteString again;
    if (UaByteString::decodeBase64(encoded, again) != OpcUa_Good || !(again == out))
        std::abort();
    delete[] encoded;
    return 0;
}
