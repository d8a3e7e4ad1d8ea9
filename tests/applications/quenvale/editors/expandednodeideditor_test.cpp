/*
 * Tests how an ExpandedNodeId is read from user input, shown and signalled, first in the modal
 * dialog and then in the one-line editor whose button opens that dialog. Fields gathers the
 * dialog's child widgets, so the tests work through the widgets a user would fill in and compare
 * the value that comes out. Message boxes and the dialog behind the button are answered by
 * QvelPrompt scripts, which have to be set before the click that needs them.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <uabase/uabytestring.h>

#include "prompttesting.h"
#include "qvelexpandednodeideditor.h"
#include "qvelprompt.h"
#include "editortesting.h"

namespace {

// The dialog's fields in layout order: URI, identifier; server index, namespace.
struct Fields
{
    QLineEdit* uri;
    QLineEdit* identifier;
    QSpinBox* server;
    QSpinBox* ns;
    QComboBox* type;
    explicit Fields(QWidget& dialog)
    {
        // Only direct children count, because a QSpinBox holds a QLineEdit of its own, which a
        // recursive search would return as well and so shift the positions. value(n) gives null
        // when there are too few widgets, not a read past the end of the list.
        const auto edits = dialog.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        const auto spins = dialog.findChildren<QSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
        uri = edits.value(0);
        identifier = edits.value(1);
        server = spins.value(0);
        ns = spins.value(1);
        type = dialog.findChild<QComboBox*>();
    }
};

UaNodeId opaque(const QByteArray& bytes, OpcUa_UInt16 ns)
{
    return UaNodeId(UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData())), ns);
}

} // namespace

TEST(ExpandedNodeIdEditors, DialogReadsEachIdentifierType)
{
    QvelDialogWidgetExpandedNodeId dialog(QvelDialogWidgetBase::NoFlags);
    Fields f(dialog);
    ASSERT_TRUE(f.uri && f.identifier && f.server && f.ns && f.type);
    EXPECT_EQ(f.identifier->text(), "0");
    f.uri->setText(QStringLiteral("urn:x"));
    f.ns->setValue(3);
    struct Case
    {
        // The index in the type box, which decides how the text is read: 0 numeric, 1 string, 2
        // GUID, 3 opaque as hex bytes. An empty text is thus an error for 0 but a valid empty
        // string for 1, and "0x" is an opaque identifier without bytes while "0x0" has only half a
        // byte.
        int type;
        const char* text;
        bool ok;
        UaNodeId expected;
    };
    const Case cases[] = {
        {0, "4294967295", true, UaNodeId(4294967295u, 3)},
        {0, "-5", false, UaNodeId()},
        {0, "", false, UaNodeId()},
        {1, "", true, UaNodeId(UaString(""), 3)},
        {2, "{1234", false, UaNodeId()},
        {3, "0x0", false, UaNodeId()},
        {3, "0x", true, opaque(QByteArray(), 3)},
        {3, "0x0A0b", true, opaque(QByteArray("\x0a\x0b", 2), 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        // The type goes first, since a change of type can replace the identifier text; the next
        // test sees a hex text turn into "0".
        f.type->setCurrentIndex(c.type);
        f.identifier->setText(QString::fromLatin1(c.text));
        // Starting from the opposite of the expected result makes the check fail if the flag is
        // not set at all.
        bool ok = !c.ok;
        const UaExpandedNodeId read = dialog.expandedNodeId(&ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(read.nodeId() == c.expected) << text(read.nodeId().toFullString()).toStdString();
        EXPECT_EQ(text(read.namespaceUri()), "urn:x");
        ok = !c.ok;
        EXPECT_EQ(dialog.value(&ok).isEmpty(), !c.ok);
        EXPECT_EQ(ok, c.ok);
    }
    // Without a flag a failed numeric identifier reads as 0.
    f.type->setCurrentIndex(0);
    // setText is not held back by a validator, so this reaches a text that the key clicks below
    // cannot produce.
    f.identifier->setText(QStringLiteral("-5"));
    EXPECT_TRUE(dialog.expandedNodeId().nodeId() == UaNodeId(0u, 3));
    EXPECT_FALSE(dialog.value().isEmpty());

    // A sign cannot be typed into a numeric identifier.
    f.identifier->clear();
    QTest::keyClicks(f.identifier, QStringLiteral("-7"));
    EXPECT_EQ(f.identifier->text(), "7");
}

TEST(ExpandedNodeIdEditors, DialogShowsValuesAndSignalsEachField)
{
    QvelDialogWidgetExpandedNodeId dialog(QvelDialogWidgetBase::NoFlags);
    Fields f(dialog);
    dialog.setExpandedNodeId(UaExpandedNodeId(opaque(QByteArray("\xab\x01", 2), 4), UaString("urn:a"), 9));
    EXPECT_EQ(f.uri->text(), "urn:a");
    EXPECT_EQ(f.server->value(), 9);
    EXPECT_EQ(f.ns->value(), 4);
    EXPECT_EQ(f.type->currentIndex(), 3);
    EXPECT_EQ(f.identifier->text().toLower(), "0xab01");
    f.type->setCurrentIndex(0);
    EXPECT_EQ(f.identifier->text(), "0");
    dialog.setExpandedNodeId(UaExpandedNodeId(UaNodeId(4294967295u, 0), UaString(), 0));
    EXPECT_EQ(f.identifier->text(), "4294967295");

    // Connected only after the setters above, so the list holds just what the server change emits:
    // first valueChanged, then expandedNodeIdChanged, which already carries the new index 12.
    QStringList order;
    QObject::connect(&dialog, &QvelDialogWidgetExpandedNodeId::valueChanged, [&] { order << "value"; });
    QObject::connect(&dialog, &QvelDialogWidgetExpandedNodeId::expandedNodeIdChanged,
                     [&](const UaExpandedNodeId& v) { order << QString::number(v.serverIndex()); });
    f.server->setValue(12);
    EXPECT_EQ(order, QStringList({"value", "12"}));

    // Only a scalar ExpandedNodeId is taken.
    UaVariant nodeId;
    nodeId.setNodeId(UaNodeId(5u, 1));
    dialog.setValue(nodeId);
    EXPECT_EQ(f.identifier->text(), "4294967295");

    QvelDialogWidgetExpandedNodeId readOnly(QvelDialogWidgetBase::ReadOnly);
    Fields r(readOnly);
    EXPECT_TRUE(r.uri->isReadOnly() && r.identifier->isReadOnly() && r.server->isReadOnly() && r.ns->isReadOnly());
    EXPECT_FALSE(r.type->isEnabled());
    auto* box = readOnly.findChild<QDialogButtonBox*>();
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Close");
}

TEST(ExpandedNodeIdEditors, LineEditorRefusesWhatDoesNotConvert)
{
    QStringList boxes;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.title + ": " + r.text;
        return QMessageBox::Ok;
    });
    QvelEditWidgetExpandedNodeId editor(QvelEditWidgetBase::NoFlags);
    auto* line = editor.findChild<QLineEdit*>();
    EXPECT_EQ(line->text(), "NS0|Numeric|0");
    EXPECT_TRUE(line->isReadOnly());
    QSignalSpy changed(&editor, &QvelEditWidgetExpandedNodeId::expandedNodeIdChanged);

    // setValue takes a NodeId or nothing, silently, and leaves other types.
    UaVariant nodeId, string;
    nodeId.setNodeId(UaNodeId(7u, 2));
    // The text reads like a NodeId, but the variant's type is String, so the editor has to keep
    // node 7 from the call before.
    string.setString(UaString("ns=2;i=8"));
    editor.setValue(nodeId);
    editor.setValue(string);
    EXPECT_TRUE(editor.expandedNodeId().nodeId() == UaNodeId(7u, 2));
    EXPECT_EQ(changed.size(), 0);

    const auto typeInto = [](const char* uri, int type, const char* identifier) {
        // Captures by value, as the script runs on the click, after typeInto has returned. It
        // leaves the namespace box alone, so the entry keeps the namespace the dialog opened with:
        // node 7 in namespace 2 becomes 4294967295 in namespace 2.
        QvelPrompt::setDialogScript([=](QDialog& d) {
            Fields f(d);
            f.uri->setText(QString::fromLatin1(uri));
            f.type->setCurrentIndex(type);
            f.identifier->setText(QString::fromLatin1(identifier));
            return int(QDialog::Accepted);
        });
    };
    typeInto("urn:bad", 3, "0x0");
    editor.findChild<QToolButton*>()->click();
    EXPECT_EQ(boxes, QStringList{"Conversion Error: The ExpandedNodeId entered was not valid!"});
    EXPECT_TRUE(editor.expandedNodeId().nodeId() == UaNodeId(7u, 2));
    EXPECT_EQ(changed.size(), 0);

    typeInto("urn:good", 0, "4294967295");
    editor.findChild<QToolButton*>()->click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(editor.expandedNodeId().nodeId() == UaNodeId(4294967295u, 2));
    EXPECT_EQ(text(editor.expandedNodeId().namespaceUri()), "urn:good");
    EXPECT_EQ(line->text(), text(UaNodeId(4294967295u, 2).toFullString()));
    EXPECT_EQ(changed.size(), 1);
    // The prompt script refers to boxes, a local of this test, so it must not be called once the
    // test has returned.
    qvtest::failOnUnscriptedPrompts();
}
