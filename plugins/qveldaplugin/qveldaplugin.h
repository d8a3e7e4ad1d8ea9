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
    QString name() const override { return tr("Data Access Plugin"); }
};
