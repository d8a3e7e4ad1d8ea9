#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelGDSPushPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "GDS Push Plugin")
public:
    QvelGDSPushPlugin() : QvelStandInDocuments(tr("GDS Push View")) {}
    QString name() const override { return tr("GDS Push Plugin"); }
};
