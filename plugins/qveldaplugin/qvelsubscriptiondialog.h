#pragma once

#include <QDialog>

#include <clientsdk/uasubscription.h>

#include <quenvale/qvelbasewidget.h>

class QDoubleSpinBox;
class QGridLayout;
class QRadioButton;
class QvelApplicationInterface;
class QSpinBox;
class QvelDurationEdit;

// The subscription parameters of a data access view. The counts can be edited as
// counts or as spans (count x publishing interval); the visible fields drive the
// hidden ones, and the result is always read from the counts.
class QvelSubscriptionDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    // app gives the configured range; it may be null.
    QvelSubscriptionDialog(QvelApplicationInterface* app, const UaClientSdk::SubscriptionSettings& settings,
                           QWidget* parent = nullptr);

    UaClientSdk::SubscriptionSettings subscriptionSettings() const;

    QDoubleSpinBox* publishingInterval;
    QSpinBox* lifetimeCount;
    QSpinBox* maxKeepAliveCount;
    QvelDurationEdit* lifetimeMs;
    QvelDurationEdit* maxKeepAliveMs;
    QSpinBox* maxNotificationsPerPublish;
    QSpinBox* priority;
    QRadioButton* showCounts;
    QRadioButton* showMs;

private slots:
    void sltKeepAliveChanged(int count);
    void sltKeepAliveMsChanged(qint64 milliseconds);
    void sltShowCountsToggled(bool checked);
    void sltShowMsToggled(bool checked);
    void sltPublishingIntervalChanged(double interval);
    void sltLifeTimeCountChanged(int count);
    void sltLifeTimeMsChanged(qint64 milliseconds);
    void sltMaxKeepAliveCountChanged(int count);
    void sltMaxKeepAliveMsChanged(qint64 milliseconds);

private:
    qint64 span(int count) const;
    int count(qint64 milliseconds) const;

    QGridLayout* m_grid;
};
