#include "qveldiscoverynode.h"

#include <QIcon>
#include <QModelIndex>
#include <QThread>

#include "qveldiscoverymodel.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelicon.h"

namespace {
const char* const deprecatedPolicies[] = {"http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15",
                                          "http://opcfoundation.org/UA/SecurityPolicy#Basic256"};
} // namespace

QvelDiscoveryNode::QvelDiscoveryNode(const QString& text, QvelDiscoveryModel* model) : m_model(model), m_text(text)
{
    // Jobs make nodes on pool threads; the tree they join lives on the model's thread.
    if (model && thread() != model->thread())
        moveToThread(model->thread());
}

QvelDiscoveryNode::~QvelDiscoveryNode()
{
    if (m_model)
        m_model->nodeDestroyed(this);
    clearChildren();
}

QIcon QvelDiscoveryNode::icon() const
{
    return QIcon();
}

bool QvelDiscoveryNode::setData(const QVariant&, int)
{
    return false;
}

std::shared_ptr<UaClientSdk::UaDiscovery> QvelDiscoveryNode::discovery() const
{
    return m_parent ? m_parent->discovery() : nullptr;
}

int QvelDiscoveryNode::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<QvelDiscoveryNode*>(this)) : 0;
}

void QvelDiscoveryNode::appendChild(QvelDiscoveryNode* node)
{
    m_children.append(node);
    node->m_parent = this;
}

void QvelDiscoveryNode::removeChild(QvelDiscoveryNode* node)
{
    if (m_children.removeAll(node))
        delete node;
}

void QvelDiscoveryNode::clearChildren()
{
    const QList<QvelDiscoveryNode*> children = m_children;
    m_children.clear();
    qDeleteAll(children);
}

QvelDiscoveryNodeDiscovery::QvelDiscoveryNodeDiscovery(const QString& url, QvelDiscoveryModel* model)
    : QvelDiscoveryNode(url, model), m_url(url), m_discovery(std::make_shared<UaClientSdk::UaDiscovery>())
{
}

QIcon QvelDiscoveryNodeDiscovery::icon() const
{
    return qvelIcon(QStringLiteral(":/brimlet/images/view.png"));
}

QvelDiscoveryNodeServer::QvelDiscoveryNodeServer(const QString& text, const QString& discoveryUrl,
                                                 const OpcUa_ApplicationDescription* description,
                                                 QvelDiscoveryModel* model)
    : QvelDiscoveryNode(text, model), m_discoveryUrl(discoveryUrl), m_hasDescription(description != nullptr)
{
    if (description)
        m_description = UaApplicationDescription(*description);
}

QvelDiscoveryNodeServer::QvelDiscoveryNodeServer(const QString& text, const QString& discoveryUrl,
                                                 const QStringList& capabilities, QvelDiscoveryModel* model)
    : QvelDiscoveryNode(text, model), m_discoveryUrl(discoveryUrl), m_capabilities(capabilities)
{
}

QIcon QvelDiscoveryNodeServer::icon() const
{
    return qvelIcon(QStringLiteral(":/brimlet/images/server.png"));
}

QvelDiscoveryNodeEndpoint::QvelDiscoveryNodeEndpoint(const QString& text, QvelDiscoveryModel* model)
    : QvelDiscoveryNode(text, model)
{
    setFetched(true);
}

void QvelDiscoveryNodeEndpoint::setSetting(const QvelDiscoverySetting& setting)
{
    m_setting = setting;
    setText(setting.displayName);
}

