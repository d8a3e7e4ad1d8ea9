#pragma once

#include <QList>
#include <QMap>

#include <functional>
#include <memory>

#include <quenvale/qveldiscoverycbinterface.h>
#include <quenvale/qvelnodeideditor.h>
#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

#include "qveldeviceswidgetsubscription.h"

class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QvelToolBox;
namespace UaClientSdk { class UaSession; }

// The form of the server list pages, addressed by object name.
struct QvelServerListPageUi
{
    void setupUi(QWidget* form, const QString& objectName);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* page;
    QHBoxLayout* horizontalLayout_3;
    QVBoxLayout* verticalLayout_3;
    QTreeWidget* treeWidget_configuredServers;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_addServer;
    QPushButton* pushButton_editServer;
    QPushButton* pushButton_removeServer;
};

// What the COM and the UA server list pages share: the list of one folder of a
// gateway's configuration (one row per server object of the page's type with its
// name, its monitored status and its URL), removing by name, editing through the
// document, and the settings group of the add dialog's discovery tree. The list is
// read afresh on every setNode, refresh, add and remove. GUI thread, except the
// subscription callbacks, which hand their changes to the GUI thread.
class QvelServerListPage : public QvelDevicesWidgetSubscription, public QvelDiscoveryCBInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback QvelDiscoveryCBInterface)
public:
    // The server object type of the rows and the settings group of the page.
    QvelServerListPage(const QString& objectName, OpcUa_UInt32 serverType, const QString& settingsGroup,
                       QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelServerListPage() override;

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

    QSettings* createSettings() override;
    void deleteSettings(QSettings* settings) override;
    QVariant settingValue(QSettings* settings, const QString& key) override;
    void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) override;
    void logMessage(const QString& message) override;

    const QvelServerListPageUi& ui() const { return m_ui; }
    UaNodeId pageNode() const { return m_pageNode; }
    ProjectServerId pageServerId() const { return serverId; }
    UaNodeId addMethod() const { return m_addMethod; }
    UaNodeId removeMethod() const { return m_removeMethod; }
    QList<UaNodeId> statusVariables() const { return m_statusVariables; }
    QList<OpcUa_UInt32> monitoredItemIds() const { return m_monitoredItemIds; }
    // The client handles of the current monitored items, in row order.
    QList<OpcUa_UInt32> clientHandles() const { return m_handleRows.keys(); }

signals:
    // Asks the document to select child, found below parent, in the tree.
    void sigEditNodeId(unsigned int serverId, const UaNodeId& parentNodeId, const UaNodeId& childNodeId);

public slots:
    void sltCurrentServerChanged(QTreeWidgetItem* current);
    virtual void sltOpenAddServerDialog() = 0;
    void sltEditServer();
    void sltRemoveServer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The browse names of the add method and, on the UA page, the path to its arguments.
    virtual const char* addMethodName() const = 0;
    virtual bool readsInputArguments() const { return false; }
    // The UA page learns here how many arguments AddServerEx takes.
    virtual void inputArgumentsRead(const UaVariant&) {}
    virtual void clearList() {}
    // The message boxes of a failed RemoveServer; only the UA page shows them.
    virtual bool showsRemoveFailures() const { return false; }

    UaClientSdk::UaSession* pageSession() const;
    int intSetting(const char* key) const;
    OpcUa_UInt16 namespaceIndex(const QString& uri) const;
    // Calls the add method and reports what failed, then reads the list again.
    void callAdd(const UaVariantArray& arguments);
    // setActive off, the list read, setActive on: the items follow the rows.
    void refreshMonitored();

private:
    using Then = std::function<void()>;
    // The list read as steps of flow, then then; a newer pass, another session or the
    // page's end stops the reading where it is.
    void readServerList(QvelFlow& flow, quint64 pass, Then then);
    void readList(quint64 pass);
    void browseServers(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                       UaClientSdk::ServiceSettings settings, Then then);
    void browseNextServers(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                           UaClientSdk::ServiceSettings settings, std::shared_ptr<UaByteString> continuationPoint,
                           int left, Then then);
    void addServerItem(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session, const UaNodeId& serverNode,
                       Then then);
    void addRows(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                 std::shared_ptr<UaReferenceDescriptions> references, OpcUa_UInt32 from, Then then);
    bool stillReading(quint64 pass, UaClientSdk::UaSession* session) const;
    // After a method call: the failures shown in boxes (title, text), then the list read
    // again in the page's next flows.
    void showThenRefresh(const QList<QPair<QString, QString>>& boxes);
    void applyDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value);

    QvelServerListPageUi m_ui;
    QvelCallGuard m_dataGuard;
    OpcUa_UInt32 m_serverType;
    QString m_settingsGroup;
    UaNodeId m_pageNode;
    QStringList m_namespaceUris;
    UaNodeId m_addMethod;
    UaNodeId m_removeMethod;
    QList<UaNodeId> m_statusVariables;
    QList<OpcUa_UInt32> m_monitoredItemIds;
    // Handles only grow, so a notification of an earlier reading finds no row.
    OpcUa_UInt32 m_nextHandle = 1;
    QMap<OpcUa_UInt32, int> m_handleRows;
};
