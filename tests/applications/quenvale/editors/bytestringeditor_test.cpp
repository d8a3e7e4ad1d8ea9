/*
 * Follows a byte string between hex text, the editor's value and files, for the one-line widget
 * and for the larger editor with its dialog and file buttons. Message boxes, file dialogs and
 * modal dialogs are answered by scripts, and the tests compare the box titles collected on the
 * way. Files are real ones in a temporary directory, while a write failure is injected through the
 * file writer's fault seam. Both the seam and the serializer limits reach beyond a single editor,
 * so they have to be put back after use.
 */
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <uabase/uaplatformsetup.h>

#include "qvelbytestringeditor.h"
#include "qvelfilewriter.h"
#include "prompttesting.h"
#include "qvelprompt.h"

namespace {

// Lengths of 0 and below, such as the -1 of a null byte string, give an empty array, so null and
// empty compare equal in these tests.
QByteArray bytesOf(const UaByteString& value)
{
    return value.length() <= 0 ? QByteArray() : QByteArray(reinterpret_cast<const char*>(value.data()), value.length());
}

UaByteString byteString(const QByteArray& bytes)
{
    return UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
}

// The bound of 256 is exclusive, so bytes run from 0 to 255 and zero bytes can occur inside the
// data. The content differs from run to run.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Matches the whole visible text, dots included, and gives null when no button carries it.
QToolButton* button(QWidget& editor, const char* text)
{
    for (QToolButton* b : editor.findChildren<QToolButton*>()) {
        if (b->text() == QLatin1String(text))
            return b;
    }
    return nullptr;
}

// Scripts the boxes, file dialogs and modal dialogs for one test, and puts the
// failing defaults back afterwards.
struct Scripts
{
    QStringList boxes;
    QString file;
    // Clearing the seam here covers a test that stops early at a fatal assertion; otherwise writes
    // in later tests would go on failing.
    ~Scripts()
    {
        qvtest::failOnUnscriptedPrompts();
        QvelFileWriter::setFaultSeam({});
    }
    // Both scripts hold a pointer to this object, so it has to outlive the prompts of the test.
    // The file name is read when the dialog is asked for, which lets a test change it between two
    // clicks.
    void answer()
    {
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            boxes << r.title;
            return QMessageBox::Ok;
        });
        QvelPrompt::setFileScript([this](const QvelFileRequest&) { return file; });
    }
};

} // namespace

// "0x0a0B" shows that the prefix and mixed case are accepted and gives the bytes 0a and 0b. "abc"
// has an odd number of digits and is refused, while empty text is a valid value of no bytes.
TEST(ByteStringEditor, InlineTextRules)
{
    QvelWidgetByteString editor(QvelWidgetBase::HideFrame);
    auto* edit = editor.findChild<QLineEdit*>();
    struct Case
    {
        const char* text;
        bool ok;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"0x0a0B", true, QByteArray("\x0a\x0b", 2)},
        {"abc", false, QByteArray()},
        {"", true, QByteArray()},
    };
    QSignalSpy changed(&editor, &QvelWidgetByteString::byteStringChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(QString::fromLatin1(c.text));
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails.
        bool ok = !c.ok;
        const UaByteString value = editor.byteString(&ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value.length(), c.bytes.size());
        EXPECT_EQ(bytesOf(value), c.bytes);
        // Only the refused text gives an empty result; empty text is a value in its own right.
        EXPECT_EQ(editor.value(&ok).isEmpty(), !c.ok);
    }
    // One signal for each of the three cases, the refused text included.
    EXPECT_EQ(changed.size(), 3);
}

