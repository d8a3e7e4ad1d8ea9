#pragma once

#include <QIcon>

#include "qvelbasewidget.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QvelPluginRegistry;

// Lists the loaded plug-ins, the interfaces each implements and the document
// types each offers.
class QvelPluginDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    QvelPluginDialog(const QvelPluginRegistry* registry, QWidget* parent);
    ~QvelPluginDialog() override;

    void populate(const QvelPluginRegistry* registry);
    // A null plugin still gets its row, without interfaces.
    void addPlugin(QObject* plugin, const QString& text);
    void addInterfaceRows(QTreeWidgetItem* parent, const QString& interfaceName, const QStringList& features);

    QIcon interfaceIcon;
    QIcon featureIcon;
    QLabel* label;
    QTreeWidget* tree;
    QPushButton* okButton;
};
