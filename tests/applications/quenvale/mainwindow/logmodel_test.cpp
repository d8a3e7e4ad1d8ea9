/*
 * Drives the log model from a logged message to its table row and saved line. addLog() only queues
 * an entry, from worker threads too; internalAddLog() then moves the queued ones into rows, called
 * through tick() or by the model's own timer. The fixture supplies the settings, the server names
 * and a lookup callback that notes the thread it ran on. A test has to call make() before the
 * other helpers, because there is no model until then.
 */
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

#include "qvellogmodel.h"
#include "qvelsettingsmodel.h"

namespace {

// Small numbers in each time part, so that missing zero padding would show: 08:05:03.007.
const QDateTime at(QDate(2024, 3, 9), QTime(8, 5, 3, 7));

struct LogModel : ::testing::Test
{
    // The model of a window whose "General.LogMaxEntries" holds maxEntries.
    void make(uint maxEntries)
    {
        // Stored before the model exists, so registering the key must keep a value that is already
        // there.
        settings.setValue("General.LogMaxEntries", maxEntries);
        model.reset(new QvelLogModel(&settings, [this](int id) {
            resolvedOn = QThread::currentThread();
            return names.value(id, "Unknown Server");
        }));
    }
    // The model lives on the test's thread, so the call runs directly and the rows are there when
    // it returns.
    void tick() { QMetaObject::invokeMethod(model.get(), "internalAddLog"); }
    void add(const QString& message, int level = 30, const QString& source = "General", int serverId = -1)
    {
        model->addLog(at, level, message, source, serverId);
    }
    QString message(int row) const { return model->data(model->index(row, 3)).toString(); }
    QString saved() const
    {
        QString text;
        QTextStream stream(&text);
        model->save(stream);
        stream.flush();
        return text;
    }

    // The model keeps a pointer to settings, and its callback uses names and resolvedOn; being
    // declared last, it is destroyed before them.
    QvelSettingsModel settings;
    QMap<int, QString> names;
    QThread* resolvedOn = nullptr;
    std::unique_ptr<QvelLogModel> model;
};

} // namespace

TEST_F(LogModel, RegistersItsKeysAndShowsTheColumns)
{
    make(1000);
    EXPECT_EQ(settings.value("General.LogMaxEntries"), QVariant(1000u));
    EXPECT_EQ(settings.value("General.LogShowDateWithTimestamps"), QVariant(true));
    EXPECT_EQ(model->columnCount(), 4);
    const QStringList headers = {"Timestamp", "Source", "Server", "Message"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_FALSE(model->headerData(4, Qt::Horizontal).isValid());

    add("error", 100);
    add("warning", 50);
    add("info", 30);
    // 70 lies between the two coloured levels and gets no colour: colours belong to exact levels,
    // not to ranges.
    add("other", 70);
    tick();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 140, 0));
    EXPECT_FALSE(model->data(model->index(2, 3), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(3, 3), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->data(model->index(0, 3), Qt::ToolTipRole), QVariant("error"));
    EXPECT_FALSE(model->data(model->index(0, 4)).isValid());
    EXPECT_FALSE(model->data(model->index(4, 0)).isValid());
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    // Minutes, seconds and milliseconds, whatever the locale's short format.
    EXPECT_TRUE(model->data(model->index(0, 0)).toString().contains("05:03.007"))
        << model->data(model->index(0, 0)).toString().toStdString();
}

TEST_F(LogModel, UtcTimestampsFollowTheSetting)
{
    settings.setValue("General.ShowUTCTimestamps", true);
    make(10);
    const QDateTime utc(QDate(2024, 3, 9), QTime(8, 5, 3, 7), Qt::UTC);
    // Handed over as local time, so the model must convert it back to UTC in whatever zone the
    // test runs.
    model->addLog(utc.toLocalTime(), 30, "m", "s", -1);
    tick();
    EXPECT_EQ(model->data(model->index(0, 0)), QVariant("2024-03-09T08:05:03Z"));
}

TEST_F(LogModel, SavedLinesPadAndCutSourceAndServer)
{
    make(10);
    // One name just fits the 30 characters of the server column, the other is one too long and
    // becomes 27 characters plus "...". The source column does the same at 18, keeping 15.
    names = {{1, QString(30, 'v')}, {2, QString(31, 'w')}};
    add("first");
    add("second", 30, QString(18, 's'));
    add("third", 100, QString(19, 't'), 1);
    add("fourth", 30, "General", 2);
    tick();
    const QString time = "08:05:03.007";
    const QString expected = time + " | General            | " + QString(30, ' ') + " | first\n" +
                             time + " | " + QString(18, 's') + " | " + QString(30, ' ') + " | second\n" +
                             time + " | " + QString(15, 't') + "... | " + QString(30, 'v') + " | third\n" +
                             time + " | General            | " + QString(27, 'w') + "... | fourth\n";
    EXPECT_EQ(saved().toStdString(), expected.toStdString());
}

