// Untrusted XML through the parser component: the first byte picks the encoding, whether the
// caller's handlers or the component's events receive the document, and where the text is cut
// into two calls; the rest is the document.
#include "CmpXMLParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

RTS_RESULT fixedRandom(RTS_UI8 *pBuffer, RTS_UI32 ulCount, RTS_UI32 *pulDelivered)
{
    std::memset(pBuffer, 0x5A, ulCount);
    *pulDelivered = ulCount;
    return ERR_OK;
}

size_t g_depth;

void onStart(void *user, const RTS_CWCHAR *name, const RTS_CWCHAR **atts)
{
    if (user != &g_depth || name == nullptr)
        std::abort();
    for (const RTS_CWCHAR **a = atts; a != nullptr && *a != nullptr; a += 2)
        if (a[1] == nullptr)
            std::abort(); // attributes come in name and value pairs
    ++g_depth;
}

void onEnd(void *user, const RTS_CWCHAR *)
{
    if (user != &g_depth || g_depth == 0)
        std::abort(); // every end closes an element that started
    --g_depth;
}

void onData(void *, const RTS_CWCHAR *text, int len)
{
    if (len < 0 || (len > 0 && text == nullptr))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const RTS_CWCHAR *const kEncodings[] = {nullptr, "UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"};
    if (size == 0)
        return 0;
    XMLParserSetRandomSource(fixedRandom);
    const uint8_t mode = data[0];
    const char *doc = reinterpret_cast<const char *>(data + 1);
    const size_t len = size - 1;
    RTS_HANDLE h = CreateXMLParser(kEncodings[mode % 5]);
    if (h == RTS_INVALID_HANDLE)
        std::abort();
    g_depth = 0;
    if (mode & 0x08) {
        SetXMLUserData(h, &g_depth);
        SetXMLElementHandler(h, onStart, onEnd);
        SetXMLCharacterDataHandler(h, onData);
    }
    const size_t cut = len == 0 ? 0 : (static_cast<size_t>(mode >> 4) * len) / 15;
    RTS_RESULT r = ParseXML(h, doc, cut, 0);
    if (r == ERR_OK)
        r = ParseXML(h, doc + cut, len - cut, 1);
    if ((mode & 0x08) && r == ERR_OK && g_depth != 0)
        std::abort(); // a document that parsed to its end has closed every element
    if (FreeXMLParser(h) != ERR_OK)
        std::abort();
    return 0;
}