TEST(ByteStringEditor, SummaryAndDialog)
{
    Scripts scripts;
    scripts.answer();
    QvelEditWidgetByteString editor;
    auto* edit = editor.findChild<QLineEdit*>();
    // The summary names the full length of 150 but shows only the first 100 bytes, which are 200
    // hex digits.
    const QByteArray long150 = randomBytes(150);
    editor.setByteString(byteString(long150));
    EXPECT_EQ(edit->text(), "Length=150, Content=" + QString::fromLatin1(long150.left(100).toHex()) + "...");

    // The dialog shows all digits; odd digits are refused and the value kept.
    QString shown;
    // The script runs inside the click below, in place of the user, and records the text before
    // overwriting it with three digits.
    QvelPrompt::setDialogScript([&](QDialog& d) {
        auto& display = static_cast<QvelDisplayDialog&>(d);
        shown = display.text();
        display.setText(QStringLiteral("0x0a0"));
        return int(QDialog::Accepted);
    });
    button(editor, "...")->click();
    EXPECT_EQ(shown, QString::fromLatin1(long150.toHex()));
    EXPECT_EQ(scripts.boxes, QStringList{"Conversion Error"});
    EXPECT_EQ(bytesOf(editor.byteString()), long150);

    // Trimmed digits are taken and signalled.
    QSignalSpy changed(&editor, &QvelEditWidgetByteString::valueChanged);
    QvelPrompt::setDialogScript([](QDialog& d) {
        static_cast<QvelDisplayDialog&>(d).setText(QStringLiteral("\n 0X0a0B \n"));
        return int(QDialog::Accepted);
    });
    // The capital 0X counts as a prefix too, so what remains is 0a0B, two bytes.
    button(editor, "...")->click();
    EXPECT_EQ(bytesOf(editor.byteString()), QByteArray("\x0a\x0b", 2));
    // The spy was created after the refused input, so the count covers the accepted text alone.
    EXPECT_EQ(changed.size(), 1);
}

TEST(ByteStringEditor, LoadsAndSavesFilesByteIdenticalAndReportsFailures)
{
    Scripts scripts;
    scripts.answer();
    QTemporaryDir dir;
    // One byte more than the limit of 4999 set further down, so the same file loads here and is
    // refused there.
    const QByteArray data = randomBytes(5000);
    const QString source = dir.filePath("source.bin");
    ASSERT_TRUE(QvelFileWriter::write(source, data));

    // Loading: the value is the file's content.
    QvelEditWidgetByteString loader(QvelEditWidgetBase::NoFlags);
    scripts.file = source;
    button(loader, "Load file...")->click();
    bool ok = false;
    EXPECT_EQ(bytesOf(loader.byteString(&ok)), data);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(scripts.boxes.isEmpty());

    // Saving from a read-only editor, then the failures.
    QvelEditWidgetByteString saver(QvelEditWidgetBase::ReadOnly);
    saver.setByteString(byteString(data));
    scripts.file = dir.filePath("saved.bin");
    button(saver, "Save as...")->click();
    // Read back without an editor, so an error in loading cannot hide one in saving.
    QFile saved(scripts.file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), data);
    EXPECT_TRUE(scripts.boxes.isEmpty());

    // Below a regular file, and a write that fails: each shows the failure box.
    scripts.file = source + "/below.bin";
    button(saver, "Save as...")->click();
    EXPECT_EQ(scripts.boxes, QStringList{"Save"});
    // Only the write step is made to fail. No file may be left under the target name afterwards.
    QvelFileWriter::setFaultSeam([](QvelFileWriter::Step step) { return step == QvelFileWriter::Write; });
    scripts.file = dir.filePath("failed.bin");
    button(saver, "Save as...")->click();
    EXPECT_EQ(scripts.boxes, QStringList({"Save", "Save"}));
    EXPECT_FALSE(QFile::exists(scripts.file));
    QvelFileWriter::setFaultSeam({});

    // A file above the limit is refused at once and the button unchecked.
    const UaEffectiveSettings limits = UaPlatformSetup::effectiveSettings();
    // Only the byte string limit changes; the other limits are passed on as they were.
    UaPlatformSetup::setSerializerSettings(limits.serializerMaxAlloc, limits.serializerMaxStringLength, 4999,
                                           limits.serializerMaxArrayLength, limits.serializerMaxMessageSize);
    QvelEditWidgetByteString refused(QvelEditWidgetBase::NoFlags);
    // A value set beforehand shows whether the refused load leaves the editor's content alone.
    refused.setByteString(byteString("kept"));
    scripts.file = source;
    button(refused, "Load file...")->click();
    // Restored before the expectations, because the limits belong to the platform and not to this
    // editor.
    UaPlatformSetup::setSerializerSettings(limits.serializerMaxAlloc, limits.serializerMaxStringLength,
                                           limits.serializerMaxByteStringLength, limits.serializerMaxArrayLength,
                                           limits.serializerMaxMessageSize);
    EXPECT_EQ(scripts.boxes, QStringList({"Save", "Save", "Load"}));
    EXPECT_FALSE(button(refused, "Load file...")->isChecked());
    EXPECT_EQ(bytesOf(refused.byteString()), QByteArray("kept"));
}