TEST_F(LogModel, TrimsToTheNewestEntriesWithOneBatchPerTick)
{
    struct Case
    {
        const char* name;
        uint maxEntries;
        int before;
        int added;
        int threads;
        int rowsAfter;
        int insertedRows;   // announced by the tick; -1 none
        bool allChanged;
    };
    // For "990 plus 20" there are 1010 entries for 1000 rows: rows 990 to 999 are announced as
    // new, the ten oldest entries leave, and since every row now shows another entry, dataChanged
    // covers the whole table. The 2000 entries come from one thread, because with several it would
    // be open which of them are the newest 1000.
    const Case cases[] = {
        {"full plus 20", 1000, 1000, 20, 4, 1000, -1, true},
        {"990 plus 20", 1000, 990, 20, 4, 1000, 10, true},
        {"5 plus 2000", 1000, 5, 2000, 1, 1000, 995, true},
        {"5 plus 5", 1000, 5, 5, 5, 10, 5, false},
        {"maximum 0", 0, 0, 30, 3, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.maxEntries);
        for (int i = 0; i < c.before; ++i)
            add(QString("old %1").arg(i));
        tick();
        ASSERT_EQ(model->rowCount(), std::min<int>(c.before, c.maxEntries));

        // Each thread adds its share in order; the shares interleave.
        std::vector<std::thread> workers;
        // added must divide evenly by threads, or the remainder would never be logged.
        const int share = c.added / c.threads;
        for (int t = 0; t < c.threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = t * share; i < (t + 1) * share; ++i)
                    add(QString("new %1").arg(i));
            });
        }
        for (std::thread& w : workers)
            w.join();

        // Created after the first tick, so the spies see the signals of the second one alone.
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        tick();
        EXPECT_EQ(model->rowCount(), c.rowsAfter);
        if (c.insertedRows < 0) {
            EXPECT_TRUE(inserted.isEmpty());
        } else {
            ASSERT_EQ(inserted.size(), 1);
            // The signal carries the first and last row, both inclusive: 990 and 999 make 10.
            EXPECT_EQ(inserted[0][2].toInt() - inserted[0][1].toInt() + 1, c.insertedRows);
            EXPECT_EQ(inserted[0][2].toInt(), c.rowsAfter - 1);
        }
        if (c.allChanged) {
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(changed[0][0].toModelIndex(), model->index(0, 0));
            EXPECT_EQ(changed[0][1].toModelIndex(), model->index(c.rowsAfter - 1, 3));
        } else {
            EXPECT_TRUE(changed.isEmpty());
        }

        // The oldest leave first: the kept old entries, then every kept new one.
        const int keptNew = std::min<int>(c.added, c.rowsAfter);
        // For "990 plus 20" 20 new and 980 old entries stay, so row 0 shows "old 10".
        const int keptOld = c.rowsAfter - keptNew;
        for (int row = 0; row < keptOld; ++row)
            ASSERT_EQ(message(row), QString("old %1").arg(c.before - keptOld + row));
        // The order among threads is open, so the new rows are compared as a set; its size also
        // exposes duplicates.
        QSet<QString> news;
        for (int row = keptOld; row < c.rowsAfter; ++row)
            news << message(row);
        EXPECT_EQ(news.size(), keptNew);
        for (int i = c.added - keptNew; i < c.added; ++i)
            ASSERT_TRUE(news.contains(QString("new %1").arg(i))) << i;
    }
}

TEST_F(LogModel, ServerNamesAreLookedUpOnTheGuiThread)
{
    make(10);
    names = {{7, "Plant A"}};
    std::thread worker([this] { add("from worker", 30, "Connection", 7); });
    worker.join();
    // addLog() ran on the worker without a lookup. names has no lock, so reading it there could
    // race with the GUI thread.
    EXPECT_EQ(resolvedOn, nullptr);
    tick();
    EXPECT_EQ(model->data(model->index(0, 2)), QVariant("Plant A"));
    EXPECT_EQ(resolvedOn, QThread::currentThread());
}

TEST_F(LogModel, ClearDropsRowsAndPendingEntries)
{
    make(10);
    add("a");
    add("b");
    tick();
    add("pending");
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    model->sltClear();
    ASSERT_EQ(removed.size(), 1);
    // Last removed row: rows 0 and 1 go, and the pending entry was never a row.
    EXPECT_EQ(removed[0][2].toInt(), 1);
    // Would bring the pending entry back if clearing had left it queued.
    tick();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(saved(), QString());
}

TEST_F(LogModel, TheTimerMovesEntriesWithoutHelp)
{
    make(10);
    add("by the timer");
    // No event loop has run yet, so the timer had no chance to fire.
    EXPECT_EQ(model->rowCount(), 0);
    // Gives the timer up to 50 times 20 ms, but stops as soon as the row is there.
    for (int i = 0; i < 50 && model->rowCount() == 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(model->rowCount(), 1);
}
