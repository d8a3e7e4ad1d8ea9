#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "qvelnameeditors.h"
#include "editortesting.h"

namespace {

UaVariant stringVariant(const char* s)
{
    UaVariant v;
    v.setString(UaString(s));
    return v;
}

// Both forms of one type behave alike; the tests run each case on both.
template <typename Editor>
void checkLocalizedText(Editor& editor)
{
    bool ok = false;
    UaLocalizedText read;
    ASSERT_EQ(editor.value(&ok).toLocalizedText(read), OpcUa_Good);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text(read.locale()), "");
    EXPECT_EQ(text(read.text()), "");

    const QString long40k(40000, QLatin1Char('t'));
    editor.setValue(UaVariant(UaLocalizedText(UaString("de-DE"), UaString(long40k.toUtf8().constData()))));
    editor.setValue(stringVariant("en|other"));
    read = editor.localizedText(&ok);
    EXPECT_EQ(text(read.locale()), "de-DE");
    EXPECT_EQ(text(read.text()), long40k);
}

template <typename Editor>
void checkQualifiedName(Editor& editor)
{
    QStringList pairs;
    QObject::connect(&editor, &Editor::valueChanged, [&](const UaVariant& v) {
        UaQualifiedName name;
        v.toQualifiedName(name);
        pairs << QStringLiteral("value %1:%2").arg(name.namespaceIndex()).arg(text(name.name()));
    });
    QObject::connect(&editor, &Editor::qualifiedNameChanged, [&](const UaQualifiedName& name) {
        pairs << QStringLiteral("name %1:%2").arg(name.namespaceIndex()).arg(text(name.name()));
    });
    editor.setValue(UaVariant(UaQualifiedName(UaString("Max"), 65535)));
    EXPECT_EQ(pairs, QStringList({"value 0:Max", "name 0:Max", "value 65535:Max", "name 65535:Max"}));
    bool ok = false;
    const UaQualifiedName read = editor.qualifiedName(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.namespaceIndex(), 65535);
    EXPECT_EQ(text(read.name()), "Max");
    editor.setValue(stringVariant("1:Other"));
    editor.setNamespaceIndex(65536 + 7);
    EXPECT_EQ(editor.qualifiedName().namespaceIndex(), 7);
}

} // namespace

TEST(NameEditors, LocalizedTextBothForms)
{
    QvelWidgetLocalizedText inlineEditor(QvelWidgetBase::HideFrame);
    checkLocalizedText(inlineEditor);
    QvelDialogWidgetLocalizedText dialog(QvelDialogWidgetBase::NoFlags);
    checkLocalizedText(dialog);
}

TEST(NameEditors, QualifiedNameBothForms)
{
    QvelWidgetQualifiedName inlineEditor(QvelWidgetBase::HideFrame);
    checkQualifiedName(inlineEditor);
    QvelDialogWidgetQualifiedName dialog(QvelDialogWidgetBase::NoFlags);
    checkQualifiedName(dialog);
    auto* spin = dialog.findChild<QSpinBox*>();
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 65535);
}

TEST(NameEditors, FlagsMakeFieldsReadOnly)
{
    QvelDialogWidgetQualifiedName dialog(QvelDialogWidgetBase::ReadOnly);
    EXPECT_TRUE(dialog.findChild<QSpinBox*>()->isReadOnly());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>()->isReadOnly());
    auto* box = dialog.findChild<QDialogButtonBox*>();
    EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isVisibleTo(&dialog));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Close");
    EXPECT_EQ(dialog.windowTitle(), "Value");

    struct Case
    {
        int flags;
        bool readOnly, frame;
    };
    const Case cases[] = {{0, false, true}, {1, false, false}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QvelWidgetLocalizedText localized{QvelWidgetBase::QvelWidgetFlags(c.flags)};
        for (QLineEdit* edit : localized.findChildren<QLineEdit*>()) {
            EXPECT_EQ(edit->isReadOnly(), c.readOnly);
            EXPECT_EQ(edit->hasFrame(), c.frame);
        }
        QvelWidgetQualifiedName qualified{QvelWidgetBase::QvelWidgetFlags(c.flags)};
        EXPECT_EQ(qualified.findChild<QSpinBox*>()->isReadOnly(), c.readOnly);
        EXPECT_EQ(qualified.findChild<QSpinBox*>()->hasFrame(), c.frame);
    }
}
