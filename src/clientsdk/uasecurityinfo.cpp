/*
 * Holds what a client needs to secure a connection: certificates, the private key, the certificate
 * stores and, for a session, the user identity. The data behind both classes sits in one
 * PrivateRecord, owned by ClientSecurityInfo. An initialize call for the channel fills the channel
 * store and creates the stack's PKI provider over it; loading, splitting and validating
 * certificates then go through that provider. Choosing a provider discards the private key, so a
 * key is loaded, set or shared afterwards. During validation the stack calls back through the
 * channel store's user data, which leads to the application's CertificateValidationCallback.
 */
#include <clientsdk/uaclientsecurityinfo.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include <uabase/uafileengine.h>
#include <uabase/uauseridentitytoken.h>
#include <uabase/uawidestring.h>
#include <uapkicpp/certificatevalidationcallback.h>
#include <uapkicpp/uapkicertificate.h>
#include <uastack/opcua_memory.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace UaClientSdk {

namespace {

// What the verify callback needs during one SessionSecurityInfo::verifyServerCertificate.
struct VerifyRecord
{
    SessionSecurityInfo* securityInfo;
    CertificateValidationCallback* callback;
};

// A zero-terminated copy from the stack allocator, as the store configuration's
// clear frees it; null for an empty text.
OpcUa_CharA* stackText(const UaString& text)
{
    const int length = text.size();
    if (length <= 0)
        return nullptr;
    // One byte more than the text for the terminator: 3 bytes of text take 4. A failed allocation
    // also gives null, so the caller cannot tell it from an empty text.
    auto* copy = static_cast<OpcUa_CharA*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(length) + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.toUtf8(), static_cast<size_t>(length) + 1);
    return copy;
}

bool isType(const OpcUa_CertificateStoreConfiguration& configuration, const char* type)
{
    // A cleared store has no type text, and strcmp must not be given null.
    return configuration.strPkiType != nullptr && std::strcmp(configuration.strPkiType, type) == 0;
}

} // namespace

// Its destructor leaves the provider alone: resetPkiProvider has to run before the record is
// deleted, as ~ClientSecurityInfo does.
struct ClientSecurityInfo::PrivateRecord
{
    UaUserIdentityToken* userIdentityToken = nullptr;
    // The locations are kept beside the stores so that copyFrom can build the same configuration
    // in another object.
    UaString trustedRevocationListLocation;
    UaString trustedCertificateLocation;
    UaString issuerRevocationListLocation;
    UaString issuerCertificateLocation;
    UaString httpsIssuerRevocationListLocation;
    UaString httpsIssuerCertificateLocation;
    // Null after a reset or a failed creation. Otherwise it was created over channelStore, so it
    // has to be deleted before that store is cleared.
    OpcUa_PKIProvider* pkiProvider = nullptr;
    OpcUa_CertificateStoreConfiguration channelStore;
    OpcUa_CertificateStoreConfiguration httpsStore;
    // Counted, because copies share one key through shareKeyOf.
    UaKeyWrapper* clientKey = new UaKeyWrapper;

    PrivateRecord()
    {
        OpcUa_CertificateStoreConfiguration_Initialize(&channelStore);
        OpcUa_CertificateStoreConfiguration_Initialize(&httpsStore);
    }
    ~PrivateRecord()
    {
        delete userIdentityToken;
        OpcUa_CertificateStoreConfiguration_Clear(&channelStore);
        OpcUa_CertificateStoreConfiguration_Clear(&httpsStore);
        clientKey->release();
    }

