/*
 * Checks the Variant editor and its dialog, from the default value a data type produces to the
 * value an accepted dialog hands back. The editor shows a summary line and opens a tree dialog
 * from its button; the tests reach into that tree through a dialog script while the dialog is
 * open. Type definitions come from the fixture's type cache, which outlives the editors made in a
 * test body. A request the editor refuses leaves its old value in place and shows only in the ok
 * flag.
 */
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>

#include "editortypes.h"
#include "prompttesting.h"
#include "qvelvarianteditor.h"
#include "qvelvariantmodel.h"
#include "editortesting.h"

namespace {

// Entries are taken over as they stand, zeros included, so a test can ask for an empty matrix.
UaInt32Array dimensionsOf(std::initializer_list<int> entries)
{
    UaInt32Array dimensions;
    dimensions.create(OpcUa_UInt32(entries.size()));
    OpcUa_UInt32 d = 0;
    for (int entry : entries)
        dimensions[d++] = entry;
    return dimensions;
}

QString lineText(const QWidget& widget)
{
    return widget.findChild<QLineEdit*>()->text();
}

// Collects the first column of the direct children and does not go deeper. With no parent given it
// lists the top level.
QStringList names(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(parent); ++r)
        texts << model->index(r, 0, parent).data().toString();
    return texts;
}

class VariantEditor : public ::testing::Test
{
protected:
    // The dialog scripts hold references to locals of a test body, so they have to be replaced
    // once that body has ended.
    ~VariantEditor() override { qvtest::failOnUnscriptedPrompts(); }
    qvtest::EditorTypes types;
    const QString placeholder = QStringLiteral("Click '...' to display value");
};

} // namespace

