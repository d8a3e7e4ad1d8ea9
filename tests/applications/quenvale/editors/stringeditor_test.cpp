/*
 * Drives the String and XmlElement editors through their own line edits and buttons and checks
 * what value comes back. Dialogs, message boxes and settings are replaced by scripts and an
 * in-memory store, so a click runs to its end without a user. The scripts are global to the
 * process, and the Scripts object that installs them must live as long as the clicks that depend
 * on it. Values are compared as bytes or whole texts, because the tests are after lost tails, NUL
 * characters and encoding errors.
 */
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "prompttesting.h"
#include "qvelfilewriter.h"
#include "qvelprompt.h"
#include "qvelstringeditor.h"

namespace {

// A null ByteString has length -1, so the test is for zero or less and both cases come back as an
// empty array.
QByteArray bytesOf(const UaByteString& value)
{
    return value.length() <= 0 ? QByteArray() : QByteArray(reinterpret_cast<const char*>(value.data()), value.length());
}

// The length comes from the array and not from a terminator, so bytes after an embedded NUL still
// count.
UaByteString byteString(const QByteArray& bytes)
{
    return UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
}

QString textOf(const UaString& string)
{
    return QString::fromUtf8(string.toUtf8());
}

// Matches the label exactly and gives nullptr when no button carries it. Callers use the result at
// once, so the text passed must be the editor's current label.
QToolButton* button(QWidget& editor, const char* text)
{
    for (QToolButton* b : editor.findChildren<QToolButton*>()) {
        if (b->text() == QLatin1String(text))
            return b;
    }
    return nullptr;
}

// The ASSERT macros return from the enclosing function, which therefore has to be void. A failure
// ends this helper and marks the test failed, but the calling test runs on.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The marker text keeps a file that cannot be opened apart from one that exists and is empty.
QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Remembers values in memory and counts the settings objects handed out.
struct MemorySettings : QvelSettingsCBInterface
{
    QMap<QString, QVariant> values;
    // Back at 0 when each settings object handed out has been returned.
    int open = 0;
    // The null pointer is enough here, since the other overrides ignore their QSettings argument
    // and work on the map.
    QSettings* createSettings() override
    {
        ++open;
        return nullptr;
    }
    void deleteSettings(QSettings*) override { --open; }
    QVariant settingValue(QSettings*, const QString& key) override { return values.value(key); }
    void setSettingValue(QSettings*, const QString& key, const QVariant& value) override { values[key] = value; }
};

// Answers the file dialogs with one name, records the presets and the boxes, and
// puts the failing defaults back afterwards.
struct Scripts
{
    // Read at the moment a dialog is asked for, so a test can change it between clicks. An empty
    // name plays the cancelled dialog.
    QString file;
    QStringList presets;
    QStringList boxes;
    // Both lambdas keep the this pointer, so the object has to stay where it was built until the
    // destructor replaces them.
    Scripts()
    {
        QvelPrompt::setFileScript([this](const QvelFileRequest& r) {
            presets << r.directory;
            return file;
        });
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            boxes << r.title + ": " + r.text;
            return QMessageBox::Ok;
        });
    }
    // Runs on an early return from an ASSERT as well, so a write fault set by one test cannot
    // reach the next.
    ~Scripts()
    {
        qvtest::failOnUnscriptedPrompts();
        QvelFileWriter::setFaultSeam({});
    }
};

} // namespace