    // Creates the stack provider over the channel store; none remains on failure.
    OpcUa_StatusCode createProvider()
    {
        pkiProvider = static_cast<OpcUa_PKIProvider*>(OpcUa_Memory_Alloc(sizeof(OpcUa_PKIProvider)));
        if (pkiProvider == nullptr)
            return OpcUa_BadOutOfMemory;
        // Entries that the create call does not set stay null, so that they can be tested before
        // use, as splitCertificateChain does.
        std::memset(pkiProvider, 0, sizeof(OpcUa_PKIProvider));
        const OpcUa_StatusCode status = OpcUa_PKIProvider_Create(&channelStore, pkiProvider);
        // Freed and nulled, so that a non-null pointer means a provider that was created
        // successfully.
        if (OpcUa_IsBad(status)) {
            OpcUa_Memory_Free(pkiProvider);
            pkiProvider = nullptr;
        }
        return status;
    }
};

ClientSecurityInfo::ClientSecurityInfo()
    : sSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#None"),
      messageSecurityMode(OpcUa_MessageSecurityMode_None),
      d(new PrivateRecord)
{
    initializePkiProviderNoSecurity();
}

ClientSecurityInfo::~ClientSecurityInfo()
{
    // Deletes the provider while the channel store it was created over still exists. The fresh key
    // wrapper this leaves behind is released with the record.
    resetPkiProvider();
    delete d;
    clientCertificate.clear();
}

// Resets both stores, the HTTPS one too, so an HTTPS configuration has to be set after this call.
// A failed creation is not returned; hasPkiProvider() then gives false.
void ClientSecurityInfo::initializePkiProviderNoSecurity()
{
    resetPkiProvider();
    for (OpcUa_CertificateStoreConfiguration* store : {&d->channelStore, &d->httpsStore}) {
        OpcUa_CertificateStoreConfiguration_Clear(store);
        OpcUa_CertificateStoreConfiguration_Initialize(store);
        store->strPkiType = stackText(OpcUa_PKI_Type_None);
    }
    d->createProvider();
}

// Replaces the provider and the channel store and drops the private key; the HTTPS store stays as
// it is. The status is that of the provider's creation, and after a failure there is no provider.
UaStatus ClientSecurityInfo::initializePkiProviderOpenSSL(const UaString& trustedRevocationListLocation,
                                                          const UaString& trustedCertificateLocation,
                                                          const UaString& issuerRevocationListLocation,
                                                          const UaString& issuerCertificateLocation)
{
    resetPkiProvider();
    d->trustedRevocationListLocation = trustedRevocationListLocation;
    d->trustedCertificateLocation = trustedCertificateLocation;
    d->issuerRevocationListLocation = issuerRevocationListLocation;
    d->issuerCertificateLocation = issuerCertificateLocation;
    OpcUa_CertificateStoreConfiguration& store = d->channelStore;
    OpcUa_CertificateStoreConfiguration_Clear(&store);
    OpcUa_CertificateStoreConfiguration_Initialize(&store);
    store.strPkiType = stackText(OpcUa_PKI_Type_OpenSSL);
    store.strTrustedCertificateLocation = stackText(trustedCertificateLocation);
    store.strTrustedRevocationListLocation = stackText(trustedRevocationListLocation);
    // The issuer locations count only as a pair: with a certificate location but no revocation
    // list location, both fields stay null in the store.
    if (!issuerCertificateLocation.isEmpty() && !issuerRevocationListLocation.isEmpty()) {
        store.strIssuerCertificateLocation = stackText(issuerCertificateLocation);
        store.strIssuerRevocationListLocation = stackText(issuerRevocationListLocation);
    }
    store.pfVerifyCallback = &ClientSecurityInfo::verifyCertificateCallback;
    // Set only while verifyServerCertificate runs. At other times the callback finds null and
    // accepts nothing.
    store.pvVerifyCallbackUserData = nullptr;
    store.uFlags = OPCUA_PKI_FLAG_CHECK_REVOCATION;
    store.uReserved = 0;
    return d->createProvider();
}

UaStatus ClientSecurityInfo::initializePkiProviderOpenSSL(const UaString& trustedRevocationListLocation,
                                                          const UaString& trustedCertificateLocation)
{
    return initializePkiProviderOpenSSL(trustedRevocationListLocation, trustedCertificateLocation, UaString(),
                                        UaString());
}

