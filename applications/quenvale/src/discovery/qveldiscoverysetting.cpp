#include "qveldiscoverysetting.h"

#include <QRegularExpression>
#include <QSettings>

#include "qvelcredentialstore.h"

namespace {
// A count above this in a stored record is damage, not a server: it loads as none.
const int maxStoredCount = 4096;

QString fromUa(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? QString::fromUtf8(raw, static_cast<int>(OpcUa_String_StrLen(&s))) : QString();
}

void toUa(OpcUa_String& s, const QString& text)
{
    OpcUa_String_Clear(&s);
    if (!text.isEmpty())
        OpcUa_String_AttachCopy(&s, text.toUtf8().constData());
}

int storedCount(const QVariant& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 && n <= maxStoredCount ? n : 0;
}
} // namespace

QvelDiscoverySetting::QvelDiscoverySetting()
{
    OpcUa_EndpointDescription_Initialize(&m_endpoint);
}

QvelDiscoverySetting::QvelDiscoverySetting(const QvelDiscoverySetting& other)
    : discoveryHost(other.discoveryHost), displayName(other.displayName), reverseConnect(other.reverseConnect),
      clientEndpointUrl(other.clientEndpointUrl), userTokenType(other.userTokenType),
      sessionName(other.sessionName), userName(other.userName), password(other.password),
      storePassword(other.storePassword), certificateFile(other.certificateFile),
      privateKeyFile(other.privateKeyFile)
{
    OpcUa_EndpointDescription_Initialize(&m_endpoint);
    OpcUa_EndpointDescription_CopyTo(&other.m_endpoint, &m_endpoint);
}

QvelDiscoverySetting& QvelDiscoverySetting::operator=(const QvelDiscoverySetting& other)
{
    if (this == &other)
        return *this;
    OpcUa_EndpointDescription_Clear(&m_endpoint);
    OpcUa_EndpointDescription_CopyTo(&other.m_endpoint, &m_endpoint);
    displayName = other.displayName;
    reverseConnect = other.reverseConnect;
    clientEndpointUrl = other.clientEndpointUrl;
    userTokenType = other.userTokenType;
    sessionName = other.sessionName;
    discoveryHost = other.discoveryHost;
    userName = other.userName;
    password = other.password;
    storePassword = other.storePassword;
    certificateFile = other.certificateFile;
    privateKeyFile = other.privateKeyFile;
    return *this;
}

QvelDiscoverySetting::~QvelDiscoverySetting()
{
    OpcUa_EndpointDescription_Clear(&m_endpoint);
}

bool QvelDiscoverySetting::operator==(const QvelDiscoverySetting& o) const
{
    return OpcUa_EndpointDescription_Compare(&m_endpoint, &o.m_endpoint) == 0 && displayName == o.displayName
        && reverseConnect == o.reverseConnect && clientEndpointUrl == o.clientEndpointUrl
        && userTokenType == o.userTokenType && sessionName == o.sessionName && discoveryHost == o.discoveryHost
        && userName == o.userName && password == o.password && storePassword == o.storePassword
        && certificateFile == o.certificateFile && privateKeyFile == o.privateKeyFile;
}

QString QvelDiscoverySetting::serverUrl() const { return fromUa(m_endpoint.EndpointUrl); }
void QvelDiscoverySetting::setServerUrl(const QString& url) { toUa(m_endpoint.EndpointUrl, url); }
QString QvelDiscoverySetting::applicationUri() const { return fromUa(m_endpoint.Server.ApplicationUri); }
void QvelDiscoverySetting::setApplicationUri(const QString& uri) { toUa(m_endpoint.Server.ApplicationUri, uri); }
QString QvelDiscoverySetting::applicationName() const { return fromUa(m_endpoint.Server.ApplicationName.Text); }
void QvelDiscoverySetting::setApplicationName(const QString& name)
{
    toUa(m_endpoint.Server.ApplicationName.Text, name);
}
QString QvelDiscoverySetting::securityPolicy() const { return fromUa(m_endpoint.SecurityPolicyUri); }
void QvelDiscoverySetting::setSecurityPolicy(const QString& uri) { toUa(m_endpoint.SecurityPolicyUri, uri); }
QString QvelDiscoverySetting::transportProfileUri() const { return fromUa(m_endpoint.TransportProfileUri); }
void QvelDiscoverySetting::setTransportProfileUri(const QString& uri) { toUa(m_endpoint.TransportProfileUri, uri); }

