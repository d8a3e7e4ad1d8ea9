#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

#include <memory>

namespace UaClientSdk { class UaSession; }
class QvelAttributeModel;

#include <quenvale/qvelcallqueue.h>
#include <quenvale/qveljob.h>
#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>

class QvelApplicationInterface;

// One read result waiting for the model. The job fills it on its worker and the
// model empties it on the GUI thread; whatever is still in it when the last owner
// goes (the model closed during a read) is freed with it.
class QvelReadResultSlot
{
public:
    struct Result
    {
        unsigned int serverId = 0;
        UaNodeId nodeId;
        OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Unspecified;
        QList<int> attributeIds;
        UaDataValues values;
    };

    // A newer result replaces (and frees) one the model has not taken yet.
    void put(std::unique_ptr<Result> result);
    std::unique_ptr<Result> take();

private:
    QMutex m_lock;
    std::unique_ptr<Result> m_result;
};

// Reads every attribute of one node's class in one Read call on the dock's worker.
// What the read needs of the application is taken when the job is made, on the GUI
// thread; the result and the log lines go back through the GUI queue and are
// dropped when the model was closed meanwhile.
class QvelReadJob : public QObject, public QvelJob
{
    Q_OBJECT
public:
    // receiver is the QvelAttributeModel that owns slot. GUI thread.
    QvelReadJob(QvelApplicationInterface* app, unsigned int serverId, const UaNodeId& nodeId,
                OpcUa_NodeClass nodeClass, QObject* receiver, std::shared_ptr<QvelReadResultSlot> slot,
                bool deleteAfterRun);
    ~QvelReadJob() override;

    // The attribute ids read for a node class, in request order.
    static QList<int> attributeIds(OpcUa_NodeClass nodeClass);

signals:
    // Emitted on the worker once a result is in the slot; the model learns of it
    // through the GUI queue, not through this signal.
    void newData();

protected:
    void run() override;

private:
    QvelApplicationInterface* m_app;
    unsigned int m_serverId;
    UaNodeId m_nodeId;
    OpcUa_NodeClass m_nodeClass;
    std::shared_ptr<QvelReadResultSlot> m_slot;
    QvelAttributeModel* m_model = nullptr;
    QvelCallGuard m_guard;
    // A handle that shares the server's session state: the job may still wait or run
    // when the server is removed and its session object goes.
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    OpcUa_UInt32 m_callTimeout = 0;
    double m_maxAge = 0.0;
};
