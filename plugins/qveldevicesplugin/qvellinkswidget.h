#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the link folder page until it is built; it already holds the
// defaults its link list gives new links.
class QvelLinksWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelLinksWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("Link folder page"), applicationInterface, parent)
    {
    }

    bool defaultActive() const { return m_defaultActive; }
    double defaultSamplingInterval() const { return m_defaultSamplingInterval; }
    double defaultDeadband() const { return m_defaultDeadband; }
    void setDefaults(bool active, double samplingInterval, double deadband)
    {
        m_defaultActive = active;
        m_defaultSamplingInterval = samplingInterval;
        m_defaultDeadband = deadband;
    }

private:
    bool m_defaultActive = true;
    double m_defaultSamplingInterval = 1000;
    double m_defaultDeadband = 0;
};
