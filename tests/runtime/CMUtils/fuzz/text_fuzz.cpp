// Untrusted text through the manager's converters: UTF-8 to UTF-16 and back, the UTF-8 check,
// GUID text and the tokenizer. Valid UTF-8 must survive the round trip unchanged; anything
// else must come back as replacement characters, never as an overrun.
#include "CMUtils.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t textLen = std::strlen(input.c_str());  // up to the first zero byte
    if (size == 0)
        return 0;

    std::vector<RTS_WCHAR> wide(size + 1, 0x5A5A);
    const RTS_RESULT toW = CMUtlUtf8ToW(input.data(), size, wide.data(), wide.size());
    if (toW != ERR_OK && toW != ERR_CONVERSION_REPLACED)
        std::abort();  // room for one unit per byte plus the terminator always suffices
    const RTS_RESULT check = CMUtlCheckUtf8Encoding(input.data(), size);
    if ((check == ERR_OK) != (toW == ERR_OK))
        std::abort();

    std::vector<char> back(3 * wide.size() + 1, 'Z');
    const RTS_RESULT toUtf8 = CMUtlWToUtf8(wide.data(), wide.size(), back.data(), back.size());
    if (toUtf8 != ERR_OK)
        std::abort();  // what the decoder produced is always well-formed UTF-16
    if (check == ERR_OK && std::string(back.data()) != input.substr(0, textLen))
        std::abort();

    // the raw bytes as UTF-16 units, into a tight buffer
    std::vector<RTS_WCHAR> units(size / 2 + 1, 0);
    std::memcpy(units.data(), data, size / 2 * 2);
    std::vector<char> tight(1 + size % 7);
    const RTS_RESULT cut = CMUtlWToUtf8(units.data(), units.size(), tight.data(), tight.size());
    if (cut != ERR_OK && cut != ERR_CONVERSION_REPLACED && cut != ERR_BUFFERSIZE)
        std::abort();

    RTS_GUID guid;
    if (CMUtlStringToGUID(input.c_str(), &guid) == ERR_OK)
    {
        char textForm[37];
        RTS_GUID again;
        if (CMUtlGUIDToString(&guid, textForm, sizeof(textForm)) != ERR_OK ||
            CMUtlStringToGUID(textForm, &again) != ERR_OK || std::memcmp(&guid, &again, sizeof(guid)) != 0)
            std::abort();
    }

    std::vector<char> args(input.c_str(), input.c_str() + textLen + 1);
    char *list[4];
    RTS_SIZE count = 4;
    if (CMUtlArgumentTokenizer(args.data(), list, &count, data[0] == ',' ? "," : nullptr) != ERR_OK || count > 4)
        std::abort();
    for (RTS_SIZE i = 0; i < count; ++i)
        if (list[i] < args.data() || list[i] > args.data() + textLen)
            std::abort();
    return 0;
}
