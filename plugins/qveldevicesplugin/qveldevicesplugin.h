#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelDevicesPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Devices Plugin")
public:
    QvelDevicesPlugin() : QvelStandInDocuments(tr("Devices View")) {}
    QString name() const override { return tr("Devices Plugin"); }
};
