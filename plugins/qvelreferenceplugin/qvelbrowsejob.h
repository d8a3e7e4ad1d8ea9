#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

#include <quenvale/qvelcallqueue.h>
#include <quenvale/qveljob.h>

class QvelApplicationInterface;

class QvelReferenceModel;
namespace UaClientSdk { class UaSession; }

// Browses one node with Browse and BrowseNext on the reference dock's worker and
// hands the rows to the reference model through the GUI queue, without waiting
// for the GUI thread; rows for a closed model are dropped.
class QvelBrowseJob : public QObject, public QvelJob
{
    Q_OBJECT
public:
    // referenceTypeFilter: a numeric reference type id of namespace 0, 0 for none;
    // browseDirection: 0 forward, 1 inverse, 2 both. receiver is the
    // QvelReferenceModel that takes the rows. GUI thread.
    QvelBrowseJob(QvelApplicationInterface* app, ProjectServerId serverId, const UaNodeId& nodeId,
                  OpcUa_UInt32 referenceTypeFilter, int browseDirection, QObject* receiver, bool autoDelete);
    ~QvelBrowseJob() override;

    // The rich-text tool tip of one target; every inserted text is escaped.
    static QString toolTip(const OpcUa_ReferenceDescription& description);
    static QString nodeClassName(int nodeClass);

signals:
    // Emitted on the worker after the rows went to the GUI queue; the model does
    // not need it.
    void newData(const QStringList& referenceNames, const QStringList& targetNames,
                 const QList<UaNodeId>& referenceTypeIds, const QList<UaNodeId>& targetIds,
                 const QList<OpcUa_NodeClass>& targetClasses, const QStringList& toolTips);

protected:
    void run() override;

private:
    QvelApplicationInterface* m_app;
    ProjectServerId m_serverId;
    UaNodeId m_nodeId;
    OpcUa_UInt32 m_referenceTypeFilter;
    int m_browseDirection;
    // Read from the settings on the GUI thread, where the job is made.
    OpcUa_UInt32 m_callTimeout = 0;
    OpcUa_UInt32 m_maxReferences = 0;
    int m_maxBrowseNextCalls = 0;
    // A handle that shares the server's session state, taken where the job is made:
    // the job may still wait or run when the server is removed and its session goes.
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    bool m_madeConnected = false;
    QvelReferenceModel* m_model;
    QvelCallGuard m_guard;
    unsigned m_request = 0;
};
