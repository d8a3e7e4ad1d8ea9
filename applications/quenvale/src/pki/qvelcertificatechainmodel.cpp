/*
 * Turns a server's certificate and the issuers found for it into Qt item models: a chain tree,
 * topmost issuer first and server certificate deepest, and a two-level list of detail groups. The
 * chain model is empty until rebuild() runs; it builds the nodes with their details, then has the
 * SDK verify the certificate and collects the findings as error items and one overall status.
 * Findings carry a severity, 1 for a warning and 2 for an error, which rises from the detail item
 * to its chain node and picks icon and colour. Chain nodes own their child and their detail
 * groups, and the details model only borrows groups, so they have to outlive their use there.
 */
#include "qvelcertificatechainmodel.h"

#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QSet>
#include <QUrl>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasessionsecurityinfo.h>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <uastack/opcua_pki.h>

#include "qvelicon.h"
#include <quenvale/qvelapplicationinterface.h>

namespace {

// Goes by way of UTF-8 so that names with non-ASCII letters come through unchanged.
QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// Copies the bytes. QByteArray takes a negative size as a request to measure up to a zero byte, so
// only positive lengths are passed on and the rest becomes an empty array.
QByteArray toBytes(const UaByteString& bytes)
{
    return bytes.length() > 0 ? QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.length())
                              : QByteArray();
}

// Upper-case hex without separators, 40 characters for the 20 bytes of a SHA-1. The trust lists
// and the set of certificates already met compare these strings, so every thumbprint has to come
// from here.
QString thumbprintOf(const QByteArray& der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper());
}

// Hashes the certificate's DER encoding. Without any DER the result is the hash of empty input, so
// two such certificates would compare as equal.
QString thumbprintOf(const UaPkiCertificate& certificate)
{
    const UaByteBuffer der = certificate.toDER();
    return thumbprintOf(der.size() > 0 ? QByteArray(der.data(), der.size()) : QByteArray());
}

// Ticks since 1601 as local time, in whole milliseconds.
QDateTime localTime(const UaDateTime& time)
{
    // A tick is 100 ns, so 10,000 of them make a millisecond: 25,000 ticks give 2 ms, the rest is
    // dropped. The sum is done in UTC and converted last, so that the local offset is the one
    // valid on the resulting date.
    return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(time.toInt64() / 10000).toLocalTime();
}

// Written as colon-separated pairs because they are searched for in the printed text of an
// extension, unlike the thumbprints above, which have no colons.
const char* const emptyInputHashes[] = {
    "DA:39:A3:EE:5E:6B:4B:0D:32:55:BF:EF:95:60:18:90:AF:D8:07:09",
    "E3:B0:C4:42:98:FC:1C:14:9A:FB:F4:C8:99:6F:B9:24:27:AE:41:E4:64:9B:93:4C:A4:95:99:1B:78:52:B8:55",
};

