#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>

#include "qveldevicesplugin.h"

namespace UaClientSdk { class UaSession; }

// The page interface of the devices document: the document hands each page its node
// with setNode while the page is switched off, and switches it on and off with setActive.
// What a page asks of its server runs as flows, one after another in the order they
// were asked for: each call returns at once, and the page fills in as the answers come.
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
    // The page's server disconnects or goes: what the page has not yet begun to ask is
    // dropped, and what it asks now ends where it is.
    virtual void leaveServer();

    // The server of the node last given, -1 before the first.
    ProjectServerId pageServerId() const { return serverId; }
    // The page has calls under way or waiting.
    bool busy() const { return m_flows.busy(); }
    // done runs once every call asked of the page before has ended (at once when none
    // is), unless the page goes first.
    void afterCalls(std::function<void()> done);

protected:
    // A new reading of the page (setNode, refresh) is asked for: a reading asked before
    // stops at its next answer.
    quint64 beginPass() { return ++m_pass; }
    quint64 currentPass() const { return m_pass; }
    bool passWanted(quint64 pass) const { return pass == m_pass; }
    // Starts an operation of the page once those asked before have ended.
    void run(std::function<void(QvelFlow&)> begin) { m_flows.start(std::move(begin)); }
    UaClientSdk::UaSession* pageSessionNow() const;
    // In a done: the page's server still has the session the step used.
    bool sameSession(UaClientSdk::UaSession* session) const;

    QvelApplicationInterface* applicationInterface;
    ProjectServerId serverId = ProjectServerId(-1);
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};

private:
    quint64 m_pass = 0;
};