TEST_F(VariantEditor, LineShowsDefaultsOfDataTypes)
{
    QvelEditWidgetVariant editor(QvelEditWidgetBase::NoFlags, &types);
    EXPECT_TRUE(editor.findChild<QLineEdit*>()->isReadOnly());
    EXPECT_EQ(lineText(editor), placeholder);
    EXPECT_EQ(editor.findChild<QToolButton*>()->text(), "...");
    // Connected before the types are set, so the final count also shows that choosing a data type
    // emits nothing.
    QSignalSpy changes(&editor, &QvelEditWidgetVariant::valueChanged);

    editor.setDataType(ns0(OpcUa_Types_Int32));
    EXPECT_EQ(lineText(editor), "0");
    EXPECT_EQ(editor.value(), UaVariant(OpcUa_Int32(0)));

    editor.setArrayDataType(ns0(OpcUa_Types_Double), 3);
    UaDoubleArray doubles;
    ASSERT_EQ(editor.value().toDoubleArray(doubles), OpcUa_Good);
    ASSERT_EQ(doubles.length(), 3u);
    EXPECT_EQ(doubles[0] + doubles[1] + doubles[2], 0.0);
    // For an array the line shows the variant's full text, not the placeholder.
    EXPECT_EQ(lineText(editor), QString::fromUtf8(editor.value().toFullString().toUtf8()));

    // An array of Byte must stay an array and not turn into a ByteString, although both hold plain
    // bytes.
    editor.setArrayDataType(ns0(OpcUa_Types_Byte), 2);
    EXPECT_EQ(editor.value().type(), OpcUa_Types_Byte);
    EXPECT_TRUE(editor.value().isArray());

    // One zero makes the element count 2 * 0 = 0, and the matrix then comes back with both
    // dimensions at 0.
    editor.setMatrixDataType(ns0(OpcUa_Types_Int16), dimensionsOf({2, 0}));
    UaInt16Array shorts;
    UaInt32Array dimensions;
    ASSERT_EQ(editor.value().toInt16Matrix(shorts, dimensions), OpcUa_Good);
    EXPECT_EQ(shorts.length(), 0u);
    ASSERT_EQ(dimensions.length(), 2u);
    EXPECT_EQ(dimensions[0], 0);
    EXPECT_EQ(dimensions[1], 0);

    editor.setDataType(qvtest::EditorTypes::id(3200));
    EXPECT_EQ(editor.value().type(), OpcUa_Types_ExtensionObject);
    EXPECT_EQ(lineText(editor), placeholder);
    QStringList fields;
    // The model belongs to the open dialog, so the field names are copied out inside the script.
    // Rejecting afterwards leaves the value alone.
    QvelPrompt::setDialogScript([&](QDialog& dialog) {
        const QAbstractItemModel* model = dialog.findChild<QTreeView*>()->model();
        fields = names(model, model->index(0, 0));
        return int(QDialog::Rejected);
    });
    editor.findChild<QToolButton*>()->click();
    EXPECT_EQ(fields, QStringList({"X", "Y"}));
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(VariantEditor, StructuredDefaultsAndRefusedShapes)
{
    QvelEditWidgetVariant editor(QvelEditWidgetBase::NoFlags, &types);
    bool ok = false;
    editor.setArrayDataType(qvtest::EditorTypes::id(3300), 2);
    UaExtensionObjectArray objects;
    ASSERT_EQ(editor.value(&ok).toExtensionObjectArray(objects), OpcUa_Good);
    EXPECT_TRUE(ok);
    EXPECT_EQ(objects.length(), 2u);

    // Dimensions 2 and 1 give 2 * 1 = 2 elements, each an ExtensionObject.
    editor.setMatrixDataType(qvtest::EditorTypes::id(3110), dimensionsOf({2, 1}));
    UaInt32Array dimensions;
    ASSERT_EQ(editor.value(&ok).toExtensionObjectMatrix(objects, dimensions), OpcUa_Good);
    EXPECT_TRUE(ok);
    EXPECT_EQ(objects.length(), 2u);
    // Kept as the reference: after each refused request below the editor must still return exactly
    // this matrix.
    const UaVariant matrix = editor.value();

    // An option set of an integer base has no matrix form: the value stays, the flag says so.
    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    // The array case asks for one element above the limit. The matrix case has modest dimensions,
    // but their product is 1000 * 1000 = 1000000, so the product has to be checked as well.
    const Case refused[] = {
        {"option set matrix", [&] { editor.setMatrixDataType(qvtest::EditorTypes::id(3100), dimensionsOf({2, 2})); }},
        {"array above the limit", [&] { editor.setArrayDataType(ns0(OpcUa_Types_Double), QvelMaxValueElements + 1); }},
        {"negative length", [&] { editor.setArrayDataType(ns0(OpcUa_Types_Double), -1); }},
        {"matrix above the limit", [&] { editor.setMatrixDataType(ns0(OpcUa_Types_Byte), dimensionsOf({1000, 1000})); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        c.ask();
        ok = true;
        EXPECT_EQ(editor.value(&ok), matrix);
        EXPECT_FALSE(ok);
    }
    // A request that succeeds clears the refusal. The option set with an integer base comes back
    // as that integer and not as an ExtensionObject.
    editor.setDataType(qvtest::EditorTypes::id(3100));
    EXPECT_EQ(editor.value(&ok).type(), OpcUa_Types_UInt32);
    EXPECT_TRUE(ok);

    // Without a type cache nothing changes.
    QvelEditWidgetVariant noCache(QvelEditWidgetBase::NoFlags, nullptr);
    noCache.setDataType(ns0(OpcUa_Types_Int32));
    EXPECT_TRUE(noCache.value(&ok).isEmpty());
    // Unlike a refused shape, a missing cache leaves the flag true: the editor still holds its
    // valid empty value.
    EXPECT_TRUE(ok);
}

TEST_F(VariantEditor, AcceptedDialogEmitsOnceReadOnlyNever)
{
    QvelEditWidgetVariant editor(QvelEditWidgetBase::NoFlags, &types);
    editor.setArrayDataType(ns0(OpcUa_Types_Int32), 2);
    QSignalSpy changes(&editor, &QvelEditWidgetVariant::valueChanged);
    // Accepts without an edit, and the editor emits once all the same.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Value");
        return int(QDialog::Accepted);
    });
    editor.findChild<QToolButton*>()->click();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<UaVariant>(), editor.value());

    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeView*>();
        // Column 1 holds the value cell, but children hang on column 0, hence the sibling when the
        // first element is looked up.
        const QModelIndex array = tree->model()->index(0, 1);
        tree->model()->setData(tree->model()->index(0, 1, array.sibling(0, 0)), QStringLiteral("9"), Qt::EditRole);
        return int(QDialog::Accepted);
    });
    editor.findChild<QToolButton*>()->click();
    // The spy counts on from the first dialog, so 2 means one more signal.
    ASSERT_EQ(changes.size(), 2);
    UaInt32Array ints;
    editor.value().toInt32Array(ints);
    ASSERT_EQ(ints.length(), 2u);
    EXPECT_EQ(ints[0], 9);

    QvelEditWidgetVariant readOnly(QvelEditWidgetBase::ReadOnly, &types);
    readOnly.setArrayDataType(ns0(OpcUa_Types_Int32), 2);
    QSignalSpy readOnlyChanges(&readOnly, &QvelEditWidgetVariant::valueChanged);
    // Read-only dialogs hide the accepting button and relabel Cancel, so the script can only leave
    // by rejecting.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_EQ(dialog.windowTitle(), "Value");
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isHidden());
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Close");
        return int(QDialog::Rejected);
    });
    readOnly.findChild<QToolButton*>()->click();
    EXPECT_EQ(readOnlyChanges.size(), 0);
}

