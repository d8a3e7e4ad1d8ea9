// The update check against a loopback HTTP server of the test's own, its rules on
// their own, and the first-run question.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

#include "prompttesting.h"
#include "qvellogmodel.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelsettingsmodel.h"
#include "qvelupdatecheck.h"
#include "qvelupdatedialog.h"

namespace {

// Every address the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // setUrlHandler() finds this slot by the name "open" through the meta object, so it has to
    // stay a slot taking one QUrl. An opened address ends in the list instead of a browser.
    void open(const QUrl& url) { urls << url; }
};

// tests/peers/updateserver/update-server.js on a free loopback port, for as long as
// this object lives.
class UpdateServer
{
public:
    // Blocks until the script has printed its first line. "READY 43121\n" gives port 43121; other
    // output, or none, leaves port at 0, which callers have to check before use.
    explicit UpdateServer(const QStringList& options = {})
    {
        process.start(QStringLiteral(QV_NODE_EXECUTABLE),
                      QStringList(QStringLiteral(QV_UPDATE_SERVER_SCRIPT)) + options);
        QByteArray line;
        // The line can arrive in pieces, so reading goes on up to the newline. waitForReadyRead()
        // returns false after ten silent seconds or when the process ends, which stops the loop.
        while (!line.endsWith('\n') && process.waitForReadyRead(10000))
            line += process.readAllStandardOutput();
        if (line.startsWith("READY "))
            port = line.mid(6).trimmed().toInt();
    }
    ~UpdateServer()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    QString base(const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port);
    }
    // The version file answering body, after delayMs.
    QString versionUrl(const QString& body, int delayMs = 0, const QString& scheme = QStringLiteral("http")) const
    {
        QUrlQuery query;
        // Encoded before it goes in, so that the body stays one query item: "V=1.0.0\nURL=x"
        // becomes "V%3D1.0.0%0AURL%3Dx", and none of its own =, & or + signs can be taken for the
        // query's.
        query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body)));
        query.addQueryItem(QStringLiteral("delay"), QString::number(delayMs));
        QUrl url(base(scheme) + QStringLiteral("/version"));
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    }

    QProcess process;
    int port = 0;
};

void pointAt(const QString& url)
{
    // The variable is process-wide and is read anew for each check, so a test may point two checks
    // at different addresses; it has to be unset again afterwards.
    qputenv("QUENVALE_UPDATE_URL", url.toUtf8());
}

QVariant lastUpdate()
{
    return QSettings().value(QStringLiteral("AutomaticUpdate/LastUpdate"));
}

struct UpdateWindow : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_NE(server.port, 0) << "update server did not start";
        // A default-constructed QSettings takes its format, organisation and application name from
        // these three calls, so they come before forget() and before any window.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName(QStringLiteral("tarrowind/quenvale/"));
        QCoreApplication::setApplicationName(QStringLiteral("quenvale"));
        forget();
        // The script reads answer at the moment a prompt appears, so a test can change it between
        // checks without setting the script again.
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            boxes << r.title + "|" + r.text;
            return answer;
        });
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        // The window goes first, while the URL handlers and the address are still in place;
        // whatever it stores on its way out is then removed by forget().
        window.reset();
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        qunsetenv("QUENVALE_UPDATE_URL");
        forget();
        qvtest::failOnUnscriptedPrompts();
    }
    void forget()
    {
        QSettings settings;
        // Removing a group name removes the keys under it, here both the CheckForUpdates and the
        // UpdateInterval setting. A stored "true" left behind would make the next window start a
        // check while it is being built.
        settings.remove(QStringLiteral("Configuration"));
        settings.remove(QStringLiteral("AutomaticUpdate"));
    }
    void makeWindow() { window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags())); }
    int pendingReplies() const
    {
        // Replies are children of their manager until they are deleted, so a finished reply still
        // counts here until its deferred deletion has run.
        return QvelQuenvalePrivate::get(window)->networkAccessManager->findChildren<QNetworkReply*>().size();
    }
    // Runs the loop until every request was answered and its reply is gone.
    void waitForReplies()
    {
        QElapsedTimer waited;
        waited.start();
        while (pendingReplies() > 0 && waited.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents() called outside a running event loop leaves deleteLater() requests
            // undone. Without this line a reply released that way would go on counting and the
            // wait would last the full 15 seconds.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(pendingReplies(), 0) << "replies still pending";
    }
    // The log's entries of the update check as "level|message".
    QStringList updateLog()
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList out;
        for (const QvelLogEntry& e : window->logModel()->entries()) {
            // Entries from other sources are dropped, so tests can compare the whole list. In the
            // expected lines, 30 is the level of the up-to-date message and 100 that of refusals
            // and errors.
            if (e.source == QLatin1String("Automatic Update"))
                out << QStringLiteral("%1|%2").arg(e.level).arg(e.message);
        }
        return out;
    }

    // Declared first and so destroyed last: the window below is gone before the server its
    // requests go to.
    UpdateServer server;
    std::unique_ptr<QvelQuenvale> window;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    UrlCatcher catcher;
};

} // namespace

