/*
 * Checks the delegate that chooses an editor by the type of a UaVariant, writes changes back,
 * draws the array button and opens the context menu. StubModel answers roles from plain maps and
 * records writes without applying them, so a test reads off what the delegate asked the model to
 * do. editorCases is one table used twice: once to open, leave and then change the editors, and
 * once with the rows made read-only. Dialogs and message boxes are answered by QvelPrompt scripts,
 * which have to be in place before the click that opens them.
 */
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <uabase/uadatavalue.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>

#include "editortypes.h"
#include "prompttesting.h"
#include "qvelbytestringeditor.h"
#include "qveldatatypeselector.h"
#include "qvelexpandednodeideditor.h"
#include "qvelmodeldelegate.h"
#include "qvelnameeditors.h"
#include "qvelscalareditors.h"
#include "qvelspinbox.h"
#include "qvelstringeditor.h"
#include "qvelvarianteditor.h"
#include "qvelvariantmodel.h"
#include "editortesting.h"

namespace {

using Roles = QMap<int, QVariant>;

struct Write
{
    int row;
    int role;
    QVariant value;
    bool freshIndex;  // the index came from the model after its last reset
};

// Answers the roles of column 1 from one map per row and records every setData.
class StubModel : public QAbstractTableModel
{
public:
    explicit StubModel(QVector<Roles> rows = {}) : m_rows(std::move(rows)) {}

    // Replaces the roles under a model reset, so indexes taken before it have to be fetched anew.
    // The list of writes is kept; a test that counts them per case clears it itself.
    void setRows(QVector<Roles> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    std::vector<Write> writes;
    // Each write rebuilds the rows, as the variant tree does when a node is replaced.
    bool resetOnWrite = false;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 2; }
    // The generation goes into the index as its internal id, which is how setData can tell an
    // index made before the last rebuild from a current one. Positions outside the rows and the
    // two columns give an invalid index, as data() looks up the row without a check of its own.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column > 1)
            return QModelIndex();
        return createIndex(row, column, m_generation);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 0 has nothing but a display text, so a delegate that asks it for the value, array
        // or read-only roles gets an invalid QVariant. In column 1 a role missing from the row's
        // map gives an invalid QVariant too.
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("row %1").arg(index.row())) : QVariant();
        return m_rows[index.row()].value(role);
    }
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        // The view sees every cell as editable; a row is made read-only through ReadOnlyRole
        // alone, which the delegate has to look at.
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    }
    // Reports success but leaves the rows as they are: after a write the model still answers with
    // the old roles. Tests therefore have to judge the recorded writes and not the model's data.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Recorded before the generation moves on. With resetOnWrite, a first write through an
        // index of generation 1 is fresh and raises the count to 2; a second write through that
        // same index is then recorded as not fresh.
        writes.push_back({index.row(), role, value, index.internalId() == m_generation});
        if (resetOnWrite) {
            beginResetModel();
            ++m_generation;
            endResetModel();
        }
        return true;
    }

private:
    QVector<Roles> m_rows;
    // Starts at 1 because a default QModelIndex has the internal id 0 and must not pass as fresh.
    quintptr m_generation = 1;
};

// The roles a model gives a value: the value, its data type and its texts.
Roles valueRoles(const UaVariant& value, const UaNodeId& dataType, const QString& text = QString())
{
    Roles roles;
    roles[QvelVariantModel::ValueRole] = QVariant::fromValue(value);
    roles[QvelVariantModel::DataTypeRole] = QVariant::fromValue(dataType);
    roles[Qt::DisplayRole] = text;
    roles[Qt::EditRole] = text;
    return roles;
}

Roles scalarRoles(const UaVariant& value, const QString& text)
{
    // In namespace 0 a built-in type's NodeId has the same number as the type, for example 11 for
    // Double, so the data type follows from the variant. Enumerations, structures and option sets
    // go through valueRoles with a data type of their own.
    return valueRoles(value, ns0(value.type()), text);
}

UaVariant dateTime(OpcUa_Int64 ticks)
{
    UaVariant v;
    v.setDateTime(UaDateTime(ticks));
    return v;
}

OpcUa_Int64 ticksOf(const QVariant& written)
{
    UaDateTime time;
    written.value<UaVariant>().toDateTime(time);
    return time.toInt64();
}

// Finds a combo box by an entry it offers, not by position or object name, so the tests do not
// depend on the dialog's layout. Gives null if no box has the entry.
QComboBox* comboWith(const QWidget& dialog, const char* entry)
{
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (combo->findText(QString::fromLatin1(entry)) >= 0)
            return combo;
    return nullptr;
}

template <typename T>
std::function<bool(QObject*)> is()
{
    return [](QObject* object) { return qobject_cast<T*>(object) != nullptr; };
}

// One row of the editor table. A null isExpected means that createEditor has to give no editor at
// all; otherwise the checks go on through edit and written as far as these are set. role counts
// only where written is set.
struct EditorCase
{
    std::string name;
    Roles roles;
    // Used only in the failure message; the check itself is isExpected.
    const char* editorClass;
    std::function<bool(QObject*)> isExpected;
    // Changes the editor's content; null for editors that only show.
    std::function<void(QWidget*)> edit;
    int role;  // written with the change
    // Null: the change writes nothing either.
    std::function<bool(const QVariant&)> written;
};

