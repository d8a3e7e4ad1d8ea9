/*
 * Implements the flat table that both event lists build on: rows come straight from m_rows, and no
 * index has a parent or children. The UTC flag and time format are read once at construction, so a
 * changed setting does not affect an existing list.
 */
#include "qveleventrowmodel.h"

#include "qveleventtext.h"

QvelEventRowModel::QvelEventRowModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent)
    : QAbstractItemModel(parent), m_app(appInterface)
{
    m_showUtc = m_app->setting(QStringLiteral("General.ShowUTCTimestamps")).toBool();
    m_timeFormat = eventTimeFormat(showDate);
}

QModelIndex QvelEventRowModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= columns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QvelEventRowModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelEventRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int QvelEventRowModel::columnCount(const QModelIndex&) const
{
    return columns;
}

Qt::ItemFlags QvelEventRowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void QvelEventRowModel::setCurrentRow(int row, bool selected)
{
    // An unchanged mark emits nothing. Callers set the mark on each row after a selection change,
    // and this keeps the repaints to the rows that really differ.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).selected == selected)
        return;
    m_rows[row].selected = selected;
    emit dataChanged(index(row, 0), index(row, columns - 1));
}

QVariant QvelEventRowModel::valueText(const UaVariant& value) const
{
    return eventValueText(m_app, m_showUtc, m_timeFormat, value);
}
