/*
 * Edits sampling, queue and data change filter settings for one or more selected rows. The
 * constructor fills the widgets from the configured defaults, overwrites them with the first row's
 * values if there is a row, and then keeps a snapshot of what the widgets show. The results can be
 * read in two ways: monitoringParameters() builds a complete new set, while applyChanges()
 * compares the widgets with the snapshot and touches only what differs in an existing set. Both
 * write the filter through setFilter().
 */
#include "qvelitemdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include <limits>

#include "qveldamodel.h"
#include "qveldaplugin.h"

namespace {
// Puts the same help on the label and its field, so What's This answers on either of them.
QLabel* helpedLabel(const QString& text, QWidget* field, const QString& help, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWhatsThis(help);
    field->setWhatsThis(help);
    return label;
}
} // namespace

QvelItemDialog::QvelItemDialog(QvelApplicationInterface* app, const QModelIndexList& indexes, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setWindowTitle(tr("Monitored Item Settings"));
    auto* grid = new QGridLayout(this);
    samplingInterval = new QDoubleSpinBox(this);
    queueSize = new QSpinBox(this);
    discardOldest = new QCheckBox(this);
    filter = new QGroupBox(tr("Data Change Filter"), this);
    // The three filter fields are children of the checkable group box, so Qt disables them while
    // the group is unchecked.
    trigger = new QComboBox(filter);
    deadbandType = new QComboBox(filter);
    deadbandValue = new QDoubleSpinBox(filter);

    grid->addWidget(helpedLabel(tr("Sampling Interval:"), samplingInterval,
                                tr("The interval that defines the fastest rate at which the MonitoredItem(s) should "
                                   "be accessed and evaluated.<br>This interval is defined in milliseconds.<br>The "
                                   "value 0 indicates that the Server should use the fastest practical rate.<br>The "
                                   "value -1 indicates that the default sampling interval defined by the publishing "
                                   "interval of the Subscription is requested.<br>The Server maps the requested "
                                   "interval to a sampling rate it supports."),
                                this),
                    0, 0);
    grid->addWidget(samplingInterval, 0, 1);
    grid->addWidget(helpedLabel(tr("Queue Size:"), queueSize, tr("The requested size of the MonitoredItem queue."), this),
                    1, 0);
    grid->addWidget(queueSize, 1, 1);
    grid->addWidget(helpedLabel(tr("Discard Oldest:"), discardOldest,
                                tr("A boolean parameter that specifies the discard policy when the queue is full and "
                                   "a new Notification is to be enqueued.<br><b>TRUE</b> the oldest (first) "
                                   "Notification in the queue is discarded. The new Notification is added to the end "
                                   "of the queue.<br><b>FALSE</b> the new Notification is discarded. The queue is "
                                   "unchanged."),
                                this),
                    2, 0);
    grid->addWidget(discardOldest, 2, 1);
    grid->addWidget(filter, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    grid->addWidget(buttons, 7, 0, 1, 2);

    auto* filterGrid = new QGridLayout(filter);
    filterGrid->addWidget(helpedLabel(tr("Data Change Trigger:"), trigger,
                                      tr("Specifies the conditions under which a data change notification should be "
                                         "reported.<br><b>Status</b> Report a notification only if the StatusCode "
                                         "changes.<br><b>Status/Value</b> Report a notification if either the "
                                         "StatusCode or the value change. This is the default setting if no filter "
                                         "is set.<br><b>Status/Value/Timestamp</b> Report a notification if either "
                                         "StatusCode, value or the SourceTimestamp change."),
                                      filter),
                          0, 0);
    filterGrid->addWidget(trigger, 0, 1);
    filterGrid->addWidget(helpedLabel(tr("Deadband Type:"), deadbandType,
                                      tr("A value that defines the Deadband type and behaviour. It has the following "
                                         "values:<br><b>None</b> No Deadband calculation should be applied.<br><b>"
                                         "Absolute</b> AbsoluteDeadband<br><b>Percent</b> PercentDeadband"),
                                      filter),
                          1, 0);
    filterGrid->addWidget(deadbandType, 1, 1);
    filterGrid->addWidget(helpedLabel(tr("Deadband Value:"), deadbandValue,
                                      tr("The Deadband is applied only if<br>- the trigger includes value changes "
                                         "and<br>- the deadbandType is set appropriately.<br><b>Absolute</b> a data "
                                         "change is reported when the value changes by more than the deadband value."
                                         "<br><b>Percent</b> the deadband value is a percentage of the EURange of an "
                                         "AnalogItem; a data change is reported when the value changes by more than "
                                         "that part of the range."),
                                      filter),
                          2, 0);
    filterGrid->addWidget(deadbandValue, 2, 1);

    // Decimals come first because the spin box rounds its range to them, and the range comes
    // before the value because setValue() clamps: against the initial upper bound of 99.99 a value
    // of 500 would be cut.
    samplingInterval->setDecimals(2);
    samplingInterval->setRange(QvelDaPlugin::setting(app, "DaPlugin.SamplingInterval.Minimum").toDouble(),
                               QvelDaPlugin::setting(app, "DaPlugin.SamplingInterval.Maximum").toDouble());
    samplingInterval->setSingleStep(100);
    // A typed number out of range goes to the nearest bound instead of back to the previous value.
    samplingInterval->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    samplingInterval->setValue(QvelDaPlugin::setting(app, "DaPlugin.SamplingInterval.Default").toDouble());
    queueSize->setRange(0, QvelDaPlugin::setting(app, "DaPlugin.QueueSize.Maximum").toInt());
    queueSize->setSingleStep(1);
    queueSize->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    queueSize->setValue(QvelDaPlugin::setting(app, "DaPlugin.QueueSize.Default").toInt());
    discardOldest->setChecked(false);
    filter->setCheckable(true);
    filter->setChecked(false);
    // The order of the entries is part of the data: the index is cast to OpcUa_DataChangeTrigger
    // and back, with Status 0, Status/Value 1 and Status/Value/Timestamp 2. Don't sort or insert
    // entries.
    trigger->addItems({tr("Status"), tr("Status/Value"), tr("Status/Value/Timestamp")});
    trigger->setCurrentIndex(1);
    // As with the trigger, the index is the stored number: None 0, Absolute 1, Percent 2.
    deadbandType->addItems({tr("None"), tr("Absolute"), tr("Percent")});
    deadbandType->setCurrentIndex(0);
    deadbandValue->setDecimals(2);
    // Zero, no deadband, is shown and written as it is: the smallest positive double
    // showed as 0.00 but was written in its place.
    deadbandValue->setRange(0.0, std::numeric_limits<double>::max());

    // An empty selection, or indexes of another model class, gives null here and the configured
    // defaults stay in the fields.
    const auto* model = indexes.isEmpty() ? nullptr : qobject_cast<const QvelDaModel*>(indexes.first().model());
    if (model) {
        const OpcUa_MonitoringParameters& first = model->item(indexes.first().row()).monitoringParameters;
        samplingInterval->setValue(first.SamplingInterval);
        // The queue size is unsigned, so it is capped before the cast: 4294967295 becomes
        // 2147483647 instead of a negative number, and the spin box then clamps it to the
        // configured maximum.
        queueSize->setValue(int(std::min<OpcUa_UInt32>(first.QueueSize, std::numeric_limits<int>::max())));
        discardOldest->setChecked(first.DiscardOldest != OpcUa_False);
        // Without a data change filter in the first row the group stays unchecked and its fields
        // keep their defaults.
        if (const OpcUa_DataChangeFilter* dataChange = qvelDataChangeFilter(first.Filter)) {
            filter->setChecked(true);
            trigger->setCurrentIndex(int(dataChange->Trigger));
            deadbandType->setCurrentIndex(int(dataChange->DeadbandType));
            deadbandValue->setValue(dataChange->DeadbandValue);
        }
        // One row that differs from the first is enough for the partial state. Both sides are
        // compared with OpcUa_False, so two different nonzero values still count as equal. Setting
        // the partial state also makes the box tristate, which lets the user return to it.
        for (const QModelIndex& index : indexes) {
            if ((model->item(index.row()).monitoringParameters.DiscardOldest != OpcUa_False) !=
                (first.DiscardOldest != OpcUa_False)) {
                discardOldest->setCheckState(Qt::PartiallyChecked);
                break;
            }
        }
    }
    // Taken from the widgets, not from the row, and only after they are filled. A row's interval
    // of 12.346 shows as 12.35; with 12.35 in the snapshot an untouched field counts as unchanged
    // and the row keeps 12.346.
    m_opened = shown();

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setObjectName(QStringLiteral("QvelItemDialog"));
    restoreSettings();
}

QvelItemDialog::Shown QvelItemDialog::shown() const
{
    // The values are matched to the members of Shown by position, so both lists must keep the same
    // order.
    return {samplingInterval->value(), queueSize->value(), discardOldest->checkState(), filter->isChecked(),
            trigger->currentIndex(), deadbandType->currentIndex(), deadbandValue->value()};
}

// Replaces the whole filter in target. The target must be initialised already, because its old
// content is cleared first; with the group unchecked it simply stays cleared.
void QvelItemDialog::setFilter(OpcUa_ExtensionObject& target) const
{
    OpcUa_ExtensionObject_Clear(&target);
    if (!filter->isChecked())
        return;
    OpcUa_DataChangeFilter* dataChange = qvelNewDataChangeFilter(target);
    // Without a new filter structure there is nothing to fill in, and target gets no values.
    if (!dataChange)
        return;
    dataChange->Trigger = OpcUa_DataChangeTrigger(trigger->currentIndex());
    dataChange->DeadbandType = OpcUa_UInt32(deadbandType->currentIndex());
    dataChange->DeadbandValue = deadbandValue->value();
}

OpcUa_MonitoringParameters QvelItemDialog::monitoringParameters() const
{
    OpcUa_MonitoringParameters parameters;
    // Must run before setFilter(), which clears parameters.Filter and would otherwise work on
    // indeterminate memory. It also gives defined values to the members that are not set below.
    OpcUa_MonitoringParameters_Initialize(&parameters);
    parameters.SamplingInterval = samplingInterval->value();
    parameters.QueueSize = OpcUa_UInt32(queueSize->value());
    parameters.DiscardOldest = discardOldest->checkState() != Qt::Unchecked ? OpcUa_True : OpcUa_False;
    setFilter(parameters.Filter);
    // The structure is returned as a plain C value, so whatever the filter holds goes with it and
    // must not be cleared here.
    return parameters;
}

// Meant to be called once per row. With rows at 250 and 1000 ms, changing just the queue size from
// 1 to 10 gives both rows 10 and leaves their intervals apart.
void QvelItemDialog::applyChanges(OpcUa_MonitoringParameters& parameters) const
{
    const Shown now = shown();
    // An exact comparison of doubles works here, since both numbers were read from the same spin
    // box with the same rounding.
    if (now.samplingInterval != m_opened.samplingInterval)
        parameters.SamplingInterval = now.samplingInterval;
    if (now.queueSize != m_opened.queueSize)
        parameters.QueueSize = OpcUa_UInt32(now.queueSize);
    // If the rows differ at opening, checking or unchecking the box sets them all alike; going
    // back to partial changes none.
    if (now.discardOldest != m_opened.discardOldest && now.discardOldest != Qt::PartiallyChecked)
        parameters.DiscardOldest = now.discardOldest == Qt::Checked ? OpcUa_True : OpcUa_False;
    // The fields inside the group count only while it is checked, as an unchecked group writes no
    // filter at all.
    const bool filterChanged = now.filter != m_opened.filter ||
                               (now.filter && (now.trigger != m_opened.trigger ||
                                               now.deadbandType != m_opened.deadbandType ||
                                               now.deadbandValue != m_opened.deadbandValue));
    // The filter is replaced as a unit: changing only the trigger also gives the row the deadband
    // type and value shown, even where its own were different.
    if (filterChanged)
        setFilter(parameters.Filter);
}
