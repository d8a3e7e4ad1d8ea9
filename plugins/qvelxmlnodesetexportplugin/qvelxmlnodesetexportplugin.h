/*
 * Declares the plugin object through which the host creates export views and reports server
 * events. initialize() has to run before createDocument(), because the stored application pointer
 * is handed to each new view. Status changes and removals are passed on, while the other event and
 * project settings hooks do nothing.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

class QvelXmlNodesetExportWidget;

// Offers the "XML Nodeset Export View" and passes server status changes and
// removals on to its views.
class QvelXmlNodesetExportPlugin : public QObject,
                                   public QvelPluginInterface,
                                   public QvelDocumentInterface,
                                   public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "XML Nodeset Export Plugin")
public:
    QvelXmlNodesetExportPlugin() {}

    void initialize(QvelApplicationInterface* app) override { m_app = app; }
    void cleanup() override {}
    QString name() const override { return tr("XML Nodeset Export Plugin"); }

    // createDocument() and documentDescription() compare with this same translated text, so a
    // change here must be made in both.
    QStringList documentTypes() const override { return QStringList(tr("XML Nodeset Export View")); }
    QWidget* createDocument(const QString& type) override;
    QString documentDescription(const QString& type) const override;

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

private:
    // Null until initialize(); a view built before that would list no servers.
    QvelApplicationInterface* m_app = nullptr;
    // An entry turns null when its view is destroyed.
    QList<QPointer<QvelXmlNodesetExportWidget>> m_documents;
};
