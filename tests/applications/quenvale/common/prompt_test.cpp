// The program's own question dialogs as a user gets them, without a script: a short
// question still leaves its title room in the title bar.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "qvelprompt.h"

namespace {

// Runs ask while a timer measures and closes the dialog it opens; the dialog's
// width and its title's width in the title bar's bold text.
struct Measured
{
    int width = 0;
    int title = 0;
};

Measured measure(const std::function<void()>& ask)
{
    Measured seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        QFont bold = dialog->font();
        bold.setBold(true);
        seen.width = dialog->width();
        seen.title = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
        static_cast<QDialog*>(dialog)->reject();
    });
    ask();
    return seen;
}

} // namespace

TEST(Prompt, ShortQuestionsLeaveTheirTitleRoom)
{
    QvelPrompt::setScript(QvelPrompt::Script());
    const struct
    {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        {"comment", [] {
             QString comment;
             QvelPrompt::text(nullptr, "Comment Acknowledgement", "Please enter a comment", {}, comment);
         }},
        {"comment with choices", [] {
             QString comment;
             QvelPrompt::text(nullptr, "Comment Confirming", "Please enter a comment", {"a", "b"}, comment);
         }},
        {"password", [] {
             QString secret;
             QvelPrompt::password(nullptr, "Private Key Password of the Server Certificate", "Password", secret);
         }},
        {"credentials", [] {
             QString user, secret;
             QvelPrompt::credentials(nullptr, "User Identity for the Secure Connection", "Log on", user, secret);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Measured seen = measure(c.ask);
        // The title bar also holds the window's icon and its buttons.
        EXPECT_GE(seen.width, seen.title + 100);
    }
}
