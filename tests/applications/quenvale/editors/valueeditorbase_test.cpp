/*
 * Checks what the value editors inherit from their base classes: dialog titles, buttons and
 * results, placement on the screen, the text display dialog and the passing on of focus losses.
 * Two small subclasses make the abstract bases usable, and an event filter counts the focus events
 * that arrive. Modal dialogs really run here, so the click that closes one has to be queued before
 * exec is called.
 */
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "qvelvalueeditorbase.h"

namespace {

// The smallest concrete dialog. Its value carries no meaning; it exists to open the protected
// button box to the tests.
class PlainDialog : public QvelDialogWidgetBase
{
public:
    using QvelDialogWidgetBase::QvelDialogWidgetBase;
    UaVariant value(bool* ok = nullptr) const override
    {
        if (ok)
            *ok = true;
        return UaVariant();
    }
    void setValue(const UaVariant&) override {}
    QDialogButtonBox* buttons() const { return m_buttonBox; }
};

class LineEditor : public QvelWidgetBase
{
public:
    explicit LineEditor(QvelWidgetFlags flags)
        : QvelWidgetBase(flags)
        , edit(new QLineEdit(this))
    {
        // The base class's filter on the child is what passes a focus loss on to the editor.
        edit->installEventFilter(this);
    }
    UaVariant value(bool* = nullptr) const override { return UaVariant(); }
    void setValue(const UaVariant&) override {}
    QLineEdit* edit;
};

// Counts the focus losses an object receives, as an item delegate would see them.
class FocusOutCounter : public QObject
{
public:
    // Returning false lets the event go on to the other filters and to the object itself, so
    // counting changes nothing.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            ++count;
            spontaneous = event->spontaneous();
        }
        return false;
    }
    int count = 0;
    // Starts as true, so reading false later proves that an event was seen and that it was sent by
    // the program.
    bool spontaneous = true;
};

} // namespace

TEST(ValueEditorBase, DialogTitlesButtonsAndResults)
{
    struct Case
    {
        QvelDialogWidgetBase::QvelDialogWidgetFlags flags;
        const char* title;
        bool writeVisible;
        const char* pressed; // the button clicked
        int result;
    };
    const Case cases[] = {
        {QvelDialogWidgetBase::ReadOnly, "Value", false, "Close", QDialog::Rejected},
        {QvelDialogWidgetBase::NoFlags, "Edit Value", true, "Write", QDialog::Accepted},
        {QvelDialogWidgetBase::NoResize, "Edit Value", true, "Cancel", QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + c.pressed);
        PlainDialog dialog(c.flags);
        EXPECT_EQ(dialog.windowTitle(), QString(c.title));
        EXPECT_EQ(dialog.windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
        QPushButton* write = dialog.buttons()->button(QDialogButtonBox::Ok);
        QPushButton* cancel = dialog.buttons()->button(QDialogButtonBox::Cancel);
        // The dialog has not been shown yet, so isVisible would be false for both buttons.
        // isHidden tells whether the button was hidden on purpose.
        EXPECT_EQ(!write->isHidden(), c.writeVisible);
        if (c.writeVisible)
            EXPECT_EQ(write->text(), QStringLiteral("Write"));
        else
            EXPECT_EQ(cancel->text(), QStringLiteral("Close"));
        QPushButton* pressed = QString(c.pressed) == QLatin1String("Write") ? write : cancel;
        // exec blocks until the dialog closes. The zero timer fires once its event loop runs, and
        // so presses the button from inside.
        QTimer::singleShot(0, pressed, &QPushButton::click);
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

TEST(ValueEditorBase, PlacementKeepsTheFrameOnTheAvailableArea)
{
    // Covers x from 0 to 799 and y from 30 to 599, with the top strip left out as a task bar would
    // do.
    const QRect area(0, 30, 800, 570);
    struct Case
    {
        const char* tag;
        QRect frame;
        QRect expected;
    };
    // A frame past the right edge moves to 800 - 200 = 600, one past the bottom to 600 - 100 =
    // 500. For the oversized frame the same sums give 800 - 1000 = -200 and 600 - 700 = -100.
    const Case cases[] = {
        {"inside", QRect(100, 100, 200, 100), QRect(100, 100, 200, 100)},
        {"off right and bottom", QRect(700, 550, 200, 100), QRect(600, 500, 200, 100)},
        {"off left and top", QRect(-50, 0, 200, 100), QRect(0, 30, 200, 100)},
        // Larger than the area: the right and bottom edges win.
        {"wider and taller", QRect(-10, 0, 1000, 700), QRect(-200, -100, 1000, 700)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvelDialogWidgetBase::placed(c.frame, area), c.expected) << c.tag;

    // Shown for real, partly off the screen.
    PlainDialog dialog(QvelDialogWidgetBase::NoFlags);
    dialog.resize(200, 100);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // 200 pixels wide but placed 50 from the right edge, so showing the dialog has to move it. The
    // size check below makes sure it was not shrunk instead.
    dialog.move(available.right() - 50, available.bottom() - 20);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "frame " << dialog.frameGeometry().x() << ","
                                                             << dialog.frameGeometry().y();
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST(ValueEditorBase, DisplayDialogShowsAnyValueAndAlwaysGivesAString)
{
    QvelDisplayDialog dialog(QvelDisplayDialog::WrapAnywhere);
    QSignalSpy changed(&dialog, &QvelDisplayDialog::textChanged);
    // WrapAnywhere stays with the display dialog; the base sees no flags.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Value"));

    UaVariant number;
    number.setInt32(5);
    dialog.setValue(number);
    EXPECT_EQ(dialog.text(), QStringLiteral("5"));
    // At least one signal is required; how many steps the change takes is left open.
    EXPECT_GE(changed.size(), 1);

    // An emptied text must still come back as a String variant and not as an empty variant, which
    // would have lost its type.
    dialog.setText(QString());
    bool ok = false;
    const UaVariant empty = dialog.value(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(int(empty.type()), 12); // String
    EXPECT_EQ(QString::fromUtf8(empty.toString().toUtf8()), QString());

    QvelDisplayDialog readOnly(QvelDisplayDialog::ReadOnly);
    EXPECT_EQ(readOnly.windowTitle(), QStringLiteral("Value"));
    EXPECT_TRUE(readOnly.findChild<QTextEdit*>()->isReadOnly());
    EXPECT_EQ(readOnly.findChild<QTextEdit*>()->lineWrapMode(), QTextEdit::NoWrap);
}

TEST(ValueEditorBase, AChildsFocusLossReachesTheEditorItselfAndTheChild)
{
    LineEditor editor(QvelWidgetBase::HideFrame);
    FocusOutCounter onEditor;
    FocusOutCounter onChild;
    editor.installEventFilter(&onEditor);
    editor.edit->installEventFilter(&onChild);
    // Sent directly and not posted, so the event can live on the stack and both counters are final
    // when sendEvent returns.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(editor.edit, &focusOut);
    EXPECT_EQ(onEditor.count, 1);
    EXPECT_FALSE(onEditor.spontaneous);
    EXPECT_EQ(onChild.count, 1);

    // The flag types are known to the meta-object system under both names.
    for (const char* name : {"QvelWidgetFlags", "QvelWidgetFlag", "QvelEditWidgetFlags", "QvelDialogWidgetFlags",
                             "QvelDisplayDialogFlags", "UaVariant"})
        EXPECT_NE(QMetaType::type(name), 0) << name;
}