// Searches within the text instead of comparing all of it, since the printed identifier can have a
// prefix or further lines around the digest.
bool holdsEmptyInputHash(const QString& text)
{
    for (const char* hash : emptyInputHashes) {
        if (text.contains(QLatin1String(hash), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A chain longer than this is no chain a server sends or a store holds.
const int kMaxChainSteps = 16;

// Deleters for unique_ptr, so that each early return in buildChain() releases the OpenSSL objects
// made so far.
struct StoreFree
{
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct ContextFree
{
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

// Adds each certificate of the folder to the store as a possible issuer and its thumbprint to the
// list that later decides the trust status. Subfolders are not searched, and a file that can't be
// opened or decoded is skipped without a message.
void loadCertificateFolder(X509_STORE* store, const QString& folder, QStringList& thumbprints)
{
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.der")}, QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray der = file.readAll();
        const UaPkiCertificate certificate =
            UaPkiCertificate::fromDER(UaByteString(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData())));
        if (certificate.isNull())
            continue;
        // The store takes its own reference, so the wrapper may go out of scope at the end of the
        // turn.
        X509_STORE_add_cert(store, certificate.opensslCertificate());
        // Hashes the file's bytes as they are; they equal the thumbprint of a certificate in the
        // chain only when the file holds exactly its DER.
        thumbprints << thumbprintOf(der);
    }
}

} // namespace

// ---- chain and detail nodes ----

QvelCertificateChainNode::QvelCertificateChainNode() = default;

// trust uses the codes of trustStatusOf(): 0 trusted, 1 known issuer, 2 untrusted.
QvelCertificateChainNode::QvelCertificateChainNode(const UaPkiCertificate& cert, int trust)
    : certificate(cert)
    , trustStatus(trust)
{
}

// Deletes the whole chain below this node as well, since each child deletes its own child in turn;
// the groups take their items with them.
QvelCertificateChainNode::~QvelCertificateChainNode()
{
    delete child;
    qDeleteAll(details);
}

QString QvelCertificateChainNode::name() const
{
    return fromUa(certificate.subject().commonName);
}

// Keeps the worst level seen: after 2, a later 1 changes nothing. Only this node is marked, not
// its issuers or the certificates below.
void QvelCertificateChainNode::raiseSeverity(int severity)
{
    maxSeverity = qMax(maxSeverity, severity);
}

// Makes the group on first use and puts it in front of the others. It is found again by its
// translated title and its first place, so other groups must be appended, not prepended, or a
// second "Errors" group would appear.
QvelCertificateDetailsNode* QvelCertificateChainNode::errorsGroup()
{
    const QString errors = QObject::tr("Errors");
    if (!details.isEmpty() && details.first()->name == errors)
        return details.first();
    QvelCertificateDetailsNode* group = new QvelCertificateDetailsNode(errors, this);
    details.prepend(group);
    return group;
}

// Takes ownership of node and deletes the former child with everything below it; nullptr just
// empties the place. The node must not belong to another parent, whose child pointer would stay
// set and lead to a double delete.
void QvelCertificateChainNode::setChild(QvelCertificateChainNode* node)
{
    // Without this test, setting the same child again would delete it and then keep the dangling
    // pointer.
    if (node == child)
        return;
    delete child;
    child = node;
    if (child)
        child->parent = this;
}

// Does not enter itself in the node's list: the caller appends or prepends it, and from then on
// the node owns it.
QvelCertificateDetailsNode::QvelCertificateDetailsNode(const QString& groupName, QvelCertificateChainNode* node)
    : chainNode(node)
    , isGroup(true)
    , name(groupName)
{
}

// Enters itself in the group, which then owns it; that is why callers can write a bare new and
// drop the pointer. The tooltip text starts as the value and stays so until a finding replaces it.
QvelCertificateDetailsNode::QvelCertificateDetailsNode(const QString& itemName, const QString& itemValue,
                                                       QvelCertificateDetailsNode* group)
    : parent(group)
    , name(itemName)
    , value(itemValue)
    , description(itemValue)
{
    // Without a group the item has no owner and no chain node, so its severity would not reach the
    // tree.
    if (parent) {
        parent->children.append(this);
        chainNode = parent->chainNode;
    }
}

// Does not remove itself from the parent's list, so a single item must not be deleted while its
// group lives.
QvelCertificateDetailsNode::~QvelCertificateDetailsNode()
{
    qDeleteAll(children);
}

// The last call decides the item's own text and level, while the chain node keeps the highest
// level it was ever given.
void QvelCertificateDetailsNode::setDescription(const QString& text, int level)
{
    description = text;
    severity = level;
    if (chainNode)
        chainNode->raiseSeverity(level);
}

// Position among the siblings: in the group for an item, in the chain node's list for a group. The
// const_cast is only there because the lists hold non-const pointers; nothing is changed.
int QvelCertificateDetailsNode::row() const
{
    if (parent)
        return parent->children.indexOf(const_cast<QvelCertificateDetailsNode*>(this));
    return chainNode ? chainNode->details.indexOf(const_cast<QvelCertificateDetailsNode*>(this)) : 0;
}

// ---- chain model ----

QvelCertificateChainModel::QvelCertificateChainModel(const QString& endpointUrl, const QString& applicationUri,
                                                     const UaByteString& serverCertificate,
                                                     UaClientSdk::SessionSecurityInfo* securityInfo, QObject* parent,
                                                     QvelApplicationInterface* app)
    : QAbstractItemModel(parent)
    , m_root(new QvelCertificateChainNode)
    , m_serverCertificate(serverCertificate)
    , m_securityInfo(securityInfo)
    , m_status(OpcUa_Good)
    , m_app(app)
    , m_endpointUrl(endpointUrl)
    , m_applicationUri(applicationUri)
{
    // Registers the name at run time, which queued signals with this argument type need. The tree
    // itself stays empty until rebuild().
    qRegisterMetaType<UaPkiCertificate>("UaPkiCertificate");
}

// For a TLS certificate: rebuild() then shows this one certificate, without issuers or
// verification, and leaves the status as it was handed in.
QvelCertificateChainModel::QvelCertificateChainModel(const UaByteString& certificate, const UaStatusCode& status,
                                                     QObject* parent, QvelApplicationInterface* app)
    : QAbstractItemModel(parent)
    , m_root(new QvelCertificateChainNode)
    , m_serverCertificate(certificate)
    , m_status(status)
    , m_app(app)
    , m_tls(true)
{
    qRegisterMetaType<UaPkiCertificate>("UaPkiCertificate");
}

QvelCertificateChainModel::~QvelCertificateChainModel()
{
    delete m_root;
}

// Frees the tree and resets what was derived from it, but leaves m_status and the thumbprint lists
// alone. It sends no model signals, so it has to run between beginResetModel() and
// endResetModel().
void QvelCertificateChainModel::clear()
{
    m_root->setChild(nullptr);
    // The hidden root can have groups too, when verificationError() gets a depth one above the
    // topmost certificate.
    qDeleteAll(m_root->details);
    m_root->details.clear();
    // Pointed into the chain that was just deleted.
    m_serverNode = nullptr;
    m_validationState = 0;
    m_uriMismatch.clear();
}

// Row 0 is right at any depth because a node has at most one child. Invalid before the first
// rebuild() and after a build that failed.
QModelIndex QvelCertificateChainModel::serverCertificateIndex() const
{
    return m_serverNode ? createIndex(0, 0, m_serverNode) : QModelIndex();
}

// Builds the tree anew, verifies the certificate and settles the status. The order matters: the
// nodes must exist before verification, whose findings are attached to them.
void QvelCertificateChainModel::rebuild()
{
    // Views hold indexes with raw node pointers, so the reset has to be announced before clear()
    // deletes the nodes.
    beginResetModel();
    clear();
    if (m_tls) {
        // The result is dropped on purpose of the TLS case: m_status keeps the value given to the
        // constructor.
        buildChain();
    } else {
        // Overwrites the status of an earlier run; verificationError() records a finding only
        // while this is good.
        m_status = buildChain();
        if (m_status.isGood() && m_securityInfo) {
            // The model passes itself as the receiver of the findings, so m_status can change
            // during this call. It is therefore tested again below, and a code recorded on the way
            // wins over the overall result.
            const UaStatusCode verified = m_securityInfo->verifyServerCertificate(this).statusCode();
            if (m_status.isGood())
                m_status = verified;
        }
        // After the chain's own errors, which come first.
        if (!m_uriMismatch.isEmpty() && m_serverNode) {
            // Reads as the finding followed by the status name in square brackets, the same form
            // verificationError() uses.
            const QString value = QStringLiteral("%1 [%2]").arg(
                m_uriMismatch, fromUa(UaStatusCode::toString(OpcUa_BadCertificateUriInvalid)));
            QvelCertificateDetailsNode* error =
                new QvelCertificateDetailsNode(tr("Error"), value, m_serverNode->errorsGroup());
            // Called although the text is unchanged, because only this sets the severity of the
            // item and its node.
            error->setDescription(value, 2);
            if (m_status.isGood())
                m_status = OpcUa_BadCertificateUriInvalid;
        }
        // clear() has set this to 0, so it is 2 only when the build, the verification or the URI
        // check left a status that is not good.
        if (m_status.isNotGood())
            m_validationState = 2;
    }
    endResetModel();
}

// The order of the tests is the ranking: a certificate found in both the trusted and the issuer
// folder counts as trusted. One known only because the server sent it is untrusted, and otherwise
// is returned for a thumbprint in none of the lists.
int QvelCertificateChainModel::trustStatusOf(const QString& thumbprint, int otherwise) const
{
    if (m_trusted.contains(thumbprint))
        return 0;
    if (m_issuers.contains(thumbprint))
        return 1;
    if (m_chain.contains(thumbprint))
        return 2;
    return otherwise;
}

// Splits the server's data into certificates, then climbs from the server certificate to its
// issuers, putting a new node on top at each step. The error returns all come before the first
// node is made, so a failed build leaves the tree empty. The folders are read afresh on each call,
// so changes in them show after the next rebuild().
UaStatusCode QvelCertificateChainModel::buildChain()
{
    m_trusted.clear();
    m_issuers.clear();
    m_chain.clear();
    if (m_tls) {
        const UaPkiCertificate certificate = UaPkiCertificate::fromDER(m_serverCertificate);
        // Always untrusted here, as no folders are read for TLS; the false below leaves out the
        // checks that apply to an OPC UA server certificate.
        QvelCertificateChainNode* node = new QvelCertificateChainNode(certificate, 2);
        addCertificateDetails(node, false);
        m_serverNode = node;
        m_root->setChild(node);
        return OpcUa_Good;
    }
    if (!m_securityInfo)
        return OpcUa_BadInvalidState;

    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store)
        return OpcUa_BadOutOfMemory;
    if (const OpcUa_CertificateStoreConfiguration* config = m_securityInfo->certificateStoreConfiguration()) {
        // An empty path is left out as well as a null one, because QDir takes an empty path as the
        // working directory and would load certificates from there.
        if (config->strTrustedCertificateLocation && *config->strTrustedCertificateLocation)
            loadCertificateFolder(store.get(), QString::fromUtf8(config->strTrustedCertificateLocation), m_trusted);
        if (config->strIssuerCertificateLocation && *config->strIssuerCertificateLocation)
            loadCertificateFolder(store.get(), QString::fromUtf8(config->strIssuerCertificateLocation), m_issuers);
    }

    UaByteStringArray parts;
    const UaStatus split = m_securityInfo->splitCertificateChain(m_serverCertificate, parts);
    // Only the invalid-state code is passed on; other failures to split count as undecodable data.
    if (split.isNotGood())
        return split.statusCode() == OpcUa_BadInvalidState ? split.statusCode() : UaStatusCode(OpcUa_BadDecodingError);
    if (parts.length() == 0)
        return OpcUa_BadDecodingError;
    std::vector<UaPkiCertificate> certificates;
    for (OpcUa_UInt32 i = 0; i < parts.length(); ++i) {
        const UaByteString part(parts[i]);
        UaPkiCertificate certificate = UaPkiCertificate::fromDER(part);
        if (certificate.isNull())
            return OpcUa_BadDecodingError;
        // Issuers the server sent along can complete the chain, so they join the store. That does
        // not make them trusted: the status comes from the thumbprint lists, not from the store.
        // The first part is the server's own certificate, from which the climb starts.
        if (i > 0)
            X509_STORE_add_cert(store.get(), certificate.opensslCertificate());
        m_chain << thumbprintOf(toBytes(part));
        certificates.push_back(certificate);
    }

    // The reference stays valid because nothing is added to the vector after this.
    const UaPkiCertificate& server = certificates.front();
    QvelCertificateChainNode* node = new QvelCertificateChainNode(server, trustStatusOf(m_chain.first(), 2));
    addCertificateDetails(node, true);
    m_serverNode = node;

    // Declared after the store so that it is destroyed before it, as it refers to the store. If it
    // can't be set up, the tree holds just the server certificate and the build still counts as
    // good.
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (context && X509_STORE_CTX_init(context.get(), store.get(), server.opensslCertificate(), nullptr) == 1) {
        // Cross-signing CAs would lead round in a circle: stop at a certificate met before.
        QSet<QString> seen{m_chain.first()};
        X509* current = server.opensslCertificate();
        for (int step = 0; step < kMaxChainSteps && X509_check_issued(current, current) != X509_V_OK; ++step) {
            X509* issuer = nullptr;
            // No issuer in the store is no error here: the chain just ends, and verification
            // reports what is missing.
            if (X509_STORE_CTX_get1_issuer(&issuer, context.get(), current) != 1 || !issuer)
                break;
            const UaPkiCertificate issuerCertificate(issuer);
            // The get1 call hands over a reference that the caller must release; doing it right
            // away covers the break below too.
            X509_free(issuer);
            const QString thumbprint = thumbprintOf(issuerCertificate);
            if (seen.contains(thumbprint))
                break;
            seen.insert(thumbprint);
            // An issuer in none of the lists takes over the status of the certificate below it.
            QvelCertificateChainNode* above =
                new QvelCertificateChainNode(issuerCertificate, trustStatusOf(thumbprint, node->trustStatus));
            addCertificateDetails(above, false);
            // Ownership grows upwards: the new node takes the chain built so far, while
            // m_serverNode keeps pointing at its lowest node.
            above->setChild(node);
            node = above;
            current = issuerCertificate.opensslCertificate();
        }
    }
    // Gives the whole chain to the hidden root, which also makes the root the parent of the
    // topmost certificate.
    m_root->setChild(node);
    return OpcUa_Good;
}

// Fills the node's detail groups and marks what is wrong on the item concerned. Subject, issuer,
// validity and key data are shown for each certificate; the extension checks follow only for an
// OPC UA server certificate.
void QvelCertificateChainModel::addCertificateDetails(QvelCertificateChainNode* node, bool isServerCertificate)
{
    const UaPkiCertificate& certificate = node->certificate;
    const auto addGroup = [node](const QString& name) {
        QvelCertificateDetailsNode* group = new QvelCertificateDetailsNode(name, node);
        node->details.append(group);
        return group;
    };
    // Empty name parts get a row as well, so both name groups have the same seven rows.
    const auto addNames = [&](const QString& title, const UaPkiNameParts& parts) {
        QvelCertificateDetailsNode* group = addGroup(title);
        new QvelCertificateDetailsNode(tr("Common Name"), fromUa(parts.commonName), group);
        new QvelCertificateDetailsNode(tr("Organization"), fromUa(parts.organization), group);
        new QvelCertificateDetailsNode(tr("OrganizationUnit"), fromUa(parts.organizationUnit), group);
        new QvelCertificateDetailsNode(tr("Locality"), fromUa(parts.locality), group);
        new QvelCertificateDetailsNode(tr("State"), fromUa(parts.state), group);
        new QvelCertificateDetailsNode(tr("Country"), fromUa(parts.country), group);
        new QvelCertificateDetailsNode(tr("DomainComponent"), fromUa(parts.domainComponent), group);
    };
    addNames(tr("Subject"), certificate.subject());
    addNames(tr("Issuer"), certificate.issuer());

    QvelCertificateDetailsNode* validity = addGroup(tr("Validity"));
    // Taken once, so that both limits are compared with the same moment. The comparisons are
    // strict: a certificate is valid at the exact instant of either limit.
    const QDateTime now = localTime(UaClientSdk::UaClock::current()->now());
    const QDateTime from = localTime(certificate.validFrom());
    const QDateTime to = localTime(certificate.validTo());
    QvelCertificateDetailsNode* item = new QvelCertificateDetailsNode(tr("Valid From"), from.toString(Qt::TextDate), validity);
    if (now < from)
        item->setDescription(tr("The certificate is not yet valid"), 1);
    item = new QvelCertificateDetailsNode(tr("Valid To"), to.toString(Qt::TextDate), validity);
    if (to < now)
        item->setDescription(tr("The certificate has expired"), 1);

    QvelCertificateDetailsNode* info = addGroup(tr("Info"));
    new QvelCertificateDetailsNode(tr("Serial Number"), fromUa(certificate.serialNumber()), info);
    item = new QvelCertificateDetailsNode(tr("Signature Algorithm"), fromUa(certificate.signatureAlgorithmName()), info);
    // SHA-1 is a warning, the SHA-2 family passes, and an algorithm not named here is an error,
    // even if it is a stronger one.
    switch (certificate.signatureAlgorithm()) {
    case UaPkiCertificate::SignatureAlgorithm_Sha1:
        item->setDescription(tr("Weak SignatureAlgorithm, SHA256 recommended"), 1);
        break;
    case UaPkiCertificate::SignatureAlgorithm_Sha224:
    case UaPkiCertificate::SignatureAlgorithm_Sha256:
    case UaPkiCertificate::SignatureAlgorithm_Sha384:
    case UaPkiCertificate::SignatureAlgorithm_Sha512:
        break;
    default:
        item->setDescription(tr("Unknown signature algorithm"), 2);
        break;
    }
    const UaPkiPublicKey key = certificate.publicKey();
    const int keyType = key.keyType();
    // Sizes are judged for RSA and DSA only: 1024 bits give a warning, 2048 pass. Other types,
    // elliptic curve keys among them, end in the error branch.
    if (keyType == EVP_PKEY_RSA || keyType == EVP_PKEY_DSA) {
        const QString format = keyType == EVP_PKEY_RSA ? tr("RSA (%1 bit)") : tr("DSA (%1 bit)");
        item = new QvelCertificateDetailsNode(tr("Cipher Strength"), format.arg(key.keySize()), info);
        if (key.keySize() < 2048)
            item->setDescription(tr("Weak Cipher Strength, at least 2048 recommended"), 1);
    } else {
        item = new QvelCertificateDetailsNode(tr("Cipher Strength"), tr("Unknown"), info);
        item->setDescription(tr("Unknown key type"), 2);
    }
    new QvelCertificateDetailsNode(tr("Thumbprint (SHA1)"), thumbprintOf(certificate), info);

    if (!isServerCertificate)
        return;

    if (certificate.hasExtension(NID_subject_alt_name)) {
        const UaPkiExtensionData data = certificate.info();
        QvelCertificateDetailsNode* ua = addGroup(tr("UA Extensions"));
        const QString uri = fromUa(data.uri);
        item = new QvelCertificateDetailsNode(tr("URI"), uri, ua);
        // Exact and case-sensitive. With no application URI to compare with, a URI in the
        // certificate is only a warning.
        if (uri != m_applicationUri) {
            const QString finding =
                tr("The URI returned in the certificate does not match the Application URI of the server (%1).")
                    .arg(m_applicationUri);
            // A certificate of another application is an error the user must accept.
            const int severity = m_applicationUri.isEmpty() ? 1 : 2;
            item->setDescription(finding, severity);
            // Remembered for rebuild(), which adds it to the Errors group after verification and,
            // if nothing worse came first, makes it the status.
            if (severity == 2)
                m_uriMismatch = finding;
        }
        QStringList addresses;
        for (OpcUa_UInt32 i = 0; i < data.ipAddresses.length(); ++i)
            addresses << fromUa(UaString(&data.ipAddresses[i]));
        QStringList names;
        for (OpcUa_UInt32 i = 0; i < data.dnsNames.length(); ++i)
            names << fromUa(UaString(&data.dnsNames[i]));
        QvelCertificateDetailsNode* ipItem =
            new QvelCertificateDetailsNode(tr("IPAddresses"), addresses.join(QLatin1Char('\n')), ua);
        QvelCertificateDetailsNode* dnsItem =
            new QvelCertificateDetailsNode(tr("DNSNames"), names.join(QLatin1Char('\n')), ua);
        const QString host = QUrl(m_endpointUrl).host();
        // One match in either list is enough. It is a comparison of text without name lookup: host
        // plc1 matches the DNS name PLC1, but not an entry that holds only its IP address. A URL
        // without a host skips the check.
        if (!host.isEmpty() && !addresses.contains(host, Qt::CaseInsensitive) &&
            !names.contains(host, Qt::CaseInsensitive)) {
            const QString finding =
                tr("The host of the server's URL ('%1') cannot be found in the list of IP addresses or DNS names")
                    .arg(host);
            // Both items are marked, since an entry in either one would have settled it.
            ipItem->setDescription(finding, 1);
            dnsItem->setDescription(finding, 1);
        }
    } else {
        const QString text = tr("SubjectAltName is missing - this extension is mandatory according to the UA "
                                "specification");
        item = new QvelCertificateDetailsNode(tr("Error"), text, node->errorsGroup());
        item->setDescription(text, 2);
    }

    QvelCertificateDetailsNode* extensions = addGroup(tr("Extensions"));
    // Absent and empty extensions both show "(null)", so the checks below ask hasExtension() and
    // do not judge by the text. The item is returned for the caller to attach a finding.
    const auto addExtension = [&](const QString& name, int nid) {
        const QString text = fromUa(certificate.extensionValue(nid));
        return new QvelCertificateDetailsNode(name, text.isEmpty() ? QStringLiteral("(null)") : text, extensions);
    };
    addExtension(tr("BasicConstraints"), NID_basic_constraints);
    item = addExtension(tr("SubjectKeyIdentifier"), NID_subject_key_identifier);
    if (certificate.hasExtension(NID_subject_key_identifier) && holdsEmptyInputHash(item->value))
        item->setDescription(tr("SubjectKeyIdentifier is the hash of an empty string, this might lead to problems "
                                "validating the server's certificate"),
                             1);
    item = addExtension(tr("AuthorityKeyIdentifier"), NID_authority_key_identifier);
    // Three outcomes: present but holding the hash of empty input is a warning, missing on a
    // self-signed certificate is a warning, and missing on one signed by a CA is an error.
    if (certificate.hasExtension(NID_authority_key_identifier)) {
        if (holdsEmptyInputHash(item->value))
            item->setDescription(tr("AuthorityKeyIdentifier contains the hash of an empty string, this might lead to "
                                    "problems validating the server's certificate"),
                                 1);
    } else if (certificate.isSelfSigned()) {
        item->setDescription(tr("AuthorityKeyIdentifier is missing - this can lead to validation problems\nIf you "
                                "keep getting this warning, delete all old certificates of the server in the "
                                "certificate trust list"),
                             1);
    } else {
        item->setDescription(tr("AuthorityKeyIdentifier is missing - this extension is mandatory for CA-signed "
                                "certificates according to the UA specification"),
                             2);
    }
    item = addExtension(tr("KeyUsage"), NID_key_usage);
    if (certificate.hasExtension(NID_key_usage)) {
        // All four are required and the first one missing settles it: "Digital Signature, Key
        // Encipherment" stops at Non Repudiation. The words are OpenSSL's own English names, so
        // they must not be translated.
        for (const char* usage : {"Digital Signature", "Non Repudiation", "Key Encipherment", "Data Encipherment"}) {
            if (!item->value.contains(QLatin1String(usage), Qt::CaseInsensitive)) {
                item->setDescription(tr("KeyUsage: Shall include Digital Signature, Non Repudiation, Key "
                                        "Encipherment and Data Encipherment"),
                                     1);
                break;
            }
        }
    } else {
        item->setDescription(tr("KeyUsage is missing - this extension is mandatory according to the UA specification"),
                             1);
    }
    item = addExtension(tr("ExtendedKeyUsage"), NID_ext_key_usage);
    // Unlike KeyUsage, one of the two purposes is enough.
    if (certificate.hasExtension(NID_ext_key_usage)) {
        if (!item->value.contains(QLatin1String("TLS Web Server Authentication"), Qt::CaseInsensitive) &&
            !item->value.contains(QLatin1String("TLS Web Client Authentication"), Qt::CaseInsensitive))
            item->setDescription(tr("ExtendedKeyUsage: Shall specify TLS Web Server Authentication and/or TLS Web "
                                    "Client Authentication"),
                                 1);
    } else {
        item->setDescription(
            tr("ExtendedKeyUsage is missing - this extension is mandatory according to the UA specification"), 1);
    }
}

// Receives one finding of the verification that rebuild() starts. Both ways out return true, so a
// finding shows in the tree and in m_status, not in the return value.
bool QvelCertificateChainModel::verificationError(UaClientSdk::SessionSecurityInfo* securityInfo,
                                                  OpcUa_Void* verifyContext, const UaByteString& certificate,
                                                  OpcUa_StatusCode verifyStatus, OpcUa_Int32 depth)
{
    // Depth 0 is the server certificate, and each step up leads to its issuer. In a chain of two,
    // depth 1 is the issuer, depth 2 the hidden root and depth 3 nothing; then no item is made,
    // but the status below is still set.
    QvelCertificateChainNode* node = m_serverNode;
    for (OpcUa_Int32 i = 0; i < depth && node; ++i)
        node = node->parent;

    OpcUa_Int32 errorNumber = 0;
    const OpcUa_CharA* errorText = nullptr;
    // OpenSSL's message is preferred; the SDK is asked only when there is none.
    if (verifyContext)
        OpcUa_P_OpenSSL_VerifyContext_GetCurrentErrorInformation(verifyContext, &errorNumber, &errorText);
    QString text = QString::fromUtf8(errorText ? errorText : "");
    if (text.isEmpty() && securityInfo) {
        UaString fromSdk;
        securityInfo->getVerificationErrorInfo(verifyContext, depth, fromSdk);
        text = fromUa(fromSdk);
    }
    // A self-signed certificate passes only when it is the one the user trusted.
    if (errorNumber == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT && m_trusted.contains(thumbprintOf(toBytes(certificate))))
        return true;

    if (node) {
        const QString value = QStringLiteral("%1 [%2]").arg(text, fromUa(UaStatusCode::toString(verifyStatus)));
        QvelCertificateDetailsNode* item = new QvelCertificateDetailsNode(tr("Error"), value, node->errorsGroup());
        item->setDescription(value, 2);
    }

    // The first finding that counts stays the status; later ones only add items to the tree.
    if (m_status.isGood()) {
        const char* key = nullptr;
        // Keeps the severity and the code itself and drops the flag bits, so that 0x80140001
        // compares as 0x80140000.
        switch (verifyStatus & 0xCFFF0000u) {
        case OpcUa_BadCertificateTimeInvalid: key = "General.DisableError.CertificateTimeInvalid"; break;
        case OpcUa_BadCertificateIssuerTimeInvalid: key = "General.DisableError.CertificateIssuerTimeInvalid"; break;
        case OpcUa_BadCertificateRevocationUnknown: key = "General.DisableError.CertificateRevocationUnknown"; break;
        case OpcUa_BadCertificateIssuerRevocationUnknown:
            key = "General.DisableError.CertificateIssuerRevocationUnknown";
            break;
        default: break;
        }
        // The settings switch off four codes at most, and only their effect on the status: the
        // error item stays in the tree. As the status is then still good, a later finding of
        // another kind can set it. Without an application object nothing is switched off.
        const bool disabled = key && m_app && m_app->setting(QLatin1String(key), false).toBool();
        if (!disabled)
            m_status = verifyStatus;
    }
    return true;
}

// An invalid index stands for the hidden root, so the methods below need no special case for the
// top level.
QvelCertificateChainNode* QvelCertificateChainModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelCertificateChainNode*>(index.internalPointer()) : m_root;
}

// A node has one child at most, so only row 0 exists; both columns carry the same node pointer.
QModelIndex QvelCertificateChainModel::index(int row, int column, const QModelIndex& parent) const
{
    const QvelCertificateChainNode* node = nodeOf(parent);
    if (row != 0 || column < 0 || column > 1 || !node->child)
        return QModelIndex();
    return createIndex(0, column, node->child);
}

// The topmost certificate reports no parent, which keeps the root hidden. Parents are given in
// column 0, where rowCount() has the children.
QModelIndex QvelCertificateChainModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const QvelCertificateChainNode* node = nodeOf(index);
    if (!node->parent || node->parent == m_root)
        return QModelIndex();
    return createIndex(0, 0, node->parent);
}