// Only fills the configuration that httpsStoreConfiguration() returns. No provider is created for
// it, and the provider and key of the channel are untouched.
UaStatus ClientSecurityInfo::initializeHttpsPkiConfiguration(const UaString& httpsIssuerRevocationListLocation,
                                                             const UaString& httpsIssuerCertificateLocation)
{
    d->httpsIssuerRevocationListLocation = httpsIssuerRevocationListLocation;
    d->httpsIssuerCertificateLocation = httpsIssuerCertificateLocation;
    OpcUa_CertificateStoreConfiguration& store = d->httpsStore;
    OpcUa_CertificateStoreConfiguration_Clear(&store);
    OpcUa_CertificateStoreConfiguration_Initialize(&store);
    store.strPkiType = stackText(OpcUa_PKI_Type_OpenSSL);
    store.strIssuerCertificateLocation = stackText(httpsIssuerCertificateLocation);
    store.strIssuerRevocationListLocation = stackText(httpsIssuerRevocationListLocation);
    return OpcUa_Good;
}

// Replaces the key wrapper instead of clearing the key in it, because other objects may share that
// wrapper and keep their key this way. The stores keep their contents.
void ClientSecurityInfo::resetPkiProvider()
{
    d->clientKey->release();
    d->clientKey = new UaKeyWrapper;
    if (d->pkiProvider != nullptr) {
        OpcUa_PKIProvider_Delete(d->pkiProvider);
        OpcUa_Memory_Free(d->pkiProvider);
        d->pkiProvider = nullptr;
    }
}

bool ClientSecurityInfo::hasPkiProvider() const { return d->pkiProvider != nullptr; }

bool ClientSecurityInfo::hasOpenSslProvider() const
{
    // Both tests are needed: after clearSecurity the store still carries its type, but there is no
    // provider any more.
    return d->pkiProvider != nullptr && isType(d->channelStore, OpcUa_PKI_Type_OpenSSL);
}

// Gives the location last passed to initializePkiProviderOpenSSL, even after a change to no
// security, which does not clear it.
UaString ClientSecurityInfo::trustedCertificateLocation() const { return d->trustedCertificateLocation; }

// Loads the PEM key through the provider, then reads the certificate file as raw bytes.
// clientCertificate is assigned only when both have succeeded.
UaStatus ClientSecurityInfo::loadClientCertificateAndKey(const UaString& certificateFile,
                                                         const UaString& privateKeyFile,
                                                         const UaString& privateKeyPassword)
{
    if (!hasOpenSslProvider())
        return OpcUa_BadInvalidState;
    OpcUa_PKIProvider* provider = d->pkiProvider;
    OpcUa_Void* store = nullptr;
    OpcUa_StatusCode status = provider->OpenCertificateStore(provider, &store);
    if (OpcUa_IsBad(status))
        return status;

    // A new wrapper, so that objects sharing the former key keep it. This object gives that key up
    // here, whatever the load brings.
    d->clientKey->release();
    d->clientKey = new UaKeyWrapper;
    OpcUa_Key* key = d->clientKey->key();
    OpcUa_ByteString password;
    password.Length = privateKeyPassword.size();
    // Points into privateKeyPassword without copying, so this structure must not be cleared.
    password.Data = reinterpret_cast<OpcUa_Byte*>(const_cast<char*>(privateKeyPassword.toUtf8()));
    status = provider->LoadPrivateKeyFromFile(privateKeyFile.toUtf8(), OpcUa_Crypto_Encoding_PEM, &password,
                                              &key->Key);
    // Closed before the status is looked at, so that a failed load closes the store too.
    provider->CloseCertificateStore(provider, &store);
    if (OpcUa_IsBad(status)) {
        OpcUa_Key_Clear(key);
        return status;
    }
    // The type marks the key as present: privateKey() returns an empty buffer for any other type.
    key->Type = OpcUa_Crypto_KeyType_Rsa_Private;

    // A key without its certificate is of no use: a failed read drops it again.
    UaByteString certificate;
    status = OpcUa_Bad;
    UaFileEngine* files = UaFileEngine::instance();
    const UaWideString fileName(certificateFile.toUtf8());
    // Without a file engine the size becomes -1, which fails the range test below like any
    // unsuitable file.
    const OpcUa_Int64 size = files != nullptr ? files->size(fileName) : -1;
    // Sizes from 512 to 8192 bytes are read, both ends included; a file of 511 bytes leaves the
    // status at OpcUa_Bad.
    if (size >= 512 && size <= 8192) {
        FILE* file = files->open(fileName, UaWideString("rb"));
        if (file != nullptr) {
            certificate.resize(static_cast<OpcUa_Int32>(size));
            // The length test catches a resize that did not get its memory, before anything is
            // read into the buffer. A short read leaves the status bad as well.
            if (certificate.length() == static_cast<OpcUa_Int32>(size) &&
                files->read(const_cast<OpcUa_Byte*>(certificate.data()), 1, static_cast<OpcUa_UInt64>(size), file) ==
                    size)
                status = OpcUa_Good;
            files->close(file);
        }
    }
    if (OpcUa_IsBad(status)) {
        OpcUa_Key_Clear(key);
        return status;
    }
    clientCertificate = certificate;
    return OpcUa_Good;
}

