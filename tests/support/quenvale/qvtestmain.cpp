#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "prompttesting.h"
#include "qvelguiqueue.h"

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {
// Events being delivered on the GUI thread: what the window does on its own (input,
// timers, posted results) runs inside one; a test body's own calls do not.
int g_delivering = 0;

class TestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        ++g_delivering;
        const bool done = QApplication::notify(receiver, event);
        --g_delivering;
        return done;
    }
};

// A service call made on the GUI thread while it delivers an event, outside a job or
// runServingEvents, fails the running test, with the caller's stack where a sanitizer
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
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qvtest::failOnUnscriptedPrompts();
    failGuiThreadCalls();
    return RUN_ALL_TESTS();
}
