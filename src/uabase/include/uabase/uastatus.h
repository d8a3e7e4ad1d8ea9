#pragma once

#include <uabase/uastatuscode.h>

class UaDiagnosticInfo;
class UaLocalizedText;
class UaString;

// A status code plus an optional diagnostic record shared between copies.
class UaStatus : public UaStatusCode
{
public:
    UaStatus() : m_pDiagnosticInfo(nullptr) {}
    UaStatus(OpcUa_StatusCode code) : UaStatusCode(code), m_pDiagnosticInfo(nullptr) {}
    UaStatus(const UaStatusCode& code) : UaStatusCode(code), m_pDiagnosticInfo(nullptr) {}
    UaStatus(const UaStatus& other);
    ~UaStatus();

    UaStatus& operator=(const UaStatus& other);
    UaStatus& operator=(OpcUa_StatusCode code);
    UaStatus& operator=(const UaStatusCode& code);

    UaDiagnosticInfo* diagnosticInfo() const { return m_pDiagnosticInfo; }
    // Takes over the caller's reference to info (null is allowed).
    void setDiagnosticInfo(UaDiagnosticInfo* info);

    // The on-demand setters change the record; a record other copies share is
    // copied first, so they never see the change.
    void setStatus(OpcUa_StatusCode code, const UaString& text);
    void setDiagnosticInfo(const UaString& namespaceUri, const UaString& symbolicId,
                           const UaLocalizedText& localizedText);
    void setDiagnosticInfo(const UaString& namespaceUri, OpcUa_Int32 symbolicId, const UaLocalizedText& localizedText);
    void setAdditionalInfo(const UaString& additionalInfo);
    void setInnerStatus(const UaStatus& innerStatus);

private:
    UaDiagnosticInfo* writableRecord();
    UaDiagnosticInfo* m_pDiagnosticInfo;
};
