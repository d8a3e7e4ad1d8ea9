#include <clientsdk/libt.h>
#include <clientsdk/uaserverconfigurationobject.h>
#include <clientsdk/uasession.h>
#include <uabase/uamutex.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uavariant.h>
#include <uastack/opcua_memory.h>

#include <opcua_identifiers.h>

#include <openssl/crypto.h>

#include "uaserverobjects_p.h"

#include <atomic>
#include <initializer_list>

namespace UaClientSdk {

namespace {

std::atomic<OpcUa_UInt32> s_configurationObjects{0};

const OpcUa_UInt32 kServerConfiguration = 12637;
const OpcUa_UInt32 kCertificateGroups = 14053;
const OpcUa_UInt32 kDefaultApplicationGroup = 14156;
const OpcUa_UInt32 kDefaultCertificateTypes = 14161;
const OpcUa_UInt32 kDefaultTrustList = 12642;
const OpcUa_UInt32 kSupportedPrivateKeyFormats = 12639;
const OpcUa_UInt32 kUpdateCertificate = 12616;
const OpcUa_UInt32 kApplyChanges = 12734;
const OpcUa_UInt32 kCreateSigningRequest = 12731;
const OpcUa_UInt32 kGetRejectedList = 12775;

bool isDefaultGroup(const UaNodeId& group)
{
    return group.isNull() || group == UaNodeId(kDefaultApplicationGroup, 0);
}

// Copies of the values as the call's input arguments, in order.
void setArguments(MethodCallRequest& request, std::initializer_list<UaVariant> values)
{
    request.inputArguments.create(OpcUa_UInt32(values.size()));
    OpcUa_UInt32 i = 0;
    for (const UaVariant& value : values)
        value.copyTo(&request.inputArguments[i++]);
}

UaVariant nodeIdValue(const UaNodeId& id)
{
    UaVariant v;
    v.setNodeId(id);
    return v;
}

UaVariant bytesValue(const UaByteString& bytes)
{
    UaByteString copy(bytes);
    UaVariant v;
    v.setByteString(copy, true);
    return v;
}

void wipeByteString(OpcUa_Variant& value)
{
    if (value.Datatype == OpcUa_Types_ByteString && value.ArrayType == OpcUa_VariantArrayType_Scalar &&
        value.Value.ByteString.Data && value.Value.ByteString.Length > 0)
        OPENSSL_cleanse(value.Value.ByteString.Data, size_t(value.Value.ByteString.Length));
}

void wipeByteString(UaVariant& value)
{
    wipeByteString(*value.toOpcUaVariant());
}

UaVariant stringValue(const UaString& text)
{
    UaVariant v;
    v.setString(text);
    return v;
}

} // namespace

class UaServerConfigurationObjectPrivate
{
public:
    explicit UaServerConfigurationObjectPrivate(UaSession* pSession)
        : objectNumber(++s_configurationObjects), session(pSession ? new UaSession(*pSession) : new UaSession()),
          objectId(kServerConfiguration, 0)
    {
    }
    ~UaServerConfigurationObjectPrivate() { delete session; }

