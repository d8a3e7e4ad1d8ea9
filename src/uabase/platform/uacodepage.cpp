// Local 8-bit code page: iconv between machine-order UTF-16 and the code set of
// the LC_CTYPE locale. Without transliteration, EILSEQ means a character has no
// representation there, which fails the conversion.

#include <uabase/uawidestring.h>
#include <uabase/uastring.h>

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char* utf16Name()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? "UTF-16LE" : "UTF-16BE";
}

// Converts all of in; false on any unconvertible or incomplete input.
bool convert(const char* to, const char* from, const char* in, size_t inSize, std::string& out)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(inSize * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = &buffer[done];
        size_t outLeft = buffer.size() - done;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = buffer.size() - outLeft;
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ: no representation; EINVAL: cut sequence
        break;
    }
    if (ok) {
        // Flush any shift state.
        char* outPtr = &buffer[done];
        size_t outLeft = buffer.size() - done;
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            ok = false;
        done = buffer.size() - outLeft;
    }
    iconv_close(cd);
    if (ok)
        out.assign(buffer.data(), done);
    return ok;
}

} // namespace

bool wideToLocal8Bit(const UaWideString* text, UaByteBuffer& result)
{
    result.resize(0);
    if (!text)
        return false;
    if (text->isNull())
        return true;
    std::string bytes;
    if (!convert(nl_langinfo(CODESET), utf16Name(), reinterpret_cast<const char*>(text->toUtf16()),
                 static_cast<size_t>(text->length()) * 2, bytes))
        return false;
    if (bytes.size() >= 0x7FFFFFFF)
        return false;
    bytes.push_back('\0');
    result = UaByteBuffer(bytes.data(), static_cast<OpcUa_Int32>(bytes.size()));
    return result.size() == static_cast<OpcUa_Int32>(bytes.size());
}

bool local8BitToWide(const UaByteBuffer* text, UaWideString& result)
{
    result.clear();
    if (!text)
        return false;
    if (text->size() <= 0)
        return true;
    std::string units;
    if (!convert(utf16Name(), nl_langinfo(CODESET), text->data(), static_cast<size_t>(text->size()), units))
        return false;
    const size_t count = units.size() / 2;
    if (count == 0)
        return true;
    char16_t* buf = static_cast<char16_t*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>((count + 1) * 2)));
    if (!buf)
        return false;
    std::memcpy(buf, units.data(), count * 2);
    buf[count] = 0;
    result.attach(buf, static_cast<int>(count));
    return true;
}

bool utf8ToLocal8Bit(const UaString* text, UaByteBuffer& result)
{
    result.resize(0);
    if (!text)
        return false;
    if (text->isNull())
        return true;
    const UaWideString wide(text->toUtf16());
    return wideToLocal8Bit(&wide, result);
}

bool local8BitToUtf8(const UaByteBuffer* text, UaString& result)
{
    result = UaString();
    if (!text)
        return false;
    if (text->size() <= 0)
        return true;
    UaWideString wide;
    if (!local8BitToWide(text, wide))
        return false;
    result = UaString(wide.toUtf16());
    return true;
}

UaByteBuffer UaString::toLocal8Bit() const
{
    UaByteBuffer result;
    if (!utf8ToLocal8Bit(this, result))
        return UaByteBuffer();
    return result;
}

UaString UaString::fromLocal8Bit(const char* text)
{
    UaString result;
    if (!text)
        return result;
    // The text is lent to the buffer and taken back unchanged.
    UaByteBuffer buffer;
    buffer.attach(static_cast<OpcUa_Int32>(std::strlen(text)), const_cast<char*>(text));
    local8BitToUtf8(&buffer, result);
    buffer.detach();
    return result;
}
