#pragma once

#include <clientsdk/uafileobject.h>
#include <clientsdk/uaservicerecords.h>
#include <uabase/uastructurewrappers.h>

namespace UaClientSdk {

class UaSession;
class UaTrustListObjectPrivate;

// The trust list file of a TrustList object: the file methods of its type plus
// OpenWithMasks and CloseAndUpdate. Calls go through the session given, not owned.
class InternalTrustList : public UaFileObject
{
public:
    explicit InternalTrustList(UaSession* pSession);
    ~InternalTrustList() override;

    UaStatus openWithMasks(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId, OpcUa_UInt32 masks);
    // Applies what was written; the file is closed on Good.
    UaStatus closeAndUpdate(ServiceSettings& serviceSettings, OpcUa_Boolean& applyChangesRequired);

private:
    UaSession* m_pSession;
};

// A server's TrustList object: single certificates added and removed, the whole list
// read and written in the standard binary encoding, and lists kept in local folders.
// Masks: 1 trusted certificates, 2 trusted CRLs, 4 issuer certificates, 8 issuer CRLs.
class UaTrustListObject
{
public:
    explicit UaTrustListObject(UaSession* pSession);
    virtual ~UaTrustListObject();

    // The certificate's bytes are passed without a copy.
    UaStatus addCertificate(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                            const UaByteString& certificate, OpcUa_Boolean isTrustedCertificate);
    UaStatus removeCertificate(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                               const UaString& thumbprint, OpcUa_Boolean isTrustedCertificate);
    // A file that does not hold a trust list (an empty one too) is BadStructureMissing
    // and leaves trustList unchanged.
    UaStatus readTrustList(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId, OpcUa_UInt32 masks,
                           UaTrustListDataType& trustList);
    // maxChunkSize 0: only the session's limit. A failed write closes without
    // applying anything, applyChangesRequired false.
    UaStatus writeTrustList(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                            const UaTrustListDataType& trustList, OpcUa_UInt32 maxChunkSize,
                            OpcUa_Boolean& applyChangesRequired);

    // Plain files of the folders whose mask bit is set; expired certificates and CRLs
    // past their next update are left out.
    static void loadTrustListFromFiles(const UaString& trustedCrlFolder, const UaString& trustedCertificateFolder,
                                       const UaString& issuerCrlFolder, const UaString& issuerCertificateFolder,
                                       OpcUa_UInt32 masks, UaTrustListDataType& trustList);
    // "<SHA-1>_<CN>.der" and "<SHA-1>_<issuer CN>.crl" in the folders of the lists the
    // trust list specifies. Unless kept, the files there before are removed once all
    // new ones are written; a failed write returns Bad and keeps them.
    static UaStatus saveTrustListAsFiles(const UaString& trustedCrlFolder, const UaString& trustedCertificateFolder,
                                         const UaString& issuerCrlFolder, const UaString& issuerCertificateFolder,
                                         const UaTrustListDataType& trustList, OpcUa_Boolean keepExistingFiles);

    // The TrustListDataType definition the reads decode with.
    static UaStructureDefinition trustListDefinition();

private:
    UaTrustListObject(const UaTrustListObject&) = delete;
    UaTrustListObject& operator=(const UaTrustListObject&) = delete;
    UaTrustListObjectPrivate* d;
};

} // namespace UaClientSdk