// Points into this object's record: the pointer is valid as long as the object, but another
// initialize call changes what it points to.
OpcUa_CertificateStoreConfiguration* ClientSecurityInfo::certificateStoreConfiguration() { return &d->channelStore; }

OpcUa_CertificateStoreConfiguration* ClientSecurityInfo::httpsStoreConfiguration() { return &d->httpsStore; }

OpcUa_Key* ClientSecurityInfo::clientPrivateKey() { return d->clientKey->key(); }

UaByteBuffer ClientSecurityInfo::privateKey() const
{
    const OpcUa_Key* key = d->clientKey->key();
    if (key->Type != OpcUa_Crypto_KeyType_Rsa_Private)
        return UaByteBuffer();
    return UaByteBuffer(key->Key);
}

// Writes into the present wrapper, so objects that share it see the new key too;
// loadClientCertificateAndKey starts a wrapper of its own instead.
void ClientSecurityInfo::setPrivateKey(const UaByteString& privateKey)
{
    OpcUa_Key* key = d->clientKey->key();
    OpcUa_Key_Clear(key);
    privateKey.copyTo(&key->Key);
    key->Type = OpcUa_Crypto_KeyType_Rsa_Private;
}

void ClientSecurityInfo::shareKeyOf(const ClientSecurityInfo& other)
{
    // Reference taken before the old one is released: if both already share a wrapper, its count
    // goes up by one and back, and never touches zero.
    other.d->clientKey->addRef();
    d->clientKey->release();
    d->clientKey = other.d->clientKey;
}

// `certificates` is left as it was when the arguments or the provider do not allow the call. After
// that it is emptied, and it stays empty if the split fails.
UaStatus ClientSecurityInfo::splitCertificateChain(const UaByteString& certificate,
                                                   UaByteStringArray& certificates) const
{
    if (certificate.length() < 1)
        return OpcUa_BadInvalidArgument;
    if (d->pkiProvider == nullptr || d->pkiProvider->SplitCertificateChain == nullptr)
        return OpcUa_BadInvalidState;
    certificates.clear();
    OpcUa_UInt32 count = 0;
    OpcUa_ByteString* list = nullptr;
    const OpcUa_StatusCode status =
        d->pkiProvider->SplitCertificateChain(certificate.toOpcUaByteString(), &count, &list);
    if (OpcUa_IsGood(status) && count > 0 && list != nullptr) {
        certificates.resize(count);
        // The second bound covers a resize that gave fewer entries than asked for.
        for (OpcUa_UInt32 i = 0; i < count && i < certificates.length(); ++i)
            UaByteString::copyOpcUaByteString(list[i], certificates[i]);
    }
    // The entries point into the chain: only the list is ours.
    OpcUa_Memory_Free(list);
    return status;
}

