#pragma once

#include "qveldevicesplugin.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

#include <functional>

#include <clientsdk/uaservicerecords.h>
#include <quenvale/jobs/qvelflow.h>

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
// Write by applyChanges. GUI thread; its reads and writes are flows, and the rows
// change when their answers came.
class QvelParametersModel : public QAbstractTableModel, public QvelModelInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelModelInterface)
public:
    // Now: the model reads its rows in a flow of its own; Later: a caller starts load.
    enum class Load { Now, Later };
    QvelParametersModel(const UaNodeId& parameterSetId, ProjectServerId serverId,
                        QvelApplicationInterface* applicationInterface, QObject* parent, Load load = Load::Now);
    ~QvelParametersModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Writes the edited values; done, when given, hears true when every one was
    // written, after the rows were read again.
    void applyChanges(std::function<void(bool)> done = {});
    // Reads the rows again; the edits go.
    void revertChanges();
    // Steps of flow that read the rows; they replace the model's once the answers came
    // (a load started later wins), then done runs. Not when the model went first.
    void load(QvelFlow& flow, std::function<void()> done);
    // Reads or writes are under way.
    bool busy() const { return m_flows.busy(); }

    // The plug-in's browse of references: one Browse, then BrowseNext while continuation
    // points come, bounded by "General.MaxBrowseNextCalls".
    struct ReferencesBrowse
    {
        UaClientSdk::UaSession* session = nullptr;
        UaClientSdk::ServiceSettings settings;
        UaClientSdk::BrowseRequestSettings browse;
        UaNodeId startNode;
        int limit = 1;
    };
    // GUI thread: the browse from the settings; false without a session.
    static bool prepareBrowse(ProjectServerId serverId, const UaNodeId& startNode, const UaNodeId& referenceTypeId,
                              OpcUa_UInt32 nodeClassMask, ReferencesBrowse& request);
    // Step thread.
    static void browseReferences(const ReferencesBrowse& request, QvelDevicesPlugin::BrowseAnswer& answer);
    // GUI thread, in the step's done: logs what failed, naming failureNodeId; false then.
    static bool takeReferences(const QvelDevicesPlugin::BrowseAnswer& answer, ProjectServerId serverId,
                               const UaNodeId& failureNodeId);
    // The references by display name text; a later one of the same name wins.
    static QMap<QString, UaNodeId> byDisplayName(const QList<UaReferenceDescriptions>& lists);

    const QList<QvelParameterItem*>& items() const { return m_items; }

private:
    struct LoadAnswer;

    void clearItems();
    // The rows of a load, its failures logged in the order they came.
    QList<QvelParameterItem*> takeLoad(const LoadAnswer& answer);
    void replaceItems(const QList<QvelParameterItem*>& items);
    UaNodeId dataTypeOf(const QvelParameterItem& item) const;
    QString valueText(const QvelParameterItem& item) const;

    QList<QvelParameterItem*> m_items;
    QvelApplicationInterface* m_app;
    UaNodeId m_parameterSetId;
    ProjectServerId m_serverId;
    // A read whose answer comes after a later load started is dropped.
    quint64 m_loads = 0;
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};
