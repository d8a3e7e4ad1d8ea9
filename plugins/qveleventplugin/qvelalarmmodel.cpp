/*
 * Incoming condition events add, update or remove the row that belongs to their condition and
 * branch, matched by server id, condition id and branch id. A refresh is bracketed by a start and
 * an end event: the start marks the rows of that client handle stale, events in between clear the
 * mark, and the end drops what is still stale. sltNewEvents holds m_rowsMutex for the whole batch,
 * and data copies a row out under the same lock. Other slots drop rows by server, by monitored
 * item or by Retain.
 */
#include "qvelalarmmodel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QMutexLocker>
#include <QPalette>

#include "qveleventnode.h"
#include "qveleventtext.h"

namespace {
const OpcUa_UInt32 refreshStartEventType = 2787;
const OpcUa_UInt32 refreshEndEventType = 2788;

bool isScalar(const UaVariant& value, OpcUa_BuiltInType type)
{
    return value.type() == type && !value.isArray() && !value.isMatrix();
}

// The NodeId of a scalar NodeId value; false for anything else.
bool scalarNodeId(const UaVariant& value, UaNodeId& id)
{
    return isScalar(value, OpcUa_Types_NodeId) && OpcUa_IsGood(value.toNodeId(id));
}

// A Null BranchId and a null NodeId both mark the main row.
UaNodeId branchOf(const UaVariant& value)
{
    UaNodeId id;
    if (!value.isEmpty())
        value.toNodeId(id);
    return id;
}
} // namespace

QvelAlarmModel::QvelAlarmModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent)
    : QvelEventRowModel(appInterface, showDate, parent)
{
}

QVariant QvelAlarmModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return eventHeaderData(section, orientation, role, tr("ConditionName"));
}

QVariant QvelAlarmModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The row is copied out under the lock; the texts, icons and brushes below are then made
    // without holding it.
    QvelEvent event;
    {
        QMutexLocker hold(&m_rowsMutex);
        if (index.row() >= m_rows.size())
            return QVariant();
        event = m_rows.at(index.row());
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        UaVariant value;
        switch (index.column()) {
        case 2: value = eventField(event, "Time"); break;
        case 3: value = eventField(event, "Severity"); break;
        case 4: return event.notifierName;
        case 5: value = eventField(event, "SourceName"); break;
        case 6: value = eventField(event, "Message"); break;
        case 7: value = eventField(event, "ConditionName"); break;
        case 8: value = eventActiveField(event); break;
        default: return QVariant();
        }
        return valueText(value);
    }
    case Qt::DecorationRole:
        return eventStateIcon(event, index.column());
    case Qt::BackgroundRole: {
        if (event.selected)
            return QApplication::palette().brush(QPalette::Current, QPalette::Highlight);
        UaNodeId branch;
        const UaVariant value = eventField(event, "BranchId");
        if (!value.isEmpty() && OpcUa_IsGood(value.toNodeId(branch)) && !branch.isNull())
            return QBrush(QColor(QStringLiteral("lightgrey")));
        return QVariant();
    }
    case Qt::ForegroundRole: {
        if (event.selected)
            return QApplication::palette().brush(QPalette::Current, QPalette::HighlightedText);
        // The order decides the colour: selection first, then grey for a condition no longer
        // retained, then red for an active one. A false Retain therefore hides the red even if
        // ActiveState/Id is true, and a missing or non-Boolean Retain leaves the default colour.
        const UaVariant retain = eventField(event, "Retain");
        OpcUa_Boolean retained = OpcUa_False;
        if (retain.type() != OpcUa_Types_Boolean || OpcUa_IsNotGood(retain.toBool(retained)))
            return QVariant();
        if (!retained)
            return QBrush(QColor(QStringLiteral("grey")));
        const UaVariant active = eventField(event, "ActiveState/Id");
        OpcUa_Boolean on = OpcUa_False;
        if (active.type() == OpcUa_Types_Boolean && OpcUa_IsGood(active.toBool(on)) && on)
            return QBrush(QColor(QStringLiteral("red")));
        return QVariant();
    }
    default:
        return QVariant();
    }
}

