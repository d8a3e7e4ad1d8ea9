/*
 * Collects log entries from several threads and shows them as table rows. add() puts an entry in
 * m_pending under the lock, and flush() moves the waiting ones into m_entries, which is used
 * without a lock and so belongs to the model's thread.
 */
#include "qvellogmodel.h"

#include <QThread>

QvelLogModel::QvelLogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void QvelLogModel::add(int level, const QString& message, int serverId, const QString& source)
{
    bool wake;
    {
        QMutexLocker hold(&m_lock);
        // Only the entry that finds the queue empty posts a wake-up: three entries added before
        // the flush cause one queued call, which takes all three.
        wake = m_pending.isEmpty();
        m_pending.append({QDateTime::currentDateTime(), level, message, serverId, source});
    }
    if (QThread::currentThread() == thread())
        flush();
    else if (wake)
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void QvelLogModel::flush()
{
    QVector<QvelLogEntry> taken;
    {
        // The swap keeps the lock short. The row signals are sent after it is released, so a slot
        // may call add() without blocking on it.
        QMutexLocker hold(&m_lock);
        taken.swap(m_pending);
    }
    // A direct flush may have emptied the queue before the queued call arrives.
    if (taken.isEmpty())
        return;
    // The last row is inclusive: 3 entries after 5 rows become rows 5 to 7.
    beginInsertRows(QModelIndex(), m_entries.size(), m_entries.size() + taken.size() - 1);
    m_entries += taken;
    endInsertRows();
}

void QvelLogModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int QvelLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int QvelLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant QvelLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const QvelLogEntry& e = m_entries.at(index.row());
    switch (index.column()) {
    case 0: return e.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case 1: return e.source;
    default: return e.message;
    }
}

QVariant QvelLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("Timestamp");
    case 1: return tr("Source");
    default: return tr("Message");
    }
}