// Some cases keep a pointer or a reference to types, in TypeCacheRole and in the check of the
// structure, so the caller's object has to outlive the returned vector.
std::vector<EditorCase> editorCases(qvtest::EditorTypes& types)
{
    std::vector<EditorCase> cases;
    auto text = [](const char* expected) {
        // The QVariant's own type is compared too: a delegate that wrote the number -1 would fail
        // here, where the text "-1" is expected.
        return [expected](const QVariant& v) {
            return v.userType() == QMetaType::QString && v.toString() == QLatin1String(expected);
        };
    };
    auto variantOf = [](const UaVariant& expected) {
        return [expected](const QVariant& v) { return v.value<UaVariant>() == expected; };
    };
    auto lineText = [](const char* newText) {
        // Some editors are a QLineEdit themselves, others, such as the spin boxes, only contain
        // one. setText does not emit textEdited, so the change cannot be noticed through that
        // signal.
        return [newText](QWidget* editor) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            (line ? line : editor->findChild<QLineEdit*>())->setText(QString::fromUtf8(newText));
        };
    };
    auto accepting = [](const UaVariant& newValue) {
        return [newValue](QWidget* editor) {
            auto* dialog = static_cast<QvelDialogWidgetBase*>(editor);
            dialog->setValue(newValue);
            dialog->accept();
        };
    };
    // The first value cell of the tree set to text, then Write.
    auto treeEdit = [](int row, const char* newText) {
        return [row, newText](QWidget* editor) {
            // Starts at the top node and goes down through child number row at each level until a
            // node has no children. For the array {1, 2} and row 1 that is the second element, so
            // "7" gives {1, 7}; for the structure it is the second field. The text goes into
            // column 1 of the node reached.
            auto* model = editor->findChild<QTreeView*>()->model();
            QModelIndex cell = model->index(0, 0);
            while (model->rowCount(cell) > 0)
                cell = model->index(row, 0, cell);
            // A failed ASSERT returns from this lambda only: the dialog is then not accepted and
            // the calling test goes on.
            ASSERT_TRUE(model->setData(cell.sibling(cell.row(), 1), QString::fromUtf8(newText), Qt::EditRole));
            static_cast<QDialog*>(editor)->accept();
        };
    };

    UaInt32Array ints;
    ints.create(2);
    ints[0] = 1;
    ints[1] = 2;
    UaVariant intArray;
    intArray.setInt32Array(ints);
    UaInt32Array changedInts(ints);
    changedInts[1] = 7;
    UaVariant changedArray;
    changedArray.setInt32Array(changedInts);

    // ChoicesRole has to win over the array that the row holds: a combo box opens instead of the
    // tree, and the chosen text goes to EditRole.
    Roles choice = valueRoles(intArray, ns0(6), QStringLiteral("Second"));
    choice[QvelVariantModel::ChoicesRole] = QStringList({"First", "Second"});
    cases.push_back({"choice list over an array", choice, "QComboBox", is<QComboBox>(),
                     [](QWidget* e) { static_cast<QComboBox*>(e)->setCurrentIndex(0); }, Qt::EditRole,
                     text("First")});
    cases.push_back({"array", valueRoles(intArray, ns0(6)), "QvelDialogWidgetVariant",
                     is<QvelDialogWidgetVariant>(), treeEdit(1, "7"), QvelVariantModel::ValueRole,
                     variantOf(changedArray)});
    // One by two, since the product of the dimensions has to match the two elements.
    UaInt32Array dimensions;
    dimensions.create(2);
    dimensions[0] = 1;
    dimensions[1] = 2;
    UaVariant matrix;
    UaInt32Array matrixInts(ints);
    matrix.setInt32Matrix(matrixInts, dimensions);
    cases.push_back({"matrix", valueRoles(matrix, ns0(6)), "QvelDialogWidgetVariant", is<QvelDialogWidgetVariant>(),
                     nullptr, 0, nullptr});

    // Entry 1 of the box stands for the value 2, so the expected 2 shows that the enumeration's
    // number is written and not the position in the list.
    auto chooseRunning = [](QWidget* e) { e->findChild<QComboBox*>()->setCurrentIndex(1); };
    auto number = [](qlonglong expected) {
        return [expected](const QVariant& v) {
            return v.userType() == QMetaType::LongLong && v.toLongLong() == expected;
        };
    };
    Roles enumeration = valueRoles(UaVariant(OpcUa_Int32(0)), types.states.dataTypeId(), "0 (Stopped)");
    enumeration[QvelVariantModel::EnumDefinitionRole] = QVariant::fromValue(types.states);
    cases.push_back({"enumeration of role 36", enumeration, "QvelWidgetEnum", is<QvelWidgetEnum>(), chooseRunning,
                     Qt::EditRole, number(2)});
    // There is no EnumDefinitionRole here: the delegate has to find the definition through the
    // type cache by the data type.
    Roles cachedEnumeration = valueRoles(UaVariant(OpcUa_Int32(0)), types.states.dataTypeId(), "0");
    cachedEnumeration[QvelVariantModel::TypeCacheRole] = QVariant::fromValue<QvelTypeCacheInterface*>(&types);
    cases.push_back({"enumeration of the type cache", cachedEnumeration, "QvelWidgetEnum", is<QvelWidgetEnum>(),
                     chooseRunning, Qt::EditRole, number(2)});
    // The stored value is a plain UInt32, yet its data type is an option set in the type cache, so
    // the tree dialog has to open and not a spin box.
    Roles optionSet = valueRoles(UaVariant(OpcUa_UInt32(1)), qvtest::EditorTypes::id(3100), "1");
    optionSet[QvelVariantModel::TypeCacheRole] = QVariant::fromValue<QvelTypeCacheInterface*>(&types);
    cases.push_back({"option set of an integer base", optionSet, "QvelDialogWidgetVariant",
                     is<QvelDialogWidgetVariant>(), nullptr, 0, nullptr});

    cases.push_back({"Boolean", scalarRoles(UaVariant(OpcUa_Boolean(OpcUa_False)), "false"), "QCheckBox",
                     is<QCheckBox>(), [](QWidget* e) { static_cast<QCheckBox*>(e)->setChecked(true); },
                     QvelVariantModel::ValueRole, variantOf(UaVariant(OpcUa_Boolean(OpcUa_True)))});
    // 9223372036854775806 is one below the Int64 maximum and has no exact double, so an editor
    // that worked in doubles would come back with another number although nothing was edited.
    const std::pair<UaVariant, const char*> integers[] = {
        {UaVariant(OpcUa_SByte(-5)), "-5"},
        {UaVariant(OpcUa_Int16(-300)), "-300"},
        {UaVariant(OpcUa_Int32(-70000)), "-70000"},
        {UaVariant(OpcUa_Int64(9223372036854775806LL)), "9223372036854775806"},
    };
    for (const auto& integer : integers)
        cases.push_back({"signed " + std::to_string(integer.first.type()), scalarRoles(integer.first, integer.second),
                         "QvelSpinBoxSigned", is<QvelSpinBoxSigned>(), lineText("-1"), Qt::EditRole, text("-1")});
    UaVariant byteValue;
    byteValue.setByte(200);
    // Each value lies above the signed range of the same width, for example 200 against 127 for
    // one byte, so reading it as signed would turn it negative.
    const std::pair<UaVariant, const char*> unsignedIntegers[] = {
        {byteValue, "200"},
        {UaVariant(OpcUa_UInt16(65535)), "65535"},
        {UaVariant(OpcUa_UInt32(4000000000u)), "4000000000"},
        {UaVariant(OpcUa_UInt64(18446744073709551615ULL)), "18446744073709551615"},
    };
    for (const auto& integer : unsignedIntegers)
        cases.push_back({"unsigned " + std::to_string(integer.first.type()),
                         scalarRoles(integer.first, integer.second), "QvelSpinBoxUnsigned", is<QvelSpinBoxUnsigned>(),
                         lineText("17"), Qt::EditRole, text("17")});
    // The round-trip edit texts of the models: leaving them unchanged writes nothing.
    cases.push_back({"Float", scalarRoles(UaVariant(OpcUa_Float(0.1f)), "0.100000001"), "QLineEdit",
                     is<QLineEdit>(), lineText("0.25"), Qt::EditRole, text("0.25")});
    // 0.1 + 0.2 is not the double closest to 0.3, so 17 digits are needed to name it. For the same
    // reason entering 0.3 is a real change and has to be written.
    cases.push_back({"Double 0.1 + 0.2", scalarRoles(UaVariant(OpcUa_Double(0.1 + 0.2)), "0.30000000000000004"),
                     "QLineEdit", is<QLineEdit>(), lineText("0.3"), Qt::EditRole, text("0.3")});
    cases.push_back({"String", scalarRoles(UaVariant(UaString("abc")), "abc"), "QLineEdit", is<QLineEdit>(),
                     lineText(""), Qt::EditRole, text("")});
    // 2024-03-01T12:00:00.1234567Z: the editor keeps milliseconds only.
    const OpcUa_Int64 ticks = UaDateTime::fromString(UaString("2024-03-01T12:00:00.123Z")).toInt64() + 4567;
    // The value has 4567 ticks, or 456.7 microseconds, that the editor cannot show. Leaving the
    // editor must not cut the time to 12:00:00.123, while an edit to 13:00:00.005 is written
    // without this remainder.
    cases.push_back({"DateTime with 100 ns ticks", scalarRoles(dateTime(ticks), ""), "QDateTimeEdit",
                     is<QDateTimeEdit>(),
                     [](QWidget* e) {
                         static_cast<QDateTimeEdit*>(e)->setDateTime(
                             QDateTime(QDate(2024, 3, 1), QTime(13, 0, 0, 5), Qt::UTC));
                     },
                     QvelVariantModel::ValueRole, [](const QVariant& v) {
                         return ticksOf(v) ==
                                OpcUa_Int64(UaDateTime::fromString(UaString("2024-03-01T13:00:00.005Z")).toInt64());
                     }});

    const UaGuid guid = UaGuid::create();
    const UaGuid otherGuid = UaGuid::create();
    cases.push_back({"Guid", scalarRoles(UaVariant(guid), ""), "QvelWidgetGuid", is<QvelWidgetGuid>(),
                     [otherGuid](QWidget* e) { static_cast<QvelWidgetBase*>(e)->setValue(UaVariant(otherGuid)); },
                     QvelVariantModel::ValueRole, variantOf(UaVariant(otherGuid))});
    UaByteString bytes(2, reinterpret_cast<const OpcUa_Byte*>("\x01\x02"));
    UaVariant byteString;
    byteString.setByteString(bytes, false);
    UaByteString otherBytes(1, reinterpret_cast<const OpcUa_Byte*>("\x09"));
    UaVariant otherByteString;
    otherByteString.setByteString(otherBytes, false);
    cases.push_back({"ByteString", scalarRoles(byteString, ""), "QvelWidgetByteString", is<QvelWidgetByteString>(),
                     [otherByteString](QWidget* e) { static_cast<QvelWidgetBase*>(e)->setValue(otherByteString); },
                     QvelVariantModel::ValueRole, variantOf(otherByteString)});
    UaByteString xml(8, reinterpret_cast<const OpcUa_Byte*>("<a>1</a>"));
    UaVariant xmlElement;
    xmlElement.setXmlElement(xml, false);
    cases.push_back({"XmlElement", scalarRoles(xmlElement, ""), "QvelWidgetXmlElement", is<QvelWidgetXmlElement>(),
                     lineText("<b/>"), QvelVariantModel::ValueRole, [](const QVariant& v) {
                         // An XmlElement is read out through toByteString like a ByteString, so
                         // the type is checked first: the same bytes written as a ByteString would
                         // be wrong. "<b/>" has 4 bytes.
                         UaByteString out;
                         return v.value<UaVariant>().type() == OpcUa_Types_XmlElement &&
                                v.value<UaVariant>().toByteString(out) == OpcUa_Good && out.length() == 4;
                     }});
    UaVariant status;
    status.setStatusCode(0x80340000u);
    UaVariant otherStatus;
    otherStatus.setStatusCode(0x80350000u);
    cases.push_back({"StatusCode", scalarRoles(status, ""), "QvelWidgetStatusCode", is<QvelWidgetStatusCode>(),
                     lineText("0x80350000"), QvelVariantModel::ValueRole, variantOf(otherStatus)});

    const UaVariant nodeId(UaNodeId(UaString("Pump"), 2));
    const UaVariant otherNodeId(UaNodeId(42, 3));
    cases.push_back({"NodeId", scalarRoles(nodeId, ""), "QvelDialogWidgetNodeId", is<QvelDialogWidgetNodeId>(),
                     accepting(otherNodeId), QvelVariantModel::ValueRole, variantOf(otherNodeId)});
    UaVariant expanded;
    expanded.setExpandedNodeId(UaExpandedNodeId(UaNodeId(7, 1), UaString("urn:x"), 2));
    // Besides naming another node this drops the namespace URI and takes the server index from 2
    // to 0, so a part left over from the old value would show.
    UaVariant otherExpanded;
    otherExpanded.setExpandedNodeId(UaExpandedNodeId(UaNodeId(8, 1), UaString(), 0));
    cases.push_back({"ExpandedNodeId", scalarRoles(expanded, ""), "QvelDialogWidgetExpandedNodeId",
                     is<QvelDialogWidgetExpandedNodeId>(), accepting(otherExpanded), QvelVariantModel::ValueRole,
                     variantOf(otherExpanded)});
    const UaVariant name(UaQualifiedName(UaString("Name"), 1));
    const UaVariant otherName(UaQualifiedName(UaString("Other"), 2));
    cases.push_back({"QualifiedName", scalarRoles(name, ""), "QvelDialogWidgetQualifiedName",
                     is<QvelDialogWidgetQualifiedName>(), accepting(otherName), QvelVariantModel::ValueRole,
                     variantOf(otherName)});
    // Only the locale differs, so a comparison of the text alone would miss the change from "en"
    // to "de".
    const UaVariant text1(UaLocalizedText(UaString("en"), UaString("Text")));
    const UaVariant text2(UaLocalizedText(UaString("de"), UaString("Text")));
    cases.push_back({"LocalizedText", scalarRoles(text1, ""), "QvelDialogWidgetLocalizedText",
                     is<QvelDialogWidgetLocalizedText>(), accepting(text2), QvelVariantModel::ValueRole,
                     variantOf(text2)});

    // Only field 0 is set. The edit then puts 2.5 into field 1, and the check decodes the written
    // object with the same definition and reads both fields: the 1.5 that was not touched must
    // have survived.
    UaGenericStructureValue point(types.structureDefinition(qvtest::EditorTypes::id(3200)));
    point.setField(0, UaVariant(OpcUa_Double(1.5)));
    UaVariant structure;
    point.toVariant(structure);
    Roles structureRoles = valueRoles(structure, qvtest::EditorTypes::id(3200));
    structureRoles[QvelVariantModel::TypeCacheRole] = QVariant::fromValue<QvelTypeCacheInterface*>(&types);
    cases.push_back({"ExtensionObject", structureRoles, "QvelDialogWidgetVariant", is<QvelDialogWidgetVariant>(),
                     treeEdit(1, "2.5"), QvelVariantModel::ValueRole, [&types](const QVariant& v) {
                         UaExtensionObject object;
                         v.value<UaVariant>().toExtensionObject(object);
                         UaGenericStructureValue back(object,
                                                      types.structureDefinition(qvtest::EditorTypes::id(3200)));
                         OpcUa_Double x = 0, y = 0;
                         back.value(0).toDouble(x);
                         back.value(1).toDouble(y);
                         return x == 1.5 && y == 2.5;
                     }});
    // A structure the cache does not know: the tree cannot hold it, so even a Write
    // (were it offered) writes nothing rather than an empty value.
    UaExtensionObject unknownObject;
    UaVariant unknownStructure;
    unknownStructure.setExtensionObject(unknownObject, false);
    Roles unknownRoles = valueRoles(unknownStructure, qvtest::EditorTypes::id(9999));
    unknownRoles[QvelVariantModel::TypeCacheRole] = QVariant::fromValue<QvelTypeCacheInterface*>(&types);
    cases.push_back({"structure the tree cannot hold", unknownRoles, "QvelDialogWidgetVariant",
                     is<QvelDialogWidgetVariant>(), [](QWidget* e) { static_cast<QDialog*>(e)->accept(); }, 0,
                     nullptr});
    UaVariant dataValue;
    UaDataValue dataValueContent(UaVariant(OpcUa_Double(2.0)), 0, UaDateTime(), UaDateTime());
    dataValue.setDataValue(dataValueContent, false);
    cases.push_back({"DataValue", scalarRoles(dataValue, ""), "QvelDialogWidgetVariant",
                     is<QvelDialogWidgetVariant>(), nullptr, 0, nullptr});
    UaVariantArray elements;
    elements.create(1);
    // copyTo gives the array element a copy of its own, since the temporary variant is destroyed
    // at the end of the statement.
    UaVariant(OpcUa_Int32(3)).copyTo(&elements[0]);
    UaVariant variants;
    variants.setVariantArray(elements, false);
    cases.push_back({"Variant", valueRoles(variants, ns0(24)), "QvelDialogWidgetVariant",
                     is<QvelDialogWidgetVariant>(), nullptr, 0, nullptr});
    cases.push_back({"Null", scalarRoles(UaVariant(), ""), "no editor", nullptr, nullptr, 0, nullptr});
    {
        OpcUa_Variant raw;
        OpcUa_Variant_Initialize(&raw);
        raw.Datatype = OpcUa_Types_DiagnosticInfo;
        cases.push_back({"DiagnosticInfo", scalarRoles(UaVariant(raw), ""), "no editor", nullptr, nullptr, 0,
                         nullptr});
    }
    return cases;
}

