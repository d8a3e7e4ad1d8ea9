#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelPerformancePlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Performance Plugin")
public:
    QvelPerformancePlugin() : QvelStandInDocuments(tr("Performance View")) {}
    QString name() const override { return tr("Performance Plugin"); }
};
