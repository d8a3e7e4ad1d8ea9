#include "qveldirector.h"

#include <QMetaClassInfo>
#include <QObject>

#include "qvelpluginregistry.h"

QvelDirector::QvelDirector(QvelPluginRegistry* r)
    : registry(r)
{
}

template <typename Call> void QvelDirector::forward(Call call)
{
    const QStringList names = registry->names();
    for (const QString& name : names) {
        if (QvelAppEventInterface* events = qobject_cast<QvelAppEventInterface*>(registry->byName(name)))
            call(events);
    }
}

template <typename Call> void QvelDirector::forwardInGroup(QSettings* settings, Call call)
{
    const QStringList names = registry->names();
    for (const QString& name : names) {
        QObject* plugin = registry->byName(name);
        QvelAppEventInterface* events = qobject_cast<QvelAppEventInterface*>(plugin);
        if (!events || !qobject_cast<QvelPluginInterface*>(plugin))
            continue;
        settings->beginGroup(groupName(plugin));
        call(events);
        settings->endGroup();
    }
}

QString QvelDirector::groupName(QObject* plugin)
{
    const QMetaObject* meta = plugin->metaObject();
    const int info = meta->indexOfClassInfo("PluginName");
    if (info >= 0)
        return QString::fromUtf8(meta->classInfo(info).value());
    return qobject_cast<QvelPluginInterface*>(plugin)->name();
}

void QvelDirector::currentServerChanged(ProjectServerId serverId)
{
    forward([&](QvelAppEventInterface* e) { e->currentServerChanged(serverId); });
}

void QvelDirector::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                                      const UaNodeId& parentNodeId)
{
    forward([&](QvelAppEventInterface* e) { e->currentNodeChanged(serverId, nodeId, nodeClass, parentNodeId); });
}

void QvelDirector::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                       const NamespaceMap& namespaceMap)
{
    forward([&](QvelAppEventInterface* e) { e->serverStatusChanged(serverId, status, namespaceMap); });
}

void QvelDirector::serverRemoved(ProjectServerId serverId)
{
    forward([&](QvelAppEventInterface* e) { e->serverRemoved(serverId); });
}

void QvelDirector::saveProjectSettings(QSettings* settings)
{
    forwardInGroup(settings, [&](QvelAppEventInterface* e) { e->saveProjectSettings(settings); });
}

void QvelDirector::loadProjectSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    forwardInGroup(settings, [&](QvelAppEventInterface* e) { e->loadProjectSettings(settings, serverIdMap); });
}

void QvelDirector::serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_Byte verb)
{
    forward([&](QvelAppEventInterface* e) { e->serverModelChanged(serverId, nodeId, verb); });
}

void QvelDirector::serverAddressSpaceChanged(ProjectServerId serverId)
{
    forward([&](QvelAppEventInterface* e) { e->serverAddressSpaceChanged(serverId); });
}
