#include "qvelcolumns.h"

#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVector>
#include <memory>

namespace {
// The largest section size a header keeps (its size field has 20 bits).
constexpr int maxSectionSize = 1048575;

// A header layout of stream version 0 as QHeaderView::saveState writes it, read field
// by field without trusting any count or value: Qt's own reader reserves room for
// each declared count and then indexes its sections by whatever indices, bits and
// sizes the stream holds, so a layout from a file is only ever applied through the
// header's public calls, after every field has been checked here.
struct HeaderLayout
{
    struct Section
    {
        int size = 0;
        int mode = QHeaderView::Interactive;
    };
    int orientation = 0;
    int sortOrder = 0;
    int sortSection = -1;
    bool sortShown = false;
    QVector<int> visualIndices;
    QVector<int> logicalIndices;
    QVector<bool> hidden;
    QHash<int, int> hiddenSizes;
    bool movable = false;
    bool clickable = false;
    bool highlight = false;
    bool stretchLast = false;
    bool cascading = false;
    int defaultSize = 0;
    int minimumSize = -1;
    int alignment = 0;
    int globalMode = QHeaderView::Interactive;
    QVector<Section> sections; // in visual order
    // Written by newer Qt versions only: each may be missing.
    bool hasPrecision = false;
    int precision = 0;
    bool hasCustomDefault = false;
    bool customDefault = true;
    int lastSectionSize = -1;
};

class HeaderLayoutReader
{
public:
    explicit HeaderLayoutReader(const QByteArray& bytes) : m_data(bytes) {}

    // The layout for a header of orientation with columns sections, or false for one
    // that does not fit it or that Qt would refuse.
    bool read(HeaderLayout& out, int orientation, int columns)
    {
        quint32 marker = 0, version = 0;
        if (!u32(marker) || marker != 0xff || !u32(version) || version != 0)
            return false;
        qint32 length = 0, unusedCount = 0, stretchCount = 0, contentsCount = 0;
        if (!i32(out.orientation) || out.orientation != orientation || !i32(out.sortOrder)
            || (out.sortOrder != Qt::AscendingOrder && out.sortOrder != Qt::DescendingOrder)
            || !i32(out.sortSection) || out.sortSection < -1 || !flag(out.sortShown) || !ints(out.visualIndices)
            || !ints(out.logicalIndices) || !bits(out.hidden) || !sizes(out.hiddenSizes) || !i32(length)
            || length < 0 || !i32(unusedCount) || !flag(out.movable) || !flag(out.clickable)
            || !flag(out.highlight) || !flag(out.stretchLast) || !flag(out.cascading) || !i32(stretchCount)
            || !i32(contentsCount) || !i32(out.defaultSize) || !i32(out.minimumSize) || !i32(out.alignment)
            || !i32(out.globalMode) || !isMode(out.globalMode) || !sectionList(out.sections))
            return false;
        // The defaults are what Qt's setters accept.
        if (out.defaultSize < 0 || out.defaultSize > maxSectionSize || out.minimumSize < -1
            || out.minimumSize > maxSectionSize)
            return false;
        const int n = out.sections.size();
        // A shown indicator sorts the view by its section; Qt's own default, 0, also
        // stands in a header without sections.
        if (n > columns || out.sortSection >= qMax(columns, 1))
            return false;
        qint64 total = 0;
        for (const HeaderLayout::Section& section : qAsConst(out.sections))
            total += section.size;
        if (total != length)
            return false;
        // No moves at all, or one logical index for each visual one and back.
        if (out.visualIndices.isEmpty() != out.logicalIndices.isEmpty())
            return false;
        if (!out.visualIndices.isEmpty()) {
            if (out.visualIndices.size() != n || out.logicalIndices.size() != n)
                return false;
            for (int visual = 0; visual < n; ++visual) {
                const int logical = out.logicalIndices.at(visual);
                if (logical < 0 || logical >= n || out.visualIndices.at(logical) != visual)
                    return false;
            }
        }
        if (!out.hidden.isEmpty() && out.hidden.size() != n)
            return false;
        for (auto it = out.hiddenSizes.cbegin(); it != out.hiddenSizes.cend(); ++it) {
            if (it.key() < 0 || it.key() >= n || it.value() < 0 || it.value() > maxSectionSize)
                return false;
        }
        // What follows is optional, each field only if the one before it is there.
        if (m_pos == m_data.size())
            return true;
        if (!i32(out.precision))
            return false;
        out.hasPrecision = true;
        if (m_pos == m_data.size())
            return true;
        if (!flag(out.customDefault))
            return false;
        out.hasCustomDefault = true;
        if (m_pos == m_data.size())
            return true;
        return i32(out.lastSectionSize) && out.lastSectionSize >= -1 && out.lastSectionSize <= maxSectionSize
               && m_pos == m_data.size();
    }

private:
    static bool isMode(int mode) { return mode >= QHeaderView::Interactive && mode <= QHeaderView::ResizeToContents; }

