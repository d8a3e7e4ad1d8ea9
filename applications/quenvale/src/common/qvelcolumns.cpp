#include "qvelcolumns.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <memory>

namespace {
QHeaderView* columnHeader(QAbstractItemView* view)
{
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    return nullptr;
}
} // namespace

void qvelFitColumns(QAbstractItemView* view)
{
    QHeaderView* header = view ? columnHeader(view) : nullptr;
    if (!header || !view->model())
        return;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) != QHeaderView::Interactive)
            continue;
        const int wanted = qMax(header->isHidden() ? 0 : header->sectionSizeHint(column),
                                view->sizeHintForColumn(column));
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

void qvelFitColumnsOnFirstFill(QAbstractItemView* view)
{
    if (!view || !view->model())
        return;
    qvelFitColumns(view);
    if (view->model()->rowCount() > 0)
        return;
    // The rows come in one insert or one reset; the widths follow once they are laid out.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    const QPointer<QAbstractItemView> guarded(view);
    const auto filled = [guarded, connections] {
        for (const QMetaObject::Connection& c : *connections)
            QObject::disconnect(c);
        if (guarded)
            QTimer::singleShot(0, guarded.data(), [guarded] { qvelFitColumns(guarded.data()); });
    };
    QAbstractItemModel* model = view->model();
    *connections << QObject::connect(model, &QAbstractItemModel::rowsInserted, view, filled)
                 << QObject::connect(model, &QAbstractItemModel::modelReset, view, [model, filled] {
                        if (model->rowCount() > 0)
                            filled();
                    });
}