QStringList QvelDiscoverySetting::discoveryUrls() const
{
    QStringList urls;
    for (OpcUa_Int32 i = 0; i < m_endpoint.Server.NoOfDiscoveryUrls; ++i)
        urls << fromUa(m_endpoint.Server.DiscoveryUrls[i]);
    return urls;
}

void QvelDiscoverySetting::setDiscoveryUrls(const QStringList& urls)
{
    OpcUa_ApplicationDescription& server = m_endpoint.Server;
    for (OpcUa_Int32 i = 0; i < server.NoOfDiscoveryUrls; ++i)
        OpcUa_String_Clear(&server.DiscoveryUrls[i]);
    OpcUa_Memory_Free(server.DiscoveryUrls);
    server.DiscoveryUrls = nullptr;
    server.NoOfDiscoveryUrls = 0;
    if (urls.isEmpty())
        return;
    server.DiscoveryUrls =
        static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(urls.size() * sizeof(OpcUa_String))));
    if (!server.DiscoveryUrls)
        return;
    server.NoOfDiscoveryUrls = urls.size();
    for (int i = 0; i < urls.size(); ++i) {
        OpcUa_String_Initialize(&server.DiscoveryUrls[i]);
        toUa(server.DiscoveryUrls[i], urls.at(i));
    }
}

QByteArray QvelDiscoverySetting::serverCertificate() const
{
    const OpcUa_ByteString& c = m_endpoint.ServerCertificate;
    return c.Length > 0 ? QByteArray(reinterpret_cast<const char*>(c.Data), c.Length) : QByteArray();
}

void QvelDiscoverySetting::setServerCertificate(const QByteArray& der)
{
    OpcUa_ByteString& c = m_endpoint.ServerCertificate;
    OpcUa_ByteString_Clear(&c);
    if (der.isEmpty())
        return;
    c.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(der.size())));
    if (!c.Data)
        return;
    memcpy(c.Data, der.constData(), static_cast<size_t>(der.size()));
    c.Length = der.size();
}

QList<QvelDiscoverySetting::TokenPolicy> QvelDiscoverySetting::userTokenPolicies() const
{
    QList<TokenPolicy> policies;
    for (OpcUa_Int32 i = 0; i < m_endpoint.NoOfUserIdentityTokens; ++i) {
        const OpcUa_UserTokenPolicy& p = m_endpoint.UserIdentityTokens[i];
        policies.append({fromUa(p.PolicyId), p.TokenType, fromUa(p.IssuedTokenType), fromUa(p.IssuerEndpointUrl),
                         fromUa(p.SecurityPolicyUri)});
    }
    return policies;
}

void QvelDiscoverySetting::setUserTokenPolicies(const QList<TokenPolicy>& policies)
{
    for (OpcUa_Int32 i = 0; i < m_endpoint.NoOfUserIdentityTokens; ++i)
        OpcUa_UserTokenPolicy_Clear(&m_endpoint.UserIdentityTokens[i]);
    OpcUa_Memory_Free(m_endpoint.UserIdentityTokens);
    m_endpoint.UserIdentityTokens = nullptr;
    m_endpoint.NoOfUserIdentityTokens = 0;
    if (policies.isEmpty())
        return;
    m_endpoint.UserIdentityTokens = static_cast<OpcUa_UserTokenPolicy*>(
        OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(policies.size() * sizeof(OpcUa_UserTokenPolicy))));
    if (!m_endpoint.UserIdentityTokens)
        return;
    m_endpoint.NoOfUserIdentityTokens = policies.size();
    for (int i = 0; i < policies.size(); ++i) {
        OpcUa_UserTokenPolicy& p = m_endpoint.UserIdentityTokens[i];
        OpcUa_UserTokenPolicy_Initialize(&p);
        toUa(p.PolicyId, policies.at(i).policyId);
        p.TokenType = policies.at(i).tokenType;
        toUa(p.IssuedTokenType, policies.at(i).issuedTokenType);
        toUa(p.IssuerEndpointUrl, policies.at(i).issuerEndpointUrl);
        toUa(p.SecurityPolicyUri, policies.at(i).securityPolicyUri);
    }
}

void QvelDiscoverySetting::setEndpointDescription(const OpcUa_EndpointDescription& endpoint)
{
    OpcUa_EndpointDescription_Clear(&m_endpoint);
    OpcUa_EndpointDescription_CopyTo(&endpoint, &m_endpoint);
    displayName = applicationName();
}