// Removes the whole block or nothing: with 5 rows, row 3 and count 2 pass (3 + 2 - 1 = 4), while
// count 3 is refused.
bool QvelAlarmModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count - 1 >= m_rows.size())
        return false;
    QMutexLocker hold(&m_rowsMutex);
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

// For callers that already hold the lock and know that row is valid; it checks neither. Later rows
// move up by one index, which is why loops that go on after a removal do not advance.
void QvelAlarmModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void QvelAlarmModel::sltNewEvents(QList<QvelEvent> events)
{
    QMutexLocker hold(&m_rowsMutex);
    for (const QvelEvent& event : events) {
        UaNodeId type;
        if (!scalarNodeId(eventField(event, "EventType"), type))
            continue;
        const UaVariant conditionValue = eventField(event, QString());
        const UaVariant retainValue = eventField(event, "Retain");
        const UaVariant branchValue = eventField(event, "BranchId");
        if (type == UaNodeId(refreshStartEventType, 0)) {
            m_refreshingHandles.append(event.clientHandle);
            for (QvelEvent& row : m_rows)
                if (row.clientHandle == event.clientHandle)
                    row.stale = true;
            continue;
        }
        if (type == UaNodeId(refreshEndEventType, 0)) {
            m_refreshingHandles.removeAll(event.clientHandle);
            // Still stale means that no event between start and end matched the row, so the
            // refresh did not report it.
            for (int i = 0; i < m_rows.size();) {
                if (m_rows.at(i).clientHandle == event.clientHandle && m_rows.at(i).stale)
                    removeRow(i);
                else
                    ++i;
            }
            continue;
        }
        UaNodeId conditionId;
        if (!scalarNodeId(conditionValue, conditionId) || !isScalar(retainValue, OpcUa_Types_Boolean))
            continue;
        UaNodeId branchId;
        if (!branchValue.isEmpty() && !scalarNodeId(branchValue, branchId))
            continue;
        OpcUa_Boolean retain = OpcUa_False;
        retainValue.toBool(retain);
        const bool isBranch = !branchId.isNull();
        // With m_showRetainIfFalse set, a main row stays after Retain turns false; a branch goes
        // in either case.
        const bool shown = retain || (m_showRetainIfFalse && !isBranch);

        if (!shown) {
            // Only the row of this very branch goes: Retain false on the main row leaves the
            // condition's branch rows in place.
            for (int i = 0; i < m_rows.size(); ++i) {
                const QvelEvent& row = m_rows.at(i);
                UaNodeId rowCondition;
                if (row.serverId != event.serverId || !scalarNodeId(eventField(row, QString()), rowCondition) ||
                    !(rowCondition == conditionId) || !(branchOf(eventField(row, "BranchId")) == branchId))
                    continue;
                removeRow(i);
                break;
            }
            continue;
        }

        int mainRow = -1;
        int branchRow = -1;
        // One pass looks for both rows. An event for the main row can stop there; a branch event
        // also needs the main row's position for inserting, so it goes on until both are found or
        // the rows end.
        for (int i = 0; i < m_rows.size(); ++i) {
            const QvelEvent& row = m_rows.at(i);
            UaNodeId rowCondition;
            if (row.serverId != event.serverId || !scalarNodeId(eventField(row, QString()), rowCondition) ||
                !(rowCondition == conditionId))
                continue;
            const UaNodeId rowBranch = branchOf(eventField(row, "BranchId"));
            if (rowBranch.isNull()) {
                if (mainRow < 0)
                    mainRow = i;
                if (!isBranch || branchRow >= 0)
                    break;
            } else if (isBranch && branchRow < 0 && rowBranch == branchId) {
                branchRow = i;
                if (mainRow >= 0)
                    break;
            }
        }
        const bool refreshing = m_refreshingHandles.contains(event.clientHandle);
        const int matched = isBranch ? branchRow : mainRow;
        // An event saves a row from removal at the refresh end only while the event's own handle
        // is refreshing.
        if (refreshing && matched >= 0)
            m_rows[matched].stale = false;
        if (matched >= 0) {
            // Only the fields are replaced; the row keeps its place, its selected flag and its
            // client handle.
            m_rows[matched].eventFields = event.eventFields;
            emit dataChanged(index(matched, 0), index(matched, columns - 1));
            continue;
        }
        // A new branch goes directly below its main row: with that at 3 it is inserted at 4, and
        // branches already there move down. Without a main row, or for a main row itself, the
        // place is the end.
        const int at = (isBranch && mainRow >= 0) ? mainRow + 1 : m_rows.size();
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(at, event);
        endInsertRows();
    }
}