// By Qt's convention for trees only the first column has children.
int QvelCertificateChainModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return nodeOf(parent)->child ? 1 : 0;
}

int QvelCertificateChainModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool QvelCertificateChainModel::hasChildren(const QModelIndex& parent) const
{
    return nodeOf(parent)->child != nullptr;
}

// The icon and colour follow the worst finding, not the trust status: an untrusted certificate
// without findings has the good icon.
QVariant QvelCertificateChainModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QvelCertificateChainNode* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return node->name();
        switch (node->trustStatus) {
        case 0: return tr("Trusted");
        case 1: return tr("Known Issuer");
        default: return tr("Untrusted");
        }
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        if (node->maxSeverity >= 2)
            return qvelIcon(QStringLiteral(":/images/error.png"));
        return qvelIcon(node->maxSeverity == 1 ? QStringLiteral(":/images/warning.png")
                                               : QStringLiteral(":/images/good.png"));
    // Applies to both columns; without findings the view keeps its own colour.
    case Qt::ForegroundRole:
        if (node->maxSeverity == 1)
            return QColor(QStringLiteral("darkorange"));
        if (node->maxSeverity >= 2)
            return QColor(QStringLiteral("red"));
        return QVariant();
    case CertificateRole: return QVariant::fromValue(node->certificate);
    case TrustStatusRole: return node->trustStatus;
    default: return QVariant();
    }
}

