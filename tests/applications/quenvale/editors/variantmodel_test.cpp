/*
 * Checks the tree model that shows a UaVariant as rows and builds a variant from them again. Most
 * tests follow one path: make a value, hand it to the model, perhaps edit cells through setData,
 * then collect with value and compare. Round trips are compared in binary encoding, and a model
 * tester watches the signals meanwhile, with its messages caught by TesterReports. Two type caches
 * stand in for a server, a small one for enumerations and a larger one read from schema files for
 * structures, unions and option sets.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uaxmldocument.h>
#include <map>
#include <memory>
#include <uabase/uaextensionobject.h>
#include <uastack/opcua_memory.h>

#include "qvelvariantmodel.h"
#include "editortesting.h"

namespace {

// Two variants count as equal when their binary encodings are. That covers the type, dimensions,
// null strings and time stamps in one comparison, and a failure can be printed as hex.
QByteArray encoded(const UaVariant& value)
{
    UaBinaryEncoder encoder;
    encoder.open(1024);
    encoder.encodeVariantValue(*value.toOpcUaVariant());
    UaByteString buffer;
    encoder.getBuffer(buffer);
    // Guards the case where nothing was encoded, so no array is built from a null pointer or a
    // negative length.
    return buffer.length() > 0 ? QByteArray(reinterpret_cast<const char*>(buffer.data()), buffer.length())
                               : QByteArray();
}

// The explicit length lets test data hold zero bytes.
UaByteString bytes(const char* data, int length)
{
    return UaByteString(length, reinterpret_cast<const OpcUa_Byte*>(data));
}

// One value for each built-in type from 1 to 21, many near the end of their range so that a wrong
// width or sign shows. Types 13 and 14 differ at each call, so compare with the stored value and
// not with a second call.
UaVariant scalarOf(int type)
{
    UaVariant v;
    switch (type) {
    case 1: v.setBool(OpcUa_True); break;
    case 2: v.setSByte(-5); break;
    case 3: v.setByte(200); break;
    case 4: v.setInt16(-30000); break;
    case 5: v.setUInt16(65535); break;
    case 6: v.setInt32(-2000000000); break;
    case 7: v.setUInt32(4000000000u); break;
    case 8: v.setInt64(-9000000000000000000LL); break;
    case 9: v.setUInt64(18000000000000000000ULL); break;
    case 10: v.setFloat(0.1f); break;
    case 11: v.setDouble(0.1); break;
    case 12: v.setString(UaString("Grüße")); break;
    case 13: v.setDateTime(UaDateTime::now()); break;
    case 14: v.setGuid(UaGuid::create()); break;
    case 15: {
        // Three bytes, the last one zero, which would be lost if the value were handled as C text.
        UaByteString b = bytes("\x01\xab\x00", 3);
        v.setByteString(b, true);
        break;
    }
    case 16: {
        // Nine bytes: 3 for the opening tag, 2 for the one non-ASCII letter in UTF-8 and 4 for the
        // closing tag.
        UaByteString b = bytes("<a>\xc3\xbc</a>", 9);
        v.setXmlElement(b, true);
        break;
    }
    case 17: v.setNodeId(UaNodeId(UaString("Pump"), 2)); break;
    case 18:
        v.setExpandedNodeId(UaExpandedNodeId(UaNodeId(bytes("\x0a\x0b", 2), 3), UaString("urn:x"), 4));
        break;
    case 19: v.setStatusCode(0x80AB0000u); break;
    case 20: v.setQualifiedName(UaQualifiedName(UaString("Name"), 65535)); break;
    case 21: v.setLocalizedText(UaLocalizedText(UaString("de"), UaString("Text"))); break;
    // An unlisted type leaves the variant empty.
    default: break;
    }
    return v;
}

// The definitions a server would give, for the enumeration cases.
struct TestTypeCache : QvelTypeCacheInterface
{
    UaEnumDefinition states;
    TestTypeCache()
    {
        states.setDataTypeId(UaNodeId(3000u, 1));
        // The values leave gaps on purpose: 3 has a name, while a number such as 7 has none.
        const std::pair<int, const char*> entries[] = {{0, "Stopped"}, {3, "Running"}};
        for (const auto& entry : entries) {
            UaEnumValue value;
            value.setValue(entry.first);
            value.setName(UaString(entry.second));
            states.addChild(value);
        }
    }
    // Answers 2 for an enumeration and 0 for an id it has no definition for.
    int definitionType(const UaNodeId& id) override { return id == states.dataTypeId() ? 2 : 0; }
    UaEnumDefinition enumDefinition(const UaNodeId& id) override
    {
        return id == states.dataTypeId() ? states : UaEnumDefinition();
    }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId&) override { return UaOptionSetDefinition(); }
    UaStructureDefinition structureDefinition(const UaNodeId&) override { return UaStructureDefinition(); }
    // The enumeration is stored as Int32, type 6. Numeric ids up to 25 in namespace 0 stand for
    // themselves, so ns0(11) gives 11. Others give 0, for instance number 5 in namespace 1.
    int builtInType(const UaNodeId& id, const UaAbstractDefinition&) override
    {
        if (id == states.dataTypeId())
            return 6;
        const OpcUa_NodeId* raw = id.toOpcUaNodeId();
        return raw->NamespaceIndex == 0 && raw->IdentifierType == 0 && raw->Identifier.Numeric <= 25
                   ? int(raw->Identifier.Numeric)
                   : 0;
    }
};

struct Case
{
    std::string name;
    UaVariant value;
    UaNodeId dataType;
};

// The order matters. The 21 scalars take places 0 to 20 and five more cases follow, so the Double
// matrix sits at 26, where ValueTexts picks it up. Add new cases behind it.
std::vector<Case> roundTripCases()
{
    std::vector<Case> cases;
    for (int type = 1; type <= 21; ++type)
        cases.push_back({"scalar " + std::to_string(type), scalarOf(type), ns0(type)});

    // A Bad status together with a value: neither the value nor the picoseconds may be dropped
    // because of the status.
    UaDataValue dataValue(scalarOf(11), 0x80340000u, UaDateTime::now(), UaDateTime::now());
    dataValue.setSourcePicoseconds(7);
    UaVariant dv;
    dv.setDataValue(dataValue, false);
    cases.push_back({"Bad DataValue", dv, ns0(23)});

    UaInt32Array ints;
    ints.create(3);
    ints[0] = 1;
    ints[1] = -2;
    ints[2] = 3;
    UaVariant intArray;
    intArray.setInt32Array(ints);
    cases.push_back({"Int32 array", intArray, ns0(6)});
    UaVariant byteArray;
    UaByteBuffer twoBytes("\x01\xab", 2);
    byteArray.setByteArray(twoBytes);
    cases.push_back({"Byte array", byteArray, ns0(3)});
    UaStringArray strings;
    // The second string stays unset. In binary encoding a null string differs from an empty one,
    // so the model must not turn one into the other.
    strings.create(2);
    UaString("a").copyTo(&strings[0]);
    UaVariant stringArray;
    stringArray.setStringArray(strings);
    cases.push_back({"String array", stringArray, ns0(12)});
    UaNodeIdArray nodeIds;
    // Element 0 stays a null NodeId, which has to survive next to a real one.
    nodeIds.create(2);
    UaNodeId(7u, 1).copyTo(&nodeIds[1]);
    UaVariant nodeIdArray;
    nodeIdArray.setNodeIdArray(nodeIds);
    cases.push_back({"NodeId array", nodeIdArray, ns0(17)});

    UaDoubleArray doubles;
    doubles.create(6);
    // The values run from 0.5 to 5.5, all different, so elements in the wrong order would show.
    for (int i = 0; i < 6; ++i)
        doubles[OpcUa_UInt32(i)] = i + 0.5;
    UaInt32Array dims;
    dims.create(2);
    dims[0] = 2;
    dims[1] = 3;
    UaVariant matrix;
    matrix.setDoubleMatrix(doubles, dims);
    cases.push_back({"Double matrix", matrix, ns0(11)});

    UaVariant running;
    running.setInt32(3);
    cases.push_back({"enumeration", running, UaNodeId(3000u, 1)});

    // Holds a scalar, an array and a matrix, so the model has to nest each shape under one
    // element.
    UaVariantArray mixed;
    mixed.create(3);
    scalarOf(6).copyTo(&mixed[0]);
    UaDoubleArray two;
    two.create(2);
    two[1] = 2.5;
    UaVariant twoDoubles;
    twoDoubles.setDoubleArray(two);
    twoDoubles.copyTo(&mixed[1]);
    matrix.copyTo(&mixed[2]);
    UaVariant variants;
    variants.setVariantArray(mixed);
    cases.push_back({"Variant array", variants, ns0(24)});
    // An empty variant is a valid value: it must come back empty with the flag still true.
    cases.push_back({"empty", UaVariant(), ns0(24)});
    return cases;
}

// What the model tester reports goes to the message handler; any report fails.
struct TesterReports
{
    // Static, because the message handler is a plain function pointer and its lambda can capture
    // nothing.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous;
    TesterReports()
    {
        messages().clear();
        // Catches Qt messages of every kind while installed, so an unrelated warning fails the
        // test as well.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { messages() << message; });
    }
    // Puts the old handler back before comparing. The object is declared ahead of the tester, so
    // the tester is gone by then.
    ~TesterReports()
    {
        qInstallMessageHandler(previous);
        EXPECT_EQ(messages(), QStringList());
    }
};

// Walks down from the top in column 0, one row number for each level. For example {0, 1} is the
// second child of the first top-level row.
QvelVariantNode* node(QvelVariantModel& model, std::initializer_list<int> rows)
{
    QModelIndex index;
    for (int row : rows)
        index = model.index(row, 0, index);
    return model.nodeOf(index);
}

// Same walk as node, but the column changes on the last index alone, since children are found
// under column 0. By default it ends on the value cell.
QModelIndex cell(QvelVariantModel& model, std::initializer_list<int> rows, int column = 1)
{
    QModelIndex index;
    for (int row : rows)
        index = model.index(row, 0, index);
    return index.sibling(index.row(), column);
}

} // namespace

TEST(VariantModel, GivesEveryValueBackByteEqual)
{
    TestTypeCache cache;
    TesterReports reports;
    for (const Case& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        // Each value is tried with and without a cache. Without one the enumeration is just an
        // Int32, but its number must still come back.
        for (QvelTypeCacheInterface* typeCache : {static_cast<QvelTypeCacheInterface*>(&cache),
                                                  static_cast<QvelTypeCacheInterface*>(nullptr)}) {
            QvelVariantModel model(c.value, c.dataType, typeCache);
            // In Warning mode the tester logs what it finds and does not stop the test, so
            // TesterReports can collect it.
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
            bool ok = false;
            const UaVariant back = model.value(&ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(back.type(), c.value.type());
            EXPECT_EQ(encoded(back).toHex(), encoded(c.value).toHex());
        }
    }
}

TEST(VariantModel, RefusesValuesItCannotHold)
{
    UaExtensionObjectArray objects;
    objects.create(2);
    UaInt32Array dims;
    dims.create(2);
    dims[0] = 1;
    dims[1] = 2;
    UaVariant objectMatrix;
    objectMatrix.setExtensionObjectMatrix(objects, dims);
    UaExtensionObject object;
    UaVariant structure;
    structure.setExtensionObject(object, false);
    OpcUa_Variant rawDiagnostic;
    // Filled by hand. Zeroing first leaves the array type scalar and the pointers null.
    std::memset(&rawDiagnostic, 0, sizeof(rawDiagnostic));
    rawDiagnostic.Datatype = OpcUa_Types_DiagnosticInfo;
    rawDiagnostic.Value.DiagnosticInfo =
        static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
    std::memset(rawDiagnostic.Value.DiagnosticInfo, 0, sizeof(OpcUa_DiagnosticInfo));
    UaVariant diagnostic(rawDiagnostic, true);
    // Makes sure that the type survives a copy, since the case list below copies the variant.
    // Otherwise the model might be tested with an empty one.
    ASSERT_EQ(UaVariant(diagnostic).type(), OpcUa_Types_DiagnosticInfo);

    const Case cases[] = {{"matrix of ExtensionObject", objectMatrix, ns0(22)},
                          {"structure without definition", structure, ns0(22)},
                          {"DiagnosticInfo", diagnostic, ns0(25)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvelVariantModel model(c.value, c.dataType, nullptr);
        // Starts as true, so the check shows that the model itself reports the refusal. An empty
        // result alone would look like a valid empty variant.
        bool ok = true;
        EXPECT_TRUE(model.value(&ok).isEmpty());
        EXPECT_FALSE(ok);
    }

    // Dimensions that are negative or whose product leaves the limit: nothing
    // is read from the data. Passed without a copy, which would read it.
    const OpcUa_Int32 shapes[][2] = {{400, 400}, {2, -3}};
    for (const auto& shape : shapes) {
        OpcUa_Variant raw;
        std::memset(&raw, 0, sizeof(raw));
        raw.Datatype = OpcUa_Types_Int32;
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        // Only the dimensions are filled in. The element pointer is still null from the memset, so
        // a model that read the data before checking the shape would crash here.
        raw.Value.Matrix.NoOfDimensions = 2;
        raw.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
        raw.Value.Matrix.Dimensions[0] = shape[0];
        raw.Value.Matrix.Dimensions[1] = shape[1];
        const UaVariant matrix(raw, true);
        QvelVariantModel model(matrix, ns0(6), nullptr);
        bool ok = true;
        EXPECT_TRUE(model.value(&ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

TEST(VariantModel, ValueTexts)
{
    TestTypeCache cache;
    UaVariant boolean, float35, big, zero, bytes01ab, running, undefined;
    boolean.setBool(OpcUa_True);
    float35.setFloat(3.5f);
    big.setDouble(1234567.0);
    zero.setStatusCode(0);
    UaByteString b = bytes("\x01\xab", 2);
    bytes01ab.setByteString(b, true);
    running.setInt32(3);
    undefined.setInt32(7);
    struct Text
    {
        const char* name;
        UaVariant value;
        UaNodeId dataType;
        // The top text belongs to the outer row and the leaf text to its first child. An empty top
        // skips that check.
        QString top, leaf;
    };
    // Numbers show six significant digits, so 1234567 becomes 1.23457e+06. An enumeration value
    // without a name keeps its number and gets empty brackets. For the matrix the leaf is the
    // first element, 0.5.
    const Text texts[] = {
        {"Boolean", boolean, ns0(1), "Boolean", "true"},
        {"Float", float35, ns0(10), "Float", "3.5"},
        {"Double", big, ns0(11), "Double", "1.23457e+06"},
        {"StatusCode 0", zero, ns0(19), "StatusCode", "0x00000000"},
        {"Bad StatusCode", scalarOf(19), ns0(19), "StatusCode", "0x80ab0000"},
        {"ByteString", bytes01ab, ns0(15), "ByteString", "01AB"},
        {"enumeration", running, UaNodeId(3000u, 1), "", "3 (Running)"},
        {"undefined enumeration", undefined, UaNodeId(3000u, 1), "", "7 ()"},
        {"Double matrix", roundTripCases()[26].value, ns0(11), "Double Matrix[2][3]", "0.5"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        QvelVariantModel model(t.value, t.dataType, &cache);
        if (!t.top.isEmpty()) {
            EXPECT_EQ(model.data(cell(model, {0})).toString(), t.top);
        }
        EXPECT_EQ(model.data(cell(model, {0, 0})).toString(), t.leaf);
    }
    // A value node built with no variant behind it still has to give a text.
    QvelVariantNodeValue empty(QString(), nullptr);
    EXPECT_EQ(empty.valueText(), "Unsupported DataType");
}

TEST(VariantModel, ScalarEditsRefuseWhatTheTypeCannotHold)
{
    struct Edit
    {
        int type;
        QVariant edit;
        bool accepted;
        QString shown;
    };
    // Each row is a type, the edit, whether it is taken and the text shown afterwards. A refused
    // edit keeps the old value: 300 does not fit a Byte, so 200 stays. 1e39 is beyond the Float
    // range of about 3.4e38. The texts nan and inf parse as numbers and have to be refused
    // separately. The largest UInt64 would lose digits on a way through double.
    const Edit edits[] = {
        {6, QStringLiteral("12a"), false, "-2000000000"},
        {6, QStringLiteral("-5"), true, "-5"},
        {3, QStringLiteral("300"), false, "200"},
        {3, QStringLiteral("-1"), false, "200"},
        {5, QStringLiteral("70000"), false, "65535"},
        {5, 70000, false, "65535"},
        {9, QStringLiteral("18446744073709551615"), true, "18446744073709551615"},
        {10, QStringLiteral("1e39"), false, "0.1"},
        {11, QStringLiteral("nan"), false, "0.1"},
        {11, QStringLiteral("inf"), false, "0.1"},
        {11, QStringLiteral("1234567.0"), true, "1.23457e+06"},
        {12, QStringLiteral("Grüße ✓"), true, "Grüße ✓"},
        {13, QStringLiteral("2020-01-01"), false, QString()},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(std::to_string(e.type) + " " + e.edit.toString().toStdString());
        QvelVariantModel model(scalarOf(e.type), ns0(e.type), nullptr);
        const QModelIndex value = cell(model, {0, 0});
        // Used when the row names no text, as for the DateTime, whose value is different in each
        // run.
        const QString before = model.data(value).toString();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        EXPECT_EQ(model.setData(value, e.edit, Qt::EditRole), e.accepted);
        // A refused edit must not signal a change, or views would repaint and treat it as done.
        EXPECT_EQ(changed.size(), e.accepted ? 1 : 0);
        EXPECT_EQ(model.data(value).toString(), e.shown.isNull() ? before : e.shown);
    }

    // The edit text reads back as the same number; display keeps six digits.
    UaVariant third;
    // One third has no short decimal form, so an edit text cut to the six digits shown would
    // change the value merely by opening and closing the cell.
    third.setDouble(1.0 / 3.0);
    QvelVariantModel doubles(third, ns0(11), nullptr);
    const QModelIndex value = cell(doubles, {0, 0});
    EXPECT_EQ(doubles.data(value).toString(), "0.333333");
    EXPECT_EQ(doubles.data(value, Qt::EditRole).toString().toDouble(), 1.0 / 3.0);

    // A Double variant through the value role turns an Int32 row into a Double.
    QvelVariantModel int32(scalarOf(6), ns0(6), nullptr);
    const QModelIndex intCell = cell(int32, {0, 0});
    // An empty variant has no type the row could take on, so the value role refuses it.
    EXPECT_FALSE(int32.setData(intCell, QVariant::fromValue(UaVariant()), QvelVariantModel::ValueRole));
    EXPECT_TRUE(int32.setData(intCell, QVariant::fromValue(scalarOf(11)), QvelVariantModel::ValueRole));
    EXPECT_EQ(int32.value().type(), OpcUa_Types_Double);
    EXPECT_EQ(int32.data(intCell).toString(), "0.1");
}

TEST(VariantModel, IdentifierTypeResetsTheIdentifierRow)
{
    QvelVariantModel model(scalarOf(17), ns0(17), nullptr);
    QvelVariantNode* complex = node(model, {0, 0});
    // The three children are the namespace index, the identifier type and the identifier, and the
    // last is named after the type.
    ASSERT_EQ(complex->childCount(), 3);
    EXPECT_EQ(model.data(cell(model, {0, 0, 1})).toString(), "1 (String)");
    EXPECT_EQ(complex->child(2)->name(), "String");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Changes the type from String to Guid. The old text "Pump" is not a Guid, so the identifier
    // starts again as a null Guid.
    EXPECT_TRUE(model.setData(cell(model, {0, 0, 1}), QStringLiteral("2"), Qt::EditRole));
    // The child is asked for again and not kept in a variable, since the edit gives the row
    // another type.
    EXPECT_EQ(complex->child(2)->name(), "Guid");
    EXPECT_TRUE(static_cast<QvelVariantNodeScalar*>(complex->child(2))->toGuid().isNull());
    // The row repaint, then the edited cell.
    EXPECT_EQ(changed.size(), 2);
    UaNodeId back;
    model.value().toNodeId(back);
    EXPECT_EQ(back.identifierType(), OpcUa_IdentifierType_Guid);
    // The namespace of 2 was not touched by the change of identifier type.
    EXPECT_EQ(back.namespaceIndex(), 2);
}

TEST(VariantModel, ArrayAndMatrixShapes)
{
    TesterReports reports;
    QvelVariantModel model(UaVariant(), ns0(6), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Scalar to array: one top-level array row without elements.
    EXPECT_FALSE(model.setData(cell(model, {0}), 3, QvelVariantModel::ArrayKindRole));
    EXPECT_FALSE(model.setData(cell(model, {0}), 0, QvelVariantModel::ArrayKindRole));
    EXPECT_TRUE(model.setData(cell(model, {0}), 1, QvelVariantModel::ArrayKindRole));
    // The role change alone does not settle the element type, so Int32 is set before lengths are
    // tried.
    EXPECT_TRUE(model.setData(cell(model, {0}), QVariant::fromValue(ns0(6)), QvelVariantModel::DataTypeRole));
    EXPECT_EQ(model.rootNode()->kind(), KindArray);
    EXPECT_EQ(model.data(cell(model, {0}), QvelVariantModel::ArrayKindRole).toInt(), 1);

    // The length is taken as text: the number 3 is refused and the string "3" accepted.
    EXPECT_FALSE(model.setData(cell(model, {0}), 3, QvelVariantModel::LengthRole));
    EXPECT_TRUE(model.setData(cell(model, {0}), QStringLiteral("3"), QvelVariantModel::LengthRole));
    EXPECT_EQ(model.data(cell(model, {0})).toString(), "Int32 Array[3]");
    EXPECT_TRUE(model.setData(cell(model, {0, 0}), QStringLiteral("42"), Qt::EditRole));
    // Shrinking from 3 to 1 cuts at the end, so the 42 in element 0 stays.
    EXPECT_TRUE(model.setData(cell(model, {0}), QStringLiteral("1"), QvelVariantModel::LengthRole));
    EXPECT_EQ(model.data(cell(model, {0, 0})).toString(), "42");
    // One below the smallest length and one too large. After each refusal the array still has its
    // single row.
    for (const char* refused : {"-1", "100001"}) {
        EXPECT_FALSE(model.setData(cell(model, {0}), QString::fromLatin1(refused), QvelVariantModel::LengthRole));
        EXPECT_EQ(model.rowCount(cell(model, {0}, 0)), 1);
    }
    UaInt32Array ints;
    EXPECT_EQ(model.value().toInt32Array(ints), OpcUa_Good);
    ASSERT_EQ(ints.length(), 1u);
    EXPECT_EQ(ints[0], 42);

    // Array to matrix; reshaping keeps values by position.
    EXPECT_TRUE(model.setData(cell(model, {0}), 2, QvelVariantModel::ArrayKindRole));
    EXPECT_TRUE(model.setData(cell(model, {0}), QStringLiteral("2,3"), QvelVariantModel::LengthRole));
    // Kept across the reshapes below, so these also show that the matrix node stays in place while
    // its children are renamed.
    QvelVariantNode* matrix = node(model, {0});
    ASSERT_EQ(matrix->childCount(), 6);
    EXPECT_EQ(matrix->child(0)->name(), "[0][0]");
    EXPECT_EQ(matrix->child(5)->name(), "[1][2]");
    // The values are 0, 10, 20, 30, 40 and 50 by position, so a moved element can be told from its
    // neighbours.
    for (int k = 0; k < 6; ++k)
        model.setData(cell(model, {0, k}), QString::number(k * 10), Qt::EditRole);
    // Six elements before and after, so none is added or dropped. Position 5 was [1][2] with three
    // columns and is [2][1] with two, and it still holds 50.
    EXPECT_TRUE(model.setData(cell(model, {0}), QStringLiteral("3,2"), QvelVariantModel::LengthRole));
    EXPECT_EQ(matrix->child(5)->name(), "[2][1]");
    EXPECT_EQ(model.data(cell(model, {0})).toString(), "Int32 Matrix[3][2]");
    UaInt32Array values, dims;
    ASSERT_EQ(model.value().toInt32Matrix(values, dims), OpcUa_Good);
    ASSERT_EQ(values.length(), 6u);
    EXPECT_EQ(values[5], 50);
    EXPECT_EQ(dims[0], 3);
    // A part that is no number, a negative part and a product of 1000000 are each refused, and the
    // six children stay.
    EXPECT_FALSE(model.setData(cell(model, {0}), QStringLiteral("2,x"), QvelVariantModel::LengthRole));
    EXPECT_FALSE(model.setData(cell(model, {0}), QStringLiteral("-2,3"), QvelVariantModel::LengthRole));
    EXPECT_FALSE(model.setData(cell(model, {0}), QStringLiteral("1000,1000"), QvelVariantModel::LengthRole));
    EXPECT_EQ(matrix->childCount(), 6);
    // A zero in one dimension leaves no elements, and the model then reports both dimensions as 0.
    EXPECT_TRUE(model.setData(cell(model, {0}), QStringLiteral("2,0"), QvelVariantModel::LengthRole));
    EXPECT_EQ(model.data(cell(model, {0}), QvelVariantModel::LengthRole).toString(), "0,0");
    EXPECT_EQ(matrix->childCount(), 0);

    // An ExtensionObject matrix at the top has no kind the tree can give back.
    EXPECT_TRUE(model.setData(cell(model, {0}), QVariant::fromValue(ns0(22)), QvelVariantModel::DataTypeRole));
    EXPECT_EQ(model.rootNode()->kind(), KindNone);
    bool ok = true;
    EXPECT_TRUE(model.value(&ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(VariantModel, RolesAndFlags)
{
    QvelVariantModel model(scalarOf(6), ns0(6), nullptr);
    // The model has two columns, so 2 is out of range.
    EXPECT_FALSE(model.index(0, 2).isValid());
    // Rows hang under column 0 alone. A child asked for under the value cell is invalid, and its
    // row count is 0.
    EXPECT_FALSE(model.index(0, 0, model.index(0, 1)).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(model.data(cell(model, {0})).toString(), "Int32");
    // The cell with the type text can be selected but not edited; editing starts at the row below.
    EXPECT_EQ(model.flags(cell(model, {0})), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_TRUE(model.flags(cell(model, {0, 0})).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(model.data(cell(model, {0}), QvelVariantModel::ValueRankRole).toInt(), -1);
    EXPECT_EQ(model.data(cell(model, {0, 0}), QvelVariantModel::ValueRankRole).toInt(), -1);
    // An unchecked row stands for an absent optional field. Its value cell is disabled, while the
    // name cell keeps its check box so that the field can be switched on again.
    node(model, {0, 0})->setCheckable(true);
    node(model, {0, 0})->setChecked(false);
    EXPECT_EQ(model.flags(cell(model, {0, 0})), Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(cell(model, {0, 0}, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.setData(cell(model, {0, 0}, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(node(model, {0, 0})->isChecked());
    // Read-only takes away both ways to change a row: editing the value and ticking the box.
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(cell(model, {0, 0})).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(cell(model, {0, 0}, 0)).testFlag(Qt::ItemIsUserCheckable));

    // Despite the name this is a list of dimensions with a single entry, 5 at first. The array
    // shown in the model is the one made next, with three elements.
    UaInt32Array five;
    five.create(1);
    five[0] = 5;
    UaInt32Array three;
    three.create(3);
    UaVariant threeInts;
    threeInts.setInt32Array(three);
    QvelVariantModel array(threeInts, ns0(6), nullptr);
    // Fixes the length but not the content: the array row turns read-only and its elements stay
    // editable.
    array.setNoResize(true);
    EXPECT_TRUE(array.data(cell(array, {0}), QvelVariantModel::ReadOnlyRole).toBool());
    EXPECT_FALSE(array.data(cell(array, {0, 0}), QvelVariantModel::ReadOnlyRole).toBool());
    EXPECT_EQ(array.data(cell(array, {0}), QvelVariantModel::ValueRankRole).toInt(), 1);
    EXPECT_TRUE(array.data(cell(array, {0}), QvelVariantModel::VariableLengthRole).toBool());
    // A declared dimension of 5 fixes the length. A dimension of 0 means that the length is free,
    // so the second call opens it again.
    array.setArrayDimensions(1, five);
    EXPECT_FALSE(array.data(cell(array, {0}), QvelVariantModel::VariableLengthRole).toBool());
    five[0] = 0;
    array.setArrayDimensions(1, five);
    EXPECT_TRUE(array.data(cell(array, {0}), QvelVariantModel::VariableLengthRole).toBool());
    EXPECT_TRUE(array.setData(cell(array, {0}), QVariant::fromValue(ns0(25)), QvelVariantModel::DataTypeRole));
    EXPECT_EQ(array.data(cell(array, {0})).toString(), "Unsupported DataType");

    // A Variant element turned into a DiagnosticInfo array: its length is fixed.
    UaVariantArray one;
    one.create(1);
    scalarOf(6).copyTo(&one[0]);
    UaVariant variants;
    variants.setVariantArray(one);
    QvelVariantModel variantModel(variants, ns0(24), nullptr);
    // An element of a Variant array may hold any type, so both its type and its shape can be
    // changed.
    const QModelIndex element = cell(variantModel, {0, 0});
    EXPECT_TRUE(variantModel.data(element, QvelVariantModel::DataTypeChangeableRole).toBool());
    EXPECT_TRUE(variantModel.data(element, QvelVariantModel::VariableLengthRole).toBool());
    EXPECT_TRUE(variantModel.setData(element, 1, QvelVariantModel::ArrayKindRole));
    // The cell is looked up again after the change of shape instead of using the earlier index.
    EXPECT_TRUE(variantModel.setData(cell(variantModel, {0, 0}), QVariant::fromValue(ns0(25)),
                                     QvelVariantModel::DataTypeRole));
    EXPECT_FALSE(variantModel.data(cell(variantModel, {0, 0}), QvelVariantModel::VariableLengthRole).toBool());
    EXPECT_EQ(variantModel.data(cell(variantModel, {0, 0}), QvelVariantModel::ValueRankRole).toInt(), -1);
}

// ---- structures, unions and option sets

namespace {

// The children are added in bit order: Read is bit 0, Write bit 1 and Execute bit 2.
UaOptionSetDefinition optionSet(const char* name, int id, UaOptionSetDefinition::BaseType base)
{
    UaOptionSetDefinition definition;
    definition.setName(name);
    definition.setDataTypeId(UaNodeId(OpcUa_UInt32(id), 1));
    definition.setBaseType(base);
    for (const char* bit : {"Read", "Write", "Execute"})
        definition.addChild(UaLocalizedText("", bit));
    return definition;
}

// The type is a number in namespace 0, so this serves built-in types such as 6 for Int32 and 24
// for BaseDataType.
UaStructureField field(const char* name, int type, bool array = false, bool optional = false)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(OpcUa_UInt32(type), 0));
    f.setArrayType(array ? UaStructureField::ArrayType_Array : UaStructureField::ArrayType_Scalar);
    f.setOptional(optional);
    return f;
}

// The golden fixture's types, read with the bsd reader, with the NodeIds a server
// would give them; Access and Flags as option sets, as the generic values' tests do.
struct FixtureTypes : QvelTypeCacheInterface
{
    // Holds each definition twice, under the data type id and under the id of its binary encoding,
    // so that a structure can be found from either.
    std::map<UaNodeId, UaStructureDefinition> structures;
    std::map<UaNodeId, UaOptionSetDefinition> optionSets;

    FixtureTypes()
    {
        // Has to come before the first schema is loaded, and the matching cleanup after the last.
        UaXmlDocument::initParser();
        UaDictionaryDataMap map;
        UaDictionaryData* standard = nullptr;
        UaDictionaryData* fixture = nullptr;
        // The standard types go into the map first, so they are there when the fixture's
        // dictionary is read against the same map.
        read(QV_SCHEMA_DIR "/v1.04/Opc.Ua.Types.bsd", UaNodeId(7617, 0), standard, map);
        read(QV_GOLDEN_DIR "/generic-fixture.bsd", UaNodeId(1, 1), fixture, map);
        const UaOptionSetDefinition access = optionSet("Access", 201, UaOptionSetDefinition::BaseType_UInt32);
        const UaOptionSetDefinition flags = optionSet("Flags", 200, UaOptionSetDefinition::BaseType_OptionSet);
        UaStructureDefinition original = fixture->structure("Fixture");
        UaStructureDefinition withSets;
        withSets.setName("Fixture");
        // The fields are copied one at a time so that Access and Flags can be given their option
        // set definitions on the way. The others pass through unchanged and the order stays.
        for (int i = 0; i < original.childrenCount(); ++i) {
            UaStructureField f = original.child(i);
            if (f.name() == UaString("Access"))
                f.setOptionSetDefinition(access);
            if (f.name() == UaString("Flags"))
                f.setOptionSetDefinition(flags);
            withSets.addChild(f);
        }
        // Ids go up in tens because add uses the following number as well, for the encoding.
        add(withSets, 100);
        add(fixture->structure("Shape"), 110);
        add(fixture->structure("Point"), 120);
        // What the fixture lacks: a BaseDataType field and an optional array.
        UaStructureDefinition holder;
        holder.setName("Holder");
        holder.addChild(field("Any", 24));
        holder.addChild(field("Numbers", 6, true, true));
        add(holder, 130);
        optionSets[access.dataTypeId()] = access;
        optionSets[flags.dataTypeId()] = flags;
        // Byte, UInt16 and UInt64 get 210, 211 and 212. The UInt32 and OptionSet bases are already
        // covered by Access and Flags.
        int id = 210;
        for (auto base : {UaOptionSetDefinition::BaseType_Byte, UaOptionSetDefinition::BaseType_UInt16,
                          UaOptionSetDefinition::BaseType_UInt64}) {
            const UaOptionSetDefinition set = optionSet("Set", id++, base);
            optionSets[set.dataTypeId()] = set;
        }
        UaXmlDocument::cleanupParser();
    }
    static void read(const char* file, const UaNodeId& id, UaDictionaryData*& data, UaDictionaryDataMap& map)
    {
        UaXmlDocument doc;
        EXPECT_EQ(doc.loadXmlFile(file), 0) << file;
        UaBsdReader().readTypes(doc, data);
        // The new dictionary goes into the map before readDictionary runs, so its own types are
        // found there too.
        map.add(id, data);
        UaBsdReader().readDictionary(doc, map);
    }
    // Takes a copy, because both ids are written into it. For Shape with 110 the encoding id
    // becomes 111.
    void add(UaStructureDefinition definition, int id)
    {
        definition.setDataTypeId(UaNodeId(OpcUa_UInt32(id), 1));
        definition.setBinaryEncodingId(UaNodeId(OpcUa_UInt32(id + 1), 1));
        structures[definition.dataTypeId()] = definition;
        structures[definition.binaryEncodingId()] = definition;
    }
    // Meant for ids that the constructor added. The map's index operator would create an empty
    // entry for another id, and definitionType would then report it as a structure.
    UaStructureDefinition structure(int id) { return structures[UaNodeId(OpcUa_UInt32(id), 1)]; }
    // 1 stands for a structure or union, 3 for an option set and 0 for an unknown id.
    int definitionType(const UaNodeId& id) override
    {
        return structures.count(id) ? 1 : optionSets.count(id) ? 3 : 0;
    }
    UaEnumDefinition enumDefinition(const UaNodeId&) override { return UaEnumDefinition(); }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& id) override
    {
        return optionSets.count(id) ? optionSets[id] : UaOptionSetDefinition();
    }
    UaStructureDefinition structureDefinition(const UaNodeId& id) override
    {
        return structures.count(id) ? structures[id] : UaStructureDefinition();
    }
    int builtInType(const UaNodeId& id, const UaAbstractDefinition&) override
    {
        if (structures.count(id))
            return 22;
        if (optionSets.count(id)) {
            // Indexed by the base type, so the order must follow that enumeration: Byte, UInt16,
            // UInt32, UInt64, and last the ExtensionObject form with separate valid bits.
            static const int bases[] = {3, 5, 7, 9, 22};
            return bases[optionSets[id].baseType()];
        }
        const OpcUa_NodeId* raw = id.toOpcUaNodeId();
        return raw->NamespaceIndex == 0 && raw->IdentifierType == 0 && raw->Identifier.Numeric <= 25
                   ? int(raw->Identifier.Numeric)
                   : 0;
    }
};

FixtureTypes& fixtureTypes()
{
    // The schemas are read once, at the first call, and shared by the tests that follow.
    static FixtureTypes types;
    return types;
}

UaVariant toVariant(const UaAbstractGenericValue& value)
{
    // A failed conversion marks the test as failed but still returns, so the remaining cases run.
    UaVariant v;
    EXPECT_TRUE(value.toVariant(v).isGood());
    return v;
}

UaGenericStructureValue point(double x, double y)
{
    UaGenericStructureValue p(fixtureTypes().structure(120));
    p.setField("X", UaVariant(x));
    p.setField("Y", UaVariant(y));
    return p;
}

} // namespace

TEST(VariantModelStructures, GiveEveryValueBackByteEqual)
{
    FixtureTypes& types = fixtureTypes();
    const UaStructureDefinition fixture = types.structure(100);
    ASSERT_FALSE(fixture.isNull());

    // Only Id is set, so the optional fields are absent. The copy below then fills them, and the
    // pair covers both forms of one type.
    UaGenericStructureValue unset(fixture);
    unset.setField("Id", UaVariant(OpcUa_Int32(7)));
    UaGenericStructureValue full = unset;
    full.setField("Note", UaVariant(UaString("noted")));
    UaGenericUnionValue shape(types.structure(110));
    // Choice 2 is Label, a text. The same union is used inside the structure and as a case of its
    // own.
    shape.setValue(2, UaVariant(UaString("round")));
    full.setField("Shape", shape);
    UaGenericStructureArray points(types.structure(120));
    points.create(2);
    points[0] = point(1, 2);
    points[1] = point(3.5, -4);
    full.setField("Points", points);
    UaGenericOptionSetValue access(types.optionSets[UaNodeId(201u, 1)]);
    // Sets bits 0 and 2, which is 1 + 4 = 5 in the UInt32.
    access.setValue(0, true);
    access.setValue(2, true);
    full.setField("Access", access);
    UaGenericOptionSetValue flags(types.optionSets[UaNodeId(200u, 1)]);
    flags.setValue(1, true);
    // Bit 1 is set while bit 2 is marked as not valid, so value bits and valid bits differ and
    // cannot be mixed up unnoticed.
    flags.setValidBit(2, false);
    full.setField("Flags", flags);

    // No choice is made, so the switch value is 0 and there is no member to show.
    UaGenericUnionValue none(types.structure(110));
    UaGenericStructureValue holder(types.structure(130));
    holder.setField("Any", UaVariant(UaString("inside")));

    std::vector<Case> cases = {
        {"optional fields unset", toVariant(unset), UaNodeId(100u, 1)},
        {"optional fields set", toVariant(full), UaNodeId(100u, 1)},
        {"union at 0", toVariant(none), UaNodeId(110u, 1)},
        {"union at 2", toVariant(shape), UaNodeId(110u, 1)},
        {"structure array", UaVariant(), UaNodeId(120u, 1)},
        {"BaseDataType field", toVariant(holder), UaNodeId(130u, 1)},
        {"option set with valid bits", toVariant(flags), UaNodeId(200u, 1)},
        {"option set UInt32", toVariant(access), UaNodeId(201u, 1)},
    };
    // Place 4 is the structure array, left empty in the list above. The index has to follow if
    // cases are inserted before it.
    points.toVariant(cases[4].value);
    for (int id = 210; id < 213; ++id) {
        UaGenericOptionSetValue set(types.optionSets[UaNodeId(OpcUa_UInt32(id), 1)]);
        // One bit in the middle gives the number 2 for each of the three base types.
        set.setValue(1, true);
        cases.push_back({"option set " + std::to_string(id), toVariant(set), UaNodeId(OpcUa_UInt32(id), 1)});
    }
    TesterReports reports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvelVariantModel model(c.value, c.dataType, &types);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        bool ok = false;
        const UaVariant back = model.value(&ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(encoded(back).toHex(), encoded(c.value).toHex());
    }

    // Without a definition the tree shows the body's bytes and why, and gives the value
    // back as it came.
    QvelVariantModel unknown(toVariant(full), UaNodeId(100u, 1), nullptr);
    // A failed count ends the test here, before the rows below are looked up.
    ASSERT_EQ(unknown.rowCount(), 1);
    const QModelIndex top = unknown.index(0, 0);
    EXPECT_EQ(unknown.index(0, 1).data().toString(), QStringLiteral("Unknown ExtensionObject"));
    // Three rows in place of the fields: the reason, the length and the body in hex. None of it
    // can be decoded, so the cells are not editable.
    ASSERT_EQ(unknown.rowCount(top), 3);
    EXPECT_TRUE(unknown.index(0, 1, top).data().toString().startsWith(QStringLiteral("No data type is known")));
    EXPECT_EQ(unknown.index(1, 0, top).data().toString(), QStringLiteral("Length"));
    EXPECT_TRUE(unknown.index(2, 1, top).data().toString().startsWith(QStringLiteral("0x")));
    EXPECT_FALSE(unknown.flags(unknown.index(2, 1, top)) & Qt::ItemIsEditable);
    bool ok = false;
    EXPECT_EQ(encoded(unknown.value(&ok)).toHex(), encoded(toVariant(full)).toHex());
    EXPECT_TRUE(ok);
}

TEST(VariantModelStructures, UnionChoicesAndOptionalFields)
{
    FixtureTypes& types = fixtureTypes();
    TesterReports reports;
    QvelVariantModel model(toVariant(UaGenericUnionValue(types.structure(110))), UaNodeId(110u, 1), &types);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex switchCell = cell(model, {0, 0});
    // With the switch at 0 the union has the switch row alone; a second row appears once a member
    // is chosen.
    EXPECT_EQ(model.rowCount(cell(model, {0}, 0)), 1);
    EXPECT_EQ(model.data(switchCell).toString(), "0 (Null)");
    EXPECT_TRUE(model.flags(switchCell).testFlag(Qt::ItemIsEditable));
    // The null choice comes first, then the members in the order of the definition, so a text's
    // number is the switch value it sets.
    EXPECT_EQ(model.data(switchCell, QvelVariantModel::ChoicesRole).toStringList(),
              QStringList({"0 (Null)", "1 (Radius)", "2 (Label)", "3 (Centre)"}));
    EXPECT_TRUE(model.setData(switchCell, QStringLiteral("2 (Label)"), Qt::EditRole));
    ASSERT_EQ(model.rowCount(cell(model, {0}, 0)), 2);
    EXPECT_EQ(node(model, {0, 1})->name(), "Label");
    model.setData(cell(model, {0, 1}), QStringLiteral("typed"), Qt::EditRole);
    // Going from Label to Radius replaces the member row, so the text typed before is gone along
    // with its type.
    EXPECT_TRUE(model.setData(switchCell, QStringLiteral("1 (Radius)"), Qt::EditRole));
    EXPECT_EQ(node(model, {0, 1})->name(), "Radius");
    // Decodes the collected value afresh from its ExtensionObject, which checks what would be sent
    // and not just what the tree shows.
    UaGenericUnionValue back(UaExtensionObject(*model.value().toOpcUaVariant()->Value.ExtensionObject),
                             types.structure(110));
    EXPECT_EQ(back.switchValue(), 1);

    // An optional array: unchecked it drops its elements and the field is absent.
    UaGenericStructureValue holder(types.structure(130));
    UaInt32Array numbers;
    numbers.create(3);
    UaVariant numberArray;
    numberArray.setInt32Array(numbers);
    holder.setField("Numbers", numberArray);
    QvelVariantModel holderModel(toVariant(holder), UaNodeId(130u, 1), &types);
    // The check box of an optional field sits in the name column, while the value column holds the
    // data.
    const QModelIndex numbersName = cell(holderModel, {0, 1}, 0);
    EXPECT_EQ(holderModel.data(numbersName, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(holderModel.rowCount(numbersName), 3);
    EXPECT_TRUE(holderModel.setData(numbersName, int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(holderModel.rowCount(numbersName), 0);
    EXPECT_EQ(holderModel.flags(cell(holderModel, {0, 1})), Qt::ItemIsSelectable);
    UaStatus status;
    UaGenericStructureValue collected(UaExtensionObject(*holderModel.value().toOpcUaVariant()->Value.ExtensionObject),
                                      types.structure(130), &status);
    EXPECT_TRUE(status.isGood());
    // Field 1 is Numbers. It has to be absent, which is not the same as present with no elements.
    EXPECT_FALSE(collected.isFieldSet(1));
}

// A matrix whose dimensions do not multiply to its element count is refused, not
// made to be read past its end.
TEST(VariantModel, MatrixDefaultsNeedTheirDimensionsElementCount)
{
    UaInt32Array dimensions;
    dimensions.create(2);
    dimensions[0] = 2;
    dimensions[1] = 3;
    // 2 * 3 = 6 matches the count, so a matrix is made.
    const UaVariant fitting = defaultElements(OpcUa_Types_Int32, 6, &dimensions);
    EXPECT_TRUE(fitting.isMatrix());
    EXPECT_EQ(fitting.matrixElementCount(), 6);
    // One too few, one too many and none at all: each differs from 6 and gives an empty variant.
    for (int count : {5, 7, 0})
        EXPECT_TRUE(defaultElements(OpcUa_Types_Int32, count, &dimensions).isEmpty()) << count;
}