// Gives each test a model, a view and a delegate. The order of the members matters: the view
// exists before it is handed to the delegate and is destroyed before the model it shows. The
// delegate is not set as the view's item delegate; the tests call its methods themselves, so a
// closeEditor signal does not make the view delete an editor that the test owns.
class ModelDelegate : public ::testing::Test
{
protected:
    ModelDelegate() : delegate(new QvelModelDelegate(&view))
    {
        view.setModel(&model);
    }
    ~ModelDelegate() override { qvtest::failOnUnscriptedPrompts(); }

    QStyleOptionViewItem option(const QRect& rect = QRect(0, 0, 200, 20)) const
    {
        QStyleOptionViewItem o;
        o.rect = rect;
        return o;
    }
    // A mouse event at pos of a cell whose rectangle is option().rect.
    bool mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& pos, const QModelIndex& index)
    {
        // On a release Qt reports the released button in button() but no longer in buttons(),
        // which is why the two arguments differ for that type.
        QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        return delegate->editorEvent(&event, &model, option(), index);
    }

    // Clicks the array button of row 0; checks the one length written, if any, and
    // gives the warnings shown.
    QStringList clickArrayButton(const char* written)
    {
        QStringList warnings;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            warnings << r.text;
            return QMessageBox::Ok;
        });
        // The point lies at the right end of the 200 by 20 cell, inside the button's square. The
        // delegate has to take the release even when the dialog ends without a write.
        EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(190, 10), model.index(0, 1)));
        qvtest::failOnUnscriptedPrompts();
        if (!written) {
            EXPECT_TRUE(model.writes.empty());
        } else if (model.writes.size() != 1u) {
            // The failure is added by hand because ASSERT macros need a function returning void.
            // The chain of conditions keeps writes[0] from being read unless there is exactly one
            // write.
            ADD_FAILURE() << model.writes.size() << " writes";
        } else {
            EXPECT_EQ(model.writes[0].role, int(QvelVariantModel::LengthRole));
            EXPECT_EQ(model.writes[0].value, QVariant(QString::fromLatin1(written)));
        }
        return warnings;
    }

    StubModel model;
    QTreeView view;
    QvelModelDelegate* delegate;
};

} // namespace

