#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "qvelbasewidget.h"

class QTableView;
class QvelSettingsModel;

// The table of every configuration key with a filter on the key. Edits wait in the
// settings model until OK applies them; Cancel and destruction drop them.
class QvelConfigurationDlg : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    // settingsModel is not owned and must outlive the dialog.
    QvelConfigurationDlg(QvelSettingsModel* settingsModel, QWidget* parent);
    ~QvelConfigurationDlg() override;

    // The keys the user changed with their new values; empty unless accepted.
    QMap<QString, QVariant> changedValues() const { return acceptedChanges; }

public slots:
    void accept() override;
    void reject() override;

private:
    QvelSettingsModel* settingsModel;
    QTableView* tableView;
    QMap<QString, QVariant> acceptedChanges;
};
