#pragma once

#include <QWidget>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>

#include <nodeset/uanodesetimport.h>
#include <uabase/uastatus.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QvelToolBox;

namespace UaBase {
class Nodeset;
class NodesetXmlExport;
}
namespace UaClientSdk {
class UaSession;
}

// Counts of one exported namespace, as the result table shows them.
struct QvelNodesetExportCounts
{
    int nodes = 0;
    int objects = 0;
    int variables = 0;
    int methods = 0;
    int objectTypes = 0;
    int variableTypes = 0;
    int referenceTypes = 0;
    int dataTypes = 0;
    int forwardReferences = 0;
    int inverseReferences = 0;
};

// The "XML Nodeset Export View": a server of the project, its namespaces, and the
// export of all or the checked ones into one file each. The import of the server's
// nodes runs beside the window; the files are written on the GUI thread.
class QvelXmlNodesetExportWidget : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelXmlNodesetExportWidget(QvelApplicationInterface* app, QWidget* parent);
    ~QvelXmlNodesetExportWidget() override;

    virtual void setCurrentServer(ProjectServerId serverId);
    virtual void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                     const NamespaceMap& namespaceMap);
    virtual void serverRemoved(ProjectServerId serverId);

    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    // "<folder>/<name up to the first dot>_<index>.<the rest>", the rest only when
    // the chosen name has one.
    static QString namespaceFileName(const QString& chosen, int namespaceIndex);
    static QvelNodesetExportCounts countNodes(const UaBase::Nodeset& nodeset, OpcUa_UInt16 namespaceIndex);

    ProjectServerId currentServerId() const { return m_currentServerId; }
    UaClientSdk::UaSession* currentSession() const { return m_currentSession; }
    QComboBox* serverBox() const { return m_serverBox; }
    QListWidget* namespaceList() const { return m_namespaces; }
    QRadioButton* exportAllButton() const { return m_exportAll; }
    QRadioButton* exportSelectedButton() const { return m_exportSelected; }
    QPushButton* exportButton() const { return m_export; }
    QTableWidget* resultTable() const { return m_result; }
    // An import of the server's nodes runs, whose files are written when it ends.
    bool importing() const { return m_flows.busy(); }

signals:
    void sigSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap namespaceMap);

public slots:
    void sltComboBoxChanged();
    void sltSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap namespaceMap);
    void sltExport();
    void sltCheckAll();
    void sltUncheckAll();
    void sltNamespaceSelectionChanged();

private:
    void clearView();
    void showExportResult(const UaStatus& result, OpcUa_UInt16 namespaceIndex, const UaBase::Nodeset& nodeset,
                          const QString& fileName, const UaBase::NodesetXmlExport& exporter);
    void log(int level, const QString& text);
    bool connected() const;
    // Imports the namespaces beside the window; done gets the nodes on the GUI thread.
    void startImport(bool all, const UaUInt16Array& indexes,
                     std::function<void(UaBase::Nodeset&, const UaStatus&)> done);
    // One file per namespace exported, or the file of the one checked.
    void writeFiles(UaBase::Nodeset& nodeset, const UaStatus& imported, bool all, const QList<OpcUa_UInt16>& checked,
                    const QString& fileName);

    // Nodes of the last import whose value could not be read.
    std::vector<UaBase::AbstractNodesetBrowseImport::ValueLeftOut> m_valuesLeftOut;

    QvelApplicationInterface* m_app;
    ProjectServerId m_currentServerId;
    UaClientSdk::UaSession* m_currentSession;
    QComboBox* m_serverBox;
    QvelToolBox* m_toolBox;
    QRadioButton* m_exportAll;
    QRadioButton* m_exportSelected;
    QPushButton* m_checkAll;
    QPushButton* m_uncheckAll;
    QListWidget* m_namespaces;
    QPushButton* m_export;
    QTableWidget* m_result;
    // Set when the view goes: an import still running stops at its next step.
    std::shared_ptr<std::atomic<bool>> m_closed = std::make_shared<std::atomic<bool>>(false);
    QvelFlows m_flows;
};
