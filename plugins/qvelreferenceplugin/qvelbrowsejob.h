#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

#include <quenvale/qveljob.h>

class QvelApplicationInterface;

// Browses one node with Browse and BrowseNext on the reference dock's worker and
// hands the rows to the reference model without waiting for the GUI thread.
class QvelBrowseJob : public QObject, public QvelJob
{
    Q_OBJECT
public:
    // referenceTypeFilter: a numeric reference type id of namespace 0, 0 for none;
    // browseDirection: 0 forward, 1 inverse, 2 both. receiver needs the slot
    // setReferences with the signature of newData.
    QvelBrowseJob(QvelApplicationInterface* app, ProjectServerId serverId, const UaNodeId& nodeId,
                  OpcUa_UInt32 referenceTypeFilter, int browseDirection, QObject* receiver, bool autoDelete);
    ~QvelBrowseJob() override;

    // The rich-text tool tip of one target; every inserted text is escaped.
    static QString toolTip(const OpcUa_ReferenceDescription& description);
    static QString nodeClassName(int nodeClass);

signals:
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
};