void QvelAlarmModel::sltShowRetainIfFalse(bool show)
{
    // Switching on adds nothing at once: conditions dropped earlier come back only with their next
    // event.
    m_showRetainIfFalse = show;
    if (show)
        return;
    QMutexLocker hold(&m_rowsMutex);
    for (int i = 0; i < m_rows.size();) {
        const UaVariant retain = eventField(m_rows.at(i), "Retain");
        OpcUa_Boolean value = OpcUa_True;
        if (retain.type() == OpcUa_Types_Boolean && OpcUa_IsGood(retain.toBool(value)) && !value)
            removeRow(i);
        else
            ++i;
    }
}

void QvelAlarmModel::sltRemoveItem(QvelEventNodeMonitored* item)
{
    if (!item)
        return;
    QMutexLocker hold(&m_rowsMutex);
    for (int i = 0; i < m_rows.size();) {
        if (m_rows.at(i).serverId == item->serverId && m_rows.at(i).clientHandle == item->clientHandle)
            removeRow(i);
        else
            ++i;
    }
}

void QvelAlarmModel::removeServer(uint serverId)
{
    // Removes run by run, so that neighbouring rows go in one signal. With server ids 1, 2, 2, 1
    // and server 2 to remove, first is 1, last is 2 and removeRows gets (1, 2). The search then
    // starts again, as the indexes have moved.
    for (;;) {
        int first = -1;
        for (int i = 0; i < m_rows.size() && first < 0; ++i)
            if (m_rows.at(i).serverId == serverId)
                first = i;
        if (first < 0)
            return;
        int last = first;
        while (last + 1 < m_rows.size() && m_rows.at(last + 1).serverId == serverId)
            ++last;
        removeRows(first, last - first + 1);
    }
}

void QvelAlarmModel::serverStatusChanged(uint serverId, QvelConnectionStatus status, const NamespaceMap&)
{
    if (status == QvelConnectionStatus::Disconnected)
        removeServer(serverId);
}

void QvelAlarmModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// A row outside the table gives an empty variant; the accessors below answer in the same way,
// serverId with -1.
UaVariant QvelAlarmModel::conditionId(int row) const
{
    QMutexLocker hold(&m_rowsMutex);
    return row >= 0 && row < m_rows.size() ? eventField(m_rows.at(row), QString()) : UaVariant();
}

UaVariant QvelAlarmModel::eventId(int row) const
{
    QMutexLocker hold(&m_rowsMutex);
    return row >= 0 && row < m_rows.size() ? eventField(m_rows.at(row), "EventId") : UaVariant();
}

EventFieldMap QvelAlarmModel::eventFields(int row) const
{
    QMutexLocker hold(&m_rowsMutex);
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).eventFields : EventFieldMap();
}

int QvelAlarmModel::serverId(int row) const
{
    QMutexLocker hold(&m_rowsMutex);
    return row >= 0 && row < m_rows.size() ? int(m_rows.at(row).serverId) : -1;
}