// verifyContext is the one that the application's verificationError receives. Only the message is
// passed on; the number is dropped, and a missing message gives an empty text.
UaStatus ClientSecurityInfo::getVerificationErrorInfo(OpcUa_Void* verifyContext, OpcUa_Int32, UaString& text) const
{
    if (verifyContext == nullptr)
        return OpcUa_BadInvalidArgument;
    OpcUa_Int32 code = 0;
    const OpcUa_CharA* message = nullptr;
    const OpcUa_StatusCode status =
        OpcUa_P_OpenSSL_VerifyContext_GetCurrentErrorInformation(verifyContext, &code, &message);
    text = UaString(message != nullptr ? message : "");
    return status;
}

// Called by the stack for a verification error, with the VerifyRecord of the running
// verifyServerCertificate as contextRecord. OpcUa_BadContinue is the answer that accepts the
// certificate despite the error; OpcUa_Good lets the error stand, and is also the answer when
// there is no callback to ask.
OpcUa_StatusCode ClientSecurityInfo::verifyCertificateCallback(OpcUa_Void* verifyContext,
                                                               const OpcUa_ByteString* certificate,
                                                               OpcUa_StatusCode verificationCode, OpcUa_Int32 value,
                                                               OpcUa_Void* contextRecord)
{
    auto* record = static_cast<VerifyRecord*>(contextRecord);
    if (record == nullptr || record->callback == nullptr)
        return OpcUa_Good;
    // Lent for the call: the bytes stay the stack's.
    UaByteString lent;
    if (certificate != nullptr)
        lent.attach(certificate);
    const bool accept =
        record->callback->verificationError(record->securityInfo, verifyContext, lent, verificationCode, value);
    // Without this the destructor of `lent` would free memory that belongs to the stack.
    lent.detach();
    return accept ? OpcUa_BadContinue : OpcUa_Good;
}

SessionSecurityInfo::SessionSecurityInfo()
    : CheckServerCertificate(true),
      DisableErrorCertificateTimeInvalid(false),
      DisableErrorCertificateIssuerTimeInvalid(false),
      DisableErrorCertificateRevocationUnknown(false),
      DisableErrorCertificateIssuerRevocationUnknown(false),
      DisableErrorCertificateHostNameInvalid(false),
      DisableErrorSecurityModeInsufficient(false),
      DisableErrorNonceInvalid(false),
      DisableErrorPasswordCertificateUntrusted(false)
{
    // From here on the identity is not null until the destructor runs, since the setters put a new
    // token in place of the old one.
    privateRecord()->userIdentityToken = new UaUserIdentityTokenAnonymous;
}

// Delegates first, so that copyFrom finds a complete object with an identity it can replace.
SessionSecurityInfo::SessionSecurityInfo(const SessionSecurityInfo& other) : SessionSecurityInfo()
{
    copyFrom(other);
}

SessionSecurityInfo& SessionSecurityInfo::operator=(const SessionSecurityInfo& other)
{
    // A self-assignment would otherwise reset the very provider and key that are to be copied.
    if (this != &other) {
        resetPkiProvider();
        copyFrom(other);
    }
    return *this;
}

SessionSecurityInfo::~SessionSecurityInfo()
{
    delete privateRecord()->userIdentityToken;
    // The base destructor deletes the record, whose own destructor deletes this token again unless
    // it is null.
    privateRecord()->userIdentityToken = nullptr;
    serverCertificate.clear();
}

