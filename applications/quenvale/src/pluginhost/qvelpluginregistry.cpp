/*
 * Takes the statically linked plug-ins through their life: initialise, file under a display name,
 * clean up, delete. loadPlugins hands each instance to loadOne, which fills the table; the lookups
 * read it and unloadAll ends the plug-ins and empties it. The table is a QMap, so names, plugins
 * and the search by type follow the order of display names, not of loading. Pointers handed out
 * are borrowed and become invalid when their plug-in is replaced or unloaded.
 */
#include "qvelpluginregistry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPluginLoader>
#include <quenvale/qvelapplicationinterface.h>

#include "qvelquenvale.h"

void QvelPluginRegistry::loadPlugins(QvelApplicationInterface* app)
{
    const QObjectList instances = QPluginLoader::staticInstances();
    for (QObject* plugin : instances)
        loadOne(plugin, app);
}

void QvelPluginRegistry::loadOne(QObject* plugin, QvelApplicationInterface* app)
{
    QvelPluginInterface* iface = qobject_cast<QvelPluginInterface*>(plugin);
    // Turned away before initialize, so it never enters the table and needs no cleanup.
    if (!iface) {
        qDebug() << "plugin '" << plugin->objectName() << "' doesn't support QvelPluginInterface";
        QvelQuenvale::log(QvelLogLevel::Error,
                          QCoreApplication::translate("QvelPluginRegistry",
                                                      "Could not load %1: QvelPluginInterface is not supported by the plugin")
                              .arg(QString::fromLatin1(plugin->metaObject()->className())),
                          -1, QCoreApplication::translate("QvelPluginRegistry", "Quenvale"));
        return;
    }
    iface->initialize(app);
    // The suffix is part of the key: byName finds "Demo (Static Plugin)", not "Demo".
    const QString displayName = QStringLiteral("%1 (Static Plugin)").arg(iface->name());
    // A plug-in replaced under the same name would otherwise stay initialised and
    // never be cleaned up or deleted.
    QObject* replaced = pluginTable.value(displayName);
    pluginTable.insert(displayName, plugin);
    // Loading the same instance twice must not delete the object that was just filed again.
    if (replaced && replaced != plugin) {
        if (QvelPluginInterface* old = qobject_cast<QvelPluginInterface*>(replaced)) {
            old->cleanup();
            delete old;
        }
    }
    QvelQuenvale::log(QvelLogLevel::Info, QCoreApplication::translate("QvelPluginRegistry", "Loaded %1").arg(displayName), -1,
                      QCoreApplication::translate("QvelPluginRegistry", "Quenvale"));
}

QStringList QvelPluginRegistry::names() const
{
    return pluginTable.keys();
}

QObject* QvelPluginRegistry::byName(const QString& displayName) const
{
    return pluginTable.value(displayName);
}

QList<QObject*> QvelPluginRegistry::plugins() const
{
    return pluginTable.values();
}

QvelDocumentInterface* QvelPluginRegistry::documentPluginForType(const QString& type) const
{
    // If two plug-ins offer the same type, the one whose display name sorts first wins.
    for (QObject* plugin : plugins()) {
        if (!plugin)
            continue;
        QvelDocumentInterface* doc = qobject_cast<QvelDocumentInterface*>(plugin);
        if (doc && doc->documentTypes().contains(type))
            return doc;
    }
    return nullptr;
}

void QvelPluginRegistry::unloadAll()
{
    for (QObject* plugin : pluginTable) {
        if (QvelPluginInterface* iface = qobject_cast<QvelPluginInterface*>(plugin)) {
            iface->cleanup();
            delete iface;
        }
    }
    // Drops the pointers deleted above, so later lookups find nothing and a second unloadAll has
    // no effect.
    pluginTable.clear();
}
