/*
 * Shows a single check box that starts with the state passed in and is read back through
 * publishingEnabled().
 */
#include "qvelpublishingmodedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

QvelPublishingModeDialog::QvelPublishingModeDialog(bool publishingEnabled, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setWindowTitle(tr("Publishing Mode"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(tr("Publishing Enabled:"), this);
    enabled = new QCheckBox(this);
    label->setWhatsThis(tr("Enables or disables publishing for the subscription."));
    enabled->setWhatsThis(label->whatsThis());
    // The state is set from the argument alone; the dialog keeps no reference to a subscription.
    enabled->setChecked(publishingEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(enabled, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
    // Accepting or rejecting just closes the dialog with a result code. The box keeps its state
    // either way, so the caller must look at that code before using publishingEnabled().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setObjectName(QStringLiteral("QvelPublishingModeDialog"));
    restoreSettings();
}

bool QvelPublishingModeDialog::publishingEnabled() const
{
    return enabled->isChecked();
}
