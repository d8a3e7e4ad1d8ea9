#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

#include "qvelspinbox.h"

namespace {

constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr quint64 uint64Max = std::numeric_limits<quint64>::max();

// The protected step flags, as the arrows see them.
template <typename Box>
struct Probe : Box
{
    using Box::Box;
    using Box::stepEnabled;
};

QLineEdit* lineOf(QAbstractSpinBox& box)
{
    return box.findChild<QLineEdit*>();
}

void type(QAbstractSpinBox& box, const QString& text)
{
    lineOf(box)->selectAll();
    QTest::keyClicks(lineOf(box), text);
}

} // namespace

TEST(SpinBox, InitialRangeAndValueByType)
{
    struct Signed
    {
        int type;
        qint64 minimum, maximum;
    };
    const Signed signedCases[] = {
        {2, -128, 127}, {4, -32768, 32767}, {6, -2147483648LL, 2147483647}, {8, int64Min, int64Max}, {13, 0, 99}};
    for (const Signed& c : signedCases) {
        SCOPED_TRACE(c.type);
        QvelSpinBoxSigned box(c.type);
        EXPECT_EQ(box.minimum(), c.minimum);
        EXPECT_EQ(box.maximum(), c.maximum);
        EXPECT_EQ(box.singleStep(), 1);
        EXPECT_EQ(box.value(), c.minimum);
        EXPECT_EQ(box.text(), QString::number(c.minimum));
        EXPECT_EQ(box.property("text").toString(), box.text());
    }
    struct Unsigned
    {
        int type;
        quint64 maximum;
    };
    const Unsigned unsignedCases[] = {{3, 255}, {5, 65535}, {7, 4294967295ULL}, {9, uint64Max}, {0, 99}};
    for (const Unsigned& c : unsignedCases) {
        SCOPED_TRACE(c.type);
        QvelSpinBoxUnsigned box(c.type);
        EXPECT_EQ(box.minimum(), 0u);
        EXPECT_EQ(box.maximum(), c.maximum);
        EXPECT_EQ(box.value(), 0u);
        EXPECT_EQ(box.text(), "0");
    }
}

TEST(SpinBox, SetValueInRangeSignalsNumberThenTextAndIgnoresTheRest)
{
    QvelSpinBoxSigned box(2);
    QStringList order;
    QObject::connect(&box, QOverload<qint64>::of(&QvelSpinBoxSigned::valueChanged),
                     [&](qint64 v) { order << QStringLiteral("number %1").arg(v); });
    QObject::connect(&box, QOverload<const QString&>::of(&QvelSpinBoxSigned::valueChanged),
                     [&](const QString& t) { order << QStringLiteral("text ") + t; });
    box.setValue(300);
    EXPECT_EQ(box.value(), -128);
    EXPECT_EQ(box.text(), "-128");
    box.setValue(-5);
    box.setValue(-5);
    EXPECT_EQ(order, QStringList({"number -5", "text -5"}));

    // The signed step ignores a negative value; bounds move without touching the value.
    box.setSingleStep(-3);
    EXPECT_EQ(box.singleStep(), 1);
    box.setRange(0, 10);
    EXPECT_EQ(box.value(), -5);
    EXPECT_EQ(box.text(), "-5");
}