QVariant QvelCertificateChainModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Trust Status");
    return QVariant();
}

Qt::ItemFlags QvelCertificateChainModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Qt opens an editor only on items with this flag, so the trust status column can have one and
    // the name can't.
    if (index.column() == 1)
        result |= Qt::ItemIsEditable;
    return result;
}

// ---- details model ----

QvelCertificateDetailsModel::QvelCertificateDetailsModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

// Deletes no groups, as they belong to their chain nodes.
QvelCertificateDetailsModel::~QvelCertificateDetailsModel() = default;

void QvelCertificateDetailsModel::clear()
{
    beginResetModel();
    m_groups.clear();
    endResetModel();
}

// Keeps the raw pointers without owning them. The chain model's rebuild() frees its groups, so
// this model must be cleared or given new groups before it is used again after that.
void QvelCertificateDetailsModel::setGroups(const QList<QvelCertificateDetailsNode*>& groups)
{
    beginResetModel();
    m_groups = groups;
    endResetModel();
}

// Two levels: without a parent the row picks a group, otherwise an item of the parent's group.
// Rows out of range give an invalid index.
QModelIndex QvelCertificateDetailsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column > 1 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, m_groups.at(row)) : QModelIndex();
    const QvelCertificateDetailsNode* node = static_cast<QvelCertificateDetailsNode*>(parent.internalPointer());
    return row < node->children.size() ? createIndex(row, column, node->children.at(row)) : QModelIndex();
}

