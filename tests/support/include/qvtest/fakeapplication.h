// An application interface for plug-in tests without a main window: settings in a
// map, a captured log, recorded node selections and project changes, named servers,
// and a type cache answering from definitions the test gives.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QStringList>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

namespace qvtest {

// Four maps filled by the test, one per kind of answer, with look-ups that never add to them. An
// id the test did not register gets a default-constructed definition, so definitionType() is what
// tells a missing entry from a present one.
class FakeTypeCache : public QvelTypeCacheInterface
{
public:
    void addEnum(const UaEnumDefinition& definition) { m_enums.insert(key(definition.dataTypeId()), definition); }
    // Found by data type id and, as a session finds them, by binary encoding id.
    void addStructure(const UaStructureDefinition& definition)
    {
        m_structures.insert(key(definition.dataTypeId()), definition);
        // Without this check, definitions that have no encoding id would all land under the null
        // id's key, and a look-up of the null id would find the last one added.
        if (!definition.binaryEncodingId().isNull())
            m_structures.insert(key(definition.binaryEncodingId()), definition);
    }
    void addOptionSet(const UaOptionSetDefinition& definition)
    {
        m_optionSets.insert(key(definition.dataTypeId()), definition);
        if (!definition.binaryEncodingId().isNull())
            m_optionSets.insert(key(definition.binaryEncodingId()), definition);
    }
    // The built-in type a data type id carries.
    void setBuiltInType(const UaNodeId& dataTypeId, int builtInType) { m_builtIn.insert(key(dataTypeId), builtInType); }

    // The maps are asked in a fixed order, so an id registered both as a structure and as an enum
    // is reported as a structure.
    int definitionType(const UaNodeId& dataTypeId) override
    {
        const QString k = key(dataTypeId);
        if (m_structures.contains(k))
            return DefinitionType_Structure;
        if (m_enums.contains(k))
            return DefinitionType_Enum;
        if (m_optionSets.contains(k))
            return DefinitionType_OptionSet;
        return DefinitionType_None;
    }
    UaEnumDefinition enumDefinition(const UaNodeId& dataTypeId) override { return m_enums.value(key(dataTypeId)); }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataTypeId) override
    {
        return m_optionSets.value(key(dataTypeId));
    }
    UaStructureDefinition structureDefinition(const UaNodeId& dataTypeId) override
    {
        return m_structures.value(key(dataTypeId));
    }
    // A definition that is not null answers Int32 whatever its kind, before the map is asked; a
    // value from setBuiltInType() therefore counts only with a null definition. An id set to 11
    // gives 11 with a null definition and Int32 with any other; an id never set gives 0.
    int builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition) override
    {
        if (!definition.isNull())
            return OpcUa_Types_Int32;
        return m_builtIn.value(key(dataTypeId), 0);
    }

private:
    // The id's text serves as the key because QString has the ordering QMap needs. Adding and
    // looking up must both go through here to meet.
    static QString key(const UaNodeId& id) { return QString::fromUtf8(id.toString().toUtf8()); }
    QMap<QString, UaEnumDefinition> m_enums;
    QMap<QString, UaStructureDefinition> m_structures;
    QMap<QString, UaOptionSetDefinition> m_optionSets;
    QMap<QString, int> m_builtIn;
};

// Calls that change something are kept in public members for the test to read, while look-ups
// answer from what the test registered or with a fixed neutral value. Only the log is guarded by a
// mutex; the other members are for use from one thread at a time.
class FakeApplication : public QvelApplicationInterface
{
public:
    // addLog() fills this by position, so the order of the fields must match its braces.
    struct LogEntry
    {
        int level;
        QString message;
        int serverId;
        QString source;
    };
    struct NodeCall
    {
        uint serverId;
        UaNodeId nodeId;
        int nodeClass;
    };

    // Servers the fake knows, by id, with their namespace tables.
    void addServer(ProjectServerId id, const QString& name, const QStringList& namespaces = QStringList())
    {
        // Adding an id again replaces both its name and its table. A namespace's index is its
        // position in the list, so the test must list the URIs in index order.
        m_servers.insert(id, name);
        m_namespaces.insert(id, namespaces);
    }