TEST_F(UpdateWindow, ReplyFromTheMenuGivesItsBoxOrLogLineAndLastUpdateOnlyWhenValid)
{
    const QString download = server.base() + "/download/quenvale-setup.exe";
    const QString newer = "Update available|An update of Quenvale is available: Quenvale V%1\n"
                          "Click OK to download it now.\n\n" + download;
    const QString upToDate = "Already up to date|The newest version of Quenvale is already installed.";
    const QString noVersion = "100|Could not retreive version or URL from server response";
    const QString refused = "100|Refused download address '%1': it is not on the update server '" + server.base() + "'";
    // V=1.5 has two numbers instead of three and counts as no version. With V=2.0.0 followed by
    // V=1.0.0 the later line replaces the earlier one, so the result is "up to date".
    const struct
    {
        const char* name;
        QString url;
        QMessageBox::StandardButton answer;
        QStringList boxes;
        QStringList log;
        QList<QUrl> opened;
        // Whether LastUpdate is expected. It follows from a valid reply and not from the user's
        // answer: the cancelled case writes it too, while a reply without a usable version or
        // address does not.
        bool written;
    } cases[] = {
        {"newer_crlf_ok", server.versionUrl("V=1.10.0\r\nURL=" + download + "\r\n"), QMessageBox::Ok,
         {newer.arg("1.10.0")}, {}, {QUrl(download)}, true},
        {"newer_cancelled", server.versionUrl("V=1.5.2\r\n\r\nURL=" + download + "\r\n"), QMessageBox::Cancel,
         {newer.arg("1.5.2")}, {}, {}, true},
        {"same_version", server.versionUrl("V=1.0.0\nURL=" + download), QMessageBox::Ok, {upToDate}, {}, {}, true},
        {"second_version_line_wins", server.versionUrl("V=2.0.0\nV=1.0.0\nURL=" + download + "\nX=1\n"),
         QMessageBox::Ok, {upToDate}, {}, {}, true},
        {"two_part_version", server.versionUrl("V=1.5\nURL=" + download), QMessageBox::Ok, {}, {noVersion}, {},
         false},
        {"no_address", server.versionUrl("V=2.0.0\n"), QMessageBox::Ok, {}, {noVersion}, {}, false},
        {"address_on_another_host", server.versionUrl("V=2.0.0\nURL=http://downloads.example.invalid/q.exe"),
         QMessageBox::Ok, {}, {refused.arg("http://downloads.example.invalid/q.exe")}, {}, false},
        {"address_with_another_scheme",
         server.versionUrl("V=2.0.0\nURL=https://127.0.0.1:" + QString::number(server.port) + "/q.exe"),
         QMessageBox::Ok, {},
         {refused.arg("https://127.0.0.1:" + QString::number(server.port) + "/q.exe")}, {}, false},
        {"not_found", server.base() + "/missing", QMessageBox::Ok, {},
         {"100|Error retrieving current version information: Error transferring " + server.base() +
          "/missing - server replied: Not Found"},
         {}, false},
    };
    makeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves the whole table, so time stamp, log, boxes and opened addresses are
        // cleared by hand; a leftover LastUpdate would make a refused case look written.
        QSettings().remove(QStringLiteral("AutomaticUpdate"));
        window->logModel()->sltClear();
        boxes.clear();
        catcher.urls.clear();
        answer = c.answer;
        pointAt(c.url);
        // One second is taken off so that a time stored in whole seconds still passes: started at
        // 12:00:00.900 and stored as 12:00:00, it would otherwise count as earlier.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QvelQuenvalePrivate::get(window)->actionHelpCheckUpdates->trigger();
        waitForReplies();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(updateLog(), c.log);
        EXPECT_EQ(catcher.urls, c.opened);
        EXPECT_EQ(lastUpdate().isValid(), c.written);
        if (c.written) {
            EXPECT_GE(lastUpdate().toDateTime(), before);
        }
    }
}

