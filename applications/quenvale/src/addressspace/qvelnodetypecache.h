#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QString>
#include <atomic>
#include <functional>
#include <uabase/uaarrays.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <opcua_types.h>

#include <quenvale/qvelplugininterface.h>

namespace UaClientSdk {
class UaSession;
}

// What one node of a server is, as far as views need it.
struct QvelNodeTypeInfo
{
    OpcUa_UInt32 nodeClass = 0;
    QString displayName;
    UaNodeId dataType;
    OpcUa_Int32 valueRank = -1;
    UaUInt32Array arrayDimensions;
    QString browseName;
    UaLocalizedText description;
    QString inverseName;
    UaNodeId superType;
    UaNodeId typeDefinition;
    bool complete = false;
};

// Names, classes, types and icons of one server's nodes, read once and kept until
// clear. Any thread may call it: the GUI, job threads and the SDK thread that
// clears it on a model change. One mutex guards both maps and is never held across
// a service call, so records are handed out as copies. A look-up waits for the server
// as QvelGuiQueue::lookUpWait says; where it must not wait at all it answers what is
// known and has the rest fetched in the background (see setBackground).
class QvelNodeTypeCache
{
public:
    // Without a session every read fails and nothing is kept.
    explicit QvelNodeTypeCache(ProjectServerId serverId, UaClientSdk::UaSession* session = nullptr);
    ~QvelNodeTypeCache();
    QvelNodeTypeCache(const QvelNodeTypeCache&) = delete;
    QvelNodeTypeCache& operator=(const QvelNodeTypeCache&) = delete;

    void clear();
    // Runs a fetch of what look-ups that could not wait lacked: work off the GUI
    // thread, then the windows repainted. Without one such look-ups fetch nothing.
    using Background = std::function<void(std::function<void()> work)>;
    void setBackground(Background background);
    // The time-out of the cache's own service calls. Set on the GUI thread from the
    // configuration; workers read it without touching the settings.
    void setCallTimeout(OpcUa_UInt32 milliseconds);
    OpcUa_UInt32 callTimeout() const;
    // Keeps what a Browse result says of its target unless the target is known.
    void addReference(const OpcUa_ReferenceDescription& reference);
    // One Read for every node, with what is already known of each (null: nothing).
    bool readTypeInfo(const QList<UaNodeId>& nodeIds, const QList<const QvelNodeTypeInfo*>& known);
    bool readNode(const UaNodeId& nodeId, const QvelNodeTypeInfo* known);
    void preloadTypeInfo(const QList<UaNodeId>& nodeIds);

    void typeInfo(const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank, UaUInt32Array* arrayDimensions,
                  QString* browseName, UaLocalizedText* description, int* nodeClass);
    QString typeName(const UaNodeId& nodeId, bool inverse);
    UaNodeId typeDefinition(const UaNodeId& nodeId);
    UaNodeId superType(const UaNodeId& nodeId);
    bool hasIcon(const UaNodeId& nodeId);
    // A pixmap only on the GUI thread; other threads get a null one.
    QPixmap nodeIcon(const UaNodeId& nodeId);
    // The icon as decoded, on any thread.
    QImage nodeImage(const UaNodeId& nodeId);

private:
    UaClientSdk::UaSession* connectedSession();
    void log(int level, const QString& message) const;
    // A copy of the record; false when there is none.
    bool record(const UaNodeId& nodeId, QvelNodeTypeInfo& info) const;
    // The record, read once when missing, or also when incomplete with needComplete.
    bool lookUp(const UaNodeId& nodeId, bool needComplete, QvelNodeTypeInfo& info);
    UaNodeId browseOne(UaClientSdk::UaSession* session, const UaNodeId& nodeId, OpcUa_BrowseDirection direction,
                       OpcUa_UInt32 referenceType, bool includeSubtypes, OpcUa_UInt32 resultMask,
                       OpcUa_StatusCode* status);
    // answered: false when a call failed, so that nothing is to be kept.
    QImage readIcon(UaClientSdk::UaSession* session, const UaNodeId& nodeId, bool* answered);
    QImage loadIcon(const UaNodeId& nodeId);
    // Where a look-up must not wait: has the node's record (or icon) fetched.
    void request(QMap<UaNodeId, bool>& requests, const UaNodeId& nodeId);
    // One Read for what the records of these nodes lack; true when nothing lacked or it answered.
    bool readMissing(const QList<UaNodeId>& nodeIds);
    // The background's work: every request, in batches, until none is left.
    void fetchRequested();

    mutable QMutex m_lock;
    // Held over an icon's calls to the server (never by the GUI thread, which does not
    // wait for them), so that lookers-up at once ask for a shared type's icon once.
    // Taken before m_lock, never while holding it.
    QMutex m_iconCalls;
    QMap<UaNodeId, QvelNodeTypeInfo> m_typeMap; // guarded by m_lock
    QMap<UaNodeId, QImage> m_iconMap;           // guarded by m_lock; a null image: no icon
    UaClientSdk::UaSession* m_session;          // guarded by m_lock
    // Requests of look-ups that could not wait, and when a fetch last failed for a
    // node (not asked again for a while). All guarded by m_lock.
    QMap<UaNodeId, bool> m_recordRequests;
    QMap<UaNodeId, bool> m_iconRequests;
    QMap<UaNodeId, qint64> m_failedAt;
    bool m_fetching = false;
    quint64 m_generation = 0; // counts clears: a fetch begun before one keeps nothing
    Background m_background;
    std::atomic<OpcUa_UInt32> m_callTimeout{10000};
    const ProjectServerId m_serverId;
};
