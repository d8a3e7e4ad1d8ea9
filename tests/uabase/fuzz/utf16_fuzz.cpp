// UTF-16 to UTF-8 and back: the units come back unchanged except that every
// unpaired surrogate became '?'.
#include <uabase/uabytebuffer.h>
#include <uabase/uastring.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The extra unit stays zero and ends the scan below. Five bytes give three units: two from the
    // input and the terminator; the odd byte is dropped.
    std::vector<char16_t> units(size / 2 + 1, 0);
    if (size >= 2)
        std::memcpy(units.data(), data, size / 2 * 2);
    size_t n = 0;
    while (units[n])
        ++n;
    std::vector<char16_t> expected(units.begin(), units.begin() + static_cast<long>(n));
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = expected[i];
        // A valid pair is stepped over as a whole, so its low half is not taken for an unpaired
        // one. D800 0041 becomes '?' and 'A'.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && expected[i + 1] >= 0xDC00 && expected[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            expected[i] = u'?';
    }
    const UaString text(units.data());
    const UaByteBuffer back = text.toUtf16();
    // The size includes the terminator: three units give eight bytes.
    if (back.size() != static_cast<OpcUa_Int32>((n + 1) * 2))
        std::abort();
    if (n && std::memcmp(back.data(), expected.data(), n * 2) != 0)
        std::abort();
    return 0;
}
