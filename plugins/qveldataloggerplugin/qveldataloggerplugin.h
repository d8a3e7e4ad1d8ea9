#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelDataLoggerPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Data Logger Plugin")
public:
    QvelDataLoggerPlugin() : QvelStandInDocuments(tr("Data Logger View")) {}
    QString name() const override { return tr("Data Logger Plugin"); }
};
