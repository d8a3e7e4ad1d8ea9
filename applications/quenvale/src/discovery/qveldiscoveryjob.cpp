/*
 * Finds the children of one node in the discovery tree and hands them to the model as new nodes.
 * The constructor reads what the search needs from the node; execute then picks the search by node
 * type and mode: servers or endpoints over OPC UA, COM servers on a host, or the entries of a
 * network. The search methods append to m_result and return a status, which for discovery and
 * server nodes decides on a second attempt. At the end execute makes the results known to the
 * model and posts them through the GUI queue.
 */
#include "qveldiscoveryjob.h"

#include <QUrl>
#include <QUuid>
#include <clientsdk/uasessionsecurityinfo.h>
#include <uabase/uadatetime.h>

#include "qveldiscoverycbinterface.h"
#include "qveldiscoverymodel.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelhostbrowser.h"
#include "qvelopcserverlist.h"
#include "qvelstatustext.h"

namespace {
const char* const policyPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";
const char* const tcpProfile = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";

// A null UA string becomes a null QString.
QString fromUa(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? QString::fromUtf8(raw, static_cast<int>(OpcUa_String_StrLen(&s))) : QString();
}

QString fromUa(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// Decides which URLs become nodes at all; whatever fails here is logged and dropped. The prefix
// test is case-sensitive and includes the colon.
bool knownScheme(const QString& url)
{
    return url.startsWith(QLatin1String("opc.tcp:")) || url.startsWith(QLatin1String("https:"))
        || url.startsWith(QLatin1String("http:"));
}

bool isHttp(const QString& url)
{
    return url.startsWith(QLatin1String("https:")) || url.startsWith(QLatin1String("http:"));
}

QString scheme(const QString& url)
{
    return url.left(url.indexOf(QLatin1Char(':')));
}

// Eight hexadecimal digits padded with zeros, so 5 gives "00000005"; the messages supply the 0x.
QString hresultText(quint32 hr)
{
    return QStringLiteral("%1").arg(hr, 8, 16, QLatin1Char('0'));
}

// Compares the whole URI, so Basic256 does not also let through a longer name that starts with it.
bool supportedPolicy(const QString& uri)
{
    static const char* const names[] = {"None", "Basic128Rsa15", "Basic256", "Basic256Sha256",
                                        "Aes128_Sha256_RsaOaep", "Aes256_Sha256_RsaPss"};
    for (const char* name : names)
        if (uri == QLatin1String(policyPrefix) + QLatin1String(name))
            return true;
    return false;
}

// Picks the login an endpoint is preset with. Anonymous wins wherever it stands in the list, then
// user name, then certificate: an endpoint offering certificate and user name gives user name.
OpcUa_UserTokenType tokenTypeOf(const OpcUa_EndpointDescription& endpoint)
{
    bool userName = false;
    for (OpcUa_Int32 i = 0; i < endpoint.NoOfUserIdentityTokens; ++i) {
        const OpcUa_UserTokenType type = endpoint.UserIdentityTokens[i].TokenType;
        if (type == OpcUa_UserTokenType_Anonymous)
            return OpcUa_UserTokenType_Anonymous;
        if (type == OpcUa_UserTokenType_UserName)
            userName = true;
    }
    // An endpoint that lists no tokens counts as anonymous; the check keeps it from falling
    // through to certificate.
    if (endpoint.NoOfUserIdentityTokens <= 0)
        return OpcUa_UserTokenType_Anonymous;
    return userName ? OpcUa_UserTokenType_UserName : OpcUa_UserTokenType_Certificate;
}

// Category ids to enumerate in one go: three for mode 1, one each for modes 2 and 3. Mode 0 does
// not come here, since execute then searches over OPC UA.
QList<QUuid> categoriesOf(int mode)
{
    switch (mode) {
    case 1:
        return {QUuid(QStringLiteral("{63D5F430-CFE4-11D1-B2C8-0060083BA1FB}")),
                QUuid(QStringLiteral("{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}")),
                QUuid(QStringLiteral("{CC603642-66D7-48F1-B69A-B625E73652D7}"))};
    case 2: return {QUuid(QStringLiteral("{58E13251-AC87-11D1-84D5-00608CB8A7E9}"))};
    case 3: return {QUuid(QStringLiteral("{7DE5B060-E089-11D2-A5E6-000086339399}"))};
    default: return {};
    }
}
} // namespace

// Reads the node's type, text, URLs and description up front, so execute works from members and
// uses the index only to say where the results belong. For an index without a node the type stays
// -1, and execute then delivers an empty list.
QvelDiscoveryJob::QvelDiscoveryJob(QvelDiscoveryModel* model, QvelDiscoveryCBInterface* callback,
                                   const QModelIndex& index, QvelHostBrowser* hostBrowser, int timeout,
                                   const QString& sessionName)
    : m_model(model), m_callback(callback), m_index(index), m_hostBrowser(hostBrowser), m_timeout(timeout),
      m_sessionName(sessionName), m_guard(QvelGuiQueue::guardOf(model)), m_mode(model->mode()), m_nodeType(-1),
      m_parentType(-1)
{
    // Queued connections need the list type registered by name; without this newChildren could not
    // cross threads.
    qRegisterMetaType<QList<QvelDiscoveryNode*>>("QList<QvelDiscoveryNode*>");
    QvelDiscoveryNode* node = static_cast<QvelDiscoveryNode*>(index.internalPointer());
    if (!node)
        return;
    m_nodeType = node->nodeType();
    m_nodeText = node->text();
    m_discovery = node->discovery();
    if (m_nodeType == QvelDiscoveryNode::Discovery)
        m_url = static_cast<QvelDiscoveryNodeDiscovery*>(node)->url();
    if (m_nodeType == QvelDiscoveryNode::Server) {
        auto* server = static_cast<QvelDiscoveryNodeServer*>(node);
        m_url = server->discoveryUrl();
        m_hasDescription = server->hasApplicationDescription();
        if (m_hasDescription)
            m_description = server->applicationDescription();
    }
    // The parent matters in two cases: a discovery parent supplies the host for a second attempt
    // in execute, and a reverse parent supplies the listening URL that getEndpoints puts into each
    // setting.
    if (QvelDiscoveryNode* parent = node->parentNode()) {
        m_parentType = parent->nodeType();
        if (m_parentType == QvelDiscoveryNode::Discovery)
            m_parentUrl = static_cast<QvelDiscoveryNodeDiscovery*>(parent)->url();
        if (m_parentType == QvelDiscoveryNode::Reverse && m_discovery)
            m_listeningUrl = fromUa(m_discovery->reverseDiscoveryUrl());
    }
}

void QvelDiscoveryJob::log(const QString& message)
{
    m_callback->logMessage(message);
}

// Runs the search that fits the node, then delivers whatever was found. Delivery happens after a
// failed search too, with an empty list, so the model gets its answer in every case.
void QvelDiscoveryJob::execute()
{
    switch (m_nodeType) {
    case QvelDiscoveryNode::Discovery:
        // Outside mode 0, m_url is taken as the plain host name for the COM enumeration, which is
        // how browseNetwork creates such nodes.
        if (m_mode != 0) {
            enumerateComServers(m_url);
        } else if (findServers(m_url, m_discovery.get()).isNotGood()) {
            // The URL may be a server's own endpoint rather than a discovery server.
            getEndpoints(m_url, m_discovery.get(), true, QString());
        }
        break;
    case QvelDiscoveryNode::Server:
        // Only a failed call leads to the second attempt; an answer without usable endpoints does
        // not.
        if (getEndpoints(m_url, m_discovery.get(), false, QString()).isBad()
            && m_parentType == QvelDiscoveryNode::Discovery) {
            // The server may have registered a host name only its own network
            // resolves; the discovery server's host reached us.
            const QString host = QUrl(m_parentUrl).host();
            // Only the host is replaced, port and path stay: a server registered as plc:4850 and
            // found through gate:4840 is tried again at gate:4850. The host is passed on as well,
            // so getEndpoints can record it in the settings.
            QUrl url(m_url);
            url.setHost(host);
            getEndpoints(url.toString(), m_discovery.get(), false, host);
        }
        break;
    case QvelDiscoveryNode::Network:
        browseNetwork(m_nodeText);
        break;
    default:
        break;
    }
    // Must come before the post: should the model go before the queued call runs, it has to know
    // these nodes to delete them.
    m_model->resultsInFlight(m_result);
    // The model deletes results in flight when it goes first.
    QvelDiscoveryModel* model = m_model;
    // The lambda captures local copies rather than this, so it needs nothing from the job by the
    // time it runs.
    const QModelIndex index = m_index;
    const QList<QvelDiscoveryNode*> result = m_result;
    QvelGuiQueue::post(m_guard, [model, index, result] { model->sltAddChildren(index, result); });
    emit newChildren(m_index, m_result);
}

// Asks a discovery server for its servers, first with FindServersOnNetwork and, if that fails or
// does not apply, with FindServers. A result that is not good tells execute to try the URL as a
// server's own endpoint.
UaStatus QvelDiscoveryJob::findServers(const QString& url, UaClientSdk::UaDiscovery* discovery)
{
    if (!discovery)
        return OpcUa_BadInternalError;
    if (url.isEmpty())
        return OpcUa_Bad;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(m_timeout);
    UaClientSdk::SessionSecurityInfo security;
    // Kept in a variable because both calls below use its bytes.
    const QByteArray utf8 = url.toUtf8();
    // A URL without a port counts as 4840, the registered OPC UA port. On other ports the network
    // query is skipped and FindServers is asked at once.
    if (QUrl(url).port(4840) == 4840) {
        UaDateTime resetTime;
        UaServerOnNetworks servers;
        const UaStatus status =
            discovery->findServersOnNetwork(settings, UaString(utf8.constData()), security, 0, UaStringArray(), 0,
                                            resetTime, servers);
        // A good answer settles the matter even if it is empty or every record is discarded;
        // FindServers is then not asked.
        if (status.isGood()) {
            for (OpcUa_UInt32 i = 0; i < servers.length(); ++i) {
                const OpcUa_ServerOnNetwork& record = servers[i];
                const QString name = fromUa(record.ServerName);
                const QString serverUrl = fromUa(record.DiscoveryUrl);
                QStringList capabilities;
                for (OpcUa_Int32 c = 0; c < record.NoOfServerCapabilities; ++c)
                    capabilities << fromUa(record.ServerCapabilities[c]);
                // True only when LDS is the sole capability: a record with LDS and DA is kept, one
                // with LDS alone is dropped.
                const bool plainDiscovery = capabilities == QStringList(QStringLiteral("LDS"));
                if (!knownScheme(serverUrl) || plainDiscovery) {
                    // Both values go into one arg call, so a percent sequence in a server's name
                    // is not taken for a place marker.
                    log(QStringLiteral("Discarding Server %1 with URL %2").arg(name, serverUrl));
                    continue;
                }
                log(QStringLiteral("Adding Server %1 with URL %2").arg(name, serverUrl));
                // The scheme in the title tells apart nodes of one server reached in different
                // ways, as in "Press (opc.tcp)". These records carry no application description,
                // so the capabilities are passed instead.
                m_result << new QvelDiscoveryNodeServer(name + QStringLiteral(" (%1)").arg(scheme(serverUrl)),
                                                        serverUrl, capabilities, m_model);
            }
            return OpcUa_Good;
        }
        log(tr("Discovery FindServersOnNetwork on %1 failed (%2), falling back to FindServers")
                .arg(url, qvelStatusText(status.statusCode())));
    }
    UaApplicationDescriptions descriptions;
    const UaStatus status = discovery->findServers(settings, UaString(utf8.constData()), security, descriptions);
    if (status.isNotGood()) {
        log(tr("Discovery FindServers on %1 failed (%2)").arg(url, qvelStatusText(status.statusCode())));
        return OpcUa_Bad;
    }
    for (OpcUa_UInt32 i = 0; i < descriptions.length(); ++i) {
        const OpcUa_ApplicationDescription& description = descriptions[i];
        const QString name = fromUa(description.ApplicationName.Text);
        // Each usable discovery URL becomes a node of its own: an application with one opc.tcp and
        // one https URL shows up twice, both times with the same description.
        for (OpcUa_Int32 u = 0; u < description.NoOfDiscoveryUrls; ++u) {
            const QString serverUrl = fromUa(description.DiscoveryUrls[u]);
            // The application type does not change within this loop, so a discovery server is
            // dropped with all its URLs, each of them logged.
            if (!knownScheme(serverUrl) || description.ApplicationType == OpcUa_ApplicationType_DiscoveryServer) {
                log(QStringLiteral("Discarding Server %1 with URL %2").arg(name, serverUrl));
                continue;
            }
            log(QStringLiteral("Adding Server %1 with URL %2").arg(name, serverUrl));
            m_result << new QvelDiscoveryNodeServer(name + QStringLiteral(" (%1)").arg(scheme(serverUrl)), serverUrl,
                                                    &description, m_model);
        }
    }
    return OpcUa_Good;
}

// Logs where the description from FindServers and the one inside an endpoint disagree. It only
// reports; the endpoint is treated the same whatever it finds.
void QvelDiscoveryJob::compareDescriptions(const OpcUa_ApplicationDescription& found,
                                           const OpcUa_ApplicationDescription& got)
{
    const QString differs = QStringLiteral("%1 of FindServers (%2) differs from the one received in GetEndpoints (%3)");
    auto compare = [&](const char* what, const QString& a, const QString& b) {
        if (a != b)
            log(differs.arg(QLatin1String(what), a, b));
    };
    compare("ApplicationUri", fromUa(found.ApplicationUri), fromUa(got.ApplicationUri));
    compare("ProductUri", fromUa(found.ProductUri), fromUa(got.ProductUri));
    compare("ApplicationName",
            fromUa(found.ApplicationName.Locale) + QLatin1Char('|') + fromUa(found.ApplicationName.Text),
            fromUa(got.ApplicationName.Locale) + QLatin1Char('|') + fromUa(got.ApplicationName.Text));
    compare("ApplicationType", QString::number(found.ApplicationType), QString::number(got.ApplicationType));
    compare("GatewayServerUri", fromUa(found.GatewayServerUri), fromUa(got.GatewayServerUri));
    compare("DiscoveryProfileUri", fromUa(found.DiscoveryProfileUri), fromUa(got.DiscoveryProfileUri));
    // A null array can have length -1. Against an empty one of length 0 the counts differ here,
    // but qMax makes both 0 and nothing is logged. With unequal counts the URLs are not compared
    // one by one.
    if (found.NoOfDiscoveryUrls != got.NoOfDiscoveryUrls) {
        compare("NoOfDiscoveryUrls", QString::number(qMax(found.NoOfDiscoveryUrls, 0)),
                QString::number(qMax(got.NoOfDiscoveryUrls, 0)));
        return;
    }
    // Compared by position, so the same URLs in another order are reported as different.
    for (OpcUa_Int32 i = 0; i < found.NoOfDiscoveryUrls; ++i) {
        const QString a = fromUa(found.DiscoveryUrls[i]);
        const QString b = fromUa(got.DiscoveryUrls[i]);
        if (a != b)
            log(QStringLiteral("DiscoveryUrl[%1] of FindServers (%2) differs from the one received in GetEndpoints (%3)")
                    .arg(i)
                    .arg(a, b));
    }
}

// Fetches a server's endpoints and turns the usable ones into nodes. wrap puts them under a new
// server node, for a URL that proved to be a server itself. replacementHost is filled in only on
// the second attempt, when the registered host could not be used. Success means the server
// answered, not that a node was added.
UaStatus QvelDiscoveryJob::getEndpoints(const QString& url, UaClientSdk::UaDiscovery* discovery, bool wrap,
                                        const QString& replacementHost)
{
    if (!discovery)
        return OpcUa_BadInternalError;
    if (url.isEmpty())
        return OpcUa_Bad;
    const bool reverse = m_parentType == QvelDiscoveryNode::Reverse;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(m_timeout);
    UaClientSdk::SessionSecurityInfo security;
    UaEndpointDescriptions endpoints;
    const UaStatus status = discovery->getEndpoints(settings, UaString(url.toUtf8().constData()), security, endpoints);
    if (status.isNotGood()) {
        log(tr("Discovery GetEndpoints on %1 failed (%2)").arg(url, qvelStatusText(status.statusCode())));
        return OpcUa_Bad;
    }
    // There is a description to compare with only when the job started from a server node that has
    // one.
    const bool withReference = m_nodeType == QvelDiscoveryNode::Server && m_hasDescription;
    // Collected apart from m_result, so the nodes can still be put under a server node at the end.
    QList<QvelDiscoveryNode*> found;
    for (OpcUa_UInt32 i = 0; i < endpoints.length(); ++i) {
        const OpcUa_EndpointDescription& endpoint = endpoints[i];
        if (withReference)
            compareDescriptions(*static_cast<const OpcUa_ApplicationDescription*>(m_description), endpoint.Server);
        const QString endpointUrl = fromUa(endpoint.EndpointUrl);
        const QString profile = fromUa(endpoint.TransportProfileUri);
        const QString policy = fromUa(endpoint.SecurityPolicyUri);
        if (!knownScheme(endpointUrl)) {
            log(QStringLiteral("Discarding Url %1").arg(endpointUrl));
            continue;
        }
        // For http and https the transport profile must be one of these two, or the endpoint is
        // dropped; for opc.tcp a wrong profile only earns a warning below and the endpoint stays.
        if (isHttp(endpointUrl)
            && profile != QLatin1String("http://opcfoundation.org/UA-Profile/Transport/https-uabinary")
            && profile != QLatin1String("http://opcfoundation.org/UA-Profile/Transport/https-uasoapxml-uabinary")) {
            log(QStringLiteral("Discarding Url %1 because of wrong transport profile %2").arg(endpointUrl, profile));
            continue;
        }
        if (!isHttp(endpointUrl) && profile != QLatin1String(tcpProfile))
            log(QStringLiteral("WARNING: Url %1 has wrong transport profile %2").arg(endpointUrl, profile));
        // An endpoint whose security policy is not in the list is left out instead of being
        // offered.
        if (!supportedPolicy(policy)) {
            log(QStringLiteral("Discarding Url %1 because of unsupported security policy URI %2")
                    .arg(endpointUrl, policy));
            continue;
        }
        log(QStringLiteral("Adding Url %1").arg(endpointUrl));
        QvelDiscoverySetting setting;
        setting.setEndpointDescription(endpoint);
        setting.sessionName = m_sessionName;
        setting.userTokenType = tokenTypeOf(endpoint);
        if (!replacementHost.isEmpty())
            setting.discoveryHost = replacementHost;
        // With a reverse connection the server calls the client, so the setting carries the URL
        // the client listens on. The (R) marks such endpoints in the tree.
        if (reverse) {
            setting.reverseConnect = true;
            setting.clientEndpointUrl = m_listeningUrl;
            setting.displayName = QStringLiteral("(R) %1").arg(setting.displayName);
        }
        auto* node = new QvelDiscoveryNodeEndpoint(QString(), m_model);
        node->setSetting(setting);
        found << node;
    }
    if (wrap && !found.isEmpty()) {
        // A node in found proves there was at least one endpoint, so index 0 exists. The server
        // node takes its name from there but keeps the URL that was asked.
        const OpcUa_ApplicationDescription& server = endpoints[0].Server;
        auto* serverNode =
            new QvelDiscoveryNodeServer(fromUa(server.ApplicationName.Text), url, &server, m_model);
        // Its endpoints are attached right here, so it is marked as fetched already.
        serverNode->setFetched(true);
        for (QvelDiscoveryNode* node : found)
            serverNode->appendChild(node);
        // Only the server node goes into m_result; the endpoints are reached through it, and
        // listing them too would show them twice.
        found = {serverNode};
    }
    m_result << found;
    return OpcUa_Good;
}

// Lists the entries under a network node. On failure nothing is added, and execute goes on to
// deliver the empty result.
UaStatus QvelDiscoveryJob::browseNetwork(const QString& text)
{
    if (text.isEmpty())
        return OpcUa_Bad;
    QList<QvelHostItem> items;
    // Only codes below 0x40000000 count as success: 0 passes, 0x80070005 does not.
    if (m_hostBrowser->enumerate(text, items) >= 0x40000000u)
        return OpcUa_Bad;
    for (const QvelHostItem& item : items) {
        // Entries with displayType 2 become discovery nodes that can be asked for servers. The
        // others become network nodes, which a later job browses again by name.
        if (item.displayType == 2) {
            const QString url = m_mode == 0 ? tr("opc.tcp://%1").arg(item.name) : tr("%1").arg(item.name);
            m_result << new QvelDiscoveryNodeDiscovery(url, m_model);
        } else {
            m_result << new QvelDiscoveryNodeNetwork(item.name, m_model, item.displayType);
        }
    }
    return OpcUa_Good;
}

// Lists the COM servers registered on a host for the current mode, one endpoint node per class.
// initialize must succeed before the list is used at all.
UaStatus QvelDiscoveryJob::enumerateComServers(const QString& host)
{
    std::unique_ptr<QvelOpcServerList> list = QvelOpcServerList::create();
    quint32 hr = list->initialize();
    // The top bit of an HRESULT marks failure, so 0x80004005 fails while 1 still counts as
    // success.
    if (hr & 0x80000000u) {
        log(tr("CoInitializeEx failed (0x%1)").arg(hresultText(hr)));
        return OpcUa_Bad;
    }
    UaStatus result = OpcUa_Good;
    // Each step runs only if the one before it succeeded, and hr keeps the code for the message.
    // All branches meet at the release below.
    if ((hr = list->create(host)) & 0x80000000u) {
        log(tr("CoCreateInstanceEx failed (0x%1)").arg(hresultText(hr)));
        result = OpcUa_Bad;
    } else if ((hr = list->classesOfCategories(categoriesOf(m_mode))) & 0x80000000u) {
        log(tr("EnumClassesOfCategories failed (0x%1)").arg(hresultText(hr)));
        result = OpcUa_Bad;
    } else {
        QUuid clsid;
        while (list->next(clsid)) {
            QString progId, userType, versionIndependent;
            // A class whose details cannot be read is logged and skipped; the rest are still
            // listed and the result stays good.
            if ((hr = list->classDetails(clsid, progId, userType, versionIndependent)) & 0x80000000u) {
                log(tr("GetClassDetails failed (0x%1)").arg(hresultText(hr)));
                continue;
            }
            QvelDiscoverySetting setting;
            setting.setServerUrl(host);
            setting.setApplicationName(progId);
            // Reads "host/progId" for a named host and just the progId when the host is empty.
            setting.displayName = host.isEmpty() ? progId : host + tr("/") + progId;
            setting.sessionName = m_sessionName;
            auto* node = new QvelDiscoveryNodeEndpoint(QString(), m_model);
            node->setSetting(setting);
            m_result << node;
        }
    }
    // Reached after a failed create or category query as well as after a full listing, so no
    // branch above may return early.
    list->release();
    return result;
}
