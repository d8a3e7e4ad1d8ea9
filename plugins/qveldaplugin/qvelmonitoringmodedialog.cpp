/*
 * Lets the user pick one of three monitoring modes by radio button. The constructor checks the
 * button for the first selected row, and monitoringMode() turns the checked button back into the
 * OPC UA number. The selection is read only while the dialog is built; nothing is written to the
 * model here, so applying the mode is up to the caller.
 */
#include "qvelmonitoringmodedialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "qveldamodel.h"

QvelMonitoringModeDialog::QvelMonitoringModeDialog(const QModelIndexList& indexes, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setWindowTitle(tr("Monitoring Mode"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(tr("Monitoring Mode:"), this);
    label->setWhatsThis(tr("The monitoring mode to be set for the MonitoredItems."));
    // The buttons exclude each other because they share this dialog as parent; no button group is
    // needed.
    disabled = new QRadioButton(tr("Disabled"), this);
    sampling = new QRadioButton(tr("Sampling"), this);
    reporting = new QRadioButton(tr("Reporting"), this);
    for (QRadioButton* button : {disabled, sampling, reporting})
        button->setWhatsThis(label->whatsThis());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(disabled, 0, 1);
    grid->addWidget(sampling, 1, 1);
    grid->addWidget(reporting, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);

    const auto* model = indexes.isEmpty() ? nullptr : qobject_cast<const QvelDaModel*>(indexes.first().model());
    // No rows, or indexes of another model class: Reporting is preselected.
    if (!model) {
        reporting->setChecked(true);
    } else {
        // A mode outside 0 to 2 checks no button.
        const int mode = model->item(indexes.first().row()).monitoringMode;
        if (mode == OpcUa_MonitoringMode_Disabled)
            disabled->setChecked(true);
        else if (mode == OpcUa_MonitoringMode_Sampling)
            sampling->setChecked(true);
        else if (mode == OpcUa_MonitoringMode_Reporting)
            reporting->setChecked(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setObjectName(QStringLiteral("QvelMonitoringModeDialog"));
    restoreSettings();
}

int QvelMonitoringModeDialog::monitoringMode() const
{
    if (disabled->isChecked())
        return OpcUa_MonitoringMode_Disabled;
    if (sampling->isChecked())
        return OpcUa_MonitoringMode_Sampling;
    // Also the answer when no button is checked, so a row with an unknown mode yields Reporting if
    // the user accepts without choosing.
    return OpcUa_MonitoringMode_Reporting;
}
