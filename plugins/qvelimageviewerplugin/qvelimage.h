#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QPixmap>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include <clientsdk/uasessioncallback.h>
#include <quenvale/qvelsubscriptioncallback.h>
#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelsessionlives.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>

class QDoubleSpinBox;
class QImage;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QvelApplicationInterface;
namespace UaClientSdk {
class UaSession;
class UaSubscription;
class SubscriptionSettings;
} // namespace UaClientSdk

class QvelImageLink;

// One image variable of one server, subscribed and shown with its frame rate and
// size. Images arrive on SDK threads, are decoded on a worker of the document's own
// and shown on the GUI thread. Its service calls are steps of flows, one flow after
// another; none is waited for, not even by its end.
class QvelImage : public QWidget, public UaClientSdk::UaSubscriptionCallback, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(UaClientSdk::UaSubscriptionCallback QvelDocumentWidgetInterface)
public:
    struct Ui
    {
        QVBoxLayout* verticalLayout;
        QLabel* label_content;
        QHBoxLayout* horizontalLayout;
        QLabel* label_info;
        QGridLayout* gridLayout;
        QLabel* label_3;
        QDoubleSpinBox* doubleSpinBox_samplingInterval;
        QLabel* label_4;
        QDoubleSpinBox* doubleSpinBox_publishingInterval;
        QPushButton* pushButton_apply;
        QPushButton* pushButton_unsubscribe;
    };

    explicit QvelImage(const QString& text, QWidget* parent = nullptr);
    ~QvelImage() override;

    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;

    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void serverRemoved(ProjectServerId serverId);

    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // The node of a drop, as a drop of it would take it.
    void dropNode(ProjectServerId serverId, const UaNodeId& nodeId);

    // What a call gives the flow it is a step of, on the GUI thread.
    using Next = std::function<void(const UaStatus&)>;
    // Each makes its call in a flow of its own, in turn with the view's other flows;
    // done gets the call's status.
    void createSubscription(Next done = Next());
    void modifySubscription(Next done = Next());
    void deleteSubscription(Next done = Next());
    void createMonitoredItem(Next done = Next());
    void modifyMonitoredItem(Next done = Next());
    void deleteMonitoredItem(Next done = Next());

    // Bytes that pass are decoded; others are refused before any pixel is read. A picture
    // refused for its size gives that size in tooLarge.
    static bool decodeImage(const QByteArray& bytes, QImage* image, QSize* tooLarge = nullptr);

    const Ui& ui() const { return m_ui; }
    UaNodeId nodeId() const { return m_nodeId; }
    ProjectServerId serverId() const { return m_serverId; }
    bool subscribed() const { return m_subscription.object != nullptr; }
    // A flow of the view runs or waits for its turn.
    bool busy() const { return m_flows.busy(); }
    OpcUa_UInt32 subscriptionHandle() const { return m_currentHandle; }

signals:
    void newImage();

public slots:
    void newImageSlot();
    void settingsChanged();
    void applyChanges();
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void log(int level, const QString& text, int serverId);
    void log(int level, const QString& text) { log(level, text, int(m_serverId)); }
    QString statusText(const UaStatus& status) const;
    int callTimeout() const;
    void subscriptionParameters(UaClientSdk::SubscriptionSettings& settings) const;
    void resetFrameStatistics();
    void resetIntervals();
    void recreateSubscription();
    // The calls as steps of flow; next gets the status.
    void createSubscription(QvelFlow flow, Next next);
    void modifySubscription(QvelFlow flow, Next next);
    void deleteSubscription(QvelFlow flow, Next next);
    void createMonitoredItem(QvelFlow flow, Next next);
    void modifyMonitoredItem(QvelFlow flow, Next next);
    void deleteMonitoredItem(QvelFlow flow, Next next);
    void clearNow(QvelFlow flow, std::function<void()> next);
    void subscribeNode(QvelFlow flow, ProjectServerId serverId, const UaNodeId& nodeId);
    // Reads what the type look-ups of nodeIds lack, then next looks them up.
    void lookUpTypes(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds,
                     std::function<void()> next);
    // A flow of call alone, in turn with the others.
    void inTurn(std::function<void(QvelFlow, Next)> call, Next done);
    // A step whose work the view's end lets finish before it deletes what the work uses.
    void step(QvelFlow& flow, std::function<void()> work, std::function<void()> done);
    // A step whose work calls through the view's subscription, within a use of the life
    // it was made in; done gets goesOn, false when the work was not run (that life ended:
    // the session deleted the subscription) or the view's subscription changed meanwhile.
    void callThrough(QvelFlow& flow, std::function<void(UaClientSdk::UaSubscription*)> work,
                     std::function<void(bool goesOn)> done);
    // The session of the view's server as the application has it now. A subscription
    // made on another session went with that session: it is forgotten, not deleted.
    UaClientSdk::UaSession* liveSession();
    void showFrame(bool decoded, const QImage& image, const QSize& tooLarge, int bytes, double average);
    // The last picture, fitted into label_content's room when it is larger.
    void fitPicture();

    Ui m_ui;
    QvelApplicationInterface* m_pAppInterface;
    UaClientSdk::UaSession* m_pSession = nullptr;
    // The session owns the object, which its disconnect deletes: kept with the session's
    // life it came from, and called through only within a use of that life.
    QvelGuiQueue::Kept<UaClientSdk::UaSubscription> m_subscription;
    UaNodeId m_nodeId;
    OpcUa_UInt32 m_monitoredItemId = 0;
    ProjectServerId m_serverId = 0xFFFFFFFF;
    // Callbacks of any other handle come from a subscription already deleted.
    std::atomic<OpcUa_UInt32> m_currentHandle{0};
    OpcUa_UInt32 m_lastHandle = 0;
    QvelCallGuard m_guard;
    // The subscriptions' callback and the calls still running, which outlive the view.
    std::shared_ptr<QvelImageLink> m_link;
    // The user's and the server's flows one after another.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
    // Decodes of other drops or of a cleared view show nothing. GUI thread.
    unsigned m_generation = 0;
    // The last frame shown was refused, in drop m_refusedGeneration. GUI thread.
    bool m_refusing = false;
    unsigned m_refusedGeneration = 0;
    QPixmap m_picture; // GUI thread


    QMutex m_mutex;
    bool m_bNewImage = false;
    QByteArray m_imageData;
    QDateTime m_lastFrameTime;
    double m_avgFrameInterval = 0.0;
    int m_frameCount = 0;

    // Last: destroyed first, waiting for a running decode while the rest still stands.
    QvelJobPool m_decoder;
};
