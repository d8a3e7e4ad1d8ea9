#include <uabase/uadiagnosticinfo.h>

#include <cstring>
#include <vector>

UaDiagnosticInfo::UaDiagnosticInfo() : m_refCount(1) {}

UaDiagnosticInfo::UaDiagnosticInfo(const UaDiagnosticInfo& other)
    : namespaceUri(other.namespaceUri),
      symbolicId(other.symbolicId),
      localizedText(other.localizedText),
      additionalInfo(other.additionalInfo),
      innerStatus(other.innerStatus),
      m_refCount(1)
{
}

UaDiagnosticInfo::~UaDiagnosticInfo()
{
    innerStatus.setDiagnosticInfo(nullptr);
}

OpcUa_Int32 UaDiagnosticInfo::addRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

OpcUa_Int32 UaDiagnosticInfo::release()
{
    const int32_t remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

UaDiagnosticInfo* UaDiagnosticInfo::create(const OpcUa_DiagnosticInfo* info, OpcUa_Int32 noOfStringTable,
                                           const OpcUa_String* stringTable)
{
    if (!info || (!stringTable && noOfStringTable > 0))
        return nullptr;
    auto valid = [&](OpcUa_Int32 index) { return index >= 0 && index < noOfStringTable; };
    UaDiagnosticInfo* record = new UaDiagnosticInfo();
    bool any = false;
    if (valid(info->NamespaceUri)) {
        record->namespaceUri = UaString(&stringTable[info->NamespaceUri]);
        any = true;
    }
    if (valid(info->SymbolicId)) {
        record->symbolicId = UaString(&stringTable[info->SymbolicId]);
        any = true;
    }
    if (valid(info->LocalizedText)) {
        const UaString text(&stringTable[info->LocalizedText]);
        if (valid(info->Locale))
            record->localizedText.setLocalizedText(UaString(&stringTable[info->Locale]), text);
        else
            record->localizedText.setLocalizedText(UaString(""), text);
        any = true;
    }
    record->additionalInfo = UaString(&info->AdditionalInfo);
    record->innerStatus = info->InnerStatusCode;
    if (info->InnerDiagnosticInfo) {
        record->innerStatus.setDiagnosticInfo(create(info->InnerDiagnosticInfo, noOfStringTable, stringTable));
        return record;
    }
    if (!record->additionalInfo.isEmpty() || info->InnerStatusCode != 0 || any)
        return record;
    record->release();
    return nullptr;
}

namespace {

OpcUa_Int32 indexOf(const UaString& text, OpcUa_Int32& counter, UaDiagnosticInfo::StringIndexMap& indexes)
{
    auto it = indexes.find(text);
    if (it != indexes.end())
        return it->second;
    const OpcUa_Int32 index = counter++;
    indexes.emplace(text, index);
    return index;
}

void fillElement(OpcUa_UInt32 mask, const UaDiagnosticInfo& record, OpcUa_DiagnosticInfo& element,
                 OpcUa_Int32& counter, UaDiagnosticInfo::StringIndexMap& indexes)
{
    if (mask & 0x20) {
        element.NamespaceUri = record.namespaceUri.isEmpty() ? -1 : indexOf(record.namespaceUri, counter, indexes);
        element.SymbolicId = record.symbolicId.isEmpty() ? -1 : indexOf(record.symbolicId, counter, indexes);
    }
    if ((mask & 0x40) && !record.localizedText.isNull()) {
        const UaString locale = record.localizedText.locale();
        element.Locale = locale.isEmpty() ? -1 : indexOf(locale, counter, indexes);
        element.LocalizedText = indexOf(record.localizedText.text(), counter, indexes);
    }
    if (mask & 0x80)
        record.additionalInfo.copyTo(&element.AdditionalInfo);
    if (mask & 0x100)
        element.InnerStatusCode = record.innerStatus.statusCode();
    if ((mask & 0x200) && record.innerStatus.diagnosticInfo()) {
        UaPointerArray<UaDiagnosticInfo> inner;
        inner.create(1);
        inner[0] = record.innerStatus.diagnosticInfo();
        UaDiagnosticInfos innerInfos;
        bool innerPresent = false;
        UaDiagnosticInfo::buildStackDiagnosticInfos(mask, inner, innerInfos, innerPresent, counter, indexes);
        if (innerInfos.length() == 1)
            element.InnerDiagnosticInfo = innerInfos.detach();
    }
}

// The strings in index order, as the response's string table.
void stringTableOf(OpcUa_Int32 counter, const UaDiagnosticInfo::StringIndexMap& indexes, UaStringArray& table)
{
    table.create(static_cast<OpcUa_UInt32>(counter));
    for (const auto& entry : indexes) {
        if (entry.second >= 0 && entry.second < counter)
            entry.first.copyTo(&table[static_cast<OpcUa_UInt32>(entry.second)]);
    }
}

} // namespace

void UaDiagnosticInfo::buildStackDiagnosticInfos(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                                                 UaDiagnosticInfos& diagnosticInfos, bool& anyPresent,
                                                 OpcUa_Int32& stringCounter, StringIndexMap& stringIndexes)
{
    const OpcUa_Int32 n = list.length();
    diagnosticInfos.create(n > 0 ? static_cast<OpcUa_UInt32>(n) : 0);
    for (OpcUa_Int32 i = 0; i < n && static_cast<OpcUa_UInt32>(i) < diagnosticInfos.length(); ++i) {
        OpcUa_DiagnosticInfo& element = diagnosticInfos[static_cast<OpcUa_UInt32>(i)];
        element.SymbolicId = element.NamespaceUri = element.Locale = element.LocalizedText = -1;
        const UaDiagnosticInfo* record = list[i];
        if (!record)
            continue;
        anyPresent = true;
        fillElement(mask, *record, element, stringCounter, stringIndexes);
    }
}

void UaDiagnosticInfo::buildStackDiagnosticInfo(OpcUa_UInt32 mask, const UaDiagnosticInfo* info,
                                                OpcUa_DiagnosticInfo** element, OpcUa_Int32* noOfStringTable,
                                                OpcUa_String** stringTable)
{
    if (!info || !element || !noOfStringTable || !stringTable)
        return;
    UaPointerArray<UaDiagnosticInfo> list;
    list.create(1);
    list[0] = const_cast<UaDiagnosticInfo*>(info);
    UaDiagnosticInfos infos;
    bool present = false;
    OpcUa_Int32 counter = 0;
    StringIndexMap indexes;
    buildStackDiagnosticInfos(mask, list, infos, present, counter, indexes);
    if (!present || infos.length() != 1)
        return;
    UaStringArray table;
    stringTableOf(counter, indexes, table);
    *element = infos.detach();
    *noOfStringTable = static_cast<OpcUa_Int32>(table.length());
    *stringTable = table.detach();
}

namespace uabase {

// Shared with the response builder, which needs the generated header types.
void buildDiagnostics(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                      UaDiagnosticInfos& diagnosticInfos, OpcUa_Int32* noOfStringTable, OpcUa_String** stringTable)
{
    bool present = false;
    OpcUa_Int32 counter = 0;
    UaDiagnosticInfo::StringIndexMap indexes;
    UaDiagnosticInfo::buildStackDiagnosticInfos(mask, list, diagnosticInfos, present, counter, indexes);
    if (!present)
        return;
    UaStringArray table;
    stringTableOf(counter, indexes, table);
    *noOfStringTable = static_cast<OpcUa_Int32>(table.length());
    *stringTable = table.detach();
}

} // namespace uabase

// --- UaDiagnosticInfos ---

UaDiagnosticInfos::UaDiagnosticInfos() : m_noOfElements(0), m_data(nullptr) {}

UaDiagnosticInfos::UaDiagnosticInfos(OpcUa_Int32 length, const OpcUa_DiagnosticInfo* data)
    : m_noOfElements(0), m_data(nullptr)
{
    if (length <= 0 || !data)
        return;
    create(static_cast<OpcUa_UInt32>(length));
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
        OpcUa_DiagnosticInfo_CopyTo(&data[i], &m_data[i]);
}

UaDiagnosticInfos::UaDiagnosticInfos(const UaDiagnosticInfos& other) : m_noOfElements(0), m_data(nullptr)
{
    *this = other;
}

UaDiagnosticInfos::~UaDiagnosticInfos()
{
    clear();
}

UaDiagnosticInfos& UaDiagnosticInfos::operator=(const UaDiagnosticInfos& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.m_noOfElements == 0)
        return *this;
    create(other.m_noOfElements);
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i) {
        OpcUa_DiagnosticInfo_Clear(&m_data[i]);
        OpcUa_DiagnosticInfo_CopyTo(&other.m_data[i], &m_data[i]);
    }
    return *this;
}