TEST(StringEditors, ShowWholeValuesAndSummaries)
{
    QvelEditWidgetString string(QvelEditWidgetBase::NoFlags);
    // Longer than QLineEdit's default limit of 32767 characters, so an editor that left the limit
    // alone would cut the text.
    const QString long40k(40000, QLatin1Char('s'));
    string.setString(UaString(long40k.toUtf8().constData()));
    EXPECT_EQ(string.findChild<QLineEdit*>()->text().size(), 40000);
    bool ok = false;
    EXPECT_EQ(textOf(string.string(&ok)), long40k);
    EXPECT_TRUE(ok);
    UaVariant number;
    number.setInt32(42);
    string.setValue(number);
    EXPECT_EQ(textOf(string.string()), "42");

    QvelEditWidgetXmlElement xml(QvelEditWidgetBase::NoFlags);
    auto* line = xml.findChild<QLineEdit*>();
    EXPECT_EQ(line->text(), "Length=-1, Content=");
    // These two sit on both sides of the cut. 99 bytes are shown whole, 100 bytes already get the
    // dots, and 104 bytes show the first 100 with the full length in front.
    const QByteArray b99(99, 'x');
    const QByteArray b100(100, 'y');
    xml.setXmlElement(byteString(b99));
    EXPECT_EQ(line->text(), "Length=99, Content=" + QString::fromLatin1(b99));
    xml.setXmlElement(byteString(b100 + "tail"));
    EXPECT_EQ(line->text(), "Length=104, Content=" + QString::fromLatin1(b100) + "...");
    xml.setXmlElement(byteString(b100));
    EXPECT_EQ(line->text(), "Length=100, Content=" + QString::fromLatin1(b100) + "...");
    // Only a scalar XmlElement is taken.
    UaByteString other = byteString("other");
    UaVariant byteStringValue;
    byteStringValue.setByteString(other, false);
    xml.setValue(byteStringValue);
    EXPECT_EQ(bytesOf(xml.xmlElement()), b100);

    // The cell editor keeps long values whole and ends at a NUL character.
    QvelWidgetXmlElement cell(QvelWidgetBase::HideFrame);
    const QByteArray long40kBytes(40000, 'x');
    cell.setXmlElement(byteString(long40kBytes));
    EXPECT_EQ(bytesOf(cell.xmlElement()), long40kBytes);
    // The text holds nine characters, and the four before the NUL are what comes back.
    cell.findChild<QLineEdit*>()->setText(QStringLiteral("<a/>") + QChar(0) + QStringLiteral("<b/>"));
    ok = false;
    EXPECT_EQ(bytesOf(cell.xmlElement(&ok)), QByteArray("<a/>"));
    EXPECT_TRUE(ok);
    // With the line edit as focus proxy, focus given to the cell editor lands where the user
    // types.
    EXPECT_EQ(cell.focusProxy(), cell.findChild<QLineEdit*>());
}

TEST(StringEditors, DialogEditsTheValue)
{
    Scripts scripts;
    QvelEditWidgetXmlElement xml(QvelEditWidgetBase::NoFlags);
    xml.setXmlElement(byteString("<old/>"));
    QString shown;
    // One script answers for both editors below. It notes the text the dialog opened with, then
    // types a new one and accepts. The cast relies on both editors opening a QvelDisplayDialog.
    QvelPrompt::setDialogScript([&](QDialog& d) {
        auto& display = static_cast<QvelDisplayDialog&>(d);
        shown = display.text();
        display.setText(QStringLiteral("<neu>ü</neu>"));
        return int(QDialog::Accepted);
    });
    // Created after the first value is set, so it counts what the dialog causes and nothing
    // earlier.
    QSignalSpy xmlChanged(&xml, &QvelEditWidgetXmlElement::xmlElementChanged);
    button(xml, "...")->click();
    EXPECT_EQ(shown, "<old/>");
    EXPECT_EQ(bytesOf(xml.xmlElement()), QStringLiteral("<neu>ü</neu>").toUtf8());
    EXPECT_EQ(xmlChanged.size(), 1);

    QvelEditWidgetString string(QvelEditWidgetBase::NoFlags);
    QSignalSpy stringChanged(&string, &QvelEditWidgetString::stringChanged);
    button(string, "...")->click();
    EXPECT_EQ(textOf(string.string()), QStringLiteral("<neu>ü</neu>"));
    // Once for the text change, once more for the accepted dialog.
    EXPECT_EQ(stringChanged.size(), 2);
}

