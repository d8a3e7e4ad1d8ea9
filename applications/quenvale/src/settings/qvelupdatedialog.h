#pragma once

#include "qvelbasewidget.h"

class QCheckBox;
class QSpinBox;

// The first-run question whether, and every how many days, the program looks for
// a newer version. It has no Cancel: however it closes, its two values count.
class QvelUpdateDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    explicit QvelUpdateDialog(QWidget* parent);

    bool checkForUpdates() const;
    // Days between two checks at start-up.
    int updateInterval() const;

private:
    QCheckBox* checkBox;
    QSpinBox* spinBox;
};
