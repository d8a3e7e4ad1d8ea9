#pragma once

#include <uabase/ualocalizedtext.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uabase/uaarrays.h>

#include <atomic>
#include <cstdint>
#include <map>

struct _OpcUa_ResponseHeader;

// List of pointers; the destructor frees only the pointer buffer, deleting the
// elements is the owner's explicit duty.
template <typename T>
class UaPointerArray
{
public:
    UaPointerArray() : m_noOfElements(0), m_data(nullptr) {}
    virtual ~UaPointerArray() { clear(); }
    UaPointerArray(const UaPointerArray&) = delete;
    UaPointerArray& operator=(const UaPointerArray&) = delete;

    void create(OpcUa_Int32 length)
    {
        clear();
        if (length <= 0)
            return;
        m_data = new T*[static_cast<size_t>(length)]();
        m_noOfElements = length;
    }
    void clear()
    {
        delete[] m_data;
        m_data = nullptr;
        m_noOfElements = 0;
    }
    OpcUa_Int32 length() const { return m_noOfElements; }
    T*& operator[](OpcUa_Int32 index) { return m_data[index]; }
    T* operator[](OpcUa_Int32 index) const { return m_data[index]; }

private:
    OpcUa_Int32 m_noOfElements;
    T** m_data;
};

class UaDiagnosticInfos;

// Diagnostic record of one operation; reference-counted, 1 after construction.
class UaDiagnosticInfo
{
public:
    UaDiagnosticInfo();
    UaDiagnosticInfo(const UaDiagnosticInfo& other);  // fields copied, count 1
    UaDiagnosticInfo& operator=(const UaDiagnosticInfo&) = delete;

    OpcUa_Int32 addRef();
    // At 0 the record deletes itself and 0 is returned.
    OpcUa_Int32 release();
    OpcUa_Int32 refCount() const { return m_refCount.load(std::memory_order_acquire); }

    // Builds a record from a received diagnostic info and its string table; null
    // when there is nothing to hold. Nesting is bounded by the decoder's limit.
    static UaDiagnosticInfo* create(const OpcUa_DiagnosticInfo* info, OpcUa_Int32 noOfStringTable,
                                    const OpcUa_String* stringTable);

    typedef std::map<UaString, OpcUa_Int32> StringIndexMap;

    static void buildStackDiagnosticInfos(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                                          UaDiagnosticInfos& diagnosticInfos, bool& anyPresent,
                                          OpcUa_Int32& stringCounter, StringIndexMap& stringIndexes);
    static void buildResponseDiagnostics(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                                         UaDiagnosticInfos& diagnosticInfos, _OpcUa_ResponseHeader* responseHeader);
    // Builds one stack record and its string table; both outputs stay untouched
    // when info is null.
    static void buildStackDiagnosticInfo(OpcUa_UInt32 mask, const UaDiagnosticInfo* info,
                                         OpcUa_DiagnosticInfo** element, OpcUa_Int32* noOfStringTable,
                                         OpcUa_String** stringTable);

    UaString namespaceUri;
    UaString symbolicId;
    UaLocalizedText localizedText;
    UaString additionalInfo;
    UaStatus innerStatus;

private:
    ~UaDiagnosticInfo();
    std::atomic<int32_t> m_refCount;
};

// Diagnostic infos of a service response together with their string table. The
// string table is managed apart from the elements.
class UaDiagnosticInfos
{
public:
    UaDiagnosticInfos();
    UaDiagnosticInfos(OpcUa_Int32 length, const OpcUa_DiagnosticInfo* data);
    UaDiagnosticInfos(const UaDiagnosticInfos& other);
    virtual ~UaDiagnosticInfos();
    UaDiagnosticInfos& operator=(const UaDiagnosticInfos& other);

    OpcUa_UInt32 length() const { return m_noOfElements; }
    OpcUa_DiagnosticInfo& operator[](OpcUa_UInt32 index) { return m_data[index]; }
    const OpcUa_DiagnosticInfo& operator[](OpcUa_UInt32 index) const { return m_data[index]; }
    bool operator==(const UaDiagnosticInfos& other) const;
    bool operator!=(const UaDiagnosticInfos& other) const { return !(*this == other); }

    void clear();
    OpcUa_DiagnosticInfo* detach();
    void attach(OpcUa_Int32 length, OpcUa_DiagnosticInfo* data);
    void attach(OpcUa_UInt32 length, OpcUa_DiagnosticInfo* data);
    void create(OpcUa_UInt32 length);
    void resize(OpcUa_UInt32 length);

    void attachStringTable(OpcUa_Int32 length, OpcUa_String* data);
    OpcUa_String* detachStringTable();
    OpcUa_Int32 stringTableLength() const { return static_cast<OpcUa_Int32>(m_stringTable.length()); }
    const OpcUa_String& stringTableEntry(OpcUa_Int32 index) const
    {
        return m_stringTable[static_cast<OpcUa_UInt32>(index)];
    }

private:
    OpcUa_UInt32 m_noOfElements;
    OpcUa_DiagnosticInfo* m_data;
    UaStringArray m_stringTable;
};
