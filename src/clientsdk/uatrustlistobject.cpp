#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uatrustlistobject.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uamutex.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastructurefield.h>
#include <uabase/uavariant.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirevocationlist.h>

#include <opcua_identifiers.h>

#include "uaserverobjects_p.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace UaClientSdk {

namespace {

std::atomic<OpcUa_UInt32> s_trustListObjects{0};

const OpcUa_UInt32 kTrustedCertificates = 1;
const OpcUa_UInt32 kTrustedCrls = 2;
const OpcUa_UInt32 kIssuerCertificates = 4;
const OpcUa_UInt32 kIssuerCrls = 8;
const OpcUa_Byte kWriteErase = 6;

// The four lists in mask order, each with its folder and kind.
struct ListPart
{
    OpcUa_UInt32 bit;
    const UaString* folder;
    bool certificates;
};

std::vector<ListPart> listParts(const UaString& trustedCrlFolder, const UaString& trustedCertificateFolder,
                                const UaString& issuerCrlFolder, const UaString& issuerCertificateFolder)
{
    return {{kTrustedCertificates, &trustedCertificateFolder, true},
            {kTrustedCrls, &trustedCrlFolder, false},
            {kIssuerCertificates, &issuerCertificateFolder, true},
            {kIssuerCrls, &issuerCrlFolder, false}};
}

// Half the limit, even, as every chunked transfer of the SDK asks.
OpcUa_UInt32 halfLimit(OpcUa_UInt32 limit)
{
    const OpcUa_UInt32 half = (limit / 2) & ~1u;
    return half > 0 ? half : 2;
}

OpcUa_UInt32 serializerMaxByteStringLength()
{
    const OpcUa_Int32 max = UaPlatformSetup::effectiveSettings().serializerMaxByteStringLength;
    return max > 0 ? OpcUa_UInt32(max) : 16646145u;
}

// A byte string that points at bytes owned elsewhere; it forgets them when it goes.
class BorrowedBytes
{
public:
    BorrowedBytes(const OpcUa_Byte* data, OpcUa_Int32 length)
    {
        m_bytes.toOpcUaByteString()->Data = const_cast<OpcUa_Byte*>(data);
        m_bytes.toOpcUaByteString()->Length = length;
    }
    ~BorrowedBytes() { m_bytes.detach(); }
    const UaByteString& bytes() const { return m_bytes; }

private:
    UaByteString m_bytes;
};

std::string hexUpper(const UaByteBuffer& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes.at(i));
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A common name as a file name part: separators, ".." and control characters could
// leave the folder or garble the name, so they become "_".
std::string safeName(const UaString& commonName)
{
    std::string name = commonName.toUtf8() ? commonName.toUtf8() : "";
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    for (size_t at = name.find(".."); at != std::string::npos; at = name.find("..", at))
        name.replace(at, 2, "__");
    // With the 40 digits of the thumbprint, "_", the extension and the 18 characters the
    // atomic writer adds for its working file, the name stays within the 255 bytes a file
    // name may have; a longer common name is cut at a character's start.
    constexpr size_t kMaxNameBytes = 255 - 18 - 40 - 1 - 4;
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

std::string folderOf(const UaString& folder)
{
    std::string path = folder.toUtf8() ? folder.toUtf8() : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::vector<std::string> plainFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            files.push_back(it->path().string());
    }
    return files;
}

UaByteStringArray toArray(const std::vector<UaByteBuffer>& items)
{
    UaByteStringArray array;
    array.create(OpcUa_UInt32(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        UaByteString(items[i]).copyTo(&array[OpcUa_UInt32(i)]);
    return array;
}

} // namespace

// ---- InternalTrustList

InternalTrustList::InternalTrustList(UaSession* pSession) : UaFileObject(pSession), m_pSession(pSession) {}

InternalTrustList::~InternalTrustList() {}

UaStatus InternalTrustList::openWithMasks(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                                          OpcUa_UInt32 masks)
{
    LibT::traceProgramFlow("--> InternalTrustList::openWithMasks");
    if (!m_pSession || m_pSession->serverStatus() != UaClient::Connected) {
        LibT::traceProgramFlow("<-- InternalTrustList::openWithMasks [ret=OpcUa_BadConnectionClosed] - Server not connected");
        return OpcUa_BadConnectionClosed;
    }
    MethodCallRequest request;
    request.objectId = trustListNodeId;
    request.methodId = UaNodeId(OpcUaId_TrustListType_OpenWithMasks, 0);
    request.inputArguments.create(1);
    request.inputArguments[0].Datatype = OpcUa_Types_UInt32;
    request.inputArguments[0].Value.UInt32 = masks;
    MethodCallResult result;
    UaStatus status = callMethod(m_pSession, serviceSettings, request, result);
    if (isGoodCode(status.statusCode())) {
        if (result.outputArguments.length() != 1) {
            LibT::traceError("Error: InternalTrustList::openWithMasks - number of call output arguments does not match "
                             "method definition");
            status = OpcUa_BadStructureMissing;
        } else {
            OpcUa_UInt32 handle = 0;
            status = UaVariant(result.outputArguments[0]).toUInt32(handle);
            if (status.isGood())
                attachToOpenFile(trustListNodeId, handle);
        }
    }
    LibT::traceProgramFlow("<-- InternalTrustList::openWithMasks [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

UaStatus InternalTrustList::closeAndUpdate(ServiceSettings& serviceSettings, OpcUa_Boolean& applyChangesRequired)
{
    LibT::traceProgramFlow("--> InternalTrustList::closeAndUpdate");
    if (!m_pSession || m_pSession->serverStatus() != UaClient::Connected) {
        LibT::traceProgramFlow("<-- InternalTrustList::closeAndUpdate [ret=OpcUa_BadConnectionClosed] - Server not connected");
        return OpcUa_BadConnectionClosed;
    }
    MethodCallRequest request;
    request.objectId = fileNodeId();
    request.methodId = UaNodeId(OpcUaId_TrustListType_CloseAndUpdate, 0);
    request.inputArguments.create(1);
    request.inputArguments[0].Datatype = OpcUa_Types_UInt32;
    request.inputArguments[0].Value.UInt32 = fileHandle();
    MethodCallResult result;
    UaStatus status = callMethod(m_pSession, serviceSettings, request, result);
    if (isGoodCode(status.statusCode())) {
        if (result.outputArguments.length() != 1) {
            LibT::traceError("Error: InternalTrustList::closeAndUpdate - number of call output arguments does not match "
                             "method definition");
            status = OpcUa_BadStructureMissing;
        } else {
            status = UaVariant(result.outputArguments[0]).toBool(applyChangesRequired);
        }
    }
    if (status.isGood())
        markClosed();
    LibT::traceProgramFlow("<-- InternalTrustList::closeAndUpdate [ret=0x%lx]", (unsigned long)status.statusCode());
    return status;
}

// ---- UaTrustListObject

class UaTrustListObjectPrivate
{
public:
    explicit UaTrustListObjectPrivate(UaSession* pSession)
        : objectNumber(++s_trustListObjects), session(pSession ? new UaSession(*pSession) : new UaSession()),
          definition(UaTrustListObject::trustListDefinition())
    {
    }
    ~UaTrustListObjectPrivate() { delete session; }

    // Trace and connection check; false with BadConnectionClosed when not connected.
    bool enter(const char* name, UaStatus& status)
    {
        LibT::traceProgramFlow("--> UaTrustListObject::%s [FileObject=%u]", name, objectNumber);
        UaMutexGuard guard(&mutex);
        if (session->serverStatus() != UaClient::Connected) {
            LibT::traceProgramFlow("<-- UaTrustListObject::%s [ret=OpcUa_BadConnectionClosed] - Server not connected",
                                   name);
            status = OpcUa_BadConnectionClosed;
            return false;
        }
        return true;
    }
    static UaStatus leave(const char* name, const UaStatus& status)
    {
        LibT::traceProgramFlow("<-- UaTrustListObject::%s [ret=0x%lx]", name, (unsigned long)status.statusCode());
        return status;
    }

    UaMutex mutex;
    const OpcUa_UInt32 objectNumber;
    UaSession* session;
    const UaStructureDefinition definition;
};

UaStructureDefinition UaTrustListObject::trustListDefinition()
{
    UaStructureDefinition definition;
    definition.setName("TrustListDataType");
    definition.setDataTypeId(UaNodeId(OpcUaId_TrustListDataType, 0));
    definition.setBinaryEncodingId(UaNodeId(OpcUaId_TrustListDataType_Encoding_DefaultBinary, 0));
    definition.setXmlEncodingId(UaNodeId(OpcUaId_TrustListDataType_Encoding_DefaultXml, 0));
    definition.setNamespace("http://opcfoundation.org/UA/");
    const struct
    {
        const char* name;
        int type;
    } fields[] = {{"SpecifiedLists", OpcUa_Types_UInt32},
                  {"TrustedCertificates", OpcUa_Types_ByteString},
                  {"TrustedCrls", OpcUa_Types_ByteString},
                  {"IssuerCertificates", OpcUa_Types_ByteString},
                  {"IssuerCrls", OpcUa_Types_ByteString}};
    for (const auto& f : fields) {
        UaStructureField field;
        field.setName(f.name);
        field.setDataTypeId(UaNodeId(OpcUa_UInt32(f.type), 0));
        field.setValueType(f.type);
        field.setArrayType(f.type == OpcUa_Types_UInt32 ? UaStructureField::ArrayType_Scalar
                                                        : UaStructureField::ArrayType_Array);
        definition.addChild(field);
    }
    return definition;
}

UaTrustListObject::UaTrustListObject(UaSession* pSession) : d(new UaTrustListObjectPrivate(pSession))
{
    LibT::traceCtorDtor("Ctor UaTrustListObject");
}

UaTrustListObject::~UaTrustListObject()
{
    LibT::traceCtorDtor("--> Dtor UaTrustListObject");
    delete d;
    LibT::traceCtorDtor("<-- Dtor UaTrustListObject");
}

UaStatus UaTrustListObject::addCertificate(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                                           const UaByteString& certificate, OpcUa_Boolean isTrustedCertificate)
{
    UaStatus status;
    if (!d->enter("addCertificate", status))
        return status;
    MethodCallRequest request;
    request.objectId = trustListNodeId;
    request.methodId = UaNodeId(OpcUaId_TrustListType_AddCertificate, 0);
    request.inputArguments.create(2);
    // Borrowed for the call only: cleared again before the request frees it.
    OpcUa_Variant& bytes = request.inputArguments[0];
    bytes.Datatype = OpcUa_Types_ByteString;
    bytes.Value.ByteString.Length = certificate.length();
    bytes.Value.ByteString.Data = const_cast<OpcUa_Byte*>(certificate.data());
    request.inputArguments[1].Datatype = OpcUa_Types_Boolean;
    request.inputArguments[1].Value.Boolean = isTrustedCertificate;
    MethodCallResult result;
    status = callMethod(d->session, serviceSettings, request, result);
    OpcUa_ByteString_Initialize(&bytes.Value.ByteString);
    return UaTrustListObjectPrivate::leave("addCertificate", status);
}

UaStatus UaTrustListObject::removeCertificate(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                                              const UaString& thumbprint, OpcUa_Boolean isTrustedCertificate)
{
    UaStatus status;
    if (!d->enter("removeCertificate", status))
        return status;
    MethodCallRequest request;
    request.objectId = trustListNodeId;
    request.methodId = UaNodeId(OpcUaId_TrustListType_RemoveCertificate, 0);
    request.inputArguments.create(2);
    UaVariant text;
    text.setString(thumbprint);
    text.copyTo(&request.inputArguments[0]);
    request.inputArguments[1].Datatype = OpcUa_Types_Boolean;
    request.inputArguments[1].Value.Boolean = isTrustedCertificate;
    MethodCallResult result;
    status = callMethod(d->session, serviceSettings, request, result);
    return UaTrustListObjectPrivate::leave("removeCertificate", status);
}

UaStatus UaTrustListObject::readTrustList(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                                          OpcUa_UInt32 masks, UaTrustListDataType& trustList)
{
    UaStatus status;
    if (!d->enter("readTrustList", status))
        return status;
    InternalTrustList file(d->session);
    status = file.openWithMasks(serviceSettings, trustListNodeId, masks);
    if (status.isNotGood())
        return UaTrustListObjectPrivate::leave("readTrustList", status);

    // A server whose reads never end is cut off at the largest byte string the stack
    // would decode; the trust list is one.
    const OpcUa_UInt32 limit = serializerMaxByteStringLength();
    const OpcUa_Int32 chunk = OpcUa_Int32(halfLimit(limit));
    std::vector<OpcUa_Byte> buffer;
    UaByteString data;
    for (;;) {
        data.clear();
        status = file.read(serviceSettings, chunk, data);
        if (status.isNotGood() || data.length() <= 0)
            break;
        buffer.insert(buffer.end(), data.data(), data.data() + data.length());
        if (buffer.size() > limit) {
            LibT::traceError("Error: UaTrustListObject::readTrustList - trust list longer than %u bytes", limit);
            status = OpcUa_BadEncodingLimitsExceeded;
            break;
        }
    }
    if (status.isNotGood()) {
        file.close(serviceSettings);
        return UaTrustListObjectPrivate::leave("readTrustList", status);
    }

    UaExtensionObject body;
    OpcUa_ExtensionObject* raw = body.toOpcUaExtensionObject();
    UaNodeId(OpcUaId_TrustListDataType_Encoding_DefaultBinary, 0).copyTo(&raw->TypeId.NodeId);
    raw->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw->Body.Binary.Length = OpcUa_Int32(buffer.size());
    raw->Body.Binary.Data = buffer.data();
    raw->BodySize = OpcUa_Int32(buffer.size());
    // An empty file decodes nothing: the specifiedLists line below reports it.
    const UaGenericStructureValue value = buffer.empty() ? UaGenericStructureValue()
                                                         : UaGenericStructureValue(body, d->definition);
    OpcUa_ByteString_Initialize(&raw->Body.Binary);
    raw->BodySize = 0;

    const UaVariant specified = value.value(0);
    OpcUa_UInt32 specifiedLists = 0;
    if (!value.isFieldSet(0) || specified.type() != OpcUa_Types_UInt32 || specified.isArray() ||
        specified.toUInt32(specifiedLists) != OpcUa_Good) {
        file.close(serviceSettings);
        LibT::traceProgramFlow(
            "<-- UaTrustListObject::readTrustList [ret=OpcUa_BadStructureMissing] - specifiedLists field not available");
        return OpcUa_BadStructureMissing;
    }
    static const char* const names[] = {"trustedCertificates", "trustedCrls", "issuerCertificates", "issuerCrls"};
    UaByteStringArray lists[4];
    for (int i = 0; i < 4; ++i) {
        UaVariant field = value.value(i + 1);
        if (!value.isFieldSet(i + 1) || field.type() != OpcUa_Types_ByteString || !field.isArray() ||
            field.toByteStringArray(lists[i]) != OpcUa_Good) {
            file.close(serviceSettings);
            LibT::traceProgramFlow("<-- UaTrustListObject::readTrustList [ret=OpcUa_BadStructureMissing] - %s field not "
                                   "available",
                                   names[i]);
            return OpcUa_BadStructureMissing;
        }
    }
    trustList.setTrustListDataType(specifiedLists, lists[0], lists[1], lists[2], lists[3]);
    file.close(serviceSettings);
    return UaTrustListObjectPrivate::leave("readTrustList", status);
}

UaStatus UaTrustListObject::writeTrustList(ServiceSettings& serviceSettings, const UaNodeId& trustListNodeId,
                                           const UaTrustListDataType& trustList, OpcUa_UInt32 maxChunkSize,
                                           OpcUa_Boolean& applyChangesRequired)
{
    UaStatus status;
    if (!d->enter("writeTrustList", status))
        return status;
    InternalTrustList file(d->session);
    status = file.open(serviceSettings, trustListNodeId, kWriteErase);
    if (status.isNotGood())
        return UaTrustListObjectPrivate::leave("writeTrustList", status);

    UaExtensionObject encoded;
    trustList.toExtensionObject(encoded);
    encoded.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary);
    const OpcUa_ByteString* body = encoded.binaryBody();
    if (body == nullptr || body->Length <= 0) {
        LibT::traceError("Error: UaTrustListObject::writeTrustList - the trust list has no binary encoding");
        status = OpcUa_BadInvalidArgument;
    } else {
        OpcUa_Int32 at = 0;
        while (at < body->Length && status.isGood()) {
            OpcUa_UInt32 size = OpcUa_UInt32(body->Length - at);
            size = std::min(size, halfLimit(d->session->maxByteStringLength()));
            if (maxChunkSize != 0)
                size = std::min(size, maxChunkSize);
            const BorrowedBytes chunk(body->Data + at, OpcUa_Int32(size));
            status = file.write(serviceSettings, chunk.bytes());
            at += OpcUa_Int32(size);
        }
    }
    if (status.isGood()) {
        status = file.closeAndUpdate(serviceSettings, applyChangesRequired);
    } else {
        applyChangesRequired = OpcUa_False;
        file.close(serviceSettings);
    }
    return UaTrustListObjectPrivate::leave("writeTrustList", status);
}

void UaTrustListObject::loadTrustListFromFiles(const UaString& trustedCrlFolder, const UaString& trustedCertificateFolder,
                                               const UaString& issuerCrlFolder, const UaString& issuerCertificateFolder,
                                               OpcUa_UInt32 masks, UaTrustListDataType& trustList)
{
    LibT::traceProgramFlow("--> UaTrustListObject::loadTrustListFromFiles");
    const std::vector<ListPart> parts =
        listParts(trustedCrlFolder, trustedCertificateFolder, issuerCrlFolder, issuerCertificateFolder);
    UaByteStringArray lists[4];
    for (int i = 0; i < 4; ++i) {
        if (!(masks & parts[i].bit))
            continue;
        std::vector<UaByteBuffer> items;
        for (const std::string& file : plainFiles(folderOf(*parts[i].folder))) {
            if (parts[i].certificates) {
                const UaPkiCertificate certificate = UaPkiCertificate::fromDERFile(file.c_str());
                if (!certificate.isNull() && certificate.isTimeValid())
                    items.push_back(certificate.toDER());
            } else {
                const UaPkiRevocationList crl = UaPkiRevocationList::fromFile(file.c_str());
                if (!crl.isNull() && crl.isTimeValid())
                    items.push_back(crl.toDER());
            }
        }
        lists[i] = toArray(items);
    }
    trustList.setTrustListDataType(masks, lists[0], lists[1], lists[2], lists[3]);
    LibT::traceProgramFlow("<-- UaTrustListObject::loadTrustListFromFiles");
}

UaStatus UaTrustListObject::saveTrustListAsFiles(const UaString& trustedCrlFolder,
                                                 const UaString& trustedCertificateFolder,
                                                 const UaString& issuerCrlFolder,
                                                 const UaString& issuerCertificateFolder,
                                                 const UaTrustListDataType& trustList,
                                                 OpcUa_Boolean keepExistingFiles)
{
    LibT::traceProgramFlow("--> UaTrustListObject::saveTrustListAsFiles");
    const OpcUa_UInt32 masks = trustList.getSpecifiedLists();
    UaByteStringArray lists[4];
    trustList.getTrustedCertificates(lists[0]);
    trustList.getTrustedCrls(lists[1]);
    trustList.getIssuerCertificates(lists[2]);
    trustList.getIssuerCrls(lists[3]);
    const std::vector<ListPart> parts =
        listParts(trustedCrlFolder, trustedCertificateFolder, issuerCrlFolder, issuerCertificateFolder);

    // Every new file is written before any old one goes. An element that cannot be written is
    // skipped with a trace line and the others are saved; the old files then stay as well,
    // so nothing that was there is lost.
    UaStatus status;
    bool skipped = false;
    std::vector<std::string> previous;
    std::set<std::string> written;
    for (int i = 0; i < 4; ++i) {
        if (!(masks & parts[i].bit))
            continue;
        const std::string folder = folderOf(*parts[i].folder);
        std::error_code error;
        fs::create_directories(folder, error);
        if (!keepExistingFiles)
            for (const std::string& file : plainFiles(folder))
                previous.push_back(file);
        for (OpcUa_UInt32 n = 0; n < lists[i].length(); ++n) {
            const UaByteString element(lists[i][n]);
            std::string name;
            bool ok = false;
            if (parts[i].certificates) {
                const UaPkiCertificate certificate = UaPkiCertificate::fromDER(element);
                if (!certificate.isNull()) {
                    name = folder + "/" + hexUpper(certificate.thumbPrint()) + "_" +
                           safeName(certificate.subject().commonName) + ".der";
                    ok = certificate.toDERFile(UaString(name.c_str())) == 0;
                }
            } else {
                const UaPkiRevocationList crl = UaPkiRevocationList::fromDER(UaByteBuffer(element));
                if (!crl.isNull()) {
                    name = folder + "/" + hexUpper(UaPkiCertificate::computeThumbPrint(UaByteBuffer(element))) + "_" +
                           safeName(crl.issuer().commonName) + ".crl";
                    // The CRL's writer answers 1 for success, the certificate's 0.
                    ok = crl.toDERFile(UaString(name.c_str())) == 1;
                }
            }
            if (!ok) {
                LibT::traceError("Error: UaTrustListObject::saveTrustListAsFiles - element %u of list %u not written",
                                 n, parts[i].bit);
                skipped = true;
            } else {
                written.insert(fs::path(name).lexically_normal().string());
            }
        }
    }
    if (!skipped)
        for (const std::string& file : previous)
            if (!written.count(fs::path(file).lexically_normal().string())) {
                std::error_code error;
                fs::remove(file, error);
            }
    LibT::traceProgramFlow("<-- UaTrustListObject::saveTrustListAsFiles [ret=0x%lx]",
                           (unsigned long)status.statusCode());
    return status;
}

} // namespace UaClientSdk
