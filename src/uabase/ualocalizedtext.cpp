/*
 * Wraps one stack OpcUa_LocalizedText, a locale and a text string, as a C++ value that owns both.
 * Copies between structures go through copyOpcUaLocalizedText, which overwrites its target without
 * freeing it, so assignment clears first. Attach and detach move ownership of the strings without
 * copying characters. Locale comparison ignores case and can settle for the language part, while
 * equality is exact.
 */
#include <uabase/ualocalizedtext.h>

#include <uabase/uastring.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <type_traits>

// With equal size and standard layout, the address of a UaLocalizedText is also the address of its
// stack structure; another data member or a virtual method would break this.
static_assert(sizeof(UaLocalizedText) == sizeof(OpcUa_LocalizedText), "UaLocalizedText has the stack layout");
static_assert(std::is_standard_layout<UaLocalizedText>::value, "UaLocalizedText has the stack layout");
static_assert(offsetof(OpcUa_LocalizedText, Locale) == 0 && offsetof(OpcUa_LocalizedText, Text) == 16,
              "OpcUa_LocalizedText layout");

UaLocalizedText::UaLocalizedText()
{
    OpcUa_LocalizedText_Initialize(&m_impl);
}

UaLocalizedText::UaLocalizedText(const OpcUa_LocalizedText& other)
{
    copyOpcUaLocalizedText(other, m_impl);
}

UaLocalizedText::UaLocalizedText(const UaLocalizedText& other)
{
    copyOpcUaLocalizedText(other.m_impl, m_impl);
}

UaLocalizedText::UaLocalizedText(const UaString& locale, const UaString& text)
{
    OpcUa_LocalizedText_Initialize(&m_impl);
    locale.copyTo(&m_impl.Locale);
    text.copyTo(&m_impl.Text);
}

UaLocalizedText::~UaLocalizedText()
{
    OpcUa_LocalizedText_Clear(&m_impl);
}

UaLocalizedText& UaLocalizedText::operator=(const UaLocalizedText& other)
{
    return *this = other.m_impl;
}

UaLocalizedText& UaLocalizedText::operator=(const OpcUa_LocalizedText& other)
{
    // Without this check, self-assignment would clear the strings it is about to copy; the other
    // operator= relies on it too.
    if (&other != &m_impl) {
        clear();
        copyOpcUaLocalizedText(other, m_impl);
    }
    return *this;
}

void UaLocalizedText::clear()
{
    OpcUa_LocalizedText_Clear(&m_impl);
}

// Takes over the string pointers by shallow copy, so the previous owner must not clear them
// afterwards. Null leaves the object empty.
void UaLocalizedText::attach(const OpcUa_LocalizedText* other)
{
    clear();
    if (other)
        std::memcpy(&m_impl, other, sizeof(OpcUa_LocalizedText));
}

// Forgets the strings without freeing them; whoever holds the raw structure by then must clear it.
void UaLocalizedText::detach()
{
    OpcUa_LocalizedText_Initialize(&m_impl);
}

void UaLocalizedText::copyTo(OpcUa_LocalizedText* destination) const
{
    if (destination)
        copyOpcUaLocalizedText(m_impl, *destination);
}

void UaLocalizedText::copyOpcUaLocalizedText(const OpcUa_LocalizedText& source, OpcUa_LocalizedText& destination)
{
    OpcUa_LocalizedText_Initialize(&destination);
    OpcUa_String_StrnCpy(&destination.Locale, &source.Locale, 0xFFFFFFFFu);
    OpcUa_String_StrnCpy(&destination.Text, &source.Text, 0xFFFFFFFFu);
}

OpcUa_LocalizedText* UaLocalizedText::clone() const
{
    return cloneOpcUaLocalizedText(&m_impl);
}

// A null source gives an empty structure, so a null result means only that allocation failed. The
// caller owns the structure and its strings.
OpcUa_LocalizedText* UaLocalizedText::cloneOpcUaLocalizedText(const OpcUa_LocalizedText* source)
{
    OpcUa_LocalizedText* copy = static_cast<OpcUa_LocalizedText*>(OpcUa_Memory_Alloc(sizeof(OpcUa_LocalizedText)));
    if (copy) {
        if (source)
            copyOpcUaLocalizedText(*source, *copy);
        else
            OpcUa_LocalizedText_Initialize(copy);
    }
    return copy;
}

void UaLocalizedText::setLocalizedText(const UaString& locale, const UaString& text)
{
    clear();
    locale.copyTo(&m_impl.Locale);
    text.copyTo(&m_impl.Text);
}

void UaLocalizedText::setLocalizedText(const UaString& text)
{
    clear();
    text.copyTo(&m_impl.Text);
}

void UaLocalizedText::setText(const UaString& text)
{
    text.copyTo(&m_impl.Text);
}

void UaLocalizedText::setLocale(const UaString& locale)
{
    locale.copyTo(&m_impl.Locale);
}

UaString UaLocalizedText::text() const
{
    return UaString(&m_impl.Text);
}

UaString UaLocalizedText::locale() const
{
    return UaString(&m_impl.Locale);
}

bool UaLocalizedText::isNull() const
{
    return OpcUa_String_StrSize(&m_impl.Locale) == 0 && OpcUa_String_StrSize(&m_impl.Text) == 0;
}

UaString UaLocalizedText::toFullString() const
{
    return UaString("%1|%2").arg(locale()).arg(text());
}

// Returns 0 for a language match as well as for a full one, so only the flags tell them apart:
// "en-US" against "EN-us" sets both, against "en-GB" only languageMatch.
int UaLocalizedText::compareLocale(const OpcUa_String& a, const OpcUa_String& b, bool& fullMatch, bool& languageMatch)
{
    fullMatch = false;
    languageMatch = false;
    if (OpcUa_String_StrnCmp(&a, &b, 0xFFFFFFFFu, OpcUa_True) == 0) {
        fullMatch = languageMatch = true;
        return 0;
    }
    const int result = OpcUa_String_StrnCmp(&a, &b, 2, OpcUa_True);
    languageMatch = result == 0;
    return result;
}

bool UaLocalizedText::operator==(const UaLocalizedText& other) const
{
    return OpcUa_String_StrnCmp(&m_impl.Locale, &other.m_impl.Locale, 0xFFFFFFFFu, OpcUa_False) == 0 &&
           OpcUa_String_StrnCmp(&m_impl.Text, &other.m_impl.Text, 0xFFFFFFFFu, OpcUa_False) == 0;
}
