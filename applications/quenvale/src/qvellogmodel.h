#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QMutex>
#include <QVector>

struct QvelLogEntry
{
    QDateTime time;
    int level = 0;
    QString message;
    int serverId = -1;
    QString source;
};

// The log table. add may be called from any thread: entries wait in a locked
// queue and the GUI thread moves them into the rows; the queued call only wakes it.
class QvelLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QvelLogModel(QObject* parent = nullptr);

    void add(int level, const QString& message, int serverId, const QString& source);
    // GUI thread: takes in what other threads queued so far.
    void flush();
    const QVector<QvelLogEntry>& entries() const { return m_entries; }
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<QvelLogEntry> m_entries;
    QMutex m_lock;
    QVector<QvelLogEntry> m_pending;   // guarded by m_lock
};
