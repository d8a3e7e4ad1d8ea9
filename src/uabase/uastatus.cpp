#include <uabase/uastatus.h>

#include <uabase/uadiagnosticinfo.h>

#include <cinttypes>
#include <cstdio>

UaStatus::UaStatus(const UaStatus& other) : UaStatusCode(other), m_pDiagnosticInfo(other.m_pDiagnosticInfo)
{
    if (m_pDiagnosticInfo)
        m_pDiagnosticInfo->addRef();
}

UaStatus::~UaStatus()
{
    if (m_pDiagnosticInfo)
        m_pDiagnosticInfo->release();
}

UaStatus& UaStatus::operator=(const UaStatus& other)
{
    if (this == &other)
        return *this;
    m_statusCode = other.m_statusCode;
    if (other.m_pDiagnosticInfo)
        other.m_pDiagnosticInfo->addRef();
    if (m_pDiagnosticInfo)
        m_pDiagnosticInfo->release();
    m_pDiagnosticInfo = other.m_pDiagnosticInfo;
    return *this;
}

UaStatus& UaStatus::operator=(OpcUa_StatusCode code)
{
    m_statusCode = code;
    setDiagnosticInfo(nullptr);
    return *this;
}

UaStatus& UaStatus::operator=(const UaStatusCode& code)
{
    return *this = code.statusCode();
}

void UaStatus::setDiagnosticInfo(UaDiagnosticInfo* info)
{
    // The caller hands over one reference to info, also when it is the record
    // this status holds already; the previous reference goes.
    UaDiagnosticInfo* previous = m_pDiagnosticInfo;
    m_pDiagnosticInfo = info;
    if (previous)
        previous->release();
}

UaDiagnosticInfo* UaStatus::writableRecord()
{
    if (!m_pDiagnosticInfo) {
        m_pDiagnosticInfo = new UaDiagnosticInfo();
    } else if (m_pDiagnosticInfo->refCount() > 1) {
        // Copy on write: other statuses sharing the record keep it as it is.
        UaDiagnosticInfo* copy = new UaDiagnosticInfo(*m_pDiagnosticInfo);
        m_pDiagnosticInfo->release();
        m_pDiagnosticInfo = copy;
    }
    return m_pDiagnosticInfo;
}

void UaStatus::setStatus(OpcUa_StatusCode code, const UaString& text)
{
    m_statusCode = code;
    writableRecord()->localizedText.setLocalizedText(UaString(""), text);
}

void UaStatus::setDiagnosticInfo(const UaString& namespaceUri, const UaString& symbolicId,
                                 const UaLocalizedText& localizedText)
{
    UaDiagnosticInfo* record = writableRecord();
    record->namespaceUri = namespaceUri;
    record->symbolicId = symbolicId;
    record->localizedText = localizedText;
}

void UaStatus::setDiagnosticInfo(const UaString& namespaceUri, OpcUa_Int32 symbolicId,
                                 const UaLocalizedText& localizedText)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%" PRId32, symbolicId);
    setDiagnosticInfo(namespaceUri, UaString(text), localizedText);
}

void UaStatus::setAdditionalInfo(const UaString& additionalInfo)
{
    writableRecord()->additionalInfo = additionalInfo;
}

void UaStatus::setInnerStatus(const UaStatus& innerStatus)
{
    // Hold the inner status first: it may live inside the record being replaced.
    UaStatus inner(innerStatus);
    writableRecord()->innerStatus = inner;
}
