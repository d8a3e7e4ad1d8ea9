#pragma once

#include <uabase/uabytebuffer.h>

class UaString;
class UaWideStringList;
struct UaWideStringPrivate;

// UTF-16 text (machine order, char16_t units). Copies share one reference-counted
// private; every change builds a new private. Positions and lengths count code units.
class UaWideString
{
public:
    UaWideString();
    UaWideString(const char16_t* text);
    // UTF-8; ill-formed or cut sequences give '?', characters beyond the BMP a surrogate pair.
    UaWideString(const char* utf8);
    UaWideString(const UaByteBuffer& utf16);
    UaWideString(const UaWideString& other);
    ~UaWideString();

    UaWideString& operator=(const UaWideString& other);
    void clear();
    // Takes a buffer from OpcUa_Memory_Alloc holding a zero unit at length.
    void attach(char16_t* buffer, int length);

    int length() const;
    int size() const { return 2 * length(); }
    bool isEmpty() const { return length() == 0; }
    bool isNull() const;
    char16_t at(int index) const;
    char16_t operator[](int index) const { return at(index); }
    const char16_t* data(int index = 0) const;
    const char16_t* toUtf16() const;

    bool operator==(const UaWideString& other) const;
    bool operator!=(const UaWideString& other) const { return !(*this == other); }
    bool operator<(const UaWideString& other) const;
    bool operator>(const UaWideString& other) const;
    bool isGreater(const UaWideString& other, bool caseSensitive) const;
    bool isLess(const UaWideString& other, bool caseSensitive) const;
    bool startsWith(const UaWideString& s) const;
    bool endsWith(const UaWideString& s) const;

    int indexOf(const UaWideString& s, int from = 0) const;
    int indexOf(char16_t c, int from = 0) const;
    int lastIndexOf(const UaWideString& s, int from = -1) const;
    int lastIndexOf(char16_t c, int from = -1) const;

    UaWideString left(int n) const;
    UaWideString right(int n) const;
    UaWideString mid(int position, int n = -1) const;
    UaWideString trimmed() const;
    UaWideString toUpper() const;
    UaWideString toLower() const;
    UaWideString operator+(const UaWideString& other) const;
    UaWideStringList split(const UaWideString& separator) const;
    UaByteBuffer toLocal8Bit() const;
    // Copies for COM callers (uabase/uavariant_ole.h): a BSTR to free with SysFreeString, and
    // a zero-terminated buffer to free with CoTaskMemFree; null when allocation fails.
    char16_t* toBstr() const;
    char16_t* toCoTaskMemString() const;

    UaWideString& append(const UaWideString& other);
    UaWideString& operator+=(const UaWideString& other) { return append(other); }
    UaWideString& append(char16_t c);
    UaWideString& prepend(const UaWideString& other);
    UaWideString& prepend(char16_t c);
    UaWideString& chop(int n);
    UaWideString& setAt(int index, char16_t c);
    UaWideString& replace(char16_t before, char16_t after);
    UaWideString& replace(const UaWideString& before, const UaWideString& after);
    UaWideString& replace(int position, int n, const UaWideString& after);

    UaWideString arg(const UaWideString& a) const;
    UaWideString arg(OpcUa_UInt32 a, int fieldWidth = 0, int base = 10) const;
    UaWideString arg(OpcUa_Int32 a, int fieldWidth = 0, int base = 10) const;
    UaWideString arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1) const;

private:
    explicit UaWideString(UaWideStringPrivate* p) : d(p) {}
    static UaWideString fromUnits(const char16_t* units, int count);
    void take(UaWideStringPrivate* p);
    UaWideString substitute(const UaWideString& replacement) const;
    UaWideStringPrivate* d;
};

// Growable list of owned wide strings.
class UaWideStringList
{
public:
    explicit UaWideStringList(OpcUa_UInt32 capacity = 0);
    UaWideStringList(const UaWideStringList& other);
    ~UaWideStringList();
    UaWideStringList& operator=(const UaWideStringList& other);

    void clear();
    OpcUa_UInt32 count() const { return m_count; }
    OpcUa_UInt32 capacity() const { return m_capacity; }
    bool isEmpty() const { return m_count == 0; }
    OpcUa_UInt32 growStep() const { return m_growStep; }
    void setGrowStep(OpcUa_UInt32 step) { m_growStep = step; }
    UaWideString& operator[](OpcUa_UInt32 index) { return *m_items[index]; }
    const UaWideString& operator[](OpcUa_UInt32 index) const { return *m_items[index]; }

    void reserve(OpcUa_UInt32 n);
    void squeeze();
    void resize(OpcUa_UInt32 n);
    void append(const UaWideString& s);
    void append(const UaWideStringList& other);
    void prepend(const UaWideString& s);
    void insert(int index, const UaWideString& s);
    void removeAt(OpcUa_UInt32 index);
    void swap(int i, int j);

    bool operator==(const UaWideStringList& other) const;
    bool operator!=(const UaWideStringList& other) const { return !(*this == other); }
    UaWideString join(const UaWideString& separator) const;
    void sort(bool ascending, bool caseSensitive);

private:
    bool setCapacity(OpcUa_UInt32 n);
    bool growForOne();
    UaWideString** m_items;
    OpcUa_UInt32 m_count;
    OpcUa_UInt32 m_capacity;
    OpcUa_UInt32 m_growStep;
};

// Conversions between UTF-16, UTF-8 and the process's local 8-bit code page
// (the LC_CTYPE code set). A character without representation there fails the call.
bool wideToLocal8Bit(const UaWideString* text, UaByteBuffer& result);
bool local8BitToWide(const UaByteBuffer* text, UaWideString& result);
bool utf8ToLocal8Bit(const UaString* text, UaByteBuffer& result);
bool local8BitToUtf8(const UaByteBuffer* text, UaString& result);
