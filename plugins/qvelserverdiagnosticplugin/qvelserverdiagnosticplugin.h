#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelServerDiagnosticPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Server Diagnostic Plugin")
public:
    QvelServerDiagnosticPlugin() : QvelStandInDocuments(tr("Server Diagnostics View")) {}
    QString name() const override { return tr("Server Diagnostic Plugin"); }
};
