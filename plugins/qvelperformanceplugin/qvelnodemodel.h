#pragma once

#include <QAbstractItemModel>
#include <QVector>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

#include <functional>

class QSettings;
class QvelApplicationInterface;

// One node of a performance view's node list; owned by its model.
struct QvelNodeItem
{
    QString displayName;
    UaNodeId nodeId;
    // The Value read last; empty until then.
    UaVariant value;
    OpcUa_Byte userAccessLevel = 0;
    // The last read of the Value gave a Good status: only such values are written back.
    bool valueGood = false;
};

// The nodes one performance view tests, all of one server.
class QvelNodeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelNodeModel(QvelApplicationInterface* app, QObject* parent = nullptr);
    ~QvelNodeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends nodes of server serverId; refused while the model lists nodes of another server.
    // Returns at once: the rows come once a step has fetched their names, in the order
    // the nodes were given.
    void addNodes(ProjectServerId serverId, const QList<UaNodeId>& nodes);
    // Reads Value and UserAccessLevel of every node beside the window, as
    // sltRefreshValues does; then runs once the rows show the answers (or the reads
    // were void), at once when there was nothing to read.
    void refreshValues(std::function<void()> then);
    // Nodes wait for their rows, or values are being read.
    bool isAdding() const { return m_addFlows.busy(); }
    bool isRefreshing() const { return m_refreshFlows.busy(); }
    // Old namespace index to new; rows of a namespace the map lacks are removed.
    void updateNamespaces(const NamespaceMap& namespaceMap);
    // Inside the group the caller opened.
    void saveSettings(QSettings* settings) const;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap);

    // The items stay the model's; a running test reads them on its worker thread
    // while the view keeps the list unchanged.
    QVector<QvelNodeItem*> nodes() const { return m_nodes; }
    // The items become the caller's, the list empty; for a view that goes while a test
    // still reads them.
    QVector<QvelNodeItem*> takeNodes();
    ProjectServerId serverId() const { return m_serverId; }

signals:
    void sigNodeCountChanged(int count);

public slots:
    // Reads Value and UserAccessLevel of every node; rows without a Good value go.
    void sltRefreshValues();

private:
    struct Refresh;
    bool refuses(ProjectServerId serverId) const;
    // A single object dropped: asks whether to add what lies below it.
    void addObject(ProjectServerId serverId, const UaNodeId& object);
    void appendNodes(ProjectServerId serverId, const QList<UaNodeId>& nodes);
    void takeValues(QvelFlow flow, const std::shared_ptr<Refresh>& refresh);
    void takeLevels(const Refresh& refresh);

    QvelApplicationInterface* m_app;
    QVector<QvelNodeItem*> m_nodes;
    ProjectServerId m_serverId = 0xFFFFFFFF;
    // Last: their flows go before anything their dones touch.
    QvelFlows m_addFlows{QvelFlows::Order::OneAtATime};
    QvelFlows m_refreshFlows;
};

// One entry of the application log through the initialised performance plug-in.
void performanceLog(int level, const QString& text, unsigned int serverId, const QString& source);