QIcon QvelDiscoveryNodeEndpoint::icon() const
{
    const int mode = model() ? model()->mode() : 0;
    if (mode == 1)
        return qvelIcon(QStringLiteral(":/brimlet/images/comDaServer.png"));
    if (mode == 2)
        return qvelIcon(QStringLiteral(":/brimlet/images/comAeServer.png"));
    if (mode == 3)
        return qvelIcon(QStringLiteral(":/brimlet/images/comHdaServer.png"));
    const QString url = m_setting.serverUrl();
    const QString policy = m_setting.securityPolicy();
    if (url.startsWith(QLatin1String("http:")))
        return qvelIcon(QStringLiteral(":/brimlet/images/unencrypted.png"));
    if (url.startsWith(QLatin1String("https:")))
        return qvelIcon(QStringLiteral(":/brimlet/images/encrypted.png"));
    if (policy == QLatin1String("http://opcfoundation.org/UA/SecurityPolicy#None"))
        return qvelIcon(QStringLiteral(":/brimlet/images/unencrypted.png"));
    const bool deprecated = policy == QLatin1String(deprecatedPolicies[0]) || policy == QLatin1String(deprecatedPolicies[1]);
    if (m_setting.securityMode() == OpcUa_MessageSecurityMode_Sign)
        return qvelIcon(deprecated ? QStringLiteral(":/brimlet/images/signed_deprecated.png")
                                   : QStringLiteral(":/brimlet/images/signed.png"));
    if (m_setting.securityMode() == OpcUa_MessageSecurityMode_SignAndEncrypt)
        return qvelIcon(deprecated ? QStringLiteral(":/brimlet/images/encrypted_deprecated.png")
                                   : QStringLiteral(":/brimlet/images/encrypted.png"));
    return QIcon();
}

QvelDiscoveryNodeNetwork::QvelDiscoveryNodeNetwork(const QString& text, QvelDiscoveryModel* model, int level)
    : QvelDiscoveryNode(text, model), m_level(level)
{
}

QIcon QvelDiscoveryNodeNetwork::icon() const
{
    if (m_level == 1)
        return qvelIcon(QStringLiteral(":/brimlet/images/domain.png"));
    if (m_level == 2)
        return qvelIcon(QStringLiteral(":/brimlet/images/server.png"));
    return qvelIcon(QStringLiteral(":/brimlet/images/network.png"));
}

QvelDiscoveryNodeReverse::QvelDiscoveryNodeReverse(const QString& url, QvelDiscoveryModel* model)
    : QvelDiscoveryNode(url, model), m_discovery(std::make_shared<UaClientSdk::UaDiscovery>())
{
    setFetched(true);
    qRegisterMetaType<QvelDiscoveryNode*>("QvelDiscoveryNode*");
    if (model) {
        m_guard = QvelGuiQueue::guardOf(model);
        model->reverseNodeCreated(this);
    } else {
        m_guard.close();
    }
    // A failed start leaves the entry without servers; nothing is reported.
    m_discovery->startReverseDiscovery(UaString(url.toUtf8().constData()), this);
}

QvelDiscoveryNodeReverse::~QvelDiscoveryNodeReverse()
{
    // Returns once no report runs, so none reaches this object afterwards.
    m_discovery->stopReverseDiscovery();
}

QIcon QvelDiscoveryNodeReverse::icon() const
{
    return qvelIcon(QStringLiteral(":/brimlet/images/network.png"));
}

QString QvelDiscoveryNodeReverse::clientUrl() const
{
    return QString::fromUtf8(m_discovery->reverseDiscoveryUrl().toUtf8());
}

void QvelDiscoveryNodeReverse::setClientUrl(const QString& url)
{
    m_discovery->stopReverseDiscovery();
    setText(url);
    m_discovery->startReverseDiscovery(UaString(url.toUtf8().constData()), this);
}

void QvelDiscoveryNodeReverse::serverFound(const UaString& serverUri, const UaString& endpointUrl)
{
    auto* server = new QvelDiscoveryNodeServer(QString::fromUtf8(serverUri.toUtf8()),
                                               QString::fromUtf8(endpointUrl.toUtf8()), nullptr, model());
    QvelDiscoveryModel* owner = model();
    if (!owner) {
        delete server;
        return;
    }
    owner->resultsInFlight({server});
    // The row of this node is only known on the GUI thread; a model that is gone
    // deletes the node with its other results in flight.
    QvelDiscoveryNode* reverse = this;
    QvelGuiQueue::post(m_guard, [owner, reverse, server] { owner->takeReverseServer(reverse, server); });
    emit sigReceivedReverseConnect(QModelIndex(), server);
}
