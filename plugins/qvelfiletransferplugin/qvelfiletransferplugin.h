#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelFileTransferPlugin : public QObject, public QvelStandInPlugin, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "File Transfer Plugin")
public:
    QString name() const override { return tr("File Transfer Plugin"); }
};
