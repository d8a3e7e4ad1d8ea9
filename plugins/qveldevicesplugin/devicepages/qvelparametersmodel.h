#pragma once

#include "qveldevicesplugin.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelmodelinterface.h>
#include <uabase/uadatavalue.h>
#include <uabase/uanodeid.h>
#include <uabase/uastructurearrays.h>

// One parameter Variable and what was read of it.
struct QvelParameterItem
{
    QString name;
    UaNodeId nodeId;
    UaDataValue value;
    QString description;
    OpcUa_Byte accessLevel = 0;
    bool modified = false;

    // An edit: the value turns Good, its time stamps stay.
    void setValue(const UaVariant& newValue);
};

// The Variables below a parameter set (or a functional group) with display name,
// value and description; writable values are edited in place and written in one
// Write by applyChanges. GUI thread; the services run beside the window.
class QvelParametersModel : public QAbstractTableModel, public QvelModelInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelModelInterface)
public:
    QvelParametersModel(const UaNodeId& parameterSetId, ProjectServerId serverId,
                        QvelApplicationInterface* applicationInterface, QObject* parent);
    ~QvelParametersModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // True when every edited value was written; the rows are then read again.
    bool applyChanges();
    void revertChanges();

    // The plug-in's browse: one Browse, then BrowseNext while continuation points come,
    // bounded by "General.MaxBrowseNextCalls". Failures name failureNodeId. False
    // after a logged failure, with nothing in lists.
    // Its calls run beside the window (QvelDevicesPlugin::runCall for owner); false also when owner went.
    static bool browseReferences(QObject* owner, ProjectServerId serverId, const UaNodeId& startNode,
                                 const UaNodeId& referenceTypeId,
                                 OpcUa_UInt32 nodeClassMask, const UaNodeId& failureNodeId,
                                 QList<UaReferenceDescriptions>& lists);
    // The references by display name text; a later one of the same name wins.
    static QMap<QString, UaNodeId> byDisplayName(const QList<UaReferenceDescriptions>& lists);

    const QList<QvelParameterItem*>& items() const { return m_items; }

private:
    void clearItems();
    void loadParameters();
    void readParameters(const QList<UaReferenceDescriptions>& lists);
    UaNodeId dataTypeOf(const QvelParameterItem& item) const;
    QString valueText(const QvelParameterItem& item) const;

    QList<QvelParameterItem*> m_items;
    QvelApplicationInterface* m_app;
    UaNodeId m_parameterSetId;
    ProjectServerId m_serverId;
    // A read whose answer comes after a later load started is dropped.
    quint64 m_loads = 0;
    const QvelDevicesPlugin::CallLane m_lane = QvelDevicesPlugin::newCallLane();
};