TEST(StringEditors, FileModeReadsTheFileAtEachRequest)
{
    Scripts scripts;
    QTemporaryDir dir;
    MemorySettings settings;
    const QString source = dir.filePath("value.txt");
    // The count of 12 is 5 for "first", 1 for the NUL and 6 for "hidden". Without it the array
    // would end at the NUL.
    writeFile(source, QByteArray("first\0hidden", 12));
    scripts.file = source;

    QvelEditWidgetString string(QvelEditWidgetBase::NoFlags);
    QvelEditWidgetXmlElement xml(QvelEditWidgetBase::NoFlags);
    string.setSettingsCBInterface(&settings);
    xml.setSettingsCBInterface(&settings);
    xml.setXmlElement(byteString("<kept/>"));
    button(string, "Load file...")->click();
    button(xml, "Load file...")->click();
    EXPECT_EQ(settings.values.value("QvelEditWidgetString.LastLoadFilename").toString(), source);
    EXPECT_EQ(settings.values.value("QvelEditWidgetXmlElement.LastLoadFilename").toString(), source);
    // Both editors read and wrote their remembered names by now, and each settings object was
    // given back.
    EXPECT_EQ(settings.open, 0);
    EXPECT_FALSE(button(string, "...")->isEnabled());
    EXPECT_EQ(string.findChild<QLineEdit*>()->text(), "Using file '" + source + "'");

    // A NUL ends the String, not the XmlElement; a changed file is seen.
    bool ok = false;
    EXPECT_EQ(textOf(string.string(&ok)), "first");
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytesOf(xml.xmlElement()), QByteArray("first\0hidden", 12));
    writeFile(source, "second");
    EXPECT_EQ(textOf(string.string()), "second");
    EXPECT_EQ(bytesOf(xml.xmlElement()), QByteArray("second"));

    // A file gone gives ok false and no value.
    QFile::remove(source);
    // Set to the opposite of the expected result first, so the check proves that the call wrote
    // the flag.
    ok = true;
    EXPECT_TRUE(string.value(&ok).isEmpty());
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(xml.value(&ok).isEmpty());
    EXPECT_FALSE(ok);

    // Leaving file mode: the String is empty, the XmlElement its stored value.
    button(string, "Load file...")->click();
    button(xml, "Load file...")->click();
    EXPECT_EQ(textOf(string.string(&ok)), "");
    EXPECT_TRUE(ok);
    EXPECT_FALSE(string.findChild<QLineEdit*>()->isReadOnly());
    // This value was set before file mode began, so loading and reading the file must not have
    // overwritten it.
    EXPECT_EQ(bytesOf(xml.xmlElement()), QByteArray("<kept/>"));

    // Cancelling the dialog keeps value mode, offers the remembered name, and
    // still emits the pair.
    scripts.file.clear();
    QStringList order;
    // Both signals write to one list, which shows their order and not just their number.
    QObject::connect(&xml, &QvelEditWidgetXmlElement::valueChanged, [&] { order << "value"; });
    QObject::connect(&xml, &QvelEditWidgetXmlElement::xmlElementChanged, [&] { order << "xml"; });
    button(xml, "Load file...")->click();
    // The click itself checks the button, so the editor has to take the check back when no name is
    // chosen.
    EXPECT_FALSE(button(xml, "Load file...")->isChecked());
    EXPECT_TRUE(button(xml, "...")->isEnabled());
    EXPECT_EQ(order, QStringList({"value", "xml"}));
    EXPECT_EQ(scripts.presets.last(), source);
    EXPECT_TRUE(scripts.boxes.isEmpty());
}

TEST(StringEditors, SavesExactBytesAndReportsFailedWrites)
{
    Scripts scripts;
    QTemporaryDir dir;
    MemorySettings settings;
    // ReadOnly bars typing but not saving, which is why the save button is used on this editor.
    QvelEditWidgetString string(QvelEditWidgetBase::ReadOnly);
    string.setSettingsCBInterface(&settings);
    const QString text = QStringLiteral("Grüße ✓");
    string.setString(UaString(text.toUtf8().constData()));
    EXPECT_TRUE(string.findChild<QLineEdit*>()->isReadOnly());
    scripts.file = dir.filePath("string.txt");
    button(string, "Save as...")->click();
    EXPECT_EQ(readFile(scripts.file), text.toUtf8());

    QvelEditWidgetXmlElement xml(QvelEditWidgetBase::ReadOnly);
    // Eight bytes: 3 for the opening tag, 1 for the NUL and 4 for the closing tag.
    xml.setXmlElement(byteString(QByteArray("<a>\0</a>", 8)));
    scripts.file = dir.filePath("xml.xml");
    button(xml, "Save as...")->click();
    EXPECT_EQ(readFile(scripts.file), QByteArray("<a>\0</a>", 8));
    EXPECT_TRUE(scripts.boxes.isEmpty());

    // Below a regular file, and a write that fails: a box names the file, and
    // the name is remembered all the same.
    const QString below = dir.filePath("string.txt") + "/below.txt";
    const QString failed = dir.filePath("failed.txt");
    scripts.file = below;
    button(string, "Save as...")->click();
    // Installed after the first failing save, so the two boxes come from two different causes: a
    // path that cannot be opened and a write step made to fail.
    QvelFileWriter::setFaultSeam([](QvelFileWriter::Step step) { return step == QvelFileWriter::Write; });
    scripts.file = failed;
    button(string, "Save as...")->click();
    // The next lines index the list, so a wrong count has to stop the test here.
    ASSERT_EQ(scripts.boxes.size(), 2);
    EXPECT_TRUE(scripts.boxes[0].startsWith("Save: The file '" + below + "' could not be written: "));
    EXPECT_TRUE(scripts.boxes[1].startsWith("Save: The file '" + failed + "' could not be written: "));
    EXPECT_FALSE(QFile::exists(failed));
    EXPECT_EQ(settings.values.value("QvelEditWidgetString.LastSaveFilename").toString(), failed);
    // The preset of the last dialog is the name whose save had just failed, which shows that it
    // was stored before the second attempt.
    EXPECT_EQ(scripts.presets.last(), below);
}