TEST_F(ModelDelegate, PicksTheEditorAndWritesOnlyChanges)
{
    qvtest::EditorTypes types;
    int commits = 0;
    int closes = 0;
    QObject::connect(delegate, &QAbstractItemDelegate::commitData, [&] { ++commits; });
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, [&] { ++closes; });
    for (const EditorCase& c : editorCases(types)) {
        SCOPED_TRACE(c.name);
        model.setRows({c.roles});
        model.writes.clear();
        commits = closes = 0;
        const QModelIndex index = model.index(0, 1);
        // createEditor alone has to load the value, as setEditorData is not called here. The
        // unique_ptr deletes the editor after each case although the viewport is its parent; Qt
        // then takes it off the parent's list of children.
        std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), option(), index));
        if (!c.isExpected) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(c.isExpected(editor.get())) << editor->metaObject()->className() << " for " << c.editorClass;
        // Opened and left: nothing is written, whatever the editor rounds.
        delegate->setModelData(editor.get(), &model, index);
        EXPECT_TRUE(model.writes.empty());
        if (!c.edit)
            continue;
        c.edit(editor.get());
        delegate->setModelData(editor.get(), &model, index);
        if (!c.written) {
            EXPECT_TRUE(model.writes.empty());
            continue;
        }
        // Exactly one write rules out a delegate that sends both a text and a value. It has to be
        // an ASSERT, since writes[0] is read next.
        ASSERT_EQ(model.writes.size(), 1u);
        EXPECT_EQ(model.writes[0].role, c.role);
        EXPECT_TRUE(c.written(model.writes[0].value)) << model.writes[0].value.toString().toStdString();
        // Choices commit and close at once.
        const bool commitsAtOnce = qobject_cast<QComboBox*>(editor.get()) || qobject_cast<QvelWidgetEnum*>(editor.get());
        EXPECT_EQ(commits, commitsAtOnce ? 1 : 0);
        EXPECT_EQ(closes, commitsAtOnce ? 1 : 0);
    }
}