// Builds a provider of its own from the other object's locations, but shares the other's key. The
// order matters: the provider comes first, because creating it resets the key.
void SessionSecurityInfo::copyFrom(const SessionSecurityInfo& other)
{
    const PrivateRecord* source = other.privateRecord();
    if (other.hasOpenSslProvider())
        initializePkiProviderOpenSSL(source->trustedRevocationListLocation, source->trustedCertificateLocation,
                                     source->issuerRevocationListLocation, source->issuerCertificateLocation);
    else
        initializePkiProviderNoSecurity();
    // After the provider, because the variant without security clears the HTTPS store as well.
    initializeHttpsPkiConfiguration(source->httpsIssuerRevocationListLocation,
                                    source->httpsIssuerCertificateLocation);
    CheckServerCertificate = other.CheckServerCertificate;
    DisableErrorCertificateTimeInvalid = other.DisableErrorCertificateTimeInvalid;
    DisableErrorCertificateIssuerTimeInvalid = other.DisableErrorCertificateIssuerTimeInvalid;
    DisableErrorCertificateRevocationUnknown = other.DisableErrorCertificateRevocationUnknown;
    DisableErrorCertificateIssuerRevocationUnknown = other.DisableErrorCertificateIssuerRevocationUnknown;
    DisableErrorCertificateHostNameInvalid = other.DisableErrorCertificateHostNameInvalid;
    DisableErrorSecurityModeInsufficient = other.DisableErrorSecurityModeInsufficient;
    DisableErrorNonceInvalid = other.DisableErrorNonceInvalid;
    DisableErrorPasswordCertificateUntrusted = other.DisableErrorPasswordCertificateUntrusted;
    clientCertificate = other.clientCertificate;
    // Had this come before the provider was chosen, the reset in there would have put an empty
    // wrapper in its place.
    shareKeyOf(other);
    serverCertificate = other.serverCertificate;
    messageSecurityMode = other.messageSecurityMode;
    sSecurityPolicy = other.sSecurityPolicy;
    setIdentityLike(source->userIdentityToken);
}

// A copy of the same kind: a Kerberos identity stays Kerberos, so that
// activation refuses it instead of going on as anonymous.
void SessionSecurityInfo::setIdentityLike(const UaUserIdentityToken* token)
{
    // The numbers follow the casts below: 1 is user name and password, 2 a certificate, 4 a
    // Kerberos ticket. A null token counts as 0, and 0 like any other value ends as anonymous.
    const int kind = token != nullptr ? token->getTokenType() : 0;
    if (kind == 1) {
        const auto* user = static_cast<const UaUserIdentityTokenUserPassword*>(token);
        setUserPasswordUserIdentity(user->userName, user->password);
    } else if (kind == 2) {
        const auto* certificate = static_cast<const UaUserIdentityTokenCertificate*>(token);
        setCertificateUserIdentity(certificate->userCertificate, certificate->privateKey);
    } else if (kind == 4) {
        setKerberosUserIdentity(static_cast<const UaUserIdentityTokenKerberosTicket*>(token)->ticket);
    } else {
        setAnonymousUserIdentity();
    }
}

void SessionSecurityInfo::setAnonymousUserIdentity()
{
    delete privateRecord()->userIdentityToken;
    privateRecord()->userIdentityToken = new UaUserIdentityTokenAnonymous;
}

void SessionSecurityInfo::setUserPasswordUserIdentity(const UaString& userName, const UaString& password)
{
    auto* token = new UaUserIdentityTokenUserPassword;
    token->userName = userName;
    token->password = password;
    // The old token goes last, so userName and password may refer to strings inside it.
    delete privateRecord()->userIdentityToken;
    privateRecord()->userIdentityToken = token;
}

void SessionSecurityInfo::setCertificateUserIdentity(const UaByteString& certificate, const UaByteString& privateKey)
{
    auto* token = new UaUserIdentityTokenCertificate;
    token->userCertificate = certificate;
    token->privateKey = privateKey;
    delete privateRecord()->userIdentityToken;
    privateRecord()->userIdentityToken = token;
}

void SessionSecurityInfo::setKerberosUserIdentity(const UaByteString& ticket)
{
    auto* token = new UaUserIdentityTokenKerberosTicket;
    token->ticket = ticket;
    delete privateRecord()->userIdentityToken;
    privateRecord()->userIdentityToken = token;
}

UaUserIdentityToken* SessionSecurityInfo::userIdentityToken() const { return privateRecord()->userIdentityToken; }