    // A call time-out of the test's with the program's default session and publish
    // time-outs, which a session to a test server reads.
    void insertTimeouts(int callTimeout)
    {
        settings.insert(QStringLiteral("General.CallTimeout"), callTimeout);
        settings.insert(QStringLiteral("General.SessionTimeout"), 1200000);
        settings.insert(QStringLiteral("General.PublishTimeout"), 60000);
    }
    void setSetting(const QString& key, const QVariant& value) override { settings.insert(key, value); }
    QVariant setting(const QString& key, const QVariant& defaultValue = QVariant()) override
    {
        // The default is returned only when the key is absent; a stored value that is invalid
        // comes back as it is.
        return settings.value(key, defaultValue);
    }
    QMainWindow* mainWindow() override { return nullptr; }
    QTabWidget* documentTabWidget() override { return nullptr; }
    QDockWidget* addressSpaceDock() override { return nullptr; }
    UaClientSdk::UaSession* session(ProjectServerId) override { return nullptr; }
    QString serverName(ProjectServerId serverId) override
    {
        return m_servers.value(serverId, QStringLiteral("Unknown Server"));
    }
    // The output parameters are left untouched, so a caller sees whatever it put there before the
    // call.
    void typeInfo(ProjectServerId, const UaNodeId&, UaNodeId*, int*, UaUInt32Array*, QString*, UaLocalizedText*,
                  int*) override
    {
    }
    void preloadTypeInfo(ProjectServerId, const QList<UaNodeId>&) override {}
    // A function that does nothing rather than an empty one: calling an empty std::function
    // throws.
    std::function<void()> typeInfoFetch(ProjectServerId, const QList<UaNodeId>&) override { return [] {}; }
    UaNodeId typeDefinition(ProjectServerId, const UaNodeId&) override { return UaNodeId(); }
    QString typeName(ProjectServerId, const UaNodeId&, bool) override { return QString(); }
    bool isSubtypeOf(ProjectServerId, const UaNodeId& type, const UaNodeId& baseType) override
    {
        // No type hierarchy is kept: a type counts as a subtype of itself alone.
        return type == baseType;
    }
    bool hasIcon(ProjectServerId, const UaNodeId&) override { return false; }
    QPixmap nodeIcon(ProjectServerId, const UaNodeId&) override { return QPixmap(); }
    void decodeNodeMimeData(const QMimeData*, uint&, QList<UaNodeId>& nodeIds, QStringList* displayNames,
                            QList<OpcUa_NodeClass>* nodeClasses) override
    {
        // The mime data is not read. Emptying the lists keeps a caller's earlier entries from
        // passing for decoded nodes; the server id is not written.
        nodeIds.clear();
        if (displayNames)
            displayNames->clear();
        if (nodeClasses)
            nodeClasses->clear();
    }
    QString builtInTypeName(int builtInType) override { return QStringLiteral("OpcUaType_%1").arg(builtInType); }
    // Any thread, as the real one.
    void addLog(int level, const QString& message, int serverId, const QString& source) override
    {
        QMutexLocker hold(&m_logLock);
        m_log.append({level, message, serverId, source});
    }
    QDateTime toQDateTime(const UaDateTime& dateTime) override
    {
        // UaDateTime counts steps of 100 ns from 1601 in UTC, so 10000 of them make a millisecond.
        // The division drops the rest: 25000 steps become 2 ms, and toUaDateTime() turns those
        // back into 20000.
        return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(dateTime.toInt64() / 10000);
    }
    UaDateTime toUaDateTime(const QDateTime& dateTime) override
    {
        const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
        return UaDateTime(static_cast<OpcUa_Int64>(epoch.msecsTo(dateTime) * 10000));
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        // Padded to eight hexadecimal digits, so Good reads 0x00000000.
        return QStringLiteral("0x%1").arg(statusCode, 8, 16, QLatin1Char('0'));
    }
    QvelAddressSpaceModel* createAddressSpaceModel(ProjectServerId, const UaNodeId&, const UaNodeId&, uint,
                                                   uint) override
    {
        return nullptr;
    }
    void collectDropNodes(ProjectServerId, UaNodeId, uint, QList<UaNodeId>&, QStringList&) override {}
    void addContextAction(QAction* action) override { contextActions.append(action); }
    // Drops every entry for the action, even if it was added twice. The list holds bare pointers
    // and deletes none of them.
    void removeContextAction(QAction* action) override { contextActions.removeAll(action); }
    void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) override
    {
        currentNodes.append({serverId, nodeId, nodeClass});
    }
    void selectNode(ProjectServerId serverId, const UaNodeId& nodeId) override
    {
        // The call carries no node class, so 0 is recorded in its place.
        selectedNodes.append({serverId, nodeId, 0});
    }
    void setProjectModified() override { ++projectModified; }
    int namespaceIndex(ProjectServerId serverId, const QString& namespaceUri) override
    {
        // An unknown server and a URI missing from a known server's table both give -1.
        return m_servers.contains(serverId) ? m_namespaces.value(serverId).indexOf(namespaceUri) : -1;
    }
    QString namespaceUri(ProjectServerId serverId, int index) override
    {
        // An index outside the table, negative ones included, gives an empty string, as does an
        // unknown server.
        return m_namespaces.value(serverId).value(index);
    }
    // In ascending order of id, as QMap keeps its keys, not in the order the servers were added.
    QList<uint> serverIds() override { return m_servers.keys(); }
    QStringList namespaceTable(ProjectServerId serverId) override { return m_namespaces.value(serverId); }
    QvelTypeCacheInterface* typeCache(ProjectServerId serverId) override
    {
        // All known servers share this one cache, so a definition added for one is found through
        // each. The pointer is into this object and must not outlive it.
        return m_servers.contains(serverId) ? &types : nullptr;
    }

    // The copy is taken under the lock, so a test can walk it while other threads go on logging.
    QList<LogEntry> log()
    {
        QMutexLocker hold(&m_logLock);
        return m_log;
    }

    QMap<QString, QVariant> settings;
    QList<QAction*> contextActions;
    QList<NodeCall> currentNodes;
    QList<NodeCall> selectedNodes;
    // A count, not a flag, so a test can tell one notification from several.
    int projectModified = 0;
    FakeTypeCache types;

private:
    QMap<ProjectServerId, QString> m_servers;
    QMap<ProjectServerId, QStringList> m_namespaces;
    QMutex m_logLock;
    QList<LogEntry> m_log;
};

} // namespace qvtest