// A group has no parent and is top level. For an item the row is looked up in m_groups, not taken
// from row(), as this model numbers its own list.
QModelIndex QvelCertificateDetailsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const QvelCertificateDetailsNode* node = static_cast<QvelCertificateDetailsNode*>(index.internalPointer());
    if (!node->parent)
        return QModelIndex();
    return createIndex(m_groups.indexOf(node->parent), 0, node->parent);
}

// Items have no children of their own, so their count is 0 and the tree ends at the second level.
int QvelCertificateDetailsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_groups.size();
    if (parent.column() != 0)
        return 0;
    return static_cast<QvelCertificateDetailsNode*>(parent.internalPointer())->children.size();
}

int QvelCertificateDetailsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool QvelCertificateDetailsModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !m_groups.isEmpty();
    return !static_cast<QvelCertificateDetailsNode*>(parent.internalPointer())->children.isEmpty();
}

// Groups are drawn as bold title bars without value or tooltip. For an item the value stays as
// read from the certificate, while the tooltip gives the finding, if one was set.
QVariant QvelCertificateDetailsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QvelCertificateDetailsNode* node = static_cast<QvelCertificateDetailsNode*>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return node->name;
        return node->isGroup ? QVariant() : QVariant(node->value);
    case Qt::ToolTipRole: return node->isGroup ? QVariant() : QVariant(node->description);
    case Qt::FontRole:
        if (node->isGroup) {
            QFont font = QApplication::font();
            font.setWeight(QFont::Bold);
            return font;
        }
        return QVariant();
    case Qt::BackgroundRole: return node->isGroup ? QVariant(QColor(QStringLiteral("dimgray"))) : QVariant();
    case Qt::ForegroundRole:
        // Tested before the severity so that titles stay white on their dark background.
        if (node->isGroup)
            return QColor(QStringLiteral("white"));
        if (node->severity == 1)
            return QColor(QStringLiteral("darkorange"));
        if (node->severity >= 2)
            return QColor(QStringLiteral("red"));
        return QVariant();
    default: return QVariant();
    }
}

QVariant QvelCertificateDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

// No editable flag for either column, so the details are read-only.
Qt::ItemFlags QvelCertificateDetailsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
