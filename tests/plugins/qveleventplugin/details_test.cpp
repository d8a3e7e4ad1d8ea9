// The event details tree without a server: scalar texts, NodeIds, arrays and
// matrices, DataValues, the element limit, and the field selection of one event.
#include <QAbstractItemModelTester>
#include <QColor>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uastack/opcua_memory.h>

#include <vector>

#include "qveldetailsmodel.h"

namespace {

// Names the built-in types as the program does.
class NamingApplication : public qvtest::FakeApplication
{
public:
    QString builtInTypeName(int builtInType) override
    {
        // The position in the table is the built-in type number: 6 gives "OpcUaType_Int32" and 11
        // "OpcUaType_Double". Numbers below 0 or from 12 up give "OpcUaType_Other", so nothing is
        // read beyond the table.
        const char* names[] = {"Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64",
                               "UInt64", "Float", "Double"};
        return QStringLiteral("OpcUaType_") + QLatin1String(builtInType >= 0 && builtInType < 12 ? names[builtInType] : "Other");
    }
};

// Runs the model against an application without a live server. Values are built by hand and added
// as top-level nodes, and the tests read the texts from the returned nodes.
class Details : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.reset(new QvelDetailsModel(&app, false));
        // Checks the model's signals and indexes on every change and aborts on the first
        // inconsistency, also for nodes that a test adds without looking at them through the
        // model.
        tester.reset(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    void TearDown() override
    {
        // The tester refers to the model and has to go first.
        tester.reset();
        model.reset();
    }
    // The null parent puts the node at the top level. Tests only read the returned node and do not
    // delete it. An enumeration can be passed to get labels for integers.
    QvelDetailsNode* add(const UaVariant& value, const UaEnumDefinition& enumeration = UaEnumDefinition())
    {
        return model->addValueNode(QStringLiteral("v"), value, nullptr, UaStructureDefinition(), enumeration,
                                   UaOptionSetDefinition());
    }
    // Names come in child order, so comparing the list checks order, completeness and the absence
    // of extra children together.
    static QStringList names(const QvelDetailsNode* node)
    {
        QStringList all;
        for (const QvelDetailsNode* child : node->children)
            all << child->name;
        return all;
    }
    static QString child(const QvelDetailsNode* node, const QString& name)
    {
        for (const QvelDetailsNode* c : node->children)
            if (c->name == name)
                return c->value;
        return QStringLiteral("<none>");
    }
    NamingApplication app;
    std::unique_ptr<QvelDetailsModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(Details, ScalarTexts)
{
    // One third shows how many digits a Double gets: twelve significant ones.
    UaVariant third;
    third.setDouble(1.0 / 3.0);
    UaVariant tenth;
    // 0.1f is not exactly 0.1; printed with twelve digits it would read 0.10000000149. The
    // expected "0.1" shows that a Float gets fewer digits than a Double.
    tenth.setFloat(0.1f);
    // A byte string without bytes still shows its length and the hex prefix, which keeps it apart
    // from the variant without a value, shown as "Null".
    UaByteString empty;
    UaVariant bytes;
    bytes.setByteString(empty, false);
    UaVariant flag;
    flag.setBool(OpcUa_True);
    UaVariant negative;
    negative.setInt64(-42);
    UaVariant nothing;
    const struct
    {
        UaVariant value;
        const char* text;
    } cases[] = {{third, "0.333333333333"}, {tenth, "0.1"},  {bytes, "len=0, 0x"},
                 {flag, "True"},            {negative, "-42"}, {nothing, "Null"}};
    // The expected text is streamed into the failure message, so the failing case can be told
    // apart although all share one line.
    for (const auto& c : cases)
        EXPECT_EQ(add(c.value)->value, QLatin1String(c.text)) << c.text;
}

TEST_F(Details, NodeIdIdentifiers)
{
    // Four forms of identifier: a number in namespace 0 with a known name, which is added in
    // brackets; the number 0, which has no name; a number from another namespace, left bare; and a
    // string.
    const struct
    {
        UaNodeId id;
        const char* identifier;
    } cases[] = {{UaNodeId(2253, 0), "2253 [Server]"}, {UaNodeId(0, 0), "0"}, {UaNodeId(5, 2), "5"},
                 {UaNodeId(UaString("Demo.X"), 3), "Demo.X"}};
    for (const auto& c : cases) {
        UaVariant v;
        v.setNodeId(c.id);
        const QvelDetailsNode* node = add(v);
        // The node's own text is just the type. The parts of the id are in three children, in a
        // fixed order.
        EXPECT_EQ(node->value, QStringLiteral("NodeId"));
        EXPECT_EQ(names(node), QStringList({QStringLiteral("NamespaceIndex"), QStringLiteral("IdentifierType"),
                                            QStringLiteral("Identifier")}));
        EXPECT_EQ(child(node, QStringLiteral("Identifier")), QLatin1String(c.identifier));
    }
}

TEST_F(Details, EnumerationArrayAndMatrix)
{
    UaEnumDefinition states;
    states.setDataTypeId(UaNodeId(3000, 2));
    const char* labels[] = {"Stopped", "Starting", "Running"};
    // The labels cover the values 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        UaEnumValue value;
        value.setValue(i);
        value.setName(labels[i]);
        states.addChild(value);
    }
    UaInt32Array numbers;
    numbers.create(3);
    // Two values have a label and 7 has none. The order 2, 0, 7 also shows that labels are looked
    // up by value and not by array position: element [0] is "2 (Running)".
    numbers[0] = 2;
    numbers[1] = 0;
    numbers[2] = 7;
    UaVariant array;
    array.setInt32Array(numbers);
    const QvelDetailsNode* node = add(array, states);
    EXPECT_EQ(node->value, QStringLiteral("Array of Int32"));
    ASSERT_EQ(names(node), QStringList({QStringLiteral("[0]"), QStringLiteral("[1]"), QStringLiteral("[2]")}));
    EXPECT_EQ(node->children[0]->value, QStringLiteral("2 (Running)"));
    // A value outside the enumeration keeps its number and gets empty parentheses.
    EXPECT_EQ(node->children[2]->value, QStringLiteral("7 ()"));

    UaDoubleArray doubles;
    // Four elements for 2 x 2 dimensions. The element values do not matter here, only how many
    // there are and how they are indexed.
    doubles.create(4);
    UaInt32Array dimensions;
    dimensions.create(2);
    dimensions[0] = 2;
    dimensions[1] = 2;
    UaVariant matrix;
    matrix.setDoubleMatrix(doubles, dimensions);
    const QvelDetailsNode* m = add(matrix);
    EXPECT_EQ(m->value, QStringLiteral("Matrix of Double"));
    // The last index runs fastest: the flat elements 0, 1, 2, 3 become [0][0], [0][1], [1][0],
    // [1][1].
    EXPECT_EQ(names(m), QStringList({QStringLiteral("[0][0]"), QStringLiteral("[0][1]"), QStringLiteral("[1][0]"),
                                     QStringLiteral("[1][1]")}));
}

TEST_F(Details, MatrixWhoseDimensionsDoNotFitGivesOneErrorRow)
{
    // A negative length, and lengths whose product overflows: nothing is read.
    for (std::vector<OpcUa_Int32> dims : {std::vector<OpcUa_Int32>{2, -3}, std::vector<OpcUa_Int32>{65536, 65536}}) {
        // The variant is filled through the raw stack structure, so that the dimensions can
        // disagree with the data. The product for 65536 x 65536 is 2^32, which wraps to 0 in 32
        // bits; 2 x -3 is negative.
        OpcUa_Variant raw;
        OpcUa_Variant_Initialize(&raw);
        raw.Datatype = OpcUa_Types_Double;
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        raw.Value.Matrix.NoOfDimensions = 2;
        // The variant frees its dimensions and data with the stack's allocator, so both have to be
        // allocated with it and not with new.
        raw.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
        raw.Value.Matrix.Dimensions[0] = dims[0];
        raw.Value.Matrix.Dimensions[1] = dims[1];
        // Room for five doubles, which fits neither pair of dimensions. The contents are not set,
        // as no element may be read.
        raw.Value.Matrix.Value.DoubleArray = static_cast<OpcUa_Double*>(OpcUa_Memory_Alloc(5 * sizeof(OpcUa_Double)));
        UaVariant value;
        // The UaVariant takes over the memory held by raw and frees it at the end of the loop
        // body. Clearing raw as well would free it twice.
        value.attach(&raw);
        const QvelDetailsNode* node = add(value);
        // One child named "Error" takes the place of the elements, so a bad matrix is visible in
        // the tree.
        ASSERT_EQ(node->children.size(), 1);
        EXPECT_EQ(node->children[0]->name, QStringLiteral("Error"));
    }
}

TEST_F(Details, LongArraysStopAtTheLimit)
{
    UaUInt32Array many;
    // Five elements over the limit. The size is taken from the model's constant, so the test still
    // holds if the limit changes.
    many.create(QvelDetailsModel::maxElements + 5);
    UaVariant value;
    value.setUInt32Array(many);
    const QvelDetailsNode* node = add(value);
    // The limit counts elements. One more child follows them, and its text says how many were left
    // out.
    ASSERT_EQ(node->children.size(), QvelDetailsModel::maxElements + 1);
    EXPECT_EQ(node->children.last()->value, QStringLiteral("5 more elements not shown"));
}

TEST_F(Details, DataValueAndExtensionObjectWithoutSession)
{
    // Only the value is set, no timestamp. All six parts still get a node, so the rows are the
    // same for every DataValue.
    UaDataValue dv;
    UaVariant inner;
    inner.setUInt16(7);
    dv.setValue(inner, false, false);
    UaVariant value;
    value.setDataValue(dv, false);
    const QvelDetailsNode* node = add(value);
    EXPECT_EQ(node->value, QStringLiteral("DataValue"));
    EXPECT_EQ(names(node), QStringList({QStringLiteral("SourceTimestamp"), QStringLiteral("SourcePicoseconds"),
                                        QStringLiteral("ServerTimestamp"), QStringLiteral("ServerPicoseconds"),
                                        QStringLiteral("StatusCode"), QStringLiteral("Value")}));
    EXPECT_EQ(child(node, QStringLiteral("Value")), QStringLiteral("7"));
    // Timestamps the value does not carry show empty, not as 1601.
    EXPECT_EQ(child(node, QStringLiteral("SourceTimestamp")), QString());
    EXPECT_EQ(child(node, QStringLiteral("ServerTimestamp")), QString());

    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    object.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    // A type id alone, with no body. Without a session there is no definition to look up, so the
    // general text is expected. The object owns no allocated memory: the id is a number and the
    // body is empty.
    object.TypeId.NodeId.Identifier.Numeric = 5001;
    EXPECT_EQ(model->addExtensionObjectNode(QStringLiteral("x"), object, nullptr)->value, QStringLiteral("ExtensionObject"));
}

TEST_F(Details, EventFieldsOneNodeEach)
{
    EventFieldMap fields;
    EventFieldValue id;
    id.value.setNodeId(UaNodeId(7, 2));
    // This goes in under the empty field name, which the tree shows as "ConditionId".
    fields.insert(QString(), id);
    EventFieldValue state;
    state.value.setBool(OpcUa_False);
    fields.insert(QStringLiteral("ActiveState/Id"), state);
    // A field that was selected but came without a value. It decides the row count: two rows when
    // Null fields are hidden, three when they are shown.
    fields.insert(QStringLiteral("Comment"), EventFieldValue()); // Null
    model->sltSetEvent(fields, 1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("ConditionId"));
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("ActiveState/Id"));
    // The condition id is expandable like any other NodeId, with its three parts as child rows.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 3);

    app.settings.insert(QStringLiteral("EventsPlugin.ShowNullEventFields"), true);
    // The event is set again after the option changed, so the tree is rebuilt with the new
    // setting.
    model->sltSetEvent(fields, 1);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), QStringLiteral("Null"));

    // An event without fields empties the tree, also with the largest 32-bit server id, one that
    // no test uses for a server.
    model->sltSetEvent(EventFieldMap(), 4294967295u);
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace
