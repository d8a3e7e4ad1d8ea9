/*
 * Holds the index persistently, so a click still maps the right row after the proxy is refiltered;
 * without a proxy it sends an invalid index.
 */
#include "qvelconfigurationbutton.h"

#include <QAbstractProxyModel>

QvelConfigurationButton::QvelConfigurationButton(const QModelIndex& index, QAbstractProxyModel* proxy,
                                                 QWidget* parent)
    : QToolButton(parent)
    , index(index)
    , proxy(proxy)
{
    connect(this, &QToolButton::clicked, this, &QvelConfigurationButton::sltClicked);
}

void QvelConfigurationButton::sltClicked()
{
    emit indexClicked(proxy ? proxy->mapToSource(index) : QModelIndex());
}