    bool u32(quint32& value)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        m_pos += 4;
        return true;
    }
    bool i32(qint32& value)
    {
        quint32 raw = 0;
        if (!u32(raw))
            return false;
        value = qint32(raw);
        return true;
    }
    bool flag(bool& value)
    {
        if (m_pos >= m_data.size())
            return false;
        value = m_data.at(m_pos++) != 0;
        return true;
    }
    // A count, checked against the bytes left before anything is kept for it.
    bool count(quint32& n, int entrySize)
    {
        return u32(n) && n <= quint32((m_data.size() - m_pos) / entrySize);
    }
    bool ints(QVector<int>& values)
    {
        quint32 n = 0;
        if (!count(n, 4))
            return false;
        values.resize(int(n));
        for (int& value : values)
            i32(value);
        return true;
    }
    bool bits(QVector<bool>& values)
    {
        quint32 n = 0;
        if (!u32(n) || (quint64(n) + 7) / 8 > quint64(m_data.size() - m_pos))
            return false;
        values.resize(int(n));
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        for (int i = 0; i < int(n); ++i)
            values[i] = (p[i / 8] >> (i % 8)) & 1;
        m_pos += int((quint64(n) + 7) / 8);
        return true;
    }
    bool sizes(QHash<int, int>& values)
    {
        quint32 n = 0;
        if (!count(n, 8))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            qint32 key = 0, value = 0;
            i32(key);
            i32(value);
            values.insert(key, value);
        }
        return true;
    }
    // Qt writes each section as its size, a span of 1 and its resize mode; older spans
    // of several sections are not ours to read.
    bool sectionList(QVector<HeaderLayout::Section>& values)
    {
        quint32 n = 0;
        if (!count(n, 12))
            return false;
        values.resize(int(n));
        for (HeaderLayout::Section& section : values) {
            qint32 span = 0;
            i32(section.size);
            i32(span);
            i32(section.mode);
            if (section.size < 0 || section.size > maxSectionSize || span != 1 || !isMode(section.mode))
                return false;
        }
        return true;
    }

    const QByteArray& m_data;
    int m_pos = 0;
};

// Puts layout on header through its own calls, each of which keeps the header
// consistent: sections beyond the layout's get its default size and resize mode, as
// Qt's restore gives them.
void applyHeaderLayout(QHeaderView* header, const HeaderLayout& layout)
{
    const int columns = header->count();
    const int n = layout.sections.size();
    // From no stretched section: its size to come back to is set below.
    header->setStretchLastSection(false);
    for (int logical = 0; logical < columns; ++logical)
        header->setSectionHidden(logical, false);
    for (int visual = 0; visual < columns; ++visual) {
        const int logical =
            visual < n && !layout.logicalIndices.isEmpty() ? layout.logicalIndices.at(visual) : visual;
        header->moveSection(header->visualIndex(logical), visual);
    }
    header->setSectionResizeMode(QHeaderView::ResizeMode(layout.globalMode));
    for (int visual = 0; visual < n; ++visual) {
        const auto mode = QHeaderView::ResizeMode(layout.sections.at(visual).mode);
        header->setSectionResizeMode(header->logicalIndex(visual), mode);
    }
    header->setMinimumSectionSize(layout.minimumSize);
    header->setDefaultSectionSize(layout.defaultSize);
    if (layout.hasCustomDefault && !layout.customDefault)
        header->resetDefaultSectionSize();
    // Stretching, the header keeps the sizes of the sections it hides, as it did when
    // it wrote the layout.
    header->setStretchLastSection(layout.stretchLast);
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (visual >= n) {
            header->resizeSection(logical, layout.defaultSize);
        } else if (visual < layout.hidden.size() && layout.hidden.at(visual)) {
            // Hiding keeps the size the section had, to come back with.
            header->resizeSection(logical, layout.hiddenSizes.value(logical, header->defaultSectionSize()));
            header->setSectionHidden(logical, true);
        } else {
            header->resizeSection(logical, layout.sections.at(visual).size);
        }
    }
    header->setSectionsMovable(layout.movable);
    header->setSectionsClickable(layout.clickable);
    header->setHighlightSections(layout.highlight);
    header->setCascadingSectionResizes(layout.cascading);
    header->setDefaultAlignment(Qt::Alignment(layout.alignment));
    if (layout.hasPrecision)
        header->setResizeContentsPrecision(layout.precision);
    header->setSortIndicatorShown(layout.sortShown);
    header->setSortIndicator(layout.sortSection, Qt::SortOrder(layout.sortOrder));
    if (layout.stretchLast && layout.lastSectionSize > 0) {
        // The size the stretched section comes back to once it stops stretching; it
        // stretches again when the header next lays out its sections.
        int last = columns - 1;
        while (last >= 0 && header->isSectionHidden(header->logicalIndex(last)))
            --last;
        if (last >= 0)
            header->resizeSection(header->logicalIndex(last), layout.lastSectionSize);
    }
}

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
    HeaderLayout layout;
    if (!header || !HeaderLayoutReader(state).read(layout, header->orientation(), header->count()))
        return false;
    applyHeaderLayout(header, layout);
    return true;
}
