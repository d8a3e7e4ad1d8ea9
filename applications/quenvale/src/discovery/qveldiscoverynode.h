#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <clientsdk/uadiscovery.h>
#include <memory>
#include <uabase/uastructurewrappers.h>

#include "qvelcallqueue.h"
#include "qveldiscoverysetting.h"

class QIcon;
class QModelIndex;
class QvelDiscoveryModel;

// One entry of the discovery tree. A node owns its children; the tree lives on the
// GUI thread, jobs never touch it.
class QvelDiscoveryNode : public QObject
{
    Q_OBJECT
public:
    enum Type { Plain = 0, Discovery = 1, Server = 2, Endpoint = 3, Network = 4, Reverse = 5 };

    QvelDiscoveryNode(const QString& text, QvelDiscoveryModel* model);
    ~QvelDiscoveryNode() override;

    virtual int nodeType() const { return Plain; }
    virtual QIcon icon() const;
    virtual Qt::ItemFlags itemFlags() const { return Qt::ItemIsSelectable | Qt::ItemIsEnabled; }
    virtual bool setData(const QVariant& value, int role);
    // The discovery object for services on this node: its own, else its parent's.
    virtual std::shared_ptr<UaClientSdk::UaDiscovery> discovery() const;

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QList<QvelDiscoveryNode*> children() const { return m_children; }
    QvelDiscoveryNode* child(int row) const { return m_children.value(row); }
    int childCount() const { return m_children.size(); }
    int row() const;
    QvelDiscoveryNode* parentNode() const { return m_parent; }
    QvelDiscoveryModel* model() const { return m_model; }
    void appendChild(QvelDiscoveryNode* node);
    // Removes every occurrence of node and deletes it.
    void removeChild(QvelDiscoveryNode* node);
    // Deletes every child.
    void clearChildren();
    // Moves a child from one row to another.
    void moveChild(int from, int to) { m_children.move(from, to); }
    bool isFetched() const { return m_fetched; }
    void setFetched(bool fetched) { m_fetched = fetched; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

private:
    QvelDiscoveryModel* m_model;
    QList<QvelDiscoveryNode*> m_children;
    QvelDiscoveryNode* m_parent = nullptr;
    QString m_text;
    bool m_fetched = false;
    bool m_busy = false;
};

// A discovery URL or, in the COM modes, a host.
class QvelDiscoveryNodeDiscovery : public QvelDiscoveryNode
{
    Q_OBJECT
public:
    QvelDiscoveryNodeDiscovery(const QString& url, QvelDiscoveryModel* model);
    int nodeType() const override { return Discovery; }
    QIcon icon() const override;
    std::shared_ptr<UaClientSdk::UaDiscovery> discovery() const override { return m_discovery; }
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

private:
    QString m_url;
    std::shared_ptr<UaClientSdk::UaDiscovery> m_discovery;
};

// One server found by discovery or reverse connect.
class QvelDiscoveryNodeServer : public QvelDiscoveryNode
{
    Q_OBJECT
public:
    // Without a description when description is null.
    QvelDiscoveryNodeServer(const QString& text, const QString& discoveryUrl,
                            const OpcUa_ApplicationDescription* description, QvelDiscoveryModel* model);
    QvelDiscoveryNodeServer(const QString& text, const QString& discoveryUrl, const QStringList& capabilities,
                            QvelDiscoveryModel* model);
    int nodeType() const override { return Server; }
    QIcon icon() const override;
    QString discoveryUrl() const { return m_discoveryUrl; }
    void setDiscoveryUrl(const QString& url) { m_discoveryUrl = url; }
    bool hasApplicationDescription() const { return m_hasDescription; }
    UaApplicationDescription applicationDescription() const { return m_description; }
    QStringList capabilities() const { return m_capabilities; }

private:
    QString m_discoveryUrl;
    bool m_hasDescription = false;
    UaApplicationDescription m_description;
    QStringList m_capabilities;
};

// One endpoint, or one OPC Classic server.
class QvelDiscoveryNodeEndpoint : public QvelDiscoveryNode
{
    Q_OBJECT
public:
    QvelDiscoveryNodeEndpoint(const QString& text, QvelDiscoveryModel* model);
    int nodeType() const override { return Endpoint; }
    QIcon icon() const override;
    QvelDiscoverySetting setting() const { return m_setting; }
    // Stores the setting; the text becomes its display name.
    void setSetting(const QvelDiscoverySetting& setting);

private:
    QvelDiscoverySetting m_setting;
};

// A network, a domain or the whole network; level 0 network, 1 domain, 2 server, 3 other.
class QvelDiscoveryNodeNetwork : public QvelDiscoveryNode
{
    Q_OBJECT
public:
    QvelDiscoveryNodeNetwork(const QString& text, QvelDiscoveryModel* model, int level);
    int nodeType() const override { return Network; }
    QIcon icon() const override;
    int level() const { return m_level; }

private:
    int m_level;
};

// A URL on which the program listens for reverse connections; listens from construction on.
class QvelDiscoveryNodeReverse : public QvelDiscoveryNode, public UaClientSdk::UaReverseDiscoveryCallback
{
    Q_OBJECT
public:
    QvelDiscoveryNodeReverse(const QString& url, QvelDiscoveryModel* model);
    ~QvelDiscoveryNodeReverse() override;
    int nodeType() const override { return Reverse; }
    QIcon icon() const override;
    std::shared_ptr<UaClientSdk::UaDiscovery> discovery() const override { return m_discovery; }
    QString clientUrl() const;
    void setClientUrl(const QString& url);

    // Called on a stack thread: makes a server node and hands it to the model
    // through the GUI queue.
    void serverFound(const UaString& serverUri, const UaString& endpointUrl) override;

signals:
    // Emitted on the stack thread after the hand-over; index is invalid: the row of
    // this node is only known on the GUI thread.
    void sigReceivedReverseConnect(const QModelIndex& index, QvelDiscoveryNode* node);

private:
    std::shared_ptr<UaClientSdk::UaDiscovery> m_discovery;
    QvelCallGuard m_guard;
};

Q_DECLARE_METATYPE(QvelDiscoveryNode*)
Q_DECLARE_METATYPE(QList<QvelDiscoveryNode*>)
