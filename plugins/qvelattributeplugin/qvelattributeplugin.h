#pragma once

#include <QObject>

#include "qvelstandinplugin.h"

class QvelAttributePlugin : public QObject, public QvelStandInPlugin, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Attribute Plugin")
public:
    QString name() const override { return tr("Attribute Plugin"); }
};