TEST_F(UpdateWindow, StartUpCheckLogsUpToDateInsteadOfABox)
{
    makeWindow();
    pointAt(server.versionUrl("V=1.0.0\nURL=" + server.base() + "/q.exe"));
    // Marks the next check as the start-up kind, which reports to the log. The flag holds for one
    // check only and is expected to be false again afterwards.
    QvelQuenvalePrivate::get(window)->automaticUpdateCheck = true;
    window->sltHelpCheckUpdates();
    waitForReplies();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(";").toStdString();
    EXPECT_EQ(updateLog(), QStringList("30|The newest version of Quenvale is already installed"));
    EXPECT_FALSE(QvelQuenvalePrivate::get(window)->automaticUpdateCheck);
    EXPECT_TRUE(lastUpdate().isValid());
}

TEST_F(UpdateWindow, OverlappingChecksAreEachHandled)
{
    makeWindow();
    const QString download = server.base() + "/q.exe";
    answer = QMessageBox::Cancel;
    // Two from the menu, the slower one first.
    pointAt(server.versionUrl("V=1.0.0\nURL=" + download, 800));
    window->sltHelpCheckUpdates();
    pointAt(server.versionUrl("V=3.0.0\nURL=" + download));
    window->sltHelpCheckUpdates();
    // No events are processed between the two calls, so neither reply can have been finished and
    // deleted yet, whatever the delays.
    EXPECT_EQ(pendingReplies(), 2);
    waitForReplies();
    boxes.sort();
    EXPECT_EQ(boxes, QStringList({"Already up to date|The newest version of Quenvale is already installed.",
                                  "Update available|An update of Quenvale is available: Quenvale V3.0.0\n"
                                  "Click OK to download it now.\n\n" + download}));

    // The start-up check still under way when the user asks: each keeps its own kind.
    boxes.clear();
    pointAt(server.versionUrl("V=1.0.0\nURL=" + download, 800));
    // The flag belongs to the window, but the kind must belong to the request. A reply that went
    // by the window's current flag would give both checks the same kind, and so two boxes or two
    // log lines instead of one of each.
    QvelQuenvalePrivate::get(window)->automaticUpdateCheck = true;
    window->sltHelpCheckUpdates();
    pointAt(server.versionUrl("V=1.0.0\nURL=" + download));
    window->sltHelpCheckUpdates();
    waitForReplies();
    EXPECT_EQ(boxes, QStringList("Already up to date|The newest version of Quenvale is already installed."));
    EXPECT_EQ(updateLog(), QStringList("30|The newest version of Quenvale is already installed"));
}

TEST_F(UpdateWindow, UnsafeVersionFileAddressIsNotAsked)
{
    makeWindow();
    for (const QString& url : {QStringLiteral("http://updates.example.invalid/version.txt"),
                               QStringLiteral("ftp://127.0.0.1/version.txt"), QStringLiteral("not a url")}) {
        window->logModel()->sltClear();
        pointAt(url);
        window->sltHelpCheckUpdates();
        EXPECT_EQ(pendingReplies(), 0) << url.toStdString();
        const QStringList log = updateLog();
        ASSERT_EQ(log.size(), 1) << url.toStdString();
        EXPECT_TRUE(log[0].startsWith("100|Refused to fetch version information from")) << log[0].toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UpdateWindow, HttpsServerWithAnUntrustedCertificateIsAnError)
{
    UpdateServer tls({"--tls", QV_TESTPKI_DIR "/server/server.pem", QV_TESTPKI_DIR "/server/server.key"});
    ASSERT_NE(tls.port, 0);
    makeWindow();
    // The download address is on the same host, port and scheme, so the address rule could not be
    // what stops this check.
    const QString download = tls.base("https") + "/q.exe";
    pointAt(tls.versionUrl("V=9.0.0\nURL=" + download, 0, "https"));
    window->sltHelpCheckUpdates();
    waitForReplies();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(";").toStdString();
    EXPECT_TRUE(catcher.urls.isEmpty());
    const QStringList log = updateLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("100|Error retrieving current version information: SSL handshake failed"))
        << log[0].toStdString();
    EXPECT_FALSE(lastUpdate().isValid());
}

