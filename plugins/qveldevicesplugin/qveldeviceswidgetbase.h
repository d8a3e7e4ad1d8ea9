#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include <quenvale/qvelplugininterface.h>

#include "qveldevicesplugin.h"

namespace UaClientSdk { class UaSession; }

// The page interface of the devices document: the document hands each page its node
// with setNode while the page is switched off, and switches it on and off with setActive.
class QvelDevicesWidgetBase : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelDevicesWidgetBase(QvelApplicationInterface* applicationInterface, QWidget* parent);

    // nodeKind: 0 folder, 1 topology element or device, 2 functional group, 3 configurable object.
    virtual void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                         ProjectServerId serverId) = 0;
    virtual void refresh() = 0;
    // The document passes false as second argument.
    virtual void setActive(bool active, bool second);
    // verb: the model change verb mask of the event.
    virtual void modelChanged(const UaNodeId& node, quint32 verb) = 0;

    // The server of the node last given, -1 before the first.
    ProjectServerId pageServerId() const { return serverId; }

protected:
    // Starts a new pass of the page (setNode, refresh, setActive): a call still running
    // for an older pass stops its caller when it returns.
    void beginPass() { ++m_pass; }
    quint64 currentPass() const { return m_pass; }
    // Runs a service call beside the window (QvelDevicesPlugin::runCall). False when an
    // event served meanwhile started a new pass or deleted the page: the caller then
    // stops at once and leaves the page to the newer pass.
    bool serve(const std::function<void()>& call);
    // serve, and false as well when the page's server no longer has that session.
    bool serve(UaClientSdk::UaSession* session, const std::function<void()>& call);

    QvelApplicationInterface* applicationInterface;
    ProjectServerId serverId = ProjectServerId(-1);

private:
    quint64 m_pass = 0;
    const QvelDevicesPlugin::CallLane m_lane = QvelDevicesPlugin::newCallLane();
};
