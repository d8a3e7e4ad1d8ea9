#pragma once

#include <QDialog>
#include <QModelIndexList>

#include <quenvale/qvelbasewidget.h>

class QRadioButton;

// The monitoring mode for the selected rows of a data access view; it opens with
// the first row's mode.
class QvelMonitoringModeDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    QvelMonitoringModeDialog(const QModelIndexList& indexes, QWidget* parent = nullptr);

    // 0 Disabled, 1 Sampling, else 2 Reporting.
    int monitoringMode() const;

    QRadioButton* disabled;
    QRadioButton* sampling;
    QRadioButton* reporting;
};
