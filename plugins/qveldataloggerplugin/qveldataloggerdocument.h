#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/jobs/qvelsessionlives.h>
#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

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

    // What a drop of these nodes of a server does once decoded. Returns at once: the
    // rows come once the types have been read, drops one after the other.
    void dropNodes(ProjectServerId serverId, const QList<UaNodeId>& nodeIds);
    // In turn with Start and Stop, beside the window; then gets whether the server
    // deleted the subscription.
    void deleteLoggerSubscription(std::function<void(bool)> then = {});
    bool rotateFiles();
    bool writeTagConfig();
    // The new log file of a run takes its name, after the earlier ones rotated.
    bool commitLogFile();
    // Start, Stop, a drop or the answer to a server's event still goes on.
    bool isBusy() const { return m_flows.busy() || m_dropFlows.busy(); }

    const QvelDataLoggerDocumentUi& ui() const { return m_ui; }
    QAction* addNodeAction() const { return m_pAddNodeAction; }
    int serverId() const { return m_serverId; }
    bool isRunning() const { return m_running; }
    bool hasSubscription() const { return m_subscription.object != nullptr; }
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
    struct Relay;
    struct Making;
    // The session of the document's server as the application has it now.
    UaClientSdk::UaSession* currentSession() const;
    // Start, Stop and the reactions to the server and to the values run one at a time
    // (m_flows): one asked for while another's call is out waits for its end.
    void startNow(QvelFlow flow);
    // then runs once the run has stopped.
    void stopNow(QvelFlow flow, std::function<void()> then);
    // The subscription and its monitored items, beside the window; then gets whether
    // both stand.
    void createSubscription(QvelFlow flow, std::function<void(bool)> then);
    void createItems(QvelFlow flow, UaClientSdk::UaSession* session, std::function<void(bool)> then);
    void deleteSubscription(QvelFlow flow, std::function<void(bool)> then);
    // The type records of nodeIds and of their data types are fetched where they lack
    // anything; then the look-ups answer from them.
    void fetchTypes(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds, std::function<void()> then);
    void dropNow(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds);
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
    void takeOutcome(QvelFlow flow, const QvelDataLoggerWriter::Outcome& outcome);
    void recreateSubscription(unsigned run, OpcUa_StatusCode status);
    void recreateNow(QvelFlow flow, unsigned run, OpcUa_StatusCode status);
    void serverStatusNow(QvelFlow flow, ProjectServerId serverId, QvelConnectionStatus status,
                         const NamespaceMap& namespaceMap);
    void serverRemovedNow(QvelFlow flow, ProjectServerId serverId);
    // Rows follow a changed namespace table; rows of a lost namespace go. True when
    // any row changed.
    bool remapRows(const NamespaceMap& namespaceMap);

    QvelDataLoggerDocumentUi m_ui;
    QvelApplicationInterface* m_pAppInterface;
    QvelDataLoggerPlugin* m_pPlugin;
    int m_serverId = -1;
    // The session owns the object, which its disconnect deletes: kept with the session's
    // life it came from, and called through only within a use of that life.
    QvelGuiQueue::Kept<UaClientSdk::UaSubscription> m_subscription;
    // The SDK's callbacks reach this document through the relay, which outlives it
    // until its subscriptions are gone; the subscription a call is making meanwhile.
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<Making> m_making;
    QvelDataLoggerWriter m_writer;
    bool m_bError = false;
    QString m_separator;
    QAction* m_pAddNodeAction = nullptr;
    // GUI thread: the run that the widgets show, and whether it goes on.
    unsigned m_run = 0;
    bool m_running = false;
    OpcUa_UInt32 m_lastHandle = 0;
    QvelCallGuard m_guard;
    // Last: their flows go before anything their dones touch.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
    QvelFlows m_dropFlows{QvelFlows::Order::OneAtATime};
};
