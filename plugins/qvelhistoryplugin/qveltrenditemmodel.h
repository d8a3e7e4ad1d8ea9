#pragma once

#include <QAbstractItemModel>
#include <QMap>
#include <QString>
#include <QStringList>

#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uanodeid.h>

#include <vector>

class QTreeView;
class QwtPlotCurve;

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
    // it with the pool's next colour, or logs why not.
    // Its reads run beside the window, which serves its events meanwhile; false when
    // the model went meanwhile.
    bool addItem(int serverId, const UaNodeId& nodeId);
    // An item of a saved project: no server call, no log; a duplicate is dropped.
    void addRestoredItem(int serverId, const QString& displayName, const UaNodeId& nodeId, const QString& colorName,
                         bool stepped);
    void serverStatusChanged(int serverId, int status, const NamespaceMap& namespaceMap);
    void serverRemoved(int serverId);

    // The program-wide pool, name to "in use", in name order.
    static QMap<QString, bool> colorsInUse();

private:
    OpcUa_UInt32 callTimeout() const;
    bool hasItem(int serverId, const UaNodeId& nodeId) const;
    void appendItem(TrendItem* item);
    void removeItemAt(int row);
    bool readStepped(int serverId, const UaNodeId& nodeId, bool& stepped);

    QvelApplicationInterface* m_pAppInterface;
    std::vector<TrendItem*> m_items;
};

Q_DECLARE_OPAQUE_POINTER(QwtPlotCurve*)
Q_DECLARE_METATYPE(QwtPlotCurve*)