bool UaDiagnosticInfos::operator==(const UaDiagnosticInfos& other) const
{
    if (m_noOfElements != other.m_noOfElements)
        return false;
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i) {
        if (OpcUa_DiagnosticInfo_Compare(&m_data[i], &other.m_data[i]) != 0)
            return false;
    }
    return true;
}

void UaDiagnosticInfos::clear()
{
    if (m_data) {
        for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
            OpcUa_DiagnosticInfo_Clear(&m_data[i]);
        OpcUa_Memory_Free(m_data);
    }
    m_data = nullptr;
    m_noOfElements = 0;
}

OpcUa_DiagnosticInfo* UaDiagnosticInfos::detach()
{
    OpcUa_DiagnosticInfo* data = m_data;
    m_data = nullptr;
    m_noOfElements = 0;
    return data;
}

void UaDiagnosticInfos::attach(OpcUa_Int32 length, OpcUa_DiagnosticInfo* data)
{
    clear();
    if (length >= 0) {
        m_noOfElements = static_cast<OpcUa_UInt32>(length);
        m_data = data;
    }
}

void UaDiagnosticInfos::attach(OpcUa_UInt32 length, OpcUa_DiagnosticInfo* data)
{
    clear();
    m_noOfElements = length;
    m_data = data;
}

