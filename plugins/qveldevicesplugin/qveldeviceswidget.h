#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the device page until it is built.
class QvelDevicesWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelDevicesWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("Device page"), applicationInterface, parent)
    {
    }
};
