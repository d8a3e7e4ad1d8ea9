#pragma once

#include <QObject>

#include <quenvale/qvelstandinplugin.h>

class QvelImageViewerPlugin : public QObject, public QvelStandInPlugin, public QvelStandInDocuments, public QvelStandInEvents
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Image Viewer Plugin")
public:
    QvelImageViewerPlugin() : QvelStandInDocuments(tr("Image Viewer")) {}
    QString name() const override { return tr("Image Viewer Plugin"); }
};
