#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <uastack/opcua.h>

class QSettings;

// One server connection: the endpoint as the server describes it plus the
// client's own choices. A copyable value; passwords never go into a file of ours.
class QvelDiscoverySetting
{
public:
    QvelDiscoverySetting();
    QvelDiscoverySetting(const QvelDiscoverySetting& other);
    QvelDiscoverySetting& operator=(const QvelDiscoverySetting& other);
    ~QvelDiscoverySetting();

    bool operator==(const QvelDiscoverySetting& other) const;
    bool operator!=(const QvelDiscoverySetting& other) const { return !(*this == other); }

    QString serverUrl() const;
    void setServerUrl(const QString& url);
    QString applicationUri() const;
    void setApplicationUri(const QString& uri);
    QString applicationName() const;
    void setApplicationName(const QString& name);
    QStringList discoveryUrls() const;
    void setDiscoveryUrls(const QStringList& urls);
    QByteArray serverCertificate() const;
    void setServerCertificate(const QByteArray& der);
    OpcUa_MessageSecurityMode securityMode() const { return m_endpoint.SecurityMode; }
    void setSecurityMode(OpcUa_MessageSecurityMode mode) { m_endpoint.SecurityMode = mode; }
    QString securityPolicy() const;
    void setSecurityPolicy(const QString& uri);
    // Policy id, token type, issued token type, issuer URL and policy URI of each.
    struct TokenPolicy
    {
        QString policyId;
        OpcUa_UserTokenType tokenType;
        QString issuedTokenType;
        QString issuerEndpointUrl;
        QString securityPolicyUri;
    };
    QList<TokenPolicy> userTokenPolicies() const;
    void setUserTokenPolicies(const QList<TokenPolicy>& policies);
    QString transportProfileUri() const;
    void setTransportProfileUri(const QString& uri);
    OpcUa_Byte securityLevel() const { return m_endpoint.SecurityLevel; }
    void setEndpointDescription(const OpcUa_EndpointDescription& endpoint);
    const OpcUa_EndpointDescription& endpointDescription() const { return m_endpoint; }

    QString discoveryHost;
    QString displayName;
    bool reverseConnect = false;
    QString clientEndpointUrl;
    OpcUa_UserTokenType userTokenType = OpcUa_UserTokenType_Anonymous;
    QString sessionName;
    QString userName;
    QString password;          // in memory only
    bool storePassword = false;
    QString certificateFile;
    QString privateKeyFile;

    QString endpointText() const;
    QString securityModeToString(OpcUa_MessageSecurityMode mode) const;

    // The server record, inside the subgroup group ("/" written as "%2F") when given.
    void saveToProject(QSettings* settings, const QString& group) const;
    static QvelDiscoverySetting loadFromProject(QSettings* settings, const QString& group);
    // The same record with prefix in front of every key (the recent-servers list).
    void saveToRecentList(QSettings* settings, const QString& prefix) const;
    static QvelDiscoverySetting loadFromRecentList(QSettings* settings, const QString& prefix);

    static void setPersistPasswords(bool on);

private:
    typedef std::function<void(const QString&, const QVariant&)> Writer;
    typedef std::function<QVariant(const QString&)> Reader;
    void writeRecord(const Writer& write) const;
    void readRecord(const Reader& read);

    OpcUa_EndpointDescription m_endpoint;
};
