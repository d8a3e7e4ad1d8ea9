#include "qveldeviceswidgetbase.h"

#include <QPointer>

QvelDevicesWidgetBase::QvelDevicesWidgetBase(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QWidget(parent), applicationInterface(applicationInterface)
{
}

void QvelDevicesWidgetBase::setActive(bool, bool) {}

bool QvelDevicesWidgetBase::serve(const std::function<void()>& call)
{
    const quint64 pass = m_pass;
    if (!QvelDevicesPlugin::runCall(this, m_lane, call))
        return false;
    return pass == m_pass;
}

bool QvelDevicesWidgetBase::serve(UaClientSdk::UaSession* session, const std::function<void()>& call)
{
    if (!serve(call))
        return false;
    return applicationInterface && applicationInterface->session(serverId) == session;
}