// Typed digits beyond the type's range stay as typed and are refused with a box:
// nothing is written, never a shorter number.
TEST_F(ModelDelegate, OutOfRangeIntegerIsRefusedVisiblyAndNotWritten)
{
    QStringList warnings;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        warnings << r.title + "|" + r.text;
        return QMessageBox::Ok;
    });
    model.setRows({scalarRoles(UaVariant(OpcUa_Int16(7)), "7")});
    model.writes.clear();
    const QModelIndex index = model.index(0, 1);
    std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), option(), index));
    auto* spin = qobject_cast<QvelSpinBoxSigned*>(editor.get());
    ASSERT_NE(spin, nullptr);
    delegate->setEditorData(editor.get(), index);
    auto* line = spin->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Without the selection the digits would be added to the 7 already there.
    line->selectAll();
    // The usual spin box validator would refuse the last 0, as 4000 fits into an Int16 and 40000
    // does not. The field would then hold 4000, a valid number that was not what the user typed.
    QTest::keyClicks(line, "40000");
    EXPECT_EQ(spin->text(), "40000");
    delegate->setModelData(editor.get(), &model, index);
    EXPECT_TRUE(model.writes.empty());
    EXPECT_EQ(warnings, QStringList{"Invalid Value|'40000' is no value between -32768 and 32767; nothing was written."});
    qvtest::failOnUnscriptedPrompts();
}

TEST_F(ModelDelegate, ReadOnlyRowsGiveDisabledEditorsOrCloseOnly)
{
    qvtest::EditorTypes types;
    for (EditorCase c : editorCases(types)) {
        SCOPED_TRACE(c.name);
        c.roles[QvelVariantModel::ReadOnlyRole] = true;
        model.setRows({c.roles});
        std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), option(), model.index(0, 1)));
        if (!editor || qobject_cast<QComboBox*>(editor.get()))
            continue;  // the choice list is never read-only
        if (auto* dialog = qobject_cast<QvelDialogWidgetBase*>(editor.get())) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            EXPECT_EQ(dialog->windowTitle(), "Value");
            // The dialog has not been shown, so isVisible() would be false for every button;
            // isHidden() tells whether this one was hidden explicitly.
            EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isHidden());
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Close");
        } else if (qobject_cast<QvelWidgetBase*>(editor.get())) {
            // Composite editors are judged by their parts. A read-only line edit still lets its
            // text be selected and copied, while a combo box has no read-only state and has to be
            // disabled.
            for (QLineEdit* line : editor->findChildren<QLineEdit*>())
                EXPECT_TRUE(line->isReadOnly());
            for (QComboBox* combo : editor->findChildren<QComboBox*>())
                EXPECT_FALSE(combo->isEnabled());
        } else {
            EXPECT_FALSE(editor->isEnabled()) << editor->metaObject()->className();
        }
    }
}