TEST(SpinBox, ValidatesTrimmedTextWithoutGroupSeparators)
{
    QvelSpinBoxUnsigned word(5);
    word.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QvelSpinBoxSigned sbyte(2);
    struct Case
    {
        QAbstractSpinBox* box;
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {
        {&word, "", QValidator::Intermediate},   {&word, "-", QValidator::Intermediate},
        {&word, "-5", QValidator::Invalid},      {&word, "+5", QValidator::Invalid},
        {&word, " 1,000 ", QValidator::Acceptable}, {&word, "65536", QValidator::Intermediate},
        {&word, "12a", QValidator::Invalid},     {&sbyte, "-", QValidator::Intermediate},
        {&sbyte, "-128", QValidator::Acceptable}, {&sbyte, "-129", QValidator::Intermediate},
        {&word, "99999999999999999999999", QValidator::Intermediate}, {&sbyte, "1e3", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(c.box->validate(text, pos), c.state);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(SpinBox, TypingSetsTheValueSilently)
{
    QvelSpinBoxSigned sbyte(2);
    sbyte.setValue(5);
    QSignalSpy changed(&sbyte, QOverload<qint64>::of(&QvelSpinBoxSigned::valueChanged));
    type(sbyte, QStringLiteral("12"));
    EXPECT_EQ(sbyte.value(), 12);
    EXPECT_EQ(sbyte.text(), "12");
    // Intermediate text keeps the last number; setting it again is no change.
    type(sbyte, QStringLiteral("-"));
    EXPECT_EQ(sbyte.text(), "-");
    EXPECT_EQ(sbyte.value(), 12);
    sbyte.setValue(12);
    EXPECT_EQ(changed.size(), 0);

    QvelSpinBoxUnsigned word(5);
    word.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    type(word, QStringLiteral("1,000"));
    EXPECT_EQ(word.value(), 1000u);
    EXPECT_EQ(word.text(), "1,000");
    // The digit after the sign is refused: the field keeps "-" and the number.
    type(word, QStringLiteral("-5"));
    EXPECT_EQ(word.text(), "-");
    EXPECT_EQ(word.value(), 1000u);
}

TEST(SpinBox, StepsSaturateAtTheBounds)
{
    struct Signed
    {
        const char* name;
        int type;
        qint64 start, step;
        int steps;
        qint64 expected;
    };
    const Signed signedCases[] = {
        {"near the top", 8, int64Max - 7, 1, 10, int64Max},
        {"product overflows", 8, 5, int64Max, 3, int64Max},
        {"down past the bottom", 8, int64Min + 3, 1, std::numeric_limits<int>::min(), int64Min},
        {"huge step down", 8, 0, int64Max, -2, int64Min},
        {"plain", 6, 0, 5, -2, -10},
        {"no steps", 6, 7, 5, 0, 7},
    };
    for (const Signed& c : signedCases) {
        SCOPED_TRACE(c.name);
        QvelSpinBoxSigned box(c.type);
        box.setValue(c.start);
        box.setSingleStep(c.step);
        box.stepBy(c.steps);
        EXPECT_EQ(box.value(), c.expected);
        EXPECT_EQ(box.text(), QString::number(c.expected));
    }
    struct Unsigned
    {
        const char* name;
        int type;
        quint64 start, step;
        int steps;
        quint64 expected;
    };
    const Unsigned unsignedCases[] = {
        {"below zero", 9, 0, 1, -1, 0},
        {"huge step down", 9, 10, uint64Max, -2, 0},
        {"huge step up", 9, 10, uint64Max, 2, uint64Max},
        {"page on a byte", 3, 250, 1, 10, 255},
        {"plain", 7, 10, 3, -3, 1},
    };
    for (const Unsigned& c : unsignedCases) {
        SCOPED_TRACE(c.name);
        QvelSpinBoxUnsigned box(c.type);
        box.setValue(c.start);
        box.setSingleStep(c.step);
        box.stepBy(c.steps);
        EXPECT_EQ(box.value(), c.expected);
        EXPECT_EQ(box.text(), QString::number(c.expected));
    }
}

TEST(SpinBox, ArrowsFollowTheBoundsAndReadOnly)
{
    Probe<QvelSpinBoxUnsigned> box(3);
    EXPECT_EQ(box.stepEnabled(), QAbstractSpinBox::StepUpEnabled);
    box.setValue(100);
    EXPECT_EQ(box.stepEnabled(), QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
    box.setValue(255);
    EXPECT_EQ(box.stepEnabled(), QAbstractSpinBox::StepDownEnabled);
    box.setReadOnly(true);
    EXPECT_EQ(box.stepEnabled(), QAbstractSpinBox::StepNone);

    Probe<QvelSpinBoxSigned> signedBox(4);
    signedBox.setValue(0);
    signedBox.setReadOnly(true);
    EXPECT_EQ(signedBox.stepEnabled(), QAbstractSpinBox::StepNone);
}
