#pragma once

#include <QCheckBox>
#include <QDoubleSpinBox>

#include "qvellinkswidget.h"

// The defaults the link list gives new links, as the user sets them on the page.
inline void setDefaults(QvelLinksWidget& page, bool active, double samplingInterval, double deadband)
{
    page.ui().checkBox_addLinksActive->setChecked(active);
    page.ui().spinBox_defaultSamplingInterval->setValue(samplingInterval);
    page.ui().spinBox_defaultDeadband->setValue(deadband);
}