TEST_F(ModelDelegate, DateTimeOpensAtTheMinimumAndEditsUtcDigitsUnderAnyZone)
{
    // Tick 0 is the start of 1601, before the minimum of 1752 that QDateTimeEdit has by default.
    // The editor has to lower its minimum, or it would open on a date in 1752 instead of the
    // value.
    model.setRows({scalarRoles(dateTime(0), "")});
    std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), option(), model.index(0, 1)));
    auto* edit = qobject_cast<QDateTimeEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->dateTime(), edit->minimumDateTime());
    EXPECT_EQ(edit->text(), "1601-01-01T00:00:00.000Z");

    const QByteArray savedZone = qgetenv("TZ");
    // 23:30 UTC is 08:30 on the next day in Tokyo, so a conversion to local time would show in the
    // hour and in the date.
    const OpcUa_Int64 start = UaDateTime::fromString(UaString("2024-03-01T23:30:00.000Z")).toInt64();
    const OpcUa_Int64 minute = 60LL * 10000000LL;
    for (const char* zone : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        tzset();
        model.setRows({scalarRoles(dateTime(start), "")});
        model.writes.clear();
        editor.reset(delegate->createEditor(view.viewport(), option(), model.index(0, 1)));
        edit = qobject_cast<QDateTimeEdit*>(editor.get());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "2024-03-01T23:30:00.000Z");
        edit->setCurrentSection(QDateTimeEdit::MinuteSection);
        // One step on the minute gives 23:31, which has to come back as start plus 600000000 ticks
        // of 100 ns in both zones.
        edit->stepBy(1);
        delegate->setModelData(edit, &model, model.index(0, 1));
        ASSERT_EQ(model.writes.size(), 1u);
        EXPECT_EQ(ticksOf(model.writes[0].value), start + minute);
    }
    // qgetenv gives a null array only when TZ was not set. The variable then has to be removed,
    // since an empty TZ is not the same as none.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

namespace {

// Makes a row for the array button: arrayKind is 0 for a scalar, 1 for an array and 2 for a
// matrix. The value stays a flat array of three whatever the kind, so the button and its dialogs
// are tested through the roles and not through the value.
Roles arrayRoles(int arrayKind, bool variableLength, const QString& length)
{
    UaInt32Array ints;
    ints.create(3);
    UaVariant value;
    value.setInt32Array(ints);
    Roles roles = valueRoles(value, ns0(6), QStringLiteral("Int32 Array[3]"));
    roles[QvelVariantModel::ArrayKindRole] = arrayKind;
    roles[QvelVariantModel::VariableLengthRole] = variableLength;
    roles[QvelVariantModel::LengthRole] = length;
    return roles;
}

QImage painted(QStyledItemDelegate* delegate, const QModelIndex& index)
{
    // The image has the size of the cell and starts out white, so two delegates that draw the same
    // give equal images, which can be compared directly.
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 20);
    option.state = QStyle::State_Enabled;
    delegate->paint(&painter, option, index);
    return image;
}

} // namespace

TEST_F(ModelDelegate, ArrayButtonOnlyWhereTheRulesSay)
{
    struct Case
    {
        const char* name;
        int column;
        int arrayKind;
        bool readOnly;
        bool variableLength;
        bool button;
    };
    const Case cases[] = {
        {"array", 1, 1, false, true, true},
        {"matrix", 1, 2, false, true, true},
        {"scalar", 1, 0, false, true, false},
        {"read-only", 1, 1, true, true, false},
        {"fixed length", 1, 1, false, false, false},
        {"name column", 0, 1, false, true, false},
    };
    // The standard delegate is the reference: a row without a button has to be painted pixel for
    // pixel like it, and any difference counts as the button.
    QStyledItemDelegate plain;
    const QPoint inSquare(190, 10);
    const QPoint outside(100, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roles roles = arrayRoles(c.arrayKind, c.variableLength, QStringLiteral("3"));
        roles[QvelVariantModel::ReadOnlyRole] = c.readOnly;
        model.setRows({roles});
        // For the name column the row holds the same roles, but the model gives them out for
        // column 1 only.
        const QModelIndex index = model.index(0, c.column);
        EXPECT_EQ(painted(delegate, index) != painted(&plain, index), c.button);
        EXPECT_EQ(QvelModelDelegate::hasArrayButton(index), c.button);
        // Only a drawn button takes the press; elsewhere the view selects as usual.
        EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, inSquare, index), c.button);
        EXPECT_FALSE(mouse(QEvent::MouseButtonPress, Qt::LeftButton, outside, index));
    }
    // A click on an array that may not change its length starts no edit.
    model.setRows({arrayRoles(1, false, QStringLiteral("3"))});
    // Returning true keeps the release from the view, which could otherwise start an edit. With a
    // changeable length, below, the same release is left to the view.
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside, model.index(0, 1)));
    model.setRows({arrayRoles(1, true, QStringLiteral("3"))});
    EXPECT_FALSE(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside, model.index(0, 1)));
    // The list is not cleared in this test, so this covers the presses and releases of all cases
    // above.
    EXPECT_TRUE(model.writes.empty());
}

TEST_F(ModelDelegate, ArrayLengthDialog)
{
    struct Case
    {
        const char* name;
        int entered;
        const char* written;  // null: nothing
        bool refused;
    };
    // A null written with refused false is an accepted dialog that changes nothing: 3 is already
    // the length. The limit itself is still allowed, and one element more is refused with a box.
    const Case cases[] = {
        {"same length", 3, nullptr, false},
        {"empty", 0, "0", false},
        {"longer", 12, "12", false},
        {"at the limit", QvelMaxValueElements, "100000", false},
        {"above the limit", QvelMaxValueElements + 1, nullptr, true},
        {"largest number", 2147483647, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setRows({arrayRoles(1, true, QStringLiteral("3"))});
        model.writes.clear();
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            auto* input = qobject_cast<QInputDialog*>(&dialog);
            EXPECT_EQ(dialog.windowTitle(), "Array Size");
            EXPECT_EQ(input->intValue(), 3);
            // The dialog accepts numbers up to the largest int. Were its maximum the element
            // limit, 100001 would be cut down to 100000 and written without a word; this way the
            // delegate sees the number and can refuse it.
            EXPECT_EQ(input->intMaximum(), 2147483647);
            input->setIntValue(c.entered);
            return int(QDialog::Accepted);
        });
        const QStringList warnings = clickArrayButton(c.written);
        ASSERT_EQ(warnings.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(warnings[0].contains("100000")) << warnings[0].toStdString();
        }
    }
}

