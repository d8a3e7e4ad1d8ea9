#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelXmlNodesetExportPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "XML Nodeset Export Plugin")
public:
    QvelXmlNodesetExportPlugin() : QvelStandInDocuments(tr("XML Nodeset Export View")) {}
    QString name() const override { return tr("XML Nodeset Export Plugin"); }
};