TEST_F(UpdateWindow, StartUpChecksWhenTheIntervalHasPassed)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char* name;
        // An invalid value means that nothing is stored, the state before the first-run question
        // was answered; then no check starts.
        QVariant checkForUpdates;
        // No interval is stored in these cases, so the rows at six and seven days rely on the
        // default of 7.
        QDateTime last;
        bool checks;
    } cases[] = {
        {"first_start", QVariant(), QDateTime(), false},
        {"switched_off", false, QDateTime(), false},
        {"never_checked", true, QDateTime(), true},
        {"six_days_ago", true, now.addDays(-6), false},
        {"seven_days_ago", true, now.addDays(-7), true},
        {"tomorrow", true, now.addDays(1), true},
    };
    // Set before the window exists, because the constructor itself starts the check.
    pointAt(server.versionUrl("V=1.0.0\nURL=" + server.base() + "/q.exe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        {
            QSettings settings;
            if (c.checkForUpdates.isValid())
                settings.setValue("Configuration/AutomaticUpdate.CheckForUpdates", c.checkForUpdates);
            if (c.last.isValid())
                settings.setValue("AutomaticUpdate/LastUpdate", c.last);
        }
        makeWindow();
        EXPECT_EQ(pendingReplies(), c.checks ? 1 : 0);
        waitForReplies();
        EXPECT_EQ(updateLog(), c.checks ? QStringList("30|The newest version of Quenvale is already installed")
                                        : QStringList());
        EXPECT_TRUE(boxes.isEmpty());
        window.reset();
    }
}

