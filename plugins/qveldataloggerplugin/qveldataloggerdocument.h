#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/qvelcallqueue.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "qveldataloggerwriter.h"

namespace UaClientSdk { class UaSession; }

class QAction;
class QCheckBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QvelApplicationInterface;
class QvelDataLoggerPlugin;
class QvelToolBox;
namespace UaClientSdk { class UaSubscription; }

// The form "DataLoggerDocument", addressed by object name.
struct QvelDataLoggerDocumentUi
{
    void setupUi(QWidget* form);

    QVBoxLayout* verticalLayout_5;
    QvelToolBox* qveltoolbox;
    QWidget* page_loggedVariables;
    QHBoxLayout* horizontalLayout_4;
    QTreeWidget* treeWidget_variables;
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBox_subscriptionSettings;
    QFormLayout* formLayout;
    QLabel* label_publishInterval;
    QSpinBox* spinBox_publishInterval;
    QLabel* label_keepAliveCount;
    QSpinBox* spinBox_keepAliveCount;
    QLabel* label_lifetimeCount;
    QSpinBox* spinBox_lifetimeCount;
    QGroupBox* groupBox_monitoredItemsSettings;
    QFormLayout* formLayout_2;
    QLabel* label_samplingInterval;
    QSpinBox* spinBox_samplingInterval;
    QLabel* label_queueSize;
    QSpinBox* spinBox_queueSize;
    QLabel* label_discardOldest;
    QCheckBox* checkBox_discardOldest;
    QWidget* page_outputSettings;
    QVBoxLayout* verticalLayout_2;
    QGridLayout* gridLayout_outputSettings;
    QLabel* label_3;
    QLineEdit* lineEdit_outputDir;
    QToolButton* toolButton_outputDir;
    QLabel* label_5;
    QSpinBox* spinBox_maxLines;
    QLabel* label_6;
    QSpinBox* spinBox_maxFiles;
    QWidget* Seite_2;
    QVBoxLayout* verticalLayout_4;
    QHBoxLayout* horizontalLayout_3;
    QGridLayout* gridLayout_3;
    QLabel* label_8;
    QLabel* label_9;
    QSpinBox* spinBox_dataChanges;
    QSpinBox* spinBox_keepAlives;
    QVBoxLayout* verticalLayout_3;
    QHBoxLayout* horizontalLayout_2;
    QLabel* label_status;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_start;
    QPushButton* pushButton_stop;
};

// Numeric variables of one server, subscribed and written into rotating CSV files
// of one output directory. Callbacks write on SDK threads through the writer; what
// the widgets show comes to the GUI thread through the program's call queue.
class QvelDataLoggerDocument : public QWidget, public QvelDocumentWidgetInterface, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    QvelDataLoggerDocument(QvelApplicationInterface* app, QvelDataLoggerPlugin* plugin, QWidget* parent = nullptr);
    ~QvelDataLoggerDocument() override;

    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;

    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void serverRemoved(ProjectServerId serverId);

    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void keepAlive(OpcUa_UInt32 clientSubscriptionHandle) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // What a drop of these nodes of a server does once decoded.
    void dropNodes(ProjectServerId serverId, const QList<UaNodeId>& nodeIds);
    bool createLoggerSubscription();
    bool deleteLoggerSubscription();
    bool rotateFiles();
    bool writeTagConfig();
    // The new log file of a run takes its name, after the earlier ones rotated.
    bool commitLogFile();

    const QvelDataLoggerDocumentUi& ui() const { return m_ui; }
    QAction* addNodeAction() const { return m_pAddNodeAction; }
    int serverId() const { return m_serverId; }
    bool isRunning() const { return m_running; }
    bool hasSubscription() const { return m_pSubscription != nullptr; }
    // The client handle of the current subscription, 0 without one.
    OpcUa_UInt32 subscriptionHandle() const;
    bool errorStatus() const { return m_bError; }
    QString separator() const { return m_separator; }
    // The rotation's file operations; ops stays the caller's. Null restores the real ones.
    void setFileOps(QvelDataLoggerFileOps* ops);

signals:
    void sigSetErrorStatus(bool error);
    void sigNewDataChange();

public slots:
    void startLogging();
    void stopLogging();
    void chooseOutputDir();
    void setModified();
    QString getFilename();
    bool checkDirectory();
    void setErrorStatus(bool error);
    void calculateSubscriptionCounts();
    void incrementDataChanges();
    void addNode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The session of the document's server as the application has it now.
    UaClientSdk::UaSession* currentSession() const;
    // Runs a service call on session beside the window, which serves its events
    // meanwhile. False when the document went, or its server's session went or
    // changed: the caller then stops, touching nothing of the document if it went.
    bool serve(UaClientSdk::UaSession* session, const std::function<void()>& work);
    // Start, Stop and the reactions to the server run one at a time: one asked for
    // while another's call runs (from an event served meanwhile) waits for its end.
    void runInTurn(std::function<void()> flow);
    void startNow();
    void stopNow();
    void log(int level, const QString& message, int serverId);
    void log(int level, const QString& message) { log(level, message, m_serverId); }
    QString statusText(OpcUa_StatusCode status) const;
    void logFailure(const QvelDataLoggerFailure& failure);
    bool isNumeric(ProjectServerId serverId, const UaNodeId& nodeId);
    bool hasConnectedSession(ProjectServerId serverId);
    bool canSubscribe();
    void addRow(const UaNodeId& nodeId);
    void setNodeOfRow(int row, const UaNodeId& nodeId);
    void resetCounters();
    void showRunning(bool running);
    int callTimeout();
    QvelDataLoggerWriter::Settings writerSettings();
    void takeOutcome(const QvelDataLoggerWriter::Outcome& outcome);
    void recreateSubscription(unsigned run, OpcUa_StatusCode status);
    void recreateNow(unsigned run, OpcUa_StatusCode status);
    void serverStatusNow(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void serverRemovedNow(ProjectServerId serverId);
    // Rows follow a changed namespace table; rows of a lost namespace go. True when
    // any row changed.
    bool remapRows(const NamespaceMap& namespaceMap);

    QvelDataLoggerDocumentUi m_ui;
    QvelApplicationInterface* m_pAppInterface;
    QvelDataLoggerPlugin* m_pPlugin;
    int m_serverId = -1;
    UaClientSdk::UaSubscription* m_pSubscription = nullptr;
    bool m_busy = false;
    std::deque<std::function<void()>> m_waiting;
    // Calls running beside the window, and the subscription one of them is making:
    // the destructor waits for them and deletes it, since it reports to this document.
    std::shared_ptr<std::atomic<int>> m_calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<UaClientSdk::UaSubscription*> m_making;
    QvelDataLoggerWriter m_writer;
    bool m_bError = false;
    QString m_separator;
    QAction* m_pAddNodeAction = nullptr;
    // GUI thread: the run that the widgets show, and whether it goes on.
    unsigned m_run = 0;
    bool m_running = false;
    OpcUa_UInt32 m_lastHandle = 0;
    QvelCallGuard m_guard;
};
