/*
 * Buffers log entries and shows them as a flat table of limited length. addLog only appends to the
 * pending list; the repeating timer calls internalAddLog, which takes the whole batch, turns
 * server ids into names and then either appends rows or drops the oldest to make room. Views learn
 * of this through the model signals, so a change to m_entries must stay paired with them. data and
 * save read the same deque, oldest entry in front.
 */
#include "qvellogmodel.h"

#include <quenvale/qvelloglevel.h>

#include <QColor>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

#include "qvelsettingsmodel.h"

QvelLogModel::QvelLogModel(QvelSettingsModel* settings, const ServerNames& serverNames, QObject* parent)
    : QAbstractTableModel(parent)
    , m_timer(new QTimer)
    , m_serverNames(serverNames)
{
    // Each of these two values is read with a default and written straight back, so its key is in
    // the settings model from the first start on.
    const QString showDateKey = QStringLiteral("General.LogShowDateWithTimestamps");
    const QString maxEntriesKey = QStringLiteral("General.LogMaxEntries");
    const bool showDate = settings->value(showDateKey, true).toBool();
    settings->setValue(showDateKey, showDate);
    m_maxEntries = settings->value(maxEntriesKey, 1000u).toUInt();
    settings->setValue(maxEntriesKey, m_maxEntries);
    m_showUtc = settings->value(QStringLiteral("General.ShowUTCTimestamps")).toBool();

    // Whatever the locale's short time format, minutes are followed by seconds and
    // milliseconds: log lines a few milliseconds apart must stay apart.
    m_timeFormat = QLocale::system().timeFormat(QLocale::ShortFormat);
    // The optional groups let one pattern fit formats with and without seconds: "h:mm AP" becomes
    // "h:mm:ss.zzz AP", and "HH:mm:ss" becomes "HH:mm:ss.zzz".
    m_timeFormat.replace(QRegularExpression(QStringLiteral(":m+(:s+(.z+)?)?")), QStringLiteral(":mm:ss.zzz"));
    if (showDate)
        m_timeFormat.prepend(QLocale::system().dateFormat(QLocale::ShortFormat) + QLatin1Char(' '));

    connect(m_timer, &QTimer::timeout, this, &QvelLogModel::internalAddLog);
    m_timer->setInterval(100);
    m_timer->setSingleShot(false);
    m_timer->start();
}

QvelLogModel::~QvelLogModel()
{
    m_timer->stop();
    sltClear();
    // The timer was made without a parent, so nothing else deletes it.
    delete m_timer;
}

void QvelLogModel::addLog(const QDateTime& time, int level, const QString& message, const QString& source,
                          int serverId)
{
    m_pending.append(QvelLogEntry{time, level, message, source, QString(), serverId});
}

void QvelLogModel::internalAddLog()
{
    // The batch is now a local vector; entries added during the work below wait for the next tick.
    std::vector<QvelLogEntry> taken = m_pending.takeAll();
    if (taken.empty())
        return;
    const size_t a = taken.size();
    const size_t b = m_entries.size();
    const size_t c = m_maxEntries;
    // A burst larger than the table keeps only its newest entries.
    const size_t skip = a > c ? a - c : 0;
    // The name is stored in the entry, so a row keeps it when the server is renamed or removed
    // later. Skipped entries are not resolved, as they are about to be dropped.
    for (size_t i = skip; i < a; ++i) {
        if (taken[i].serverId != -1 && m_serverNames)
            taken[i].server = m_serverNames(taken[i].serverId);
    }
    if (a + b <= c) {
        beginInsertRows(QModelIndex(), static_cast<int>(b), static_cast<int>(b + a - 1));
        std::move(taken.begin(), taken.end(), std::back_inserter(m_entries));
        endInsertRows();
        return;
    }
    // Trimmed to exactly c rows: views hear of the rows the table grew by and of a
    // change of every cell, as every row now shows another entry.
    const bool grows = b < c;
    if (grows)
        beginInsertRows(QModelIndex(), static_cast<int>(b), static_cast<int>(c - 1));
    // With c = 1000, b = 995 and a = 10, rows 995 to 999 are announced, d is 5, and 995 - 5 + 10
    // gives 1000. With a = 1500 and b = 200, skip is 500 and d is held at b: the 200 old rows go
    // and 1000 new ones come.
    const size_t d = std::min({a + b - c, c, b});
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(d));
    std::move(taken.begin() + static_cast<std::ptrdiff_t>(skip), taken.end(), std::back_inserter(m_entries));
    if (grows)
        endInsertRows();
    // A limit of 0 leaves the table empty, so there is no last row to name.
    if (c > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(c - 1), 3));
}

void QvelLogModel::sltClear()
{
    // An empty table has no last row to announce, hence the test.
    if (!m_entries.empty()) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_entries.size() - 1));
        m_entries.clear();
        endRemoveRows();
    }
    // Entries still waiting go too, or the next tick would bring them into the cleared table.
    m_pending.clear();
}

void QvelLogModel::save(QTextStream& stream) const
{
    const auto cut = [](const QString& text, int longest, int kept) {
        // A source of 20 characters becomes 15 and three dots, exactly the 18 it is padded to; one
        // of 18 stays whole.
        return text.length() > longest ? text.left(kept) + QLatin1String("...") : text;
    };
    for (const QvelLogEntry& e : m_entries) {
        stream << e.time.toString(QStringLiteral("hh:mm:ss.zzz")).leftJustified(12) << QLatin1String(" | ")
               << cut(e.source, 18, 15).leftJustified(18) << QLatin1String(" | ")
               << cut(e.server, 30, 27).leftJustified(30) << QLatin1String(" | ") << e.message
               << QLatin1Char('\n');
    }
}

int QvelLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int QvelLogModel::columnCount(const QModelIndex&) const
{
    // Must agree with the switches in data and headerData and with the last column, 3, that
    // internalAddLog names in dataChanged.
    return 4;
}

QString QvelLogModel::timeText(const QDateTime& time) const
{
    if (m_showUtc)
        return time.toUTC().toString(Qt::ISODate);
    return time.toString(m_timeFormat);
}

QVariant QvelLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 ||
        index.row() >= static_cast<int>(m_entries.size()))
        return QVariant();
    const QvelLogEntry& e = m_entries[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case 0: return timeText(e.time);
        case 1: return e.source;
        case 2: return e.server;
        case 3: return e.message;
        default: return QVariant();
        }
    }
    if (role == Qt::ForegroundRole && index.column() >= 0 && index.column() < 4) {
        // Other levels fall through to an empty value, and the view uses its normal text colour.
        if (e.level == QvelLogLevel::Error)
            return QColor(255, 0, 0);
        if (e.level == QvelLogLevel::Warning)
            return QColor(255, 140, 0);
    }
    return QVariant();
}

QVariant QvelLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("Timestamp");
    case 1: return tr("Source");
    case 2: return tr("Server");
    case 3: return tr("Message");
    default: return QVariant();
    }
}
