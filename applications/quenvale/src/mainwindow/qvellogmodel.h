#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <deque>
#include <functional>

#include "qvelpendinglist.h"

class QTextStream;
class QTimer;
class QvelSettingsModel;

struct QvelLogEntry
{
    QDateTime time;
    int level = 0;
    QString message;
    QString source;
    QString server;
    // Resolved into server on the GUI thread; -1 for none.
    int serverId = -1;
};

// The application log: a table of messages coloured by level. Any thread may add;
// the entries wait in a locked pending list and a 100 ms timer on the GUI thread
// moves them into the table, which keeps at most "General.LogMaxEntries" rows and
// drops the oldest beyond that.
class QvelLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    typedef std::function<QString(int serverId)> ServerNames;

    // Registers and reads its settings in settings; serverNames turns a server id
    // into its display name, on the GUI thread.
    QvelLogModel(QvelSettingsModel* settings, const ServerNames& serverNames, QObject* parent = nullptr);
    ~QvelLogModel() override;

    // Any thread.
    void addLog(const QDateTime& time, int level, const QString& message, const QString& source, int serverId);
    // GUI thread: the table as text, oldest first; the level is not written.
    void save(QTextStream& stream) const;
    const std::deque<QvelLogEntry>& entries() const { return m_entries; }
    // The time column's text for time.
    QString timeText(const QDateTime& time) const;
    uint maxEntries() const { return m_maxEntries; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void sltClear();

private slots:
    void internalAddLog();

private:
    std::deque<QvelLogEntry> m_entries;
    QTimer* m_timer = nullptr;
    QvelPendingList<QvelLogEntry> m_pending;
    ServerNames m_serverNames;
    bool m_showUtc = false;
    QString m_timeFormat;
    uint m_maxEntries = 1000;
};