QString QvelDiscoverySetting::securityModeToString(OpcUa_MessageSecurityMode mode) const
{
    switch (mode) {
    case OpcUa_MessageSecurityMode_Invalid: return QStringLiteral("Invalid");
    case OpcUa_MessageSecurityMode_None: return QStringLiteral("None");
    case OpcUa_MessageSecurityMode_Sign: return QStringLiteral("Sign");
    case OpcUa_MessageSecurityMode_SignAndEncrypt: return QStringLiteral("Sign & Encrypt");
    default: return QStringLiteral("Unknown MessageSecurityMode");
    }
}

QString QvelDiscoverySetting::endpointText() const
{
    QString policy = securityPolicy();
    policy.remove(QRegularExpression(QStringLiteral(".*#")));
    const QString profile = transportProfileUri();
    return QStringLiteral("%1 - %2").arg(policy, securityModeToString(securityMode()))
        + QStringLiteral(" (%1)").arg(profile.mid(profile.lastIndexOf(QLatin1Char('/')) + 1));
}

void QvelDiscoverySetting::setPersistPasswords(bool on)
{
    QvelCredentialStore::setPersistPasswords(on);
}

void QvelDiscoverySetting::writeRecord(const Writer& write) const
{
    const OpcUa_ApplicationDescription& server = m_endpoint.Server;
    write(QStringLiteral("ServerUrl"), serverUrl());
    write(QStringLiteral("Server.ApplicationUri"), fromUa(server.ApplicationUri));
    write(QStringLiteral("Server.ProductUri"), fromUa(server.ProductUri));
    write(QStringLiteral("Server.ApplicationNameLocale"), fromUa(server.ApplicationName.Locale));
    write(QStringLiteral("Server.ApplicationNameText"), fromUa(server.ApplicationName.Text));
    write(QStringLiteral("Server.ApplicationType"), static_cast<int>(server.ApplicationType));
    write(QStringLiteral("Server.GatewayServerUri"), fromUa(server.GatewayServerUri));
    write(QStringLiteral("Server.DiscoveryProfileUri"), fromUa(server.DiscoveryProfileUri));
    const QStringList urls = discoveryUrls();
    write(QStringLiteral("Server.NoOfDiscoveryUrls"), urls.size());
    for (int i = 0; i < urls.size(); ++i)
        write(QStringLiteral("Server.DiscoveryUrl%1").arg(i), urls.at(i));
    write(QStringLiteral("ServerCertificate"), serverCertificate());
    write(QStringLiteral("MessageSecurityMode"), static_cast<int>(securityMode()));
    write(QStringLiteral("SecurityPolicy"), securityPolicy());
    const QList<TokenPolicy> policies = userTokenPolicies();
    write(QStringLiteral("NoOfUserIdentityTokens"), policies.size());
    for (int i = 0; i < policies.size(); ++i) {
        const QString p = QStringLiteral("UserIdentityToken%1.").arg(i);
        write(p + QStringLiteral("PolicyId"), policies.at(i).policyId);
        write(p + QStringLiteral("TokenType"), static_cast<int>(policies.at(i).tokenType));
        write(p + QStringLiteral("IssuedTokenType"), policies.at(i).issuedTokenType);
        write(p + QStringLiteral("IssuerEndpointUrl"), policies.at(i).issuerEndpointUrl);
        write(p + QStringLiteral("SecurityPolicyUri"), policies.at(i).securityPolicyUri);
    }
    write(QStringLiteral("TransportProfileUri"), transportProfileUri());
    write(QStringLiteral("SecurityLevel"), static_cast<int>(securityLevel()));
    write(QStringLiteral("DisplayName"), displayName);
    write(QStringLiteral("ReverseConnect"), reverseConnect);
    write(QStringLiteral("ClientEndpointUrl"), clientEndpointUrl);
    write(QStringLiteral("UserTokenType"), static_cast<int>(userTokenType));
    write(QStringLiteral("SessionName"), sessionName);
    write(QStringLiteral("DiscoveryHost"), discoveryHost);
    write(QStringLiteral("UserName"), userName);
    // The password has no key: it goes to the credential store, or nowhere.
    QvelCredentialStore::savePassword(serverUrl(), userName, password, storePassword);
    write(QStringLiteral("StorePassword"), storePassword);
    write(QStringLiteral("CertificateFile"), certificateFile);
    write(QStringLiteral("PrivateKeyFile"), privateKeyFile);
}

