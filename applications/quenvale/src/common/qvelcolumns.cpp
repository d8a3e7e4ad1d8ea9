#include "qvelcolumns.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <memory>

namespace {
// Walks a header layout of stream version 0 as Qt 5 writes it (big-endian), only
// checking that the counts fit the bytes that follow.
class HeaderStateCheck
{
public:
    explicit HeaderStateCheck(const QByteArray& bytes) : m_data(bytes) {}

    bool fits()
    {
        quint32 marker = 0, version = 0;
        if (!u32(marker) || marker != 0xff || !u32(version) || version != 0)
            return false;
        return skip(3 * 4 + 1)            // orientation, sort order and section; sort shown
               && list(4) && list(4)      // visual and logical indices
               && bits()                  // hidden sections
               && list(8)                 // sizes of hidden sections
               && skip(2 * 4 + 5 + 6 * 4) // length, count; five flags; six more ints
               && list(3 * 4);            // sections: size, count, resize mode
        // What follows (resize precision, default and last section sizes) is optional.
    }

private:
    bool skip(quint64 n)
    {
        if (n > quint64(m_data.size() - m_pos))
            return false;
        m_pos += int(n);
        return true;
    }
    bool u32(quint32& value)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        m_pos += 4;
        return true;
    }
    bool list(quint64 entrySize)
    {
        quint32 n = 0;
        return u32(n) && skip(n * entrySize);
    }
    bool bits()
    {
        quint32 n = 0;
        return u32(n) && skip((quint64(n) + 7) / 8);
    }

    const QByteArray& m_data;
    int m_pos = 0;
};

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

void qvelKeepRowsShown(QAbstractItemView* view, int rows)
{
    if (!view)
        return;
    int rowHeight = view->model() && view->model()->rowCount() > 0 ? view->sizeHintForRow(0) : 0;
    if (rowHeight <= 0) {
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        rowHeight = qMax(view->fontMetrics().height(), icon) + 4;
    }
    QHeaderView* header = columnHeader(view);
    int headerHeight = 0;
    if (header && !header->isHidden()) {
        // A header without sections yet (no model) hints no height.
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = QStringLiteral("Xg");
        headerHeight = qMax(header->sizeHint().height(),
                            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).height());
    }
    const int scrollBar = view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumHeight(2 * view->frameWidth() + headerHeight + rows * rowHeight + scrollBar);
}

bool qvelRestoreHeaderState(QHeaderView* header, const QByteArray& state)
{
    return header && HeaderStateCheck(state).fits() && header->restoreState(state);
}
