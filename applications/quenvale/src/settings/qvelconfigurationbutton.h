#pragma once

#include <QPersistentModelIndex>
#include <QToolButton>

class QAbstractProxyModel;

// The reset button beside a value editor: reports its value's index in the
// proxy's source model when clicked.
class QvelConfigurationButton : public QToolButton
{
    Q_OBJECT
public:
    // proxy is not owned.
    QvelConfigurationButton(const QModelIndex& index, QAbstractProxyModel* proxy, QWidget* parent);

signals:
    void indexClicked(const QModelIndex& index);

private slots:
    void sltClicked();

private:
    QPersistentModelIndex index;
    QAbstractProxyModel* proxy;
};
