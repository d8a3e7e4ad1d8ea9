#pragma once

#include <QObject>

#include "qvelstandinplugin.h"

class QvelReferencePlugin : public QObject, public QvelStandInPlugin, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Reference Plugin")
public:
    QString name() const override { return tr("Reference Plugin"); }
};