TEST_F(ModelDelegate, MatrixDimensionsDialog)
{
    struct Case
    {
        const char* name;
        // A 0 marks a dimension that may be changed, any other number one that is fixed: {0, 5}
        // gives an enabled box and a disabled one showing 5. When the list is empty the role is
        // left out, and the dialog offers one line edit for the whole text.
        std::vector<int> fixed;  // role 42
        const char* text;        // role 38
        std::vector<std::pair<int, bool>> shown;  // value, enabled; empty: a line edit
        std::function<void(QDialog&)> change;
        const char* written;
        bool refused;
    };
    auto setSpin = [](int spin, int value) {
        return [spin, value](QDialog& d) { d.findChildren<QSpinBox*>()[spin]->setValue(value); };
    };
    auto setLine = [](const char* text) {
        return [text](QDialog& d) { d.findChild<QLineEdit*>()->setText(QString::fromLatin1(text)); };
    };
    // The limit holds for the product: 99999 alone would pass, but 99999 times 5 is 499995. A
    // length text that does not fit, such as "2,3,4" for two entries or "x,y", starts the free
    // boxes at 0 and the fixed ones at their number, and accepting that unchanged writes nothing.
    // 150 is above the maximum of 99 that a QSpinBox has by default, so it would open at 99 if the
    // range were not widened.
    const Case cases[] = {
        {"unchanged", {0, 5}, "3,5", {{3, true}, {5, false}}, nullptr, nullptr, false},
        {"first changed", {0, 5}, "3,5", {{3, true}, {5, false}}, setSpin(0, 4), "4,5", false},
        {"three parts for two entries", {0, 5}, "2,3,4", {{0, true}, {5, false}}, nullptr, nullptr, false},
        {"large dimension", {0, 0}, "150,2", {{150, true}, {2, true}}, nullptr, nullptr, false},
        {"no numbers", {0, 0}, "x,y", {{0, true}, {0, true}}, nullptr, nullptr, false},
        {"above the limit", {0, 5}, "3,5", {{3, true}, {5, false}}, setSpin(0, 99999), nullptr, true},
        {"line edit", {}, "2,3", {}, setLine("2,4"), "2,4", false},
        {"line edit above the limit", {}, "2,3", {}, setLine("1000,1000"), nullptr, true},
        {"line edit not numbers", {}, "2,3", {}, setLine("2,"), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roles roles = arrayRoles(2, true, QString::fromLatin1(c.text));
        if (!c.fixed.empty()) {
            UaInt32Array fixed;
            fixed.create(OpcUa_UInt32(c.fixed.size()));
            for (size_t d = 0; d < c.fixed.size(); ++d)
                fixed[OpcUa_UInt32(d)] = c.fixed[d];
            roles[QvelVariantModel::ArrayDimensionsRole] = QVariant::fromValue(fixed);
        }
        model.setRows({roles});
        model.writes.clear();
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Matrix Dimensions");
            const QList<QSpinBox*> spins = dialog.findChildren<QSpinBox*>();
            EXPECT_EQ(spins.size(), int(c.shown.size()));
            // Bounded by both lists, since the EXPECT above does not stop at a different count.
            for (int i = 0; i < spins.size() && i < int(c.shown.size()); ++i) {
                EXPECT_EQ(spins[i]->value(), c.shown[size_t(i)].first) << i;
                EXPECT_EQ(spins[i]->isEnabled(), c.shown[size_t(i)].second) << i;
            }
            if (c.shown.empty()) {
                EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), QString::fromLatin1(c.text));
            }
            if (c.change)
                c.change(dialog);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(clickArrayButton(c.written).size(), c.refused ? 1 : 0);
    }
}

namespace {

// Right-clicks index of view and, while the delegate's menu is open, notes its
// visible entries and triggers the one named action.
QStringList contextMenu(QAbstractItemView& view, QAbstractItemDelegate* delegate, const QModelIndex& index,
                        const QString& action, bool* shown = nullptr)
{
    QStringList visible;
    bool opened = false;
    // Queued before the event is sent, because an open menu runs an event loop of its own and
    // blocks until it is closed; the timer then fires inside that loop. If no menu opens, the
    // processEvents below runs the timer instead, while the locals it refers to still exist.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        for (QAction* entry : menu->actions()) {
            if (entry->isVisible())
                visible << entry->text();
        }
        // A loop of its own, so the list of entries is complete before an action changes the model
        // or opens a dialog.
        for (QAction* entry : menu->actions()) {
            if (entry->text() == action)
                entry->trigger();
        }
        menu->close();
    });
    const QRect rect = view.visualRect(index);
    QMouseEvent release(QEvent::MouseButtonRelease, rect.center(), view.viewport()->mapToGlobal(rect.center()),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QStyleOptionViewItem option;
    option.rect = rect;
    const bool taken = delegate->editorEvent(&release, view.model(), option, index);
    QCoreApplication::processEvents();
    if (shown)
        *shown = opened;
    // The delegate may claim the right click only if it did open a menu; otherwise the event has
    // to stay with the view.
    EXPECT_EQ(taken, opened);
    return visible;
}

// The view over model with a delegate of its own, shown so that indexAt works.
QvelModelDelegate* shownWithDelegate(QAbstractItemView& view, QAbstractItemModel& model)
{
    // The view is passed as parent, because setItemDelegate does not take ownership of the
    // delegate.
    auto* delegate = new QvelModelDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    QCoreApplication::processEvents();
    return delegate;
}

} // namespace

