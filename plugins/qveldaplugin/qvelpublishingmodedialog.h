#pragma once

#include <QDialog>

#include <quenvale/qvelbasewidget.h>

class QCheckBox;

// Publishing enabled of a data access view's subscriptions.
class QvelPublishingModeDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    QvelPublishingModeDialog(bool publishingEnabled, QWidget* parent = nullptr);

    bool publishingEnabled() const;

    QCheckBox* enabled;
};
