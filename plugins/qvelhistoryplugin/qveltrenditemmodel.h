#pragma once

#include <QAbstractItemModel>
#include <QMap>
#include <QString>
#include <QStringList>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <uabase/uanodeid.h>

#include <memory>
#include <vector>

class QTreeView;
class QwtPlotCurve;
namespace UaClientSdk { class UaSession; }

// One node of a trend view.
struct TrendItem
{
    QString displayName;
    int serverId = 0;
    int connectionStatus = 0; // QvelConnectionStatus
    UaNodeId nodeId;
    QString colorName;
    bool stepped = false;
    QwtPlotCurve* curve = nullptr; // the document's, not owned
    QTreeView* valueView = nullptr; // the document's, not owned
};

// The nodes of one trend view in its four columns "Server", "DisplayName",
// "Node Id" and "Color". Every removal of rows is announced with
// rowsAboutToBeRemoved while the items still hold their curve and value view, so
// the document frees them whatever removes the row. GUI thread only.
class QvelTrendItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { CurveRole = 32, ValueViewRole = 33 };

    explicit QvelTrendItemModel(QObject* parent = nullptr);
    ~QvelTrendItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TrendItem* item(int row) const;
    // Asks the server whether the node's history may be read and is stepped; adds
    // it with the pool's next colour, or logs why not. Returns at once: the reads run
    // beside the window, nodes one after the other in the order they came.
    void addItem(int serverId, const UaNodeId& nodeId);
    // Nodes are still being looked at.
    bool isAdding() const { return m_flows.busy(); }
    // An item of a saved project: no server call, no log; a duplicate is dropped.
    void addRestoredItem(int serverId, const QString& displayName, const UaNodeId& nodeId, const QString& colorName,
                         bool stepped);
    void serverStatusChanged(int serverId, int status, const NamespaceMap& namespaceMap);
    void serverRemoved(int serverId);

    // The program-wide pool, name to "in use", in name order.
    static QMap<QString, bool> colorsInUse();

private:
    struct Adding;
    OpcUa_UInt32 callTimeout() const;
    bool hasItem(int serverId, const UaNodeId& nodeId) const;
    void appendItem(TrendItem* item);
    void removeItemAt(int row);
    void beginAdd(QvelFlow flow, int serverId, const UaNodeId& nodeId);
    // Reads the node's Stepped property into adding; then runs whatever the answers were.
    void readStepped(QvelFlow flow, const std::shared_ptr<Adding>& adding, std::function<void()> then);
    void readSteppedValue(QvelFlow flow, const std::shared_ptr<Adding>& adding, UaClientSdk::UaSession* session,
                          const UaNodeId& property, std::function<void()> then);
    void finishAdd(QvelFlow flow, const std::shared_ptr<Adding>& adding);
    void appendAdded(const Adding& adding);

    QvelApplicationInterface* m_pAppInterface;
    std::vector<TrendItem*> m_items;
    // Last: its flows go before anything their dones touch.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};

Q_DECLARE_OPAQUE_POINTER(QwtPlotCurve*)
Q_DECLARE_METATYPE(QwtPlotCurve*)
