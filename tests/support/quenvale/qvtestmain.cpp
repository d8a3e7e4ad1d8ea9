#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

#include <qvtest/profiledir.h>
#include <qvtest/waitfor.h>

#include "prompttesting.h"
#include <quenvale/jobs/qvelguiqueue.h>

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {
// Events being delivered on the GUI thread: what the window does on its own (input,
// timers, posted results) runs inside one; a test body's own calls do not.
int g_delivering = 0;
// The thread's loop level as each delivery under way began.
std::vector<int> g_levels;

// Events only an event loop hands out, never a direct send: the user's input from
// the window system, timers, queued calls and deferred deletes. (Paints and exposures
// are left out: Qt sends them itself while it shows a window.)
bool fromEventLoop(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::DeferredDelete:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return event->spontaneous();
    default:
        return false;
    }
}

// An event the loop hands out while another one is being delivered runs inside Qt's
// frames of that one, which may be gone when it returns. Only the loop of a modal
// dialog or a menu, begun inside that delivery, may do so.
enum class NestedLoops { Fail, Log, Off };
NestedLoops nestedLoops()
{
    const QByteArray mode = qgetenv("QV_NESTED_LOOPS");
    if (mode == "off")
        return NestedLoops::Off;
    if (mode == "log")
        return NestedLoops::Log;
    return NestedLoops::Fail;
}

void checkNesting(QObject* receiver, const QEvent* event)
{
    static const NestedLoops mode = nestedLoops();
    if (mode == NestedLoops::Off || g_levels.empty() || !fromEventLoop(event) || qvtest::testWaits() > 0)
        return;
    const bool ownLoop = QThread::currentThread()->loopLevel() > g_levels.back();
    if (ownLoop && (QApplication::activeModalWidget() || QApplication::activePopupWidget()))
        return;
    const std::string what = std::string("event ") + std::to_string(int(event->type())) + " for " +
                             receiver->metaObject()->className() +
                             " delivered inside a nested event loop that is not a modal dialog's or a menu's";
    if (mode == NestedLoops::Log) {
        std::fprintf(stderr, "%s\n", what.c_str());
        return;
    }
    // Once per test: the loop goes on delivering.
    static const ::testing::TestInfo* reported = nullptr;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == reported)
        return;
    reported = test;
    ADD_FAILURE() << what;
    if (__sanitizer_print_stack_trace)
        __sanitizer_print_stack_trace();
}

class TestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        checkNesting(receiver, event);
        ++g_delivering;
        g_levels.push_back(QThread::currentThread()->loopLevel());
        const bool done = QApplication::notify(receiver, event);
        g_levels.pop_back();
        --g_delivering;
        return done;
    }
};

// A service call made on the GUI thread while it delivers an event, outside a job or
// a flow's step, fails the running test, with the caller's stack where a sanitizer
// can print it. The test body's own calls (set-up, checks against the server, a view's
// function called directly) are the test's and are not counted.
void failGuiThreadCalls()
{
    QvelGuiQueue::watchGuiThreadCalls([](const char* object, const char* method) {
        if (g_delivering == 0)
            return;
        ADD_FAILURE() << object << "::" << method << " called on the GUI thread";
        if (__sanitizer_print_stack_trace)
            __sanitizer_print_stack_trace();
    });
}
} // namespace

// One application object and one private profile for the whole run: Qt fixes the
// settings folders at first use, so every test shares this XDG_CONFIG_HOME.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto scratch = qvtest::moveTempToMemory();
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qvtest::failOnUnscriptedPrompts();
    failGuiThreadCalls();
    return RUN_ALL_TESTS();
}
