/*
 * Edits subscription settings, with lifetime and keep-alive shown either as counts of publishing
 * intervals or as time spans. Both forms exist all the time as separate widgets, and the radio
 * buttons swap which pair sits in the grid. The visible pair drives the hidden one: the toggle
 * slots connect one direction and disconnect the other, with span() and count() converting through
 * the publishing interval. The result is read from the counts in both views. Two further slots,
 * connected in either view, hold the lifetime's minimum at three times a changed keep-alive.
 */
#include "qvelsubscriptiondialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <climits>

#include "qveldaplugin.h"
#include "qveldurationedit.h"

namespace {
// Shares one help text between a label and its field.
void help(QLabel* label, QWidget* field, const QString& text)
{
    label->setWhatsThis(text);
    field->setWhatsThis(text);
}
} // namespace

QvelSubscriptionDialog::QvelSubscriptionDialog(QvelApplicationInterface* app,
                                               const UaClientSdk::SubscriptionSettings& settings, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setWindowTitle(tr("Subscription Settings"));
    m_grid = new QGridLayout(this);
    publishingInterval = new QDoubleSpinBox(this);
    lifetimeCount = new QSpinBox(this);
    maxKeepAliveCount = new QSpinBox(this);
    lifetimeMs = new QvelDurationEdit(this);
    maxKeepAliveMs = new QvelDurationEdit(this);
    maxNotificationsPerPublish = new QSpinBox(this);
    priority = new QSpinBox(this);
    // Both buttons have the dialog as parent, so checking one unchecks the other and each switch
    // makes both emit toggled().
    showCounts = new QRadioButton(tr("Show count values"), this);
    showMs = new QRadioButton(tr("Show counts as ms"), this);

    auto* intervalLabel = new QLabel(tr("Publishing Interval:"), this);
    auto* lifetimeLabel = new QLabel(tr("Life Time Count:"), this);
    auto* keepAliveLabel = new QLabel(tr("Max Keep Alive Count:"), this);
    auto* notificationsLabel = new QLabel(tr("Max Notifications Per Publish:"), this);
    auto* priorityLabel = new QLabel(tr("Priority:"), this);
    help(intervalLabel, publishingInterval,
         tr("This interval defines the cylic rate that the <i>Subscription</i> is being requested to return "
            "<i>Notifications</i> to the <i>Client</i>.<br>The interval is expressed in milliseconds. It is the "
            "publishing timer of the <i>Subscription</i>.<br>The negotiated value is used as the default sampling "
            "interval of the <i>MonitoredItems</i> of this <i>Subscription</i>.<br>The value 0 is invalid."));
    help(lifetimeLabel, lifetimeCount,
         tr("Requested lifetime count.<br>The lifetime count shall be a minimum of three times the keep-alive "
            "count.<br>When the publishing timer has expired this number of times without a <i>Publish</i> request "
            "being available to send a <i>NotificationMessage</i>, the <i>Subscription</i> is deleted by the "
            "<i>Server</i>."));
    // The span field takes the place of the count field under the same label, so it carries the
    // same help.
    lifetimeMs->setWhatsThis(lifetimeCount->whatsThis());
    help(keepAliveLabel, maxKeepAliveCount,
         tr("Requested maximum keep-alive count.<br>When the publishing timer has expired this number of times "
            "without requiring any <i>NotificationMessage</i> to be sent, the <i>Subscription</i> sends a keep-alive "
            "message to the <i>Client</i>.<br>The value 0 is invalid."));
    maxKeepAliveMs->setWhatsThis(maxKeepAliveCount->whatsThis());
    help(notificationsLabel, maxNotificationsPerPublish,
         tr("The maximum number of notifications that the Client wishes to receive in a single <i>Publish</i> "
            "response.<br>A value of zero indicates that there is no limit."));
    help(priorityLabel, priority,
         tr("Indicates the relative priority of the <i>Subscription</i>.<br>When more than one <i>Subscription</i> "
            "needs to send <i>Notifications</i>, the <i>Server</i> should dequeue a <i>Publish</i> request to the "
            "<i>Subscription</i> with the highest priority number. For <i>Subscriptions</i> with equal priority the "
            "<i>Server</i> should dequeue <i>Publish</i> requests in a round-robin fashion.<br>Keep-alive messages "
            "take precedence.<br>A <i>Client</i> that does not require special priority settings should set this "
            "value to zero."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_grid->addWidget(intervalLabel, 0, 0);
    m_grid->addWidget(publishingInterval, 0, 1);
    m_grid->addWidget(lifetimeLabel, 1, 0);
    m_grid->addWidget(lifetimeCount, 1, 1);
    m_grid->addWidget(keepAliveLabel, 2, 0);
    m_grid->addWidget(maxKeepAliveCount, 2, 1);
    m_grid->addWidget(notificationsLabel, 3, 0);
    m_grid->addWidget(maxNotificationsPerPublish, 3, 1);
    m_grid->addWidget(priorityLabel, 4, 0);
    m_grid->addWidget(priority, 4, 1);
    m_grid->addWidget(showCounts, 5, 0);
    m_grid->addWidget(showMs, 5, 1);
    m_grid->addWidget(buttons, 6, 0, 1, 2);
    // These two are in no layout yet; left visible they would appear at the dialog's top left
    // corner, over other widgets.
    lifetimeMs->hide();
    maxKeepAliveMs->hide();
    // Checked before toggled() is connected, so no slot runs; the grid and the connections made
    // here already match the counts view.
    showCounts->setChecked(true);

    publishingInterval->setDecimals(0);
    publishingInterval->setRange(QvelDaPlugin::setting(app, "DaPlugin.PublishingInterval.Minimum").toDouble(),
                                 QvelDaPlugin::setting(app, "DaPlugin.PublishingInterval.Maximum").toDouble());
    publishingInterval->setSingleStep(100);
    publishingInterval->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Must be set before the spans below, because span() multiplies by the value of this spin box.
    publishingInterval->setValue(settings.publishingInterval);

    // The smallest lifetime is three times the smallest keep-alive count, which is 1.
    lifetimeCount->setRange(3, INT_MAX);
    lifetimeCount->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Unsigned values above INT_MAX are capped, as the cast could otherwise turn them negative.
    lifetimeCount->setValue(int(std::min<OpcUa_UInt32>(settings.lifetimeCount, INT_MAX)));
    lifetimeMs->setMinimum(3);
    lifetimeMs->setValue(span(lifetimeCount->value()));

    maxKeepAliveCount->setRange(1, INT_MAX);
    maxKeepAliveCount->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    maxKeepAliveCount->setValue(int(std::min<OpcUa_UInt32>(settings.maxKeepAliveCount, INT_MAX)));
    maxKeepAliveMs->setMinimum(1);
    maxKeepAliveMs->setValue(span(maxKeepAliveCount->value()));

    maxNotificationsPerPublish->setRange(0, INT_MAX);
    maxNotificationsPerPublish->setValue(int(std::min<OpcUa_UInt32>(settings.maxNotificationsPerPublish, INT_MAX)));
    // The range is that of a byte, so the cast to OpcUa_Byte in subscriptionSettings() loses
    // nothing.
    priority->setRange(0, 255);
    priority->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    priority->setValue(settings.priority);

    // Connected only now, so the initial values fire no slot.
    connect(maxKeepAliveCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltKeepAliveChanged);
    connect(maxKeepAliveMs, &QvelDurationEdit::valueChanged, this, &QvelSubscriptionDialog::sltKeepAliveMsChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(showCounts, &QRadioButton::toggled, this, &QvelSubscriptionDialog::sltShowCountsToggled);
    connect(showMs, &QRadioButton::toggled, this, &QvelSubscriptionDialog::sltShowMsToggled);
    connect(publishingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltPublishingIntervalChanged);
    // The starting direction, count to span, as sltShowCountsToggled() sets it up again later.
    connect(lifetimeCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltLifeTimeCountChanged);
    connect(maxKeepAliveCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltMaxKeepAliveCountChanged);

    setObjectName(QStringLiteral("QvelSubscriptionDialog"));
    restoreSettings();
}

// Reads the count fields even while the spans are shown; this works because an edited span is
// written through to its hidden count.
UaClientSdk::SubscriptionSettings QvelSubscriptionDialog::subscriptionSettings() const
{
    UaClientSdk::SubscriptionSettings settings;
    settings.publishingInterval = publishingInterval->value();
    settings.lifetimeCount = OpcUa_UInt32(lifetimeCount->value());
    settings.maxKeepAliveCount = OpcUa_UInt32(maxKeepAliveCount->value());
    settings.maxNotificationsPerPublish = OpcUa_UInt32(maxNotificationsPerPublish->value());
    settings.priority = OpcUa_Byte(priority->value());
    return settings;
}

// Products and quotients are truncated toward zero.
qint64 QvelSubscriptionDialog::span(int count) const
{
    return qint64(publishingInterval->value() * count);
}

// The inverse of span(), except that a part of an interval is lost: 2500 ms at an interval of 1000
// give 2, and span(2) is 2000.
int QvelSubscriptionDialog::count(qint64 milliseconds) const
{
    const double interval = publishingInterval->value();
    if (interval <= 0)
        return 0; // the spin box raises it to its minimum
    const double quotient = double(milliseconds) / interval;
    // Capped first, because converting a double beyond the range of int is undefined.
    return quotient >= INT_MAX ? INT_MAX : int(quotient);
}

// Raising the minimum pulls a smaller lifetime up with it: keep-alive from 10 to 20 turns a
// lifetime of 30 into 60. Lowering the keep-alive lowers just the minimum and leaves the lifetime.
void QvelSubscriptionDialog::sltKeepAliveChanged(int count)
{
    // The lifetime must be at least three times the keep-alive count.
    lifetimeCount->setMinimum(count > INT_MAX / 3 ? INT_MAX : 3 * count);
}

// The same rule for the spans: a keep-alive of 5000 ms gives the lifetime a minimum of 15000 ms.
// It runs in the counts view too, whenever the hidden span changes.
void QvelSubscriptionDialog::sltKeepAliveMsChanged(qint64 milliseconds)
{
    lifetimeMs->setMinimum(3 * milliseconds);
}

void QvelSubscriptionDialog::sltShowCountsToggled(bool checked)
{
    // The button being unchecked emits as well; the one being checked does the work.
    if (!checked)
        return;
    // Takes the widgets out of the layout without deleting them, which frees the cells for the
    // count fields.
    m_grid->removeWidget(lifetimeMs);
    m_grid->removeWidget(maxKeepAliveMs);
    m_grid->addWidget(lifetimeCount, 1, 1);
    m_grid->addWidget(maxKeepAliveCount, 2, 1);
    lifetimeCount->show();
    maxKeepAliveCount->show();
    lifetimeMs->hide();
    maxKeepAliveMs->hide();
    // UniqueConnection keeps a connection that already exists from being made twice, which would
    // run the slot twice per change.
    connect(lifetimeCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltLifeTimeCountChanged, Qt::UniqueConnection);
    connect(maxKeepAliveCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelSubscriptionDialog::sltMaxKeepAliveCountChanged, Qt::UniqueConnection);
    // With both directions connected, truncation would feed back into the field being edited: 7500
    // ms at an interval of 1000 gives the count 7, which would set the span to 7000 while the user
    // types.
    disconnect(lifetimeMs, &QvelDurationEdit::valueChanged, this, &QvelSubscriptionDialog::sltLifeTimeMsChanged);
    disconnect(maxKeepAliveMs, &QvelDurationEdit::valueChanged, this,
               &QvelSubscriptionDialog::sltMaxKeepAliveMsChanged);
}

// Mirror image of sltShowCountsToggled(): the spans take the grid cells and become the driving
// side.
void QvelSubscriptionDialog::sltShowMsToggled(bool checked)
{
    if (!checked)
        return;
    m_grid->removeWidget(lifetimeCount);
    m_grid->removeWidget(maxKeepAliveCount);
    m_grid->addWidget(lifetimeMs, 1, 1);
    m_grid->addWidget(maxKeepAliveMs, 2, 1);
    lifetimeMs->show();
    maxKeepAliveMs->show();
    lifetimeCount->hide();
    maxKeepAliveCount->hide();
    connect(lifetimeMs, &QvelDurationEdit::valueChanged, this, &QvelSubscriptionDialog::sltLifeTimeMsChanged,
            Qt::UniqueConnection);
    connect(maxKeepAliveMs, &QvelDurationEdit::valueChanged, this, &QvelSubscriptionDialog::sltMaxKeepAliveMsChanged,
            Qt::UniqueConnection);
    // From here on a count changed by a span must not write back to that span.
    disconnect(lifetimeCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &QvelSubscriptionDialog::sltLifeTimeCountChanged);
    disconnect(maxKeepAliveCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &QvelSubscriptionDialog::sltMaxKeepAliveCountChanged);
}

// Works out the spans from the counts. span() reads the new interval from the spin box, so the
// argument is not needed: a keep-alive count of 10 goes from 5000 to 10000 ms when the interval
// goes from 500 to 1000.
void QvelSubscriptionDialog::sltPublishingIntervalChanged(double)
{
    lifetimeMs->setValue(span(lifetimeCount->value()));
    maxKeepAliveMs->setValue(span(maxKeepAliveCount->value()));
}

void QvelSubscriptionDialog::sltLifeTimeCountChanged(int count)
{
    lifetimeMs->setValue(span(count));
}

// The spin box may correct the result: a count below its current minimum is raised to that
// minimum.
void QvelSubscriptionDialog::sltLifeTimeMsChanged(qint64 milliseconds)
{
    lifetimeCount->setValue(count(milliseconds));
}

void QvelSubscriptionDialog::sltMaxKeepAliveCountChanged(int count)
{
    maxKeepAliveMs->setValue(span(count));
}

// A span shorter than one interval gives 0, for example 400 ms at 1000, and the spin box raises it
// to its minimum of 1. The changed count then updates the lifetime count's minimum through
// sltKeepAliveChanged().
void QvelSubscriptionDialog::sltMaxKeepAliveMsChanged(qint64 milliseconds)
{
    maxKeepAliveCount->setValue(count(milliseconds));
}
