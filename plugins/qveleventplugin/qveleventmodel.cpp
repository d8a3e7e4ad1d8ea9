/*
 * Events are kept as rows in arrival order, and their cells are worked out on demand. sltNewEvents
 * drops rows from the front through removeRows before it appends, so the list stays within
 * m_maxEntries. Views ask data, which gets its texts from text; eventFields and serverId hand out
 * the raw parts of a row.
 */
#include "qveleventmodel.h"
#include <quenvale/jobs/qvelguiqueue.h>

#include <QApplication>
#include <QPalette>

#include "qveleventtext.h"

QvelEventModel::QvelEventModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent)
    : QvelEventRowModel(appInterface, showDate, parent)
{
    // A setting that is no number converts to 0, and with a limit of 0 sltNewEvents keeps no rows.
    m_maxEntries = m_app->setting(QStringLiteral("EventsPlugin.MaxEventLogEntries")).toUInt();
}

QVariant QvelEventModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return eventHeaderData(section, orientation, role, tr("EventType"));
}

QVariant QvelEventModel::text(const QvelEvent& event, int column) const
{
    UaVariant value;
    switch (column) {
    case 2:
        value = eventField(event, "Time");
        break;
    case 3:
        value = eventField(event, "Severity");
        break;
    case 4:
        return event.notifierName;
    case 5:
        value = eventField(event, "SourceName");
        break;
    case 6:
        value = eventField(event, "Message");
        break;
    case 7: {
        value = eventField(event, "EventType");
        UaNodeId type;
        // If the value is missing or is no node id, control leaves the switch and the raw value is
        // shown instead of a type name.
        if (!value.isEmpty() && OpcUa_IsGood(value.toNodeId(type)))
            return m_app->typeName(event.serverId, type, false);
        break;
    }
    case 8:
        value = eventActiveField(event);
        break;
    default:
        return QVariant();
    }
    return valueText(value);
}

QVariant QvelEventModel::data(const QModelIndex& index, int role) const
{
    // Must stay a named object: it lives until data returns and so covers the type name look-up in
    // text, while a temporary would end on this line.
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QvelEvent& event = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(event, index.column());
    case Qt::DecorationRole:
        return eventStateIcon(event, index.column());
    case Qt::BackgroundRole:
        if (event.selected)
            return QApplication::palette().brush(QPalette::Current, QPalette::Highlight);
        return QVariant();
    case Qt::ForegroundRole:
        if (event.selected)
            return QApplication::palette().brush(QPalette::Current, QPalette::HighlightedText);
        return QVariant();
    default:
        return QVariant();
    }
}

bool QvelEventModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 rows, row 3 and count 2 end at index 4 and pass; count 3 ends at 5 and is refused
    // with nothing changed.
    if (parent.isValid() || row < 0 || count < 1 || row + count - 1 >= m_rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void QvelEventModel::clear()
{
    // An empty list would give the range 0 to -1, which beginRemoveRows does not accept.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
}

void QvelEventModel::sltNewEvents(QList<QvelEvent> events)
{
    const quint64 n = quint64(events.size());
    if (n == 0)
        return;
    const quint64 c = quint64(m_rows.size());
    const quint64 m = m_maxEntries;
    quint64 skip = 0;
    // With a limit of 100 and 95 rows, 10 new events give r = 5, so the five oldest rows go. With
    // 250 new events r is 245, more than the 95 rows: all of them go, the first 150 new events are
    // skipped and the last 100 are added.
    if (c + n > m) {
        quint64 r = c + n - m;
        if (r > c) {
            skip = r - c;
            r = c;
        }
        if (r != 0)
            removeRows(0, int(r));
    }
    // Only true when the limit is 0, as skip is otherwise at most n less the limit.
    if (skip >= n)
        return;
    // Read after the removal, since the rows have moved up; the range announced to the views must
    // match what is appended.
    const int first = m_rows.size();
    beginInsertRows(QModelIndex(), first, first + int(n - skip) - 1);
    m_rows.reserve(first + int(n - skip));
    for (int i = int(skip); i < events.size(); ++i)
        m_rows.append(events.at(i));
    endInsertRows();
}

EventFieldMap QvelEventModel::eventFields(int row) const
{
    // A row outside the list gives an empty map, so a caller may pass -1 for no selection.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).eventFields : EventFieldMap();
}

unsigned int QvelEventModel::serverId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).serverId : 4294967295u;
}
