#pragma once

#include <QObject>

#include "qvelstandinplugin.h"

class QvelDaPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Data Access Plugin")
public:
    QvelDaPlugin() : QvelStandInDocuments(tr("Data Access View")) {}
    ~QvelDaPlugin() override;
    QString name() const override { return tr("Data Access Plugin"); }
    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;

    // The initialised plug-in; null before initialize and after cleanup.
    static QvelDaPlugin* instance();
    // One entry of the data access views; serverId -1: no server.
    static void log(int level, const QString& text, int serverId);
};