int SessionSecurityInfo::userIdentityTokenType() const
{
    return privateRecord()->userIdentityToken != nullptr ? privateRecord()->userIdentityToken->getTokenType() : 0;
}

// Validates serverCertificate with the current provider and asks the callback about errors on the
// way. The callback may be null: no error is then accepted. The store has a single place for the
// record, so one object can run one verification at a time.
UaStatus SessionSecurityInfo::verifyServerCertificate(CertificateValidationCallback* callback)
{
    PrivateRecord* p = privateRecord();
    if (p->pkiProvider == nullptr)
        return OpcUa_BadInvalidState;
    VerifyRecord record{this, callback};
    // The provider was created over channelStore, and through this field the stack hands the
    // record to verifyCertificateCallback.
    p->channelStore.pvVerifyCallbackUserData = &record;
    OpcUa_Void* store = nullptr;
    OpcUa_StatusCode status = p->pkiProvider->OpenCertificateStore(p->pkiProvider, &store);
    if (OpcUa_IsGood(status)) {
        OpcUa_Int32 validationCode = 0;
        status = p->pkiProvider->ValidateCertificate(p->pkiProvider, serverCertificate.toOpcUaByteString(), store,
                                                     &validationCode);
        p->pkiProvider->CloseCertificateStore(p->pkiProvider, &store);
    }
    // The record lives on this call's stack, so the pointer must not remain after the return.
    p->channelStore.pvVerifyCallbackUserData = nullptr;
    return status;
}

// Writes the certificate into the trusted certificate location under its thumbprint in hex, so the
// same certificate gets the same name each time. `path` is set only when the file has been
// written.
UaStatus SessionSecurityInfo::saveServerCertificate(UaString& path)
{
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(serverCertificate);
    if (certificate.isNull())
        return OpcUa_BadCertificateInvalid;
    if (!hasOpenSslProvider())
        return OpcUa_BadInvalidState;
    const UaByteBuffer thumbprint = certificate.thumbPrint();
    std::string name = privateRecord()->trustedCertificateLocation.toUtf8();
    name += "/";
    char hex[3];
    for (OpcUa_Int32 i = 0; i < thumbprint.size(); ++i) {
        // Each byte gives two digits, 0x0A as 0A, and hex holds them with the terminator. The cast
        // matters where char is signed: 0x8A would be widened to FFFFFF8A and cut to FF.
        std::snprintf(hex, sizeof(hex), "%02X", static_cast<unsigned char>(thumbprint.data()[i]));
        name += hex;
    }
    name += ".der";
    if (certificate.toDERFile(name.c_str()) != 0)
        return OpcUa_BadInternalError;
    path = UaString(name.c_str());
    return OpcUa_Good;
}

// serverCertificate is replaced only after a successful load; the store is closed in either case.
UaStatus SessionSecurityInfo::loadServerCertificate(const UaString& certificateName)
{
    PrivateRecord* p = privateRecord();
    if (p->pkiProvider == nullptr)
        return OpcUa_BadInvalidState;
    OpcUa_Void* store = nullptr;
    OpcUa_StatusCode status = p->pkiProvider->OpenCertificateStore(p->pkiProvider, &store);
    if (OpcUa_IsBad(status))
        return status;
    UaByteString certificate;
    status = p->pkiProvider->LoadCertificate(p->pkiProvider, certificateName.toUtf8(), store,
                                             certificate.toOpcUaByteString());
    if (OpcUa_IsGood(status))
        serverCertificate = certificate;
    p->pkiProvider->CloseCertificateStore(p->pkiProvider, &store);
    return status;
}

// Drops the provider, the private key and both certificates, but keeps the user identity, the
// policy and the check flags. Until another initialize call for the channel creates a provider,
// verifying or loading a server certificate returns OpcUa_BadInvalidState.
void SessionSecurityInfo::clearSecurity()
{
    resetPkiProvider();
    clientCertificate.clear();
    serverCertificate.clear();
}

} // namespace UaClientSdk