    bool enter(const char* name, UaStatus& status)
    {
        LibT::traceProgramFlow("--> UaServerConfigurationObject::%s [ConfigObject=%u]", name, objectNumber);
        UaMutexGuard guard(&mutex);
        if (session->serverStatus() != UaClient::Connected) {
            LibT::traceProgramFlow(
                "<-- UaServerConfigurationObject::%s [ret=OpcUa_BadConnectionClosed] - Server not connected", name);
            status = OpcUa_BadConnectionClosed;
            return false;
        }
        ++inCall;
        return true;
    }
    UaStatus leave(const char* name, const UaStatus& status)
    {
        mutex.lock();
        --inCall;
        mutex.unlock();
        LibT::traceProgramFlow("<-- UaServerConfigurationObject::%s [ret=0x%lx]", name,
                               (unsigned long)status.statusCode());
        return status;
    }
    // A call on the object; with expectOutput, Good needs exactly one output.
    UaStatus call(const char* name, ServiceSettings& settings, OpcUa_UInt32 methodId, MethodCallRequest& request,
                  MethodCallResult& result, bool expectOutput)
    {
        request.objectId = objectId;
        request.methodId = UaNodeId(methodId, 0);
        UaStatus status = callMethod(session, settings, request, result);
        if (expectOutput && isGoodCode(status.statusCode()) && result.outputArguments.length() != 1) {
            LibT::traceError("Error: UaServerConfigurationObject::%s - number of call output arguments does not match "
                             "method definition",
                             name);
            status = OpcUa_BadStructureMissing;
        }
        return status;
    }
    UaStatus readValue(const UaNodeId& node, UaVariant& value)
    {
        ServiceSettings settings;
        UaReadValueIds items;
        items.create(1);
        node.copyTo(&items[0].NodeId);
        items[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        UaStatus status = session->read(settings, 1000, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics);
        if (status.isGood() && values.length() != 1)
            status = OpcUa_BadUnexpectedError;
        if (status.isGood())
            status = values[0].StatusCode;
        if (status.isGood())
            value = values[0].Value;
        return status;
    }
    UaStatus translateChild(const UaNodeId& start, const char* browseName, UaNodeId& target)
    {
        UaBrowsePaths paths;
        paths.create(1);
        start.copyTo(&paths[0].StartingNode);
        auto* element =
            static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
        if (element == nullptr)
            return OpcUa_BadOutOfMemory;
        OpcUa_RelativePathElement_Initialize(element);
        UaNodeId(OpcUaId_HierarchicalReferences, 0).copyTo(&element->ReferenceTypeId);
        element->IncludeSubtypes = OpcUa_True;
        UaQualifiedName(UaString(browseName), 0).copyTo(&element->TargetName);
        paths[0].RelativePath.NoOfElements = 1;
        paths[0].RelativePath.Elements = element;
        ServiceSettings settings;
        UaBrowsePathResults results;
        UaDiagnosticInfos diagnostics;
        UaStatus status = session->translateBrowsePathsToNodeIds(settings, paths, results, diagnostics);
        if (status.isGood() && results.length() != 1)
            status = OpcUa_BadUnexpectedError;
        if (status.isGood())
            status = results[0].StatusCode;
        if (status.isGood() && results[0].NoOfTargets < 1)
            status = OpcUa_BadNotFound;
        if (status.isGood())
            target = UaNodeId(results[0].Targets[0].TargetId.NodeId);
        return status;
    }

    UaMutex mutex;
    const OpcUa_UInt32 objectNumber;
    UaSession* session;
    OpcUa_Int32 inCall = 0;
    const UaNodeId objectId;
};

UaServerConfigurationObject::UaServerConfigurationObject(UaSession* pSession)
    : d(new UaServerConfigurationObjectPrivate(pSession))
{
    LibT::traceCtorDtor("Ctor UaServerConfigurationObject");
}

UaServerConfigurationObject::~UaServerConfigurationObject()
{
    LibT::traceCtorDtor("--> Dtor UaServerConfigurationObject");
    delete d;
    LibT::traceCtorDtor("<-- Dtor UaServerConfigurationObject");
}

UaStatus UaServerConfigurationObject::getCertificateGroups(UaReferenceDescriptions& certificateGroups)
{
    UaStatus status;
    if (!d->enter("getCertificateGroups", status))
        return status;
    ServiceSettings settings;
    BrowseRequestSettings browse;
    UaByteString continuation;
    status = d->session->browse(settings, UaNodeId(kCertificateGroups, 0), browse, continuation, certificateGroups);
    return d->leave("getCertificateGroups", status);
}

UaStatus UaServerConfigurationObject::getSupportedCertificateTypes(const UaNodeId& certificateGroupId,
                                                                   UaNodeIdArray& certificateTypes)
{
    UaStatus status;
    if (!d->enter("getSupportedCertificateTypes", status))
        return status;
    UaNodeId node(kDefaultCertificateTypes, 0);
    if (!isDefaultGroup(certificateGroupId))
        status = d->translateChild(certificateGroupId, "CertificateTypes", node);
    UaVariant value;
    if (status.isGood())
        status = d->readValue(node, value);
    if (status.isGood())
        status = value.toNodeIdArray(certificateTypes);
    return d->leave("getSupportedCertificateTypes", status);
}

UaStatus UaServerConfigurationObject::getSupportedPrivateKeyFormats(UaStringArray& privateKeyFormats)
{
    UaStatus status;
    if (!d->enter("getSupportedPrivateKeyFormats", status))
        return status;
    UaVariant value;
    status = d->readValue(UaNodeId(kSupportedPrivateKeyFormats, 0), value);
    if (status.isGood())
        status = value.toStringArray(privateKeyFormats);
    return d->leave("getSupportedPrivateKeyFormats", status);
}

UaNodeId UaServerConfigurationObject::getTrustListNodeId(const UaNodeId& certificateGroupId)
{
    if (isDefaultGroup(certificateGroupId))
        return UaNodeId(kDefaultTrustList, 0);
    UaNodeId trustList;
    if (d->translateChild(certificateGroupId, "TrustList", trustList).isNotGood())
        return UaNodeId();
    return trustList;
}

UaStatus UaServerConfigurationObject::updateCertificate(ServiceSettings& serviceSettings,
                                                        const UaNodeId& certificateGroupId,
                                                        const UaNodeId& certificateTypeId,
                                                        const UaByteString& certificate,
                                                        const UaByteStringArray& issuerCertificates,
                                                        const UaString& privateKeyFormat,
                                                        const UaByteString& privateKey,
                                                        OpcUa_Boolean& applyChangesRequired)
{
    UaStatus status;
    if (!d->enter("updateCertificate", status))
        return status;
    MethodCallRequest request;
    UaVariant issuers;
    issuers.setByteStringArray(issuerCertificates);
    UaVariant key = bytesValue(privateKey);
    setArguments(request, {nodeIdValue(certificateGroupId), nodeIdValue(certificateTypeId), bytesValue(certificate),
                           issuers, stringValue(privateKeyFormat), key});
    MethodCallResult result;
    status = d->call("updateCertificate", serviceSettings, kUpdateCertificate, request, result, true);
    // The copies of the private key made here are wiped before their memory is freed.
    wipeByteString(key);
    wipeByteString(request.inputArguments[5]);
    if (isGoodCode(status.statusCode()))
        status = UaVariant(result.outputArguments[0]).toBool(applyChangesRequired);
    return d->leave("updateCertificate", status);
}

UaStatus UaServerConfigurationObject::applyChanges(ServiceSettings& serviceSettings)
{
    UaStatus status;
    if (!d->enter("applyChanges", status))
        return status;
    MethodCallRequest request;
    MethodCallResult result;
    status = d->call("applyChanges", serviceSettings, kApplyChanges, request, result, false);
    return d->leave("applyChanges", status);
}

UaStatus UaServerConfigurationObject::createSigningRequest(ServiceSettings& serviceSettings,
                                                           const UaNodeId& certificateGroupId,
                                                           const UaNodeId& certificateTypeId,
                                                           const UaString& subjectName,
                                                           OpcUa_Boolean regeneratePrivateKey,
                                                           const UaByteString& nonce,
                                                           UaByteString& certificateRequest)
{
    UaStatus status;
    if (!d->enter("createSigningRequest", status))
        return status;
    MethodCallRequest request;
    UaVariant regenerate;
    regenerate.setBool(regeneratePrivateKey);
    setArguments(request, {nodeIdValue(certificateGroupId), nodeIdValue(certificateTypeId), stringValue(subjectName),
                           regenerate, bytesValue(nonce)});
    MethodCallResult result;
    status = d->call("createSigningRequest", serviceSettings, kCreateSigningRequest, request, result, true);
    if (isGoodCode(status.statusCode()))
        status = UaVariant(result.outputArguments[0]).toByteString(certificateRequest);
    return d->leave("createSigningRequest", status);
}

UaStatus UaServerConfigurationObject::getRejectedList(ServiceSettings& serviceSettings,
                                                      UaByteStringArray& certificates)
{
    UaStatus status;
    if (!d->enter("getRejectedList", status))
        return status;
    MethodCallRequest request;
    MethodCallResult result;
    status = d->call("getRejectedList", serviceSettings, kGetRejectedList, request, result, true);
    if (isGoodCode(status.statusCode()))
        status = UaVariant(result.outputArguments[0]).toByteStringArray(certificates);
    return d->leave("getRejectedList", status);
}

} // namespace UaClientSdk
