#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include "qvelnodeideditor.h"

namespace {

std::string text(const UaNodeId& id)
{
    return id.toFullString().toUtf8();
}

} // namespace

TEST(NodeIdEditor, TypedTextReadsBackAsTheNodeIdOrIsRefused)
{
    QvelWidgetNodeId editor(QvelWidgetBase::NoFlags);
    auto* type = editor.findChild<QComboBox*>();
    auto* edit = editor.findChild<QLineEdit*>();

    // A new editor: ns=0;i=0.
    bool ok = false;
    EXPECT_EQ(text(editor.nodeId(&ok)), "NS0|Numeric|0");
    EXPECT_TRUE(ok);

    struct Case
    {
        int type;
        const char* text;
        bool accepted;
        const char* expected; // the NodeId's text when accepted
    };
    const Case cases[] = {
        {3, "0x", true, "NS0|Opaque|0x"},
        {3, "0X0A", true, "NS0|Opaque|0x0A"},
        {3, "0x0", false, ""},
        {3, "0x0x0A", false, ""},
        {0, "-5", false, ""},
        {0, "4294967295", true, "NS0|Numeric|4294967295"},
        {0, "4294967296", false, ""},
        {1, "", true, "NS0|String|"},
        {2, "{72962B91-FA75-4AE6-8D28-B404DC7DAF63}", true, "NS0|Guid|{72962B91-FA75-4AE6-8D28-B404DC7DAF63}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        type->setCurrentIndex(c.type);
        edit->setText(QString::fromLatin1(c.text));
        ok = !c.accepted;
        const UaNodeId id = editor.nodeId(&ok);
        EXPECT_EQ(ok, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(QString::fromStdString(text(id)).toLower(), QString(c.expected).toLower());
            EXPECT_EQ(editor.value(&ok).type(), 17);
        } else {
            EXPECT_TRUE(id.isNull());
            EXPECT_TRUE(editor.value(&ok).isEmpty());
        }
    }

    // Typed by the user: the largest number goes in, one more digit is refused.
    type->setCurrentIndex(0);
    edit->clear();
    QTest::keyClicks(edit, "4294967295");
    EXPECT_EQ(edit->text(), QStringLiteral("4294967295"));
    edit->clear();
    QTest::keyClicks(edit, "4294967296");
    EXPECT_NE(edit->text(), QStringLiteral("4294967296"));
    edit->clear();
    QTest::keyClicks(edit, "-5");
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
}

TEST(NodeIdEditor, SetValueShowsNodeIdsOnlyAndEverySetSignals)
{
    QvelDialogWidgetNodeId dialog(QvelDialogWidgetBase::NoFlags);
    QSignalSpy values(&dialog, &QvelDialogWidgetNodeId::valueChanged);
    QSignalSpy ids(&dialog, &QvelDialogWidgetNodeId::nodeIdChanged);

    UaVariant big;
    big.setNodeId(UaNodeId(OpcUa_UInt32(4000000000u), 3));
    dialog.setValue(big);
    bool ok = false;
    EXPECT_EQ(text(dialog.nodeId(&ok)), "NS3|Numeric|4000000000");
    EXPECT_TRUE(ok);
    ASSERT_GE(ids.size(), 1);
    EXPECT_EQ(values.size(), ids.size());
    EXPECT_EQ(text(ids.last()[0].value<UaNodeId>()), "NS3|Numeric|4000000000");

    // Another type is ignored.
    UaVariant string;
    string.setString(UaString("ns=1;i=5"));
    dialog.setValue(string);
    EXPECT_EQ(text(dialog.nodeId()), "NS3|Numeric|4000000000");

    // An opaque identifier without bytes shows empty and reads back the same.
    dialog.setNodeId(UaNodeId(UaByteString(0, nullptr), 2));
    EXPECT_EQ(dialog.findChild<QComboBox*>()->currentIndex(), 3);
    const UaNodeId empty = dialog.nodeId(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(empty.identifierType(), 3);
    EXPECT_EQ(empty.namespaceIndex(), 2);
}

TEST(NodeIdEditor, TheReadOnlyDialogShowsOnlyClose)
{
    QvelDialogWidgetNodeId dialog(QvelDialogWidgetBase::ReadOnly);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Value"));
    EXPECT_FALSE(dialog.findChild<QComboBox*>()->isEnabled());
    EXPECT_TRUE(dialog.findChild<QSpinBox*>()->isReadOnly());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>()->isReadOnly());
    auto* box = dialog.findChild<QDialogButtonBox*>();
    EXPECT_TRUE(box->button(QDialogButtonBox::Ok)->isHidden());
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Close"));
}