TEST_F(ModelDelegate, ContextMenuChangesTheDataTypeLookingTheItemUpBeforeEachWrite)
{
    // A value rank of -2 permits any shape, and -1 permits scalars only. Changing the type is
    // offered for the first row alone: the second gives its rank as text instead of a number, and
    // the third has both the rank -1 and a cleared DataTypeChangeableRole.
    Roles roles = scalarRoles(UaVariant(OpcUa_Int32(5)), "5");
    roles[QvelVariantModel::DataTypeChangeableRole] = true;
    roles[QvelVariantModel::ValueRankRole] = -2;
    roles[QvelVariantModel::ArrayKindRole] = 0;
    Roles fixedRank = roles;
    fixedRank[QvelVariantModel::ValueRankRole] = QStringLiteral("any");
    Roles scalarOnly = roles;
    scalarOnly[QvelVariantModel::ValueRankRole] = -1;
    scalarOnly[QvelVariantModel::DataTypeChangeableRole] = false;
    model.setRows({roles, fixedRank, scalarOnly});
    view.resize(400, 200);
    view.show();
    QCoreApplication::processEvents();

    const QStringList all = {"Expand All", "Collapse All", "Change Data Type...", "Copy Value"};
    const QStringList withoutChange = {"Expand All", "Collapse All", "Copy Value"};
    EXPECT_EQ(contextMenu(view, delegate, model.index(1, 1), QString()), withoutChange);
    EXPECT_EQ(contextMenu(view, delegate, model.index(2, 1), QString()), withoutChange);

    struct Case
    {
        const char* name;
        const char* dimensions;
        int writes;
    };
    const Case cases[] = {{"array of three", "3", 3}, {"above the limit", "100001", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.writes.clear();
        // Each write now makes earlier indexes stale, so the delegate has to look the row up again
        // before it writes the type and before it writes the length.
        model.resetOnWrite = true;
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            comboWith(dialog, "Array")->setCurrentIndex(1);
            QComboBox* types = comboWith(dialog, "Boolean");
            types->setCurrentIndex(types->findText("Double"));
            dialog.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)->setText(c.dimensions);
            return int(QDialog::Accepted);
        });
        int warnings = 0;
        QvelPrompt::setScript([&](const QvelPromptRequest&) {
            ++warnings;
            return QMessageBox::Ok;
        });
        EXPECT_EQ(contextMenu(view, delegate, model.index(0, 1), QStringLiteral("Change Data Type...")), all);
        model.resetOnWrite = false;
        // A refusal has to come before the first write: 100001 elements leave the row wholly
        // unchanged, not with a new type and the old length.
        ASSERT_EQ(int(model.writes.size()), c.writes);
        EXPECT_EQ(warnings, c.writes == 0 ? 1 : 0);
        if (c.writes == 0)
            continue;
        EXPECT_EQ(model.writes[0].role, int(QvelVariantModel::ArrayKindRole));
        EXPECT_EQ(model.writes[0].value, QVariant(1));
        EXPECT_EQ(model.writes[1].role, int(QvelVariantModel::DataTypeRole));
        EXPECT_EQ(model.writes[1].value.value<UaNodeId>(), ns0(OpcUa_Types_Double));
        EXPECT_EQ(model.writes[2].role, int(QvelVariantModel::LengthRole));
        EXPECT_EQ(model.writes[2].value, QVariant(QStringLiteral("3")));
        for (const Write& w : model.writes) {
            EXPECT_TRUE(w.freshIndex) << w.role;
            EXPECT_EQ(w.row, 0);
        }
    }
}

TEST_F(ModelDelegate, ContextMenuExpandsAndCopies)
{
    // Three columns, a row with two levels below it; edit texts differ from the shown.
    struct Tree : QStandardItemModel
    {
        // Only the edit text of column 1 differs from the shown one, so the clipboard tells which
        // of the two roles Copy Value reads.
        QVariant data(const QModelIndex& index, int role) const override
        {
            if (role == Qt::EditRole && index.column() == 1)
                return QStringLiteral("copied text");
            return QStandardItemModel::data(index, role);
        }
    } tree;
    tree.setColumnCount(3);
    auto* top = new QStandardItem(QStringLiteral("top"));
    auto* child = new QStandardItem(QStringLiteral("child"));
    auto* grandChild = new QStandardItem(QStringLiteral("grandchild"));
    child->appendRow(grandChild);
    top->appendRow(child);
    auto* value = new QStandardItem(QStringLiteral("shown"));
    tree.appendRow({top, value, new QStandardItem(QStringLiteral("third"))});
    tree.appendRow({new QStandardItem(QStringLiteral("other"))});
    QTreeView treeView;
    QvelModelDelegate* treeDelegate = shownWithDelegate(treeView, tree);

    // The click is in the last column although the children hang on column 0, so the delegate has
    // to move to the first column before it expands. It also has to go down to child, not just
    // open the top row.
    contextMenu(treeView, treeDelegate, tree.index(0, 2), QStringLiteral("Expand All"));
    EXPECT_TRUE(treeView.isExpanded(tree.index(0, 0)));
    EXPECT_TRUE(treeView.isExpanded(child->index()));
    contextMenu(treeView, treeDelegate, tree.index(0, 1), QStringLiteral("Collapse All"));
    EXPECT_FALSE(treeView.isExpanded(tree.index(0, 0)));
    EXPECT_FALSE(treeView.isExpanded(child->index()));

    // Cleared first, so that text left over in the clipboard cannot make the check pass.
    QApplication::clipboard()->clear();
    contextMenu(treeView, treeDelegate, tree.index(0, 1), QStringLiteral("Copy Value"));
    EXPECT_EQ(QApplication::clipboard()->text(), "copied text");

    // The data access view is a table: no menu of the delegate.
    QTableView table;
    QvelModelDelegate* tableDelegate = shownWithDelegate(table, tree);
    // Starts as true, so the false checked below has to come from contextMenu.
    bool shown = true;
    contextMenu(table, tableDelegate, tree.index(0, 1), QStringLiteral("Copy Value"), &shown);
    EXPECT_FALSE(shown);
}
