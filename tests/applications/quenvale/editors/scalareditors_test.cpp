#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <uabase/uaarrays.h>

#include "qvelscalareditors.h"

namespace {

UaVariant stringVariant(const char* text)
{
    UaVariant v;
    v.setString(UaString(text));
    return v;
}

UaEnumDefinition states()
{
    UaEnumDefinition definition;
    const std::pair<int, const char*> entries[] = {{0, "Stopped"}, {2, "Running"}, {5, "Fault"}};
    for (const auto& entry : entries) {
        UaEnumValue value;
        value.setValue(entry.first);
        value.setName(UaString(entry.second));
        definition.addChild(value);
    }
    return definition;
}

} // namespace

TEST(ScalarEditors, GuidRoundTripsAndRefusesPartialText)
{
    QvelWidgetGuid editor(QvelWidgetBase::HideFrame);
    auto* edit = editor.findChild<QLineEdit*>();
    const UaGuid guid = UaGuid::create();
    QSignalSpy values(&editor, &QvelWidgetGuid::valueChanged);
    QSignalSpy guids(&editor, &QvelWidgetGuid::guidChanged);
    editor.setGuid(guid);
    EXPECT_EQ(edit->text(), QString::fromUtf8(guid.toString().toUtf8()));
    bool ok = false;
    EXPECT_TRUE(editor.guid(&ok) == guid);
    EXPECT_TRUE(ok);
    ok = false;
    UaGuid back;
    ASSERT_EQ(editor.value(&ok).toGuid(back), OpcUa_Good);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(back == guid);
    EXPECT_EQ(values.size(), 1);
    EXPECT_EQ(guids.size(), 1);

    // Other types and arrays change nothing.
    UaGuidArray array;
    array.create(1);
    UaVariant guidArray;
    guidArray.setGuidArray(array);
    editor.setValue(stringVariant("{00000000-0000-0000-0000-000000000001}"));
    editor.setValue(guidArray);
    EXPECT_TRUE(editor.guid() == guid);

    // A partial GUID: no value with a flag, but the signal still carries a Guid.
    edit->setText(QStringLiteral("{1234"));
    ok = true;
    editor.guid(&ok);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(editor.value(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(values.last().at(0).value<UaVariant>().type(), OpcUa_Types_Guid);
}

TEST(ScalarEditors, StatusCodeTextAndFlags)
{
    QvelWidgetStatusCode editor(QvelWidgetBase::HideFrame);
    auto* edit = editor.findChild<QLineEdit*>();
    const OpcUa_StatusCode codes[] = {0, 0x80AB0000u, 0xFFFFFFFFu};
    for (OpcUa_StatusCode code : codes) {
        SCOPED_TRACE(code);
        UaVariant v;
        v.setStatusCode(code);
        editor.setValue(v);
        EXPECT_EQ(edit->text(), QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0')));
        bool ok = false;
        EXPECT_EQ(editor.statusCode(&ok).statusCode(), code);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(edit->text(), "0xffffffff");
    editor.setValue(stringVariant("0x80000000"));
    EXPECT_EQ(edit->text(), "0xffffffff");

    edit->setText(QStringLiteral("0x"));
    bool ok = true;
    EXPECT_TRUE(editor.value(&ok).isEmpty());
    EXPECT_FALSE(ok);

    struct Case
    {
        int flags;
        bool readOnly, frame;
    };
    const Case cases[] = {{0, false, true}, {1, false, false}, {2, true, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QvelWidgetStatusCode flagged{QvelWidgetBase::QvelWidgetFlags(c.flags)};
        auto* line = flagged.findChild<QLineEdit*>();
        EXPECT_EQ(line->isReadOnly(), c.readOnly);
        EXPECT_EQ(line->hasFrame(), c.frame);
        EXPECT_EQ(flagged.focusProxy(), line);
    }
}

TEST(ScalarEditors, EnumerationSelectsByNumber)
{
    QvelWidgetEnum editor(states(), QvelWidgetBase::HideFrame);
    auto* combo = editor.findChild<QComboBox*>();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), "2 (Running)");
    EXPECT_EQ(combo->itemData(2).toInt(), 5);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->isEnabled());

    QStringList order;
    QObject::connect(&editor, &QvelWidgetEnum::valueChanged, [&](const UaVariant& v) {
        OpcUa_Int32 n = -1;
        v.toInt32(n);
        order << QStringLiteral("value %1").arg(n);
    });
    QObject::connect(&editor, &QvelWidgetEnum::enumValueChanged,
                     [&](OpcUa_Int32 n) { order << QStringLiteral("enum %1").arg(n); });

    UaInt32Array numbers;
    numbers.create(1);
    numbers[0] = 2;
    UaVariant int32Array;
    int32Array.setInt32Array(numbers);
    UaVariant int32, uint16, uint32, big, missing;
    int32.setInt32(2);
    uint16.setUInt16(5);
    uint32.setUInt32(2);
    big.setUInt32(4294967295u);
    missing.setInt32(7);
    struct Case
    {
        const char* name;
        UaVariant value;
        int index;
    };
    const Case cases[] = {
        {"Int32", int32, 1},           {"UInt16", uint16, 2},           {"String ignored", stringVariant("0"), 2},
        {"array ignored", int32Array, 2}, {"UInt32", uint32, 1},        {"above Int32", big, -1},
        {"Int32 again", int32, 1},     {"not defined", missing, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setValue(c.value);
        EXPECT_EQ(combo->currentIndex(), c.index);
    }
    EXPECT_EQ(order, QStringList({"value 2", "enum 2", "value 5", "enum 5", "value 2", "enum 2", "value 0", "enum 0",
                                  "value 2", "enum 2", "value 0", "enum 0"}));
    bool ok = false;
    EXPECT_EQ(editor.enumValue(&ok), 0);
    EXPECT_FALSE(ok);
    editor.setEnumValue(5);
    EXPECT_EQ(editor.enumValue(&ok), 5);
    EXPECT_TRUE(ok);

    QvelWidgetEnum empty(UaEnumDefinition(), QvelWidgetBase::NoFlags);
    OpcUa_Int32 number = -1;
    EXPECT_EQ(empty.value().type(), OpcUa_Types_Int32);
    empty.value().toInt32(number);
    EXPECT_EQ(number, 0);
    for (int flags : {2, 3}) {
        QvelWidgetEnum readOnly(states(), QvelWidgetBase::QvelWidgetFlags(flags));
        EXPECT_FALSE(readOnly.findChild<QComboBox*>()->isEnabled());
    }
}
