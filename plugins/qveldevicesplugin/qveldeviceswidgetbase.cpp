/*
 * Puts a page's server work through one ordered flow queue and looks the session up afresh at each
 * use.
 */
#include "qveldeviceswidgetbase.h"

QvelDevicesWidgetBase::QvelDevicesWidgetBase(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QWidget(parent), applicationInterface(applicationInterface)
{
}

void QvelDevicesWidgetBase::setActive(bool, bool) {}

void QvelDevicesWidgetBase::leaveServer()
{
    m_flows.cancel();
    // A reading begun under an earlier pass now fails passWanted.
    beginPass();
}

void QvelDevicesWidgetBase::afterCalls(std::function<void()> done)
{
    // Adds no step: its place in the queue alone delays done.
    run([done = std::move(done)](QvelFlow&) { done(); });
}

UaClientSdk::UaSession* QvelDevicesWidgetBase::pageSessionNow() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

bool QvelDevicesWidgetBase::sameSession(UaClientSdk::UaSession* session) const
{
    return session && applicationInterface && applicationInterface->session(serverId) == session;
}
