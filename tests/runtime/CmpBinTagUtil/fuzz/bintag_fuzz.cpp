// Untrusted bin-tag streams through the reader: every tag it hands out lies inside the buffer
// (and inside its parent), the walk ends, and a stream the writer makes from the tags read
// back is read back the same. Stepping element by element stays inside the buffer too, and
// a string read from a data tag ends inside its content.
#include "CmpBinTagUtil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Tag
{
    RTS_UI32 parent, id;
    std::vector<RTS_UI8> content;
};

// Tags of a walk over [p, p + n); false when the stream is malformed.
bool walk(RTS_UI8 *p, RTS_UI32 n, std::vector<Tag> &out)
{
    BINTAGREADER rd;
    if (BTagReaderInit(&rd, p, n) != ERR_OK)
        std::abort();
    RTS_UI32 top = 0, tag = 0, tagSize = 0;
    RTS_RESULT r = ERR_OK;
    RTS_UI8 *c = BTagReaderGetFirstTag(&rd, &top, &tag, &tagSize, &r);
    for (size_t steps = 0; r == ERR_OK; ++steps) {
        if (steps > n || c == nullptr || c < p || tagSize > n || c + tagSize > p + n)
            std::abort();
        out.push_back({top, tag, std::vector<RTS_UI8>(c, c + tagSize)});
        c = BTagReaderGetNextTag(&rd, &top, &tag, &tagSize, &r);
    }
    return r == ERR_NO_OBJECT;
}

// Every element once; contents and strings lie inside the buffer.
void step(RTS_UI8 *p, RTS_UI32 n)
{
    BINTAGREADER rd;
    if (BTagReaderInit(&rd, p, n) != ERR_OK)
        std::abort();
    for (RTS_UI32 steps = 0;; ++steps) {
        int et = BTAG_ET_INVALID;
        RTS_RESULT r = BTagReaderMoveNext(&rd, &et);
        if (steps > n || rd.ulPos > n)
            std::abort();
        if (r != ERR_OK || et == BTAG_ET_EOF || et == BTAG_ET_INVALID)
            return;
        if (et != BTAG_ET_STARTTAG)
            continue;
        RTS_UI8 *c = nullptr;
        RTS_UI32 size = 0;
        if (BTagReaderGetComplexContent(&rd, &c, &size) != ERR_OK || c < p || size > n || c + size > p + n)
            std::abort();
        // Empty content answers the component's own empty string, outside the buffer.
        char *str = nullptr;
        RTS_RESULT rs = BTagReaderGetString(&rd, &str, &size, 1);
        bool inside = str >= reinterpret_cast<char *>(p) && str + size <= reinterpret_cast<char *>(p) + n;
        if ((rs == ERR_OK || rs == ERR_BUFFERSIZE) && (size == 0 || str[size - 1] != 0 || (size > 1 && !inside)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The exact size, so that a read past the end is seen.
    std::vector<RTS_UI8> in(data, data + size);
    step(in.data(), static_cast<RTS_UI32>(size));
    in.assign(data, data + size);
    std::vector<Tag> tags;
    if (!walk(in.data(), static_cast<RTS_UI32>(size), tags))
        return 0;

    // Top-level data tags only: written again, they read back unchanged.
    static RTS_UI32 space[16384];
    BINTAGWRITER w;
    if (BTagWriterInit(&w, reinterpret_cast<RTS_UI8 *>(space), sizeof space) != ERR_OK)
        std::abort();
    const BTAG_ALIGNMENT a40 = {4, 0};
    std::vector<Tag> top;
    for (const Tag &t : tags) {
        if (t.parent != 0xFFFFFFFFu)
            continue;
        if (BTagWriterStartTag(&w, t.id, a40, 0) != ERR_OK)
            return 0;
        if (!t.content.empty() && BTagWriterAppendBlob(&w, t.content.data(), static_cast<RTS_UI32>(t.content.size())) != ERR_OK)
            return 0;
        if (BTagWriterEndTag(&w, t.id) != ERR_OK)
            return 0;
        top.push_back(t);
    }
    RTS_UI8 *out = nullptr;
    RTS_UI32 outSize = 0;
    if (top.empty() || BTagWriterFinish(&w, &out, &outSize) != ERR_OK)
        return 0;
    std::vector<RTS_UI8> again(out, out + outSize);
    std::vector<Tag> back;
    if (!walk(again.data(), outSize, back) || back.size() != top.size())
        std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].id != top[i].id || back[i].content != top[i].content)
            std::abort();
    return 0;
}
