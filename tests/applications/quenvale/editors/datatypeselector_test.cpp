/*
 * Checks which fields the selector dialog builds from a value rank, the given dimensions and the
 * current array type, and what it reports back. The helpers find combo boxes by the entries they
 * offer, and expectInvariant ties the type list to the selected kind. A table covers the ranks
 * with freshly built dialogs; the other tests then work the widgets and follow the effect on kind,
 * text and type. Array types are numbered 0 for scalar, 1 for array and 2 for matrix throughout.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <vector>

#include "qveldatatypeselector.h"
#include "qvelnodeideditor.h"

namespace {

// An empty list gives an array of size 0, which stands for a variable without given dimensions.
UaInt32Array dimensionsOf(const std::vector<int>& entries)
{
    UaInt32Array dimensions;
    dimensions.create(OpcUa_UInt32(entries.size()));
    for (size_t d = 0; d < entries.size(); ++d)
        dimensions[OpcUa_UInt32(d)] = entries[d];
    return dimensions;
}

// Null is a regular answer here: a dialog whose type may not be changed has no combo with
// "Boolean".
QComboBox* comboWith(const QDialog& dialog, const char* entry)
{
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (combo->findText(QString::fromLatin1(entry)) >= 0)
            return combo;
    return nullptr;
}

// The rank decides which kinds are offered, so each is tried in turn. With rank 0 the combo holds
// only Array and Matrix and is found through "Array"; below -3 there is none and the result is
// null.
QComboBox* kindCombo(const QDialog& dialog)
{
    for (const char* kind : {"Scalar", "Array", "Matrix"})
        if (QComboBox* combo = comboWith(dialog, kind))
            return combo;
    return nullptr;
}

// A null combo gives an empty list, which is what the case below -3 compares with.
QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The texts come in child order, so the expected rows also fix the order of the labels.
QStringList labels(const QDialog& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Null first exactly for Scalar, Variant last exactly for Array and Matrix.
void expectInvariant(const QvelDataTypeSelector& selector)
{
    // Without a type list there is nothing to check, as in a dialog that may not change the type.
    const QComboBox* types = comboWith(selector, "Boolean");
    if (!types)
        return;
    const bool scalar = selector.arrayType() == 0;
    EXPECT_EQ(types->itemText(0) == "Null", scalar);
    EXPECT_EQ(types->itemText(types->count() - 1) == "Variant", !scalar);
    // The total is the same for every kind, since the list has either Null in front or Variant at
    // its end.
    EXPECT_EQ(types->count(), 22);
}

} // namespace

TEST(DataTypeSelector, OffersWhatTheValueRankAllows)
{
    struct Case
    {
        const char* name;
        bool changeable;
        int valueRank;
        std::vector<int> dimensions;
        int arrayType;
        const char* text;
        QStringList kinds;
        QStringList rows;  // the labels shown
        int spinBoxes;
        bool lineEdit, lineEnabled;
        const char* shownText;
        int chosenKind;
    };
    const QStringList all = {"Array Type", "Dimensions", "Data Type"};
    // The array type and text after the dimensions go in; the last two members are what the dialog
    // must show. With rank 2 and {0, 4} each dimension gets a spin box. With rank 3 the same two
    // entries do not cover all dimensions, so a text line takes over. The invalid "2,x" is dropped
    // as a whole.
    const Case cases[] = {
        {"scalar only", false, -1, {}, 0, "", {"Scalar"}, {}, 0, false, false, "", 0},
        {"scalar, may change", true, -1, {}, 0, "", {"Scalar"}, {"Data Type"}, 0, false, false, "", 0},
        {"any as scalar", true, -2, {}, 0, "", {"Scalar", "Array", "Matrix"}, all, 0, true, false, "", 0},
        {"any as array", true, -2, {}, 1, "5", {"Scalar", "Array", "Matrix"}, all, 0, true, true, "5", 1},
        {"any as matrix, bad text", false, -2, {}, 2, "2,x", {"Scalar", "Array", "Matrix"},
         {"Array Type", "Dimensions"}, 0, true, true, "", 2},
        {"scalar or one dimension", true, -3, {}, 1, "7", {"Scalar", "Array"}, all, 0, true, true, "7", 1},
        {"one or more dimensions", true, 0, {}, 2, "2,3", {"Array", "Matrix"}, all, 0, true, true, "2,3", 2},
        {"one dimension fixed", false, 1, {4}, 1, "4", {"Array"}, {"Dimensions"}, 1, false, false, "", 1},
        {"two dimensions", true, 2, {0, 4}, 2, "3,9", {"Matrix"}, {"Dimensions", "Data Type"}, 2, false, false, "",
         2},
        {"three dimensions, two given", false, 3, {0, 4}, 2, "1,2,3", {"Matrix"}, {"Dimensions"}, 0, true, true,
         "1,2,3", 2},
        {"below -3", true, -4, {}, 0, "", {}, {"Data Type"}, 0, false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvelDataTypeSelector selector(c.changeable, UaNodeId(OpcUa_UInt32(OpcUa_Types_Double), 0), c.valueRank,
                                      dimensionsOf(c.dimensions), c.arrayType, QString::fromLatin1(c.text));
        EXPECT_EQ(entries(kindCombo(selector)), c.kinds);
        EXPECT_EQ(labels(selector), c.rows);
        EXPECT_EQ(selector.arrayType(), c.chosenKind);
        const QList<QSpinBox*> spins = selector.findChildren<QSpinBox*>();
        EXPECT_EQ(spins.size(), c.spinBoxes);
        // A spin box contains a line edit of its own, which a recursive search would find as well.
        auto* line = selector.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(line != nullptr, c.lineEdit);
        if (line) {
            EXPECT_EQ(line->isEnabled(), c.lineEnabled);
            EXPECT_EQ(line->text(), QString::fromLatin1(c.shownText));
        }
        EXPECT_EQ(comboWith(selector, "Boolean") != nullptr, c.changeable);
        // A dialog that may not change the type reports a null id, although Double was passed in.
        if (c.changeable)
            EXPECT_EQ(selector.dataType(), UaNodeId(OpcUa_UInt32(OpcUa_Types_Double), 0));
        else
            EXPECT_TRUE(selector.dataType().isNull());
        if (!c.kinds.isEmpty())
            expectInvariant(selector);
    }
}

// A given dimension of 0 leaves the size open, so 150 from the text is kept and may be edited. The
// given 4 is binding: it replaces the 9 from the text and its box is disabled.
TEST(DataTypeSelector, DimensionSpinBoxes)
{
    QvelDataTypeSelector selector(false, UaNodeId(), 2, dimensionsOf({0, 4}), 2, QStringLiteral("150,9"));
    const QList<QSpinBox*> spins = selector.findChildren<QSpinBox*>();
    ASSERT_EQ(spins.size(), 2);
    EXPECT_EQ(spins[0]->value(), 150);
    EXPECT_TRUE(spins[0]->isEnabled());
    EXPECT_EQ(spins[1]->value(), 4);
    EXPECT_FALSE(spins[1]->isEnabled());
    EXPECT_EQ(spins[0]->maximum(), 99999);
    EXPECT_EQ(spins[0]->buttonSymbols(), QAbstractSpinBox::NoButtons);
    spins[0]->setValue(7);
    // The disabled box still contributes its value to the text.
    EXPECT_EQ(selector.dimensions(), "7,4");
}

// The steps build on each other in one dialog. Array to Matrix keeps "5", Matrix back to Array
// empties "2,3", and Scalar empties the line and disables it.
TEST(DataTypeSelector, SwitchingTheKindKeepsOrEmptiesTheText)
{
    QvelDataTypeSelector selector(true, UaNodeId(OpcUa_UInt32(OpcUa_Types_Int32), 0), -2, UaInt32Array(), 1,
                                  QStringLiteral("5"));
    QComboBox* kinds = kindCombo(selector);
    QComboBox* types = comboWith(selector, "Boolean");
    auto* line = selector.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(kinds && types && line);
    // Taken before the first switch, because Array and Matrix must offer the same types in the
    // same order.
    const QStringList arrayTypes = entries(types);
    kinds->setCurrentIndex(2);
    EXPECT_EQ(line->text(), "5");
    EXPECT_EQ(entries(types), arrayTypes);
    line->setText(QStringLiteral("2,3"));
    EXPECT_EQ(selector.dimensions(), "2,3");
    kinds->setCurrentIndex(1);
    EXPECT_EQ(line->text(), "");
    EXPECT_EQ(entries(types), arrayTypes);
    // The chosen type must survive switches between kinds that both offer it.
    EXPECT_EQ(types->currentText(), "Int32");
    line->setText(QStringLiteral("4"));
    kinds->setCurrentIndex(0);
    EXPECT_EQ(line->text(), "");
    EXPECT_FALSE(line->isEnabled());
    expectInvariant(selector);
    kinds->setCurrentIndex(1);
    EXPECT_TRUE(line->isEnabled());
    expectInvariant(selector);
    // Variant, chosen for an array, is not offered for a scalar.
    types->setCurrentIndex(types->count() - 1);
    kinds->setCurrentIndex(0);
    expectInvariant(selector);
    // Which type takes over is left open; it only must not be Variant.
    EXPECT_NE(types->currentText(), "Variant");

    // A type not in the list leaves the first entry current.
    QvelDataTypeSelector structure(true, UaNodeId(3200, 1), -1, UaInt32Array(), 0, QString());
    // The id 3200 in namespace 1 matches no entry, so index 0, which is Null for a scalar, stays
    // current and id 0 is reported instead of 3200.
    EXPECT_EQ(comboWith(structure, "Boolean")->currentIndex(), 0);
    EXPECT_EQ(structure.dataType(), UaNodeId(OpcUa_UInt32(0), 0));
}
