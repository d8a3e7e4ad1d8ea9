#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "prompttesting.h"
#include "qvelguiqueue.h"

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {
// A service call made on the GUI thread outside a job or runServingEvents fails the
// running test, with the caller's stack where a sanitizer can print it.
void failGuiThreadCalls()
{
    QvelGuiQueue::watchGuiThreadCalls([](const char* object, const char* method) {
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qvtest::failOnUnscriptedPrompts();
    // Off unless QV_GUI_THREAD_CALLS=fail, until every view makes its calls beside
    // the window.
    if (qgetenv("QV_GUI_THREAD_CALLS") == "fail")
        failGuiThreadCalls();
    return RUN_ALL_TESTS();
}
