#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelMethodPlugin : public QObject, public QvelStandInPlugin, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Method Plugin")
public:
    QString name() const override { return tr("Method Plugin"); }
};