TEST(UpdateRules, DueAfterTheIntervalOrWithALastCheckInTheFuture)
{
    // A fixed time makes the limit exact: with 7 days, a last check on 3 March at 12:00 is due and
    // one on 4 March is not. A time in the future also counts as due, so a clock once set wrongly
    // cannot put off the checks until that date.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    const struct
    {
        int interval;
        QDateTime last;
        bool due;
    } cases[] = {
        {7, QDateTime(), true},
        {7, now.addDays(-6), false},
        {7, now.addDays(-7), true},
        {7, now.addDays(-30), true},
        {7, now.addSecs(-60), false},
        {7, now.addDays(1), true},
        {1, now.addDays(-1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QvelUpdateCheck::isDue(c.interval, c.last, now), c.due) << c.last.toString().toStdString();
}

TEST(UpdateRules, VersionsCompareNumberByNumber)
{
    // Some rows would fail if compared as text: "1.10.0" sorts before "1.9.0", and "01" differs
    // from "1". The number of twenty nines is beyond 64 bits and must still rank above 1.
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.10.0", "1.0.0", 1}, {"1.10.0", "1.9.0", 1}, {"1.0.0", "1.0.0", 0}, {"0.9.9", "1.0.0", -1},
        {"1.0.10", "1.0.9", 1}, {"01.0.0", "1.0.0", 0}, {"99999999999999999999.0.0", "1.0.0", 1},
    };
    for (const auto& c : cases) {
        const int order = QvelUpdateCheck::compare(c.a, c.b);
        // Folds the result to -1, 0 or 1, so compare() may return any positive or negative number:
        // 5 gives 1 - 0 = 1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateRules, OnlySafeSourcesAndDownloadsOnTheSameServer)
{
    const struct
    {
        const char* url;
        bool allowed;
    } sources[] = {
        {"https://updates.example.com/v.txt", true}, {"http://127.0.0.1:8080/v.txt", true},
        {"http://localhost/v.txt", true},            {"http://[::1]/v.txt", true},
        {"http://updates.example.com/v.txt", false}, {"file:///tmp/v.txt", false},
        {"ftp://127.0.0.1/v.txt", false},            {"", false},
    };
    for (const auto& c : sources)
        EXPECT_EQ(QvelUpdateCheck::isAllowedSource(QUrl(c.url)), c.allowed) << c.url;
    qunsetenv("QUENVALE_UPDATE_URL");
    EXPECT_EQ(QvelUpdateCheck::versionFileUrl().scheme(), "https");
    pointAt("http://127.0.0.1:1/v.txt");
    EXPECT_EQ(QvelUpdateCheck::versionFileUrl(), QUrl("http://127.0.0.1:1/v.txt"));
    qunsetenv("QUENVALE_UPDATE_URL");

    const QUrl versionFile("https://updates.example.com/quenvale/v.txt");
    // The download must match the version file in scheme and host. Letter case in the host does
    // not matter, but the host has to match as a whole: "updates.example.com.evil.test" merely
    // begins with it, and another row has it only in the path. A relative address is refused, not
    // resolved.
    const struct
    {
        const char* url;
        bool allowed;
    } downloads[] = {
        {"https://updates.example.com/quenvale/setup.exe", true},
        {"https://UPDATES.example.com/setup.exe", true},
        {"http://updates.example.com/setup.exe", false},
        {"https://updates.example.com.evil.test/setup.exe", false},
        {"https://evil.test/https://updates.example.com/", false},
        {"/relative/setup.exe", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : downloads)
        EXPECT_EQ(QvelUpdateCheck::isAllowedDownload(versionFile, QUrl(c.url, QUrl::StrictMode)), c.allowed) << c.url;
}

namespace {

struct FirstRunQuestion : UpdateWindow
{
};

} // namespace

TEST_F(FirstRunQuestion, StoresBothValuesHoweverTheDialogCloses)
{
    const struct
    {
        const char* name;
        bool check;
        int interval;
        std::function<void(QDialog&)> close;
    } cases[] = {
        {"ok_defaults", true, 7, [](QDialog& d) { d.findChild<QPushButton*>("pushButton_Ok")->click(); }},
        {"ok_changed", false, 30, [](QDialog& d) { d.findChild<QPushButton*>("pushButton_Ok")->click(); }},
        {"escape", false, 30, [](QDialog& d) { d.reject(); }},
        {"window_closed", true, 3, [](QDialog& d) { d.close(); }},
    };
    makeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        // forget() empties only the stored settings. The model would keep the former answer in
        // memory, and with it askAutomaticUpdate() would show nothing and shown would stay 0.
        window->settingsModel()->setValue("AutomaticUpdate.CheckForUpdates", QVariant());
        int shown = 0;
        QvelPrompt::setDialogScript([&](QDialog& d) {
            ++shown;
            // close() on a visible QDialog ends in reject(); on a hidden one it would not, so the
            // dialog is shown first.
            d.show();
            EXPECT_EQ(d.windowTitle(), "Automatic Update Settings");
            EXPECT_TRUE(d.findChild<QLabel*>("label_Quenvale")->text().contains("<b>NEVER</b>"));
            auto* box = d.findChild<QCheckBox*>("checkBox_checkUpdates");
            auto* spin = d.findChild<QSpinBox*>("spinBox_interval");
            EXPECT_TRUE(box->isChecked());
            EXPECT_EQ(spin->value(), 7);
            // The interval is set even where the box ends unchecked, and is stored all the same:
            // the "escape" case expects false and 30.
            spin->setValue(c.interval);
            box->setChecked(c.check);
            EXPECT_EQ(spin->isEnabled(), c.check);
            c.close(d);
            return d.result();
        });
        window->askAutomaticUpdate();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(window->setting("AutomaticUpdate.CheckForUpdates"), QVariant(c.check));
        EXPECT_EQ(window->setting("AutomaticUpdate.UpdateInterval"), QVariant(c.interval));
        // In the file at once, not only at a clean exit.
        QSettings stored;
        EXPECT_EQ(stored.value("Configuration/AutomaticUpdate.CheckForUpdates").toBool(), c.check);
        EXPECT_EQ(stored.value("Configuration/AutomaticUpdate.UpdateInterval").toInt(), c.interval);
        // Answered once, never asked again, whatever the answer.
        qvtest::failOnUnscriptedPrompts();
        window->askAutomaticUpdate();
    }
}

#include "updatecheck_test.moc"

// Each paragraph of the question shows whole, also where an earlier run saved the
// dialog's first, too short size.
TEST_F(FirstRunQuestion, EveryParagraphShowsWhole)
{
    for (const bool savedShort : {false, true}) {
        SCOPED_TRACE(savedShort ? "saved short" : "fresh");
        if (savedShort) {
            QDialog old;
            old.resize(479, 181);
            QSettings().setValue("QvelUpdateDialog/geometry", old.saveGeometry());
        }
        QvelUpdateDialog dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>("label_Quenvale");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains("Help -&gt; Check for Updates..."));
        // heightForWidth() is the height the wrapped text needs at the current width; a lower
        // label would cut off its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->width();
        // Nothing below the text overlaps it.
        auto* box = dialog.findChild<QCheckBox*>("checkBox_checkUpdates");
        // QRect::bottom() is top + height - 1: a label from 10 with height 100 ends at 109, so a
        // box directly beneath starts at 110.
        EXPECT_GE(box->geometry().top(), label->geometry().bottom());
        // forget() does not cover this group, so the saved size is removed here, or it would shape
        // later dialogs.
        QSettings().remove("QvelUpdateDialog");
    }
}
