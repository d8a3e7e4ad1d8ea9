#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the link folder page until it is built.
class QvelLinksWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelLinksWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("Link folder page"), applicationInterface, parent)
    {
    }
};
