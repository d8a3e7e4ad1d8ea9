/*
 * Builds the update question by hand: a text, a check box, an interval in days and an Ok button,
 * stacked in one layout. Both answers live in the widgets themselves, and checkForUpdates and
 * updateInterval read them from there, so they must be called while the dialog exists. The
 * constructor measures and sizes the window once the layout is complete, and restores the saved
 * settings last.
 */
#include "qvelupdatedialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The texts are looked up under the context "UpdateDialog", not the class name, so translations
// have to be filed under that context.
QString formTr(const char* text)
{
    return QCoreApplication::translate("UpdateDialog", text);
}
} // namespace

QvelUpdateDialog::QvelUpdateDialog(QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(formTr("Automatic Update Settings"));
    QVBoxLayout* layout = new QVBoxLayout(this);

    QLabel* text = new QLabel(this);
    text->setObjectName(QStringLiteral("label_Quenvale"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(formTr("<html><body style=\"font-size:8pt;\">"
                         "<p>If desired, Quenvale can check for updates in regular intervals. Below you can "
                         "configure if and when Quenvale should check if updates are available. These settings "
                         "can be modified later at 'Settings -&gt; Configure Quenvale...'.</p><p></p>"
                         "<p>Quenvale will <b>NEVER</b> send or collect any information about your usage.</p>"
                         "<p></p><p>You can also check for updates manually by clicking "
                         "'Help -&gt; Check for Updates...'.</p></body></html>"));
    layout->addWidget(text);

    checkBox = new QCheckBox(formTr("Automatically check for Updates"), this);
    checkBox->setObjectName(QStringLiteral("checkBox_checkUpdates"));
    checkBox->setChecked(true);
    layout->addWidget(checkBox);

    QHBoxLayout* intervalRow = new QHBoxLayout;
    intervalRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QLabel* intervalLabel = new QLabel(formTr("Update Interval:"), this);
    intervalLabel->setObjectName(QStringLiteral("label"));
    intervalRow->addWidget(intervalLabel);
    spinBox = new QSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox_interval"));
    // The range keeps the interval at one day or more, so updateInterval cannot return 0.
    spinBox->setRange(1, 365);
    spinBox->setValue(7);
    spinBox->setSuffix(formTr(" days"));
    intervalRow->addWidget(spinBox);
    layout->addLayout(intervalRow);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QHBoxLayout* buttonRow = new QHBoxLayout;
    QPushButton* ok = new QPushButton(formTr("Ok"), this);
    ok->setObjectName(QStringLiteral("pushButton_Ok"));
    ok->setDefault(true);
    buttonRow->addWidget(ok);
    layout->addLayout(buttonRow);

    // The box is checked before these connections exist, which fits, as the label and the spin box
    // start enabled. If it started unchecked, the two would have to be disabled by hand.
    connect(checkBox, &QCheckBox::toggled, intervalLabel, &QWidget::setEnabled);
    connect(checkBox, &QCheckBox::toggled, spinBox, &QWidget::setEnabled);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The wrapped text needs more height than the layout's own minimum tells, and a
    // size saved by an earlier run may be too short for it: no narrower than the
    // first size and always tall enough for every paragraph at that width.
    ensurePolished();
    // ensurePolished comes first so that the style's fonts count in the measurement. If the layout
    // needs 520 pixels, the width is 520; if it needs 400, it is 479.
    const int width = qMax(479, layout->minimumSize().width());
    setMinimumSize(width, layout->totalHeightForWidth(width));
    resize(width, minimumHeight());

    // The name changes before restoreSettings runs. The minimum size is set by then, so a smaller
    // saved size is held to it.
    setObjectName(QStringLiteral("QvelUpdateDialog"));
    restoreSettings();
}

bool QvelUpdateDialog::checkForUpdates() const
{
    return checkBox->isChecked();
}

int QvelUpdateDialog::updateInterval() const
{
    return spinBox->value();
}
