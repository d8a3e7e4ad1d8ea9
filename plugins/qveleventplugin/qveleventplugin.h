#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelEventPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Events Plugin")
public:
    QvelEventPlugin() : QvelStandInDocuments(tr("Event View")) {}
    QString name() const override { return tr("Events Plugin"); }
};
