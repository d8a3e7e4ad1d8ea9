#include "qveldeviceswidgetbase.h"

QvelDevicesWidgetBase::QvelDevicesWidgetBase(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QWidget(parent), applicationInterface(applicationInterface)
{
}

void QvelDevicesWidgetBase::setActive(bool, bool) {}