void QvelDiscoverySetting::readRecord(const Reader& read)
{
    OpcUa_ApplicationDescription& server = m_endpoint.Server;
    setServerUrl(read(QStringLiteral("ServerUrl")).toString());
    toUa(server.ApplicationUri, read(QStringLiteral("Server.ApplicationUri")).toString());
    toUa(server.ProductUri, read(QStringLiteral("Server.ProductUri")).toString());
    toUa(server.ApplicationName.Locale, read(QStringLiteral("Server.ApplicationNameLocale")).toString());
    toUa(server.ApplicationName.Text, read(QStringLiteral("Server.ApplicationNameText")).toString());
    server.ApplicationType = static_cast<OpcUa_ApplicationType>(read(QStringLiteral("Server.ApplicationType")).toUInt());
    toUa(server.GatewayServerUri, read(QStringLiteral("Server.GatewayServerUri")).toString());
    toUa(server.DiscoveryProfileUri, read(QStringLiteral("Server.DiscoveryProfileUri")).toString());
    QStringList urls;
    const int urlCount = storedCount(read(QStringLiteral("Server.NoOfDiscoveryUrls")));
    for (int i = 0; i < urlCount; ++i)
        urls << read(QStringLiteral("Server.DiscoveryUrl%1").arg(i)).toString();
    setDiscoveryUrls(urls);
    setServerCertificate(read(QStringLiteral("ServerCertificate")).toByteArray());
    setSecurityMode(static_cast<OpcUa_MessageSecurityMode>(read(QStringLiteral("MessageSecurityMode")).toUInt()));
    setSecurityPolicy(read(QStringLiteral("SecurityPolicy")).toString());
    QList<TokenPolicy> policies;
    const int policyCount = storedCount(read(QStringLiteral("NoOfUserIdentityTokens")));
    for (int i = 0; i < policyCount; ++i) {
        const QString p = QStringLiteral("UserIdentityToken%1.").arg(i);
        policies.append({read(p + QStringLiteral("PolicyId")).toString(),
                         static_cast<OpcUa_UserTokenType>(read(p + QStringLiteral("TokenType")).toUInt()),
                         read(p + QStringLiteral("IssuedTokenType")).toString(),
                         read(p + QStringLiteral("IssuerEndpointUrl")).toString(),
                         read(p + QStringLiteral("SecurityPolicyUri")).toString()});
    }
    setUserTokenPolicies(policies);
    setTransportProfileUri(read(QStringLiteral("TransportProfileUri")).toString());
    m_endpoint.SecurityLevel = static_cast<OpcUa_Byte>(read(QStringLiteral("SecurityLevel")).toUInt() & 0xFF);
    displayName = read(QStringLiteral("DisplayName")).toString();
    reverseConnect = read(QStringLiteral("ReverseConnect")).toBool();
    clientEndpointUrl = read(QStringLiteral("ClientEndpointUrl")).toString();
    userTokenType = static_cast<OpcUa_UserTokenType>(read(QStringLiteral("UserTokenType")).toInt());
    sessionName = read(QStringLiteral("SessionName")).toString();
    discoveryHost = read(QStringLiteral("DiscoveryHost")).toString();
    userName = read(QStringLiteral("UserName")).toString();
    password = QvelCredentialStore::loadPassword(serverUrl(), userName);
    storePassword = read(QStringLiteral("StorePassword")).toBool();
    certificateFile = read(QStringLiteral("CertificateFile")).toString();
    privateKeyFile = read(QStringLiteral("PrivateKeyFile")).toString();
}

void QvelDiscoverySetting::saveToProject(QSettings* settings, const QString& group) const
{
    if (!group.isEmpty())
        settings->beginGroup(QString(group).replace(QLatin1Char('/'), QStringLiteral("%2F")));
    writeRecord([settings](const QString& key, const QVariant& value) { settings->setValue(key, value); });
    if (!group.isEmpty())
        settings->endGroup();
}

QvelDiscoverySetting QvelDiscoverySetting::loadFromProject(QSettings* settings, const QString& group)
{
    QvelDiscoverySetting s;
    if (!group.isEmpty())
        settings->beginGroup(group);
    s.readRecord([settings](const QString& key) { return settings->value(key); });
    if (!group.isEmpty())
        settings->endGroup();
    if (s.displayName.isEmpty())
        s.displayName = QString(group).replace(QStringLiteral("%2F"), QStringLiteral("/"));
    return s;
}

void QvelDiscoverySetting::saveToRecentList(QSettings* settings, const QString& prefix) const
{
    writeRecord([&](const QString& key, const QVariant& value) { settings->setValue(prefix + key, value); });
}

QvelDiscoverySetting QvelDiscoverySetting::loadFromRecentList(QSettings* settings, const QString& prefix)
{
    QvelDiscoverySetting s;
    s.readRecord([&](const QString& key) { return settings->value(prefix + key); });
    return s;
}
