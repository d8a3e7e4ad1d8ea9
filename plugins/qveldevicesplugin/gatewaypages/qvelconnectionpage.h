#pragma once

#include <QStringList>

#include <functional>

#include <quenvale/qvelnodeideditor.h>
#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>

#include "qveldeviceswidgetsubscription.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace UaClientSdk { class UaSession; }

// The rows of name and status with Connect and Disconnect on the first page of both
// connection forms, addressed by object name.
struct QvelConnectionStatusUi
{
    void setupStatusRows(QWidget* page, QGridLayout* grid);
    void retranslateStatusRows(const char* context);

    QLabel* label;
    QLineEdit* lineEdit_name;
    QPushButton* pushButton_connect;
    QLabel* label_2;
    QLineEdit* lineEdit_serverStatus;
    QPushButton* pushButton_disconnect;
};

// Names a widget of a form and returns it.
template <class T>
T* qvelNamed(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// What the COM and the UA server connection pages share: the connection object of a
// gateway, its status monitored through the page's subscription, Connect and
// Disconnect, and the calls of the gateway's methods with their failures logged.
// Every reading starts afresh from the gateway. GUI thread, except the subscription
// callbacks, which hand their changes to the GUI thread.
class QvelConnectionPage : public QvelDevicesWidgetSubscription
{
    Q_OBJECT
public:
    QvelConnectionPage(QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelConnectionPage() override;

    void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                 ProjectServerId serverId) override;
    void refresh() override;
    void modelChanged(const UaNodeId&, quint32) override {}
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}
    void createMonitoredItems(QvelFlow& flow) override;
    void deleteMonitoredItems(QvelFlow& flow) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    UaNodeId pageNode() const { return m_pageNode; }
    ProjectServerId pageServerId() const { return serverId; }
    UaNodeId statusNode() const { return m_statusNode; }

public slots:
    void sltServerStatusChanged();
    void sltConnect();
    void sltDisconnect();

protected:
    using Then = std::function<void()>;
    // Reads the connection's nodes and values as steps of flow; fills statusNode and
    // the method nodes, then goes on with then. A newer pass than pass, another session
    // or the page's end stops it where it is.
    virtual void readConfiguration(QvelFlow& flow, quint64 pass, Then then) = 0;
    // After setNode, refresh, Apply and Cancel: Apply and Cancel off, edits forgotten.
    virtual void resetEdits() = 0;
    // The widgets the base drives.
    void setStatusWidgets(QLineEdit* status, QPushButton* connectButton, QPushButton* disconnectButton);

    UaClientSdk::UaSession* pageSession() const;
    UaClientSdk::ServiceSettings serviceSettings() const;
    OpcUa_UInt16 namespaceIndex(const QString& uri) const;
    // Calls method on the page node as a step of flow and logs what failed under
    // "Call <name>", then goes on with then; not when the session changed or the page went.
    void callMethod(QvelFlow& flow, const QString& name, const UaNodeId& method, const UaVariantArray& arguments,
                    Then then);
    // A reading of the configuration asked for by the user: the page's next flow.
    void reread(bool resetAfter);

    UaNodeId m_pageNode;
    QStringList m_namespaceUris;
    UaNodeId m_statusNode;
    UaNodeId m_connectMethod;
    UaNodeId m_disconnectMethod;

private:
    void applyStatus(OpcUa_UInt32 clientHandle, const QString& text);

    QvelCallGuard m_dataGuard;
    QLineEdit* m_statusEdit = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_disconnectButton = nullptr;
    OpcUa_UInt32 m_statusItemId = 0;
    // A handle of its own for each item, so a change queued for an earlier one is dropped.
    OpcUa_UInt32 m_nextHandle = 1;
    OpcUa_UInt32 m_statusHandle = 0;
};
