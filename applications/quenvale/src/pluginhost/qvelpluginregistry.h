#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QvelApplicationInterface;
class QvelDocumentInterface;

// The loaded plug-ins by display name. The table does not own them: unloadAll
// cleans up and deletes each one.
class QvelPluginRegistry
{
public:
    void loadPlugins(QvelApplicationInterface* app);
    void loadOne(QObject* plugin, QvelApplicationInterface* app);
    QStringList names() const;
    QObject* byName(const QString& displayName) const;
    QList<QObject*> plugins() const;
    // Exact, case-sensitive match of the type name.
    QvelDocumentInterface* documentPluginForType(const QString& type) const;
    void unloadAll();

    QMap<QString, QObject*> pluginTable;
};
