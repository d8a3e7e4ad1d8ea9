// The event view's history against an instance with stored events and one whose event
// history never ends: the reads that bring 2,500 events, and an endless read that ends
// by the user's Cancel or at the history list's size while the window stays served.
#include <QAction>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <ctime>

#include "qveleventmodel.h"
#include "qveleventwidget.h"

#include "eventlive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using EventModelLive = qvtest::EventModelLive;

TEST_F(EventModelLive, EventHistoryArrivesInThreeReads)
{
    connect("events-history", "QV_PEER_CONDITIONS_URL_FILE");
    app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), 5000u);
    QvelEventWidget view(&app, false);
    view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId("Demo.EventHistory", 1)});
    settle(view.monitoredItemModel());
    ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
    const QDateTime now = QDateTime::currentDateTime();
    view.form().dateTimeStart->setDateTime(now.addSecs(-3600));
    view.form().dateTimeEnd->setDateTime(now);
    const int before = app.log().size();
    view.form().action_RefreshHistory->trigger();
    ASSERT_TRUE(waitFor([&] { return !view.monitoredItemModel()->isReadingHistory(); }));
    QStringList counts;
    const QRegularExpression line(QStringLiteral("^HistoryReadEvent on node .* returned (\\d+) events"));
    const QList<qvtest::FakeApplication::LogEntry> log = app.log();
    for (int i = before; i < log.size(); ++i) {
        const QRegularExpressionMatch match = line.match(log.at(i).message);
        if (match.hasMatch())
            counts << match.captured(1);
    }
    QStringList lines;
    for (int i = before; i < log.size(); ++i)
        if (log.at(i).message.startsWith(QStringLiteral("HistoryRead")))
            lines << log.at(i).message;
    EXPECT_EQ(counts, QStringList({QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("500")}))
        << lines.join(QLatin1Char('\n')).toStdString();
    QvelEventModel* history = view.historyModel();
    ASSERT_EQ(history->rowCount(), 2500);
    EXPECT_EQ(history->eventFields(2499).value(QStringLiteral("Message")).value.toString(),
              UaString("Stored event 2499"));
    // The live list stays apart from the history.
    EXPECT_EQ(view.eventModel()->rowCount() < 2500, true);
    QList<QvelEvent> again;
    bool read = false;
    ASSERT_TRUE(view.monitoredItemModel()->readEventHistory(now.addSecs(-3600), now, [&](QList<QvelEvent> events) {
        again = events;
        read = true;
    }));
    ASSERT_TRUE(waitFor([&] { return read; }));
    ASSERT_EQ(again.size(), 2500);
    EXPECT_EQ(again.first().clientHandle, 0u);
}

// A server whose event history never ends: the window stays served during the read,
// and the read ends either by the user's Cancel or at the number of events the history
// list keeps. Served means: a timer fires while each page's call is out, and the window's
// thread never works half a second without serving. That is counted in the thread's own
// processor time, since on a loaded machine the whole process can wait for seconds.
TEST_F(EventModelLive, EndlessEventHistoryEndsByCancelOrAtTheListsSize)
{
    connect("events-endless", "QV_PEER_ENDLESSEVENTS_URL_FILE");
    struct Case
    {
        unsigned maxEvents;
        bool cancel;
        int rows;
        const char* line;
    } cases[] = {
        {1000000u, true, -1, "HistoryReadEvent was cancelled. Releasing current ContinuationPoint."},
        {12000u, false, 12000, "HistoryReadEvent stopped after 12000 events"},
    };
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxEvents);
        app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), c.maxEvents);
        app.settings.insert(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), 1000u);
        QvelEventWidget view(&app, false);
        view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId("Demo.EndlessEvents", 1)});
        settle(view.monitoredItemModel());
        ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
        const QDateTime now = QDateTime::currentDateTime();
        view.form().dateTimeStart->setDateTime(now.addSecs(-3600));
        view.form().dateTimeEnd->setDateTime(now);
        const int before = logged(QString::fromLatin1(c.line));
        const int pagesBefore = logged(QStringLiteral("returned 5000 events"));
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        qint64 lastCpu = threadMs();
        qint64 longestCpu = 0;
        // The pages logged so far at each tick: a tick with k pages ran during call k + 1.
        QSet<int> servedDuring;
        bool cancelled = false;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            longestCpu = std::max(longestCpu, threadMs() - lastCpu);
            lastCpu = threadMs();
            const int pages = logged(QStringLiteral("returned 5000 events")) - pagesBefore;
            servedDuring.insert(pages);
            // Three pages in, the user presses the same button, now reading "Cancel".
            if (c.cancel && !cancelled && pages >= 3) {
                cancelled = true;
                EXPECT_EQ(view.form().action_RefreshHistory->text(), QStringLiteral("Cancel"));
                view.form().action_RefreshHistory->trigger();
            }
        });
        clock.start();
        tick.start();
        view.form().action_RefreshHistory->trigger();
        EXPECT_TRUE(waitFor([&] { return !view.monitoredItemModel()->isReadingHistory(); }, 60000));
        tick.stop();
        longest = std::max(longest, clock.elapsed() - last);
        longestCpu = std::max(longestCpu, threadMs() - lastCpu);
        RecordProperty(c.cancel ? "longest_gap_ms_cancel" : "longest_gap_ms_limit", int(longest));
        RecordProperty(c.cancel ? "longest_cpu_gap_ms_cancel" : "longest_cpu_gap_ms_limit", int(longestCpu));
        EXPECT_LT(longestCpu, 500) << "wall clock: " << longest << " ms";
        EXPECT_EQ(logged(QString::fromLatin1(c.line)) - before, 1);
        EXPECT_EQ(view.form().action_RefreshHistory->text(), QStringLiteral("Refresh"));
        const int pages = logged(QStringLiteral("returned 5000 events")) - pagesBefore;
        for (int page = 0; page < pages; ++page)
            EXPECT_TRUE(servedDuring.contains(page)) << "no event served during the call of page " << page + 1;
        EXPECT_EQ(view.historyModel()->rowCount(), c.rows >= 0 ? c.rows : 5000 * pages);
        EXPECT_LT(pages, 10);
    }
}

} // namespace