void UaDiagnosticInfos::create(OpcUa_UInt32 length)
{
    clear();
    if (length == 0)
        return;
    const unsigned long long bytes = static_cast<unsigned long long>(length) * sizeof(OpcUa_DiagnosticInfo);
    if (bytes > 0xFFFFFFFFull)
        return;
    m_data = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)));
    if (!m_data)
        return;
    for (OpcUa_UInt32 i = 0; i < length; ++i)
        OpcUa_DiagnosticInfo_Initialize(&m_data[i]);
    m_noOfElements = length;
}

void UaDiagnosticInfos::resize(OpcUa_UInt32 length)
{
    if (length == m_noOfElements)
        return;
    if (length == 0) {
        clear();
        return;
    }
    if (length < m_noOfElements) {
        for (OpcUa_UInt32 i = length; i < m_noOfElements; ++i)
            OpcUa_DiagnosticInfo_Clear(&m_data[i]);
        void* shrunk = OpcUa_Memory_ReAlloc(m_data, static_cast<OpcUa_UInt32>(length * sizeof(OpcUa_DiagnosticInfo)));
        if (shrunk)
            m_data = static_cast<OpcUa_DiagnosticInfo*>(shrunk);
        m_noOfElements = length;
        return;
    }
    const unsigned long long bytes = static_cast<unsigned long long>(length) * sizeof(OpcUa_DiagnosticInfo);
    if (bytes > 0xFFFFFFFFull)
        return;
    void* grown = OpcUa_Memory_ReAlloc(m_data, static_cast<OpcUa_UInt32>(bytes));
    if (!grown)
        return;
    m_data = static_cast<OpcUa_DiagnosticInfo*>(grown);
    for (OpcUa_UInt32 i = m_noOfElements; i < length; ++i)
        OpcUa_DiagnosticInfo_Initialize(&m_data[i]);
    m_noOfElements = length;
}

void UaDiagnosticInfos::attachStringTable(OpcUa_Int32 length, OpcUa_String* data)
{
    m_stringTable.attach(length, data);
}

OpcUa_String* UaDiagnosticInfos::detachStringTable()
{
    return m_stringTable.detach();
}
