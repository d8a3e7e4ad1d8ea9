// The main window's log and trace settings, on the real window and SDK trace.
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <gtest/gtest.h>
#include <uabase/uatrace.h>
#include <uastack/opcua_trace.h>

#include "certificatetesting.h"
#include "quenvalemain.h"
#include "qvellogmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

namespace {
char arg0[] = "quenvale";
char* argv0[] = {arg0, nullptr};

// Runs the program's start-up with a fresh configuration and hands check the shown
// window; the configuration the window saves at exit is dropped again.
void withWindow(const std::function<void(QvelQuenvale*)>& check)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setOrganizationName("tarrowind/quenvale/");
    QCoreApplication::setApplicationName("quenvale");
    const auto forget = [] {
        QSettings settings;
        settings.remove("Configuration");
        settings.remove("QvelQuenvale/LastLogFile");
    };
    forget();
    qvtest::answerUpdateQuestion();
    ASSERT_TRUE(qvtest::seedApplicationCertificate());
    QuenvaleHooks hooks;
    bool shown = false;
    hooks.shown = [&](QvelQuenvale* w) {
        shown = true;
        check(w);
        QTimer::singleShot(0, w, &QWidget::close);
    };
    EXPECT_EQ(quenvaleMain(1, argv0, hooks), 0);
    EXPECT_TRUE(shown);
    forget();
}

void tick(QvelQuenvale* w)
{
    QMetaObject::invokeMethod(w->logModel(), "internalAddLog");
}

// The log's rows as "level|source|server|message".
QStringList rows(QvelQuenvale* w)
{
    tick(w);
    QStringList out;
    for (const QvelLogEntry& e : w->logModel()->entries())
        out << QString("%1|%2|%3|%4").arg(e.level).arg(e.source, e.server, e.message);
    return out;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts the first bytes, then fails like a full disk.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) {}
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_room) {
            written.append(data, static_cast<int>(m_room));
            m_room = 0;
            setErrorString("No space left on device");
            return -1;
        }
        written.append(data, static_cast<int>(size));
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

struct WindowLog : ::testing::Test
{
    void TearDown() override
    {
        QvelPrompt::setFileScript([](const QvelFileRequest& r) {
            ADD_FAILURE() << "unexpected file dialog: " << r.caption.toStdString();
            return QString();
        });
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WindowLog, TraceFileNameTakesTheProcessIdAndTheHeaderTheProductVersion)
{
    withWindow([&](QvelQuenvale* w) {
        w->setSetting("Trace.Filename", dir.filePath("trace_<PID>.log"));
        w->setSetting("Trace.SDKTraceLevel", "Warn");
        w->applyTraceSettings();
        EXPECT_EQ(UaTrace::getTraceLevel(), 3);
        EXPECT_TRUE(rows(w).contains(
            "100|TraceSettings||Invalid Trace.SDKTraceLevel value 'Warn'; defaulting to 'Info'"));
        const QString file = dir.filePath(QString("trace_%1.log").arg(QCoreApplication::applicationPid()));
        EXPECT_TRUE(contents(file).contains("** Product version: V1.0.0 1")) << file.toStdString();

        w->setSetting("Trace.SDKTraceLevel", "interfacecall");
        w->applyTraceSettings();
        EXPECT_EQ(UaTrace::getTraceLevel(), 4);
    });
}

TEST_F(WindowLog, TraceSwitchesOpenChangeAndCloseTheFile)
{
    withWindow([&](QvelQuenvale* w) {
        const QString file = dir.filePath("trace.log");
        w->setSetting("Trace.Filename", file);
        w->setSetting("Trace.SDKTraceEnabled", false);
        w->setSetting("Trace.StackTraceEnabled", true);
        w->setSetting("Trace.StackTraceLevel", "bogus");
        w->applyTraceSettings();
        // The stack's lines still need the SDK's file, at the lowest level.
        EXPECT_EQ(UaTrace::getTraceLevel(), 1);
        EXPECT_TRUE(UaTrace::isTraceActive());
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(rows(w).contains("100|TraceSettings||Invalid Trace.StackTraceLevel value 'bogus'; "
                                     "defaulting to 'INFO'"));
        // The stack writes at its own level (INFO here), not at the SDK file's.
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "stack system line %d\n", 1);
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_DEBUG, "stack debug line %d\n", 2);
        UaTrace::flushTrace();
        EXPECT_TRUE(contents(file).contains("stack system line 1"));
        EXPECT_FALSE(contents(file).contains("stack debug line 2"));

        w->setSetting("Trace.StackTraceEnabled", false);
        w->applyTraceSettings();
        EXPECT_FALSE(UaTrace::isTraceActive());
        ASSERT_TRUE(QFile::remove(file));

        // Switched on again, the trace starts a new file rather than changing the closed one.
        w->setSetting("Trace.SDKTraceEnabled", true);
        w->applyTraceSettings();
        EXPECT_TRUE(UaTrace::isTraceActive());
        EXPECT_TRUE(contents(file).contains("** Product version: V1.0.0 1"));
        for (const QString& row : rows(w))
            EXPECT_FALSE(row.contains("Could not init trace")) << row.toStdString();
    });
}

