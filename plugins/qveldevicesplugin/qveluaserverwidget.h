#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the UA server page until it is built.
class QvelUaServerWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelUaServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("UA server page"), applicationInterface, parent)
    {
    }
};
