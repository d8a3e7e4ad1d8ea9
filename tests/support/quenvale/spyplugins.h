// Plug-ins for tests of the main window: one records every application event with
// what the window showed at that moment, one offers document types whose widgets
// store a key (or, for the plain type, have no document widget interface).
#pragma once

#include <QLabel>
#include <QSettings>
#include <QStringList>
#include <quenvale/qvelplugininterface.h>

#include "qvelprojectmodel.h"
#include "qvelquenvale.h"

namespace qvtest {

class EventSpyPlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
public:
    explicit EventSpyPlugin(QStringList* journal) : m_journal(journal) {}
    void initialize(QvelApplicationInterface* app) override { m_app = app; }
    void cleanup() override { m_app = nullptr; }
    QString name() const override { return QStringLiteral("Event Spy"); }
    void currentServerChanged(ProjectServerId id) override { *m_journal << QStringLiteral("current %1").arg(id); }
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    // With whether the server's address-space page exists by now.
    void serverStatusChanged(ProjectServerId id, QvelConnectionStatus status, const NamespaceMap&) override
    {
        const QvelProjectNodeServer* server = window()->projectModel()->serverNode(id);
        *m_journal << QStringLiteral("status %1 %2 view=%3")
                          .arg(id)
                          .arg(int(status))
                          .arg(server && server->widget ? 1 : 0);
    }
    // With whether the node is still in the project.
    void serverRemoved(ProjectServerId id) override
    {
        *m_journal << QStringLiteral("removed %1 node=%2").arg(id).arg(window()->projectModel()->serverNode(id) ? 1 : 0);
    }
    void saveProjectSettings(QSettings* settings) override { settings->setValue(QStringLiteral("seen"), true); }
    void loadProjectSettings(QSettings*, const ServerIdMap& serverIdMap) override { loadedMap = serverIdMap; }
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    ServerIdMap loadedMap;

private:
    QvelQuenvale* window() const { return static_cast<QvelQuenvale*>(m_app->mainWindow()); }
    QStringList* m_journal;
    QvelApplicationInterface* m_app = nullptr;
};

// The kept type's widget stores the text it shows under "key".
class KeeperDocument : public QLabel, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    void saveSettings(QSettings* settings) override { settings->setValue(QStringLiteral("key"), text()); }
    void restoreSettings(QSettings* settings, const ServerIdMap&) override
    {
        setText(settings->value(QStringLiteral("key")).toString());
    }
};

class DocumentSpyPlugin : public QObject, public QvelPluginInterface, public QvelDocumentInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface)
public:
    explicit DocumentSpyPlugin(const QString& name = QStringLiteral("Document Spy"),
                               const QStringList& types = {QStringLiteral("Spy Keeper"), QStringLiteral("Spy Plain")})
        : m_name(name), m_types(types)
    {
    }
    void initialize(QvelApplicationInterface*) override {}
    void cleanup() override {}
    QString name() const override { return m_name; }
    QStringList documentTypes() const override { return m_types; }
    // The first type keeps a key, the others have no document widget interface.
    QWidget* createDocument(const QString& type) override
    {
        if (type == m_types.value(0))
            return new KeeperDocument;
        return m_types.contains(type) ? new QLabel(type) : nullptr;
    }
    QString documentDescription(const QString& type) const override { return QStringLiteral("about ") + type; }

private:
    QString m_name;
    QStringList m_types;
};

} // namespace qvtest