TEST_F(WindowLog, SdkErrorsAndWarningsReachTheLog)
{
    withWindow([&](QvelQuenvale* w) {
        w->setSetting("Trace.Filename", dir.filePath("trace.log"));
        w->applyTraceSettings();
        rows(w);
        w->logModel()->sltClear();
        UaTrace::traceError("broken %d", 1);
        UaTrace::traceWarning("odd");
        UaTrace::traceInfo("quiet");
        EXPECT_EQ(rows(w), QStringList({"100|General||broken 1", "50|General||odd"}));

        w->logModel()->sltClear();
        QvelQuenvale::logStatus(100, "Could not connect to server: ", OpcUa_BadTimeout, "Connection", 4711);
        EXPECT_EQ(rows(w), QStringList("100|Connection|Unknown Server|Could not connect to server: " +
                                       w->statusCodeToString(OpcUa_BadTimeout)));
    });
}

TEST_F(WindowLog, LogLevelDropsLowerEntries)
{
    struct Case
    {
        const char* name;
        QStringList kept;
    };
    const Case cases[] = {
        {"WARNING", {"100|t||e", "50|t||w"}},
        {"warning", {"100|t||e", "50|t||w"}},
        {"ALL", {"100|t||e", "50|t||w", "30|t||i", "0|t||z"}},
        {"nonsense", {"100|TraceSettings||Invalid General.LogLevel value 'nonsense'; defaulting to 'ALL'",
                      "100|t||e", "50|t||w", "30|t||i", "0|t||z"}},
    };
    withWindow([&](QvelQuenvale* w) {
        w->setSetting("Trace.Filename", dir.filePath("trace.log"));
        for (const Case& c : cases) {
            rows(w);
            w->logModel()->sltClear();
            w->setSetting("General.LogLevel", c.name);
            w->applyTraceSettings();
            QvelQuenvale::log(100, "e", -1, "t");
            QvelQuenvale::log(50, "w", -1, "t");
            QvelQuenvale::log(30, "i", -1, "t");
            QvelQuenvale::log(0, "z", -1, "t");
            EXPECT_EQ(rows(w), c.kept) << c.name;
        }
    });
}

TEST_F(WindowLog, SaveAsksForAFileAndReportsWhatFails)
{
    QStringList asked;
    QString answer;
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        asked << r.caption + "|" + r.directory + "|" + r.filter;
        return answer;
    });
    const QString traceFolder = applicationDataPath() + "/tarrowind/quenvale/trace";
    withWindow([&](QvelQuenvale* w) {
        w->logModel()->sltClear();
        QvelQuenvale::log(30, "saved line", -1, "General");
        tick(w);

        const QString target = dir.filePath("out.log");
        answer = target;
        w->sltLogSave();
        EXPECT_TRUE(contents(target).endsWith(" | General            | " + QByteArray(30, ' ') + " | saved line\n"));
        EXPECT_EQ(QvelQuenvalePrivate::get(w)->lastLogFile, target);

        answer.clear();
        w->sltLogSave();
        answer = dir.filePath("never.log");
        w->sltLogSave();
        EXPECT_EQ(asked, QStringList({"Save Log As|" + traceFolder + "|Log Files (*.log)",
                                      "Save Log As|" + target + "|Log Files (*.log)",
                                      "Save Log As|" + traceFolder + "|Log Files (*.log)"}));
        ASSERT_TRUE(QFile::remove(answer));

        // A regular file cannot hold a folder, not even for root.
        answer = target + "/below.log";
        w->sltLogSave();
        const QStringList log = rows(w);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().startsWith("50|General||Open file " + answer + " for writing returned "))
            << log.last().toStdString();

        FullDevice device(10);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        EXPECT_FALSE(w->saveLog(&device, "full.log"));
        EXPECT_EQ(device.written.size(), 10);
        EXPECT_EQ(rows(w).last(), "50|General||Write file full.log returned No space left on device");
    });
}

TEST_F(WindowLog, TimestampColumnShowsTheWholeTime)
{
    withWindow([&](QvelQuenvale* w) {
        QvelQuenvale::log(30, "now", -1, "t");
        tick(w);
        const QString text = w->logModel()->data(w->logModel()->index(0, 0)).toString();
        const QTreeView* view = QvelQuenvalePrivate::get(w)->logView;
        EXPECT_GT(view->header()->sectionSize(0), view->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
    });
}

namespace {

// The view's own delegate, counting the rows it is asked to measure.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

} // namespace

// A full log (its 1000 rows, as after a while of errors) takes each new entry, a
// Publish failure's say, without measuring every row again: that cost the window
// 100 ms and more per entry.
TEST_F(WindowLog, AnEntryIntoAFullLogMeasuresNoRowsButWhatItShows)
{
    withWindow([&](QvelQuenvale* w) {
        QTreeView* view = QvelQuenvalePrivate::get(w)->logView;
        auto* counting = new CountingDelegate(view);
        view->setItemDelegate(counting);
        for (int i = 0; i < 1100; ++i)
            QvelQuenvale::log(100, QString("Error: Publish failed [status=0x80800000] %1").arg(i), -1, "General");
        tick(w);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->logModel()->rowCount(), 1000);
        QElapsedTimer clock;
        clock.start();
        counting->measured = 0;
        for (int i = 0; i < 10; ++i) {
            QvelQuenvale::log(100, QString("Error: Publish failed [status=0x80800000] more %1").arg(i), -1, "General");
            tick(w);
            QCoreApplication::processEvents();
        }
        EXPECT_LT(counting->measured, 10 * 100) << clock.elapsed() << " ms for 10 entries";
    });
}
