#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the COM server page until it is built.
class QvelComServerWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelComServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("COM server page"), applicationInterface, parent)
    {
    }

    // 1 COM DA, 2 COM AE, 3 COM HDA, 4 XML DA.
    void setServerKind(int serverKind) { m_serverKind = serverKind; }
    int serverKind() const { return m_serverKind; }

private:
    int m_serverKind = 1;
};
