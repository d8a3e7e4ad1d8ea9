#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelHistoryPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "History Plugin")
public:
    QvelHistoryPlugin() : QvelStandInDocuments(tr("History Trend View")) {}
    QString name() const override { return tr("History Plugin"); }
};
