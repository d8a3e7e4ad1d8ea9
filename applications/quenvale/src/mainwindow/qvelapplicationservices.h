#pragma once

#include <QList>
#include <atomic>
#include <quenvale/qvelapplicationinterface.h>

class QStackedWidget;
class QvelDirector;
class QvelLogModel;
class QvelProjectModel;
class QvelSettingsModel;

// The application interface that plug-ins and the core's own components get: it
// answers from the main window's models, views and director, which the window
// hands over as it builds them. Owned by the main window; GUI thread unless an
// operation's contract in QvelApplicationInterface says otherwise.
class QvelApplicationServices : public QvelApplicationInterface
{
public:
    // What the operations answer from; none is owned. Null parts give the neutral answers.
    struct Context
    {
        QMainWindow* window = nullptr;
        QvelSettingsModel* settings = nullptr;
        QvelProjectModel* project = nullptr;
        QvelLogModel* log = nullptr;
        QvelDirector* director = nullptr;
        QTabWidget* documentTabs = nullptr;
        QDockWidget* addressSpaceDock = nullptr;
        // Page 0 is the placeholder; every further page holds one server's view.
        QStackedWidget* addressSpaceStack = nullptr;
        // setProjectModified marks the window and enables both.
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
    };

    QvelApplicationServices();
    ~QvelApplicationServices() override;
    QvelApplicationServices(const QvelApplicationServices&) = delete;
    QvelApplicationServices& operator=(const QvelApplicationServices&) = delete;

    void setContext(const Context& context);
    // The window drops its project before the project goes: servers are unknown then.
    void setProjectModel(QvelProjectModel* project);
    void setDirector(QvelDirector* director);
    // Any thread: entries below it are dropped.
    void setMinimumLogLevel(int level);
    int minimumLogLevel() const;
    // The actions every new address-space view offers in its context menu.
    QList<QAction*> contextActions() const { return m_contextActions; }
    // The address-space model shown on a page, or null.
    static QvelAddressSpaceModel* addressSpaceModel(QWidget* page);

    void setSetting(const QString& key, const QVariant& value) override;
    QVariant setting(const QString& key, const QVariant& defaultValue = QVariant()) override;
    QMainWindow* mainWindow() override { return m_context.window; }
    QTabWidget* documentTabWidget() override { return m_context.documentTabs; }
    QDockWidget* addressSpaceDock() override { return m_context.addressSpaceDock; }
    UaClientSdk::UaSession* session(ProjectServerId serverId) override;
    QString serverName(ProjectServerId serverId) override;
    // The log's Server column: like serverName, and for a server removed from the
    // project the name it had, as its teardown and its views log after the removal.
    QString logServerName(ProjectServerId serverId);
    void typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                  UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                  int* nodeClass) override;
    void preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override;
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override;
    UaNodeId typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId) override;
    QString typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse) override;
    bool isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType) override;
    bool hasIcon(ProjectServerId serverId, const UaNodeId& nodeId) override;
    QPixmap nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId) override;
    void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                            QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses) override;
    QString builtInTypeName(int builtInType) override;
    void addLog(int level, const QString& message, int serverId, const QString& source) override;
    QDateTime toQDateTime(const UaDateTime& dateTime) override;
    UaDateTime toUaDateTime(const QDateTime& dateTime) override;
    QString statusCodeToString(OpcUa_StatusCode statusCode) override;
    QvelAddressSpaceModel* createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                   const UaNodeId& referenceType, uint nodeClassMask,
                                                   uint resultMask) override;
    void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                          QList<UaNodeId>& nodeIds, QStringList& displayNames) override;
    void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                          std::function<void(const QList<UaNodeId>&, const QStringList&)> done) override;
    void addContextAction(QAction* action) override;
    void removeContextAction(QAction* action) override;
    void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) override;
    void selectNode(ProjectServerId serverId, const UaNodeId& nodeId) override;
    void setProjectModified() override;
    int namespaceIndex(ProjectServerId serverId, const QString& namespaceUri) override;
    QString namespaceUri(ProjectServerId serverId, int index) override;
    QList<uint> serverIds() override;
    QStringList namespaceTable(ProjectServerId serverId) override;
    QvelTypeCacheInterface* typeCache(ProjectServerId serverId) override;

private:
    Context m_context;
    QList<QAction*> m_contextActions;
    // Read by addLog on any thread.
    std::atomic<int> m_minimumLogLevel{0};
};
