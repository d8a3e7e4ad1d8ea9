#pragma once

#include <clientsdk/uaservicerecords.h>
#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

namespace UaClientSdk {

class UaSession;
class UaServerConfigurationObjectPrivate;

// A server's ServerConfiguration object (push certificate management): its
// certificate groups, their types and trust lists, signing requests, certificate
// updates, the rejected list and ApplyChanges. The mutex guards only the connection
// check; calls run unlocked. Not to be destroyed while one of its calls runs.
class UaServerConfigurationObject
{
public:
    explicit UaServerConfigurationObject(UaSession* pSession);
    virtual ~UaServerConfigurationObject();

    // The first Browse answer only; a continuation point is not followed.
    UaStatus getCertificateGroups(UaReferenceDescriptions& certificateGroups);
    UaStatus getSupportedCertificateTypes(const UaNodeId& certificateGroupId, UaNodeIdArray& certificateTypes);
    UaStatus getSupportedPrivateKeyFormats(UaStringArray& privateKeyFormats);
    // The default group's without a request; null when the group has none.
    UaNodeId getTrustListNodeId(const UaNodeId& certificateGroupId);

    UaStatus updateCertificate(ServiceSettings& serviceSettings, const UaNodeId& certificateGroupId,
                               const UaNodeId& certificateTypeId, const UaByteString& certificate,
                               const UaByteStringArray& issuerCertificates, const UaString& privateKeyFormat,
                               const UaByteString& privateKey, OpcUa_Boolean& applyChangesRequired);
    UaStatus applyChanges(ServiceSettings& serviceSettings);
    UaStatus createSigningRequest(ServiceSettings& serviceSettings, const UaNodeId& certificateGroupId,
                                  const UaNodeId& certificateTypeId, const UaString& subjectName,
                                  OpcUa_Boolean regeneratePrivateKey, const UaByteString& nonce,
                                  UaByteString& certificateRequest);
    UaStatus getRejectedList(ServiceSettings& serviceSettings, UaByteStringArray& certificates);

private:
    UaServerConfigurationObject(const UaServerConfigurationObject&) = delete;
    UaServerConfigurationObject& operator=(const UaServerConfigurationObject&) = delete;
    UaServerConfigurationObjectPrivate* d;
};

} // namespace UaClientSdk
