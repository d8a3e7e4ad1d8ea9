#pragma once

#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtPlugin>

#include <uabase/uanodeid.h>
#include <uastack/opcua.h>

class QvelApplicationInterface;

// A server's id inside the open project; stable while the project is open.
typedef OpcUa_UInt32 ProjectServerId;
// Old namespace index to new, handed on when a server's namespace table changed.
typedef QMap<OpcUa_UInt16, OpcUa_UInt16> NamespaceMap;
// Stored server id to the id the server got when the project was loaded.
typedef QMap<ProjectServerId, ProjectServerId> ServerIdMap;

// A server node's connection state, as plug-ins and the project file see it.
enum class QvelConnectionStatus
{
    Disconnected = 0,
    Connecting = 1,            // connect running or waiting for its retry
    Connected = 2,
    Error = 3,                 // the connect could not start or the disconnect failed
    ConnectionInterrupted = 4, // the session reconnects by itself
    NewSessionCreated = 5
};

class QvelPluginInterface
{
public:
    virtual ~QvelPluginInterface() = default;
    // The plug-in keeps app for its whole life.
    virtual void initialize(QvelApplicationInterface* app) = 0;
    // Called once before the plug-in is deleted; undoes initialize.
    virtual void cleanup() = 0;
    virtual QString name() const = 0;
};

class QvelAppEventInterface
{
public:
    virtual ~QvelAppEventInterface() = default;
    virtual void currentServerChanged(ProjectServerId serverId) = 0;
    virtual void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                                    const UaNodeId& parentNodeId) = 0;
    virtual void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                     const NamespaceMap& namespaceMap) = 0;
    virtual void serverRemoved(ProjectServerId serverId) = 0;
    // settings is positioned in the plug-in's own group.
    virtual void saveProjectSettings(QSettings* settings) = 0;
    virtual void loadProjectSettings(QSettings* settings, const ServerIdMap& serverIdMap) = 0;
    virtual void serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_Byte verb) = 0;
    virtual void serverAddressSpaceChanged(ProjectServerId serverId) { Q_UNUSED(serverId) }
};

class QvelDocumentInterface
{
public:
    virtual ~QvelDocumentInterface() = default;
    virtual QStringList documentTypes() const = 0;
    // A widget without parent, owned by the caller; null for a type not offered.
    virtual QWidget* createDocument(const QString& type) = 0;
    virtual QString documentDescription(const QString& type) const = 0;
};

class QvelDocumentWidgetInterface
{
public:
    virtual ~QvelDocumentWidgetInterface() = default;
    virtual void saveSettings(QSettings* settings) = 0;
    virtual void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) = 0;
};

// Numbered group or key names in number order, the order they were saved in: the
// settings list them as text ("1000" before "101"). Names that are no number come
// last, in the order given.
QStringList qvelNumberOrder(QStringList names);

#define QvelPluginInterface_iid "com.tarrowind.UaClient.PluginInterface/2.0"
#define QvelAppEventInterface_iid "com.tarrowind.UaClient.AppEventInterface/2.0"
#define QvelDocumentInterface_iid "com.tarrowind.UaClient.DocumentInterface/1.0"
#define QvelDocumentWidgetInterface_iid "com.tarrowind.UaClient.DocumentWidgetInterface/1.0"

Q_DECLARE_INTERFACE(QvelPluginInterface, QvelPluginInterface_iid)
Q_DECLARE_INTERFACE(QvelAppEventInterface, QvelAppEventInterface_iid)
Q_DECLARE_INTERFACE(QvelDocumentInterface, QvelDocumentInterface_iid)
Q_DECLARE_INTERFACE(QvelDocumentWidgetInterface, QvelDocumentWidgetInterface_iid)
