/*
 * Shows the settings model through a filtering proxy, so the view and the delegate work with proxy
 * indexes, not those of the settings model. Edits gather in that model, which the caller owns, so
 * each way out must settle them: accept records and applies them, while reject and the destructor
 * discard what is pending.
 */
#include "qvelconfigurationdialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "qvelconfigurationdelegate.h"
#include "qvelsettingsmodel.h"

QvelConfigurationDlg::QvelConfigurationDlg(QvelSettingsModel* settingsModel, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , settingsModel(settingsModel)
{
    setWindowTitle(tr("Configure Quenvale"));
    setObjectName(QStringLiteral("QvelConfigurationDlg"));

    QHBoxLayout* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Filter:"), this));
    QLineEdit* filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    filterRow->addWidget(filter);

    QSortFilterProxyModel* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(settingsModel);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    tableView = new QTableView(this);
    tableView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    tableView->verticalHeader()->hide();
    tableView->setModel(proxy);
    // The view does not take ownership of a delegate, so the table is made its parent.
    tableView->setItemDelegateForColumn(1, new QvelConfigurationDelegate(tableView));
    // A cell opens its editor on becoming current, which also brings up its reset button.
    tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);

    QDialogButtonBox* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                                       Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(tableView);
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QvelConfigurationDlg::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QvelConfigurationDlg::reject);
    // A fixed string is matched literally, so the dot in "Log.L" is no wildcard. The proxy filters
    // on column 0 by default.
    connect(filter, &QLineEdit::textEdited, proxy, &QSortFilterProxyModel::setFilterFixedString);

    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->resizeColumnsToContents();
    // Opened first, the dialog shrinks to its table's hint and hides the value column.
    resize(640, 520);
    restoreSettings();
}

QvelConfigurationDlg::~QvelConfigurationDlg()
{
    // Covers a dialog destroyed without accept or reject having run.
    settingsModel->discardChanges();
}

void QvelConfigurationDlg::accept()
{
    // Leaving the current cell commits an editor that is still open.
    tableView->setCurrentIndex(QModelIndex());
    // Taken before applyChanges, since applied values may no longer count as changed.
    acceptedChanges = settingsModel->changedValues();
    settingsModel->applyChanges();
    QDialog::accept();
}

void QvelConfigurationDlg::reject()
{
    settingsModel->discardChanges();
    QDialog::reject();
}
