/*
 * Three small bases cover the plug-in, document and event interfaces, so a plug-in can derive from
 * them and override only what it already supports. The application pointer is usable only between
 * initialize and cleanup.
 */
#pragma once

#include <quenvale/qvelapplicationinterface.h>

// The parts a plug-in stands in with until its own views land: it keeps the
// application interface, offers one placeholder document type and lets events pass.

class QvelStandInPlugin : public QvelPluginInterface
{
public:
    void initialize(QvelApplicationInterface* app) override { m_app = app; }
    // Only forgets the pointer; the application object is not deleted here.
    void cleanup() override { m_app = nullptr; }

protected:
    QvelApplicationInterface* m_app = nullptr;
};

class QvelStandInDocuments : public QvelDocumentInterface
{
public:
    explicit QvelStandInDocuments(const QString& type) : m_type(type) {}
    QStringList documentTypes() const override { return QStringList(m_type); }
    QWidget* createDocument(const QString& type) override;
    // The type name doubles as its description; another type gets a null string.
    QString documentDescription(const QString& type) const override { return type == m_type ? m_type : QString(); }

private:
    QString m_type;
};

// Every handler has an empty body, so a subclass overrides just the events it needs.
class QvelStandInEvents : public QvelAppEventInterface
{
public:
    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId, QvelConnectionStatus, const NamespaceMap&) override {}
    void serverRemoved(ProjectServerId) override {}
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}
};