TEST_F(VariantEditor, DialogHoldsWhatTheTreeCan)
{
    QvelDialogWidgetVariant dialog(QvelDialogWidgetBase::NoFlags, &types);
    bool ok = true;
    // A dialog that was given no value reports false, which keeps its empty result apart from a
    // real empty variant.
    EXPECT_TRUE(dialog.value(&ok).isEmpty());
    EXPECT_FALSE(ok);

    // A structure the cache does not know would come back empty: shown, never written.
    UaExtensionObject object;
    UaVariant unknown;
    unknown.setExtensionObject(object, false);
    QvelDialogWidgetVariant unknownDialog(QvelDialogWidgetBase::NoFlags, &types);
    unknownDialog.setValue(unknown, UaNodeId(9999, 1));
    unknownDialog.value(&ok);
    EXPECT_FALSE(ok);
    auto* buttons = unknownDialog.findChild<QDialogButtonBox*>();
    EXPECT_EQ(unknownDialog.windowTitle(), "Value");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isHidden());
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Close");
    auto* tree = unknownDialog.findChild<QTreeView*>();
    // The refusal must reach the tree too, or the user could edit a value that cannot be written.
    EXPECT_FALSE(tree->model()->flags(tree->model()->index(0, 1)) & Qt::ItemIsEditable);

    // Resizing a structure array inserts rows, expanded at once.
    UaGenericStructureArray points(types.structureDefinition(qvtest::EditorTypes::id(3200)));
    points.create(1);
    UaVariant pointArray;
    ASSERT_TRUE(points.toVariant(pointArray).isGood());
    dialog.setValue(pointArray, qvtest::EditorTypes::id(3200));
    dialog.value(&ok);
    EXPECT_TRUE(ok);
    tree = dialog.findChild<QTreeView*>();
    QAbstractItemModel* model = tree->model();
    const QModelIndex array = model->index(0, 0);
    ASSERT_EQ(model->rowCount(array), 1);
    // The length is passed as text, the form the model takes for this role.
    ASSERT_TRUE(model->setData(array.sibling(0, 1), QStringLiteral("3"), QvelVariantModel::LengthRole));
    ASSERT_EQ(model->rowCount(array), 3);
    EXPECT_TRUE(tree->isExpanded(model->index(2, 0, array)));
}
