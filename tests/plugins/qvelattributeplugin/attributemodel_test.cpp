/*
 * Drives the attribute plugin without a server: the fixture fabricates read results, hands them to
 * the plugin's model as a finished job would, and checks the rows, texts and colours that come
 * out. Helpers before the tests build the variants, matrices and extension objects to be
 * delivered, and one of them flattens a row and its children into a single string for comparison.
 * A new delivery replaces the rows of the one before, so indexes are looked up again after each.
 * Type definitions go into the fake application's type cache before the delivery that relies on
 * them. The remaining tests cover the attribute list per node class and the plugin's dock, switch,
 * project settings and server events.
 */
#include <QAbstractItemModelTester>
#include <QColor>
#include <QAction>
#include <QPalette>
#include <QDockWidget>
#include <QSettings>
#include <QTemporaryFile>
#include <QToolButton>
#include <gtest/gtest.h>

#include <qvtest/fakeapplication.h>
#include <uabase/uaarrays.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaextensionobject.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uavariant.h>
#include <uastack/opcua_encodeable.h>

#include <functional>

#include "qvelattributemodel.h"
#include "qvelvariantmodel.h"
#include "qvelattributeplugin.h"
#include "qvelreadjob.h"
#include "qvelnodeideditor.h"
#include "qvelvalueeditorbase.h"

namespace {

// Names as the real application gives them, for the check messages.
class NamedTypesApplication : public qvtest::FakeApplication
{
public:
    // Knows one node id and gives an empty name for others. RolePermissionRows relies on it to see
    // "[Operators]" appended to the string id ns=2;s=Operator.
    QString typeName(ProjectServerId, const UaNodeId& id, bool) override
    {
        return id == UaNodeId(UaString("Operator"), 2) ? QStringLiteral("Operators") : QString();
    }
    // The table is indexed by the built-in type number, so its order matters: 12 gives
    // OpcUaType_String and 20 gives OpcUaType_QualifiedName, the two names in the BrowseName
    // mismatch message. Numbers outside 0 to 25 give "OpcUaType_?" instead of reading past the
    // table.
    QString builtInTypeName(int type) override
    {
        static const char* const names[] = {"Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32",
                                            "UInt32", "Int64", "UInt64", "Float", "Double", "String", "DateTime",
                                            "Guid", "ByteString", "XmlElement", "NodeId", "ExpandedNodeId",
                                            "StatusCode", "QualifiedName", "LocalizedText", "ExtensionObject",
                                            "DataValue", "Variant", "DiagnosticInfo"};
        return QStringLiteral("OpcUaType_") + QString::fromLatin1(type >= 0 && type <= 25 ? names[type] : "?");
    }
};

// One attribute's outcome in a fabricated read. Leaving out the status means Good, so only failing
// or uncertain results have to state one.
struct Result
{
    int attributeId;
    UaVariant value;
    OpcUa_StatusCode status = 0;
};

class AttributeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server must have the same id, 2, that the deliver helpers pass to the model.
        app.addServer(2, QStringLiteral("Server"));
        plugin.initialize(&app);
        // The plugin keeps ownership of the model; the fixture only borrows the pointer.
        model = plugin.model();
    }
    void TearDown() override { plugin.cleanup(); }

    // Hands the model a fabricated read of these results, as a job would.
    void deliver(const QList<Result>& results, OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Variable)
    {
        UaDataValues values;
        // Values and ids are parallel lists: entry i of one belongs to entry i of the other, as
        // the model receives them with a single count.
        values.create(OpcUa_UInt32(results.size()));
        QList<int> ids;
        for (int i = 0; i < results.size(); ++i) {
            // Copies into the array's own slot, so the test's Result keeps its value and the array
            // can be given away whole.
            results[i].value.copyTo(&values[OpcUa_UInt32(i)].Value);
            values[OpcUa_UInt32(i)].StatusCode = results[i].status;
            ids << results[i].attributeId;
        }
        // Taken before the call because the order in which arguments are evaluated is unspecified:
        // detach() could otherwise empty the array before its length is read.
        const int count = int(values.length());
        model->setData(2u, UaNodeId(UaString("Demo.Int32"), 2), nodeClass, count, ids,
                       values.detach());
    }

    // Moves a value the stack would refuse to copy into a one-result read.
    void deliverRaw(int attributeId, const OpcUa_Variant& value)
    {
        UaDataValues values;
        values.create(1);
        // A plain struct assignment, so the array now holds the caller's pointers and passes them
        // on through detach(). The caller must not clear the variant afterwards.
        values[0].Value = value;
        model->setData(2u, UaNodeId(UaString("Demo.Int32"), 2), OpcUa_NodeClass_Variable, 1, {attributeId},
                       values.detach());
    }

    QModelIndex top(const QString& name) const
    {
        // Searches by displayed name, so tests don't depend on the position of an attribute. A
        // missing name gives an invalid index, whose data is empty, and the comparison then fails
        // instead of crashing.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name)
                return model->index(r, 0);
        return QModelIndex();
    }
    // Reads column 1 of the row, whichever column the index itself points at.
    QString text(const QModelIndex& index, int role = Qt::DisplayRole) const
    {
        return index.sibling(index.row(), 1).data(role).toString();
    }
    // An invalid parent means the top level in Qt, so a failed lookup passed in here addresses a
    // top-level row rather than nothing.
    QModelIndex child(const QModelIndex& parent, int row) const { return model->index(row, 0, parent); }

    // Declared before the plugin so that it is destroyed after it; the plugin is initialized with
    // a pointer to it.
    NamedTypesApplication app;
    QvelAttributePlugin plugin;
    QvelAttributeModel* model = nullptr;
};

UaVariant nodeIdValue(const UaNodeId& id)
{
    UaVariant v;
    v.setNodeId(id);
    return v;
}

UaVariant byteValue(OpcUa_Byte b)
{
    UaVariant v;
    v.setByte(b);
    return v;
}

UaVariant int32Value(OpcUa_Int32 i)
{
    UaVariant v;
    v.setInt32(i);
    return v;
}

const QColor red(QStringLiteral("red"));

// A Byte matrix of these dimensions holding count elements 0, 1, 2, ...; the stack's
// own copy would refuse the inconsistent ones.
OpcUa_Variant byteMatrix(OpcUa_Int32 rows, OpcUa_Int32 columns, int count)
{
    // The count is separate from the dimensions so that the two can disagree: 2, 3, 6 is a
    // consistent matrix, while 0x10000, 0x10000, 5 claims far more than it holds.
    OpcUa_Variant v;
    OpcUa_Variant_Initialize(&v);
    v.Datatype = OpcUa_Types_Byte;
    v.ArrayType = 2;
    v.Value.Matrix.NoOfDimensions = 2;
    // Both buffers come from the stack's allocator because clearing the variant releases them with
    // the stack's matching free.
    v.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
    v.Value.Matrix.Dimensions[0] = rows;
    v.Value.Matrix.Dimensions[1] = columns;
    v.Value.Matrix.Value.ByteArray = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(size_t(count)));
    for (int i = 0; i < count; ++i)
        v.Value.Matrix.Value.ByteArray[i] = OpcUa_Byte(i);
    return v;
}

// A structure of one of the stack's types as the stack hands it over decoded.
template <typename T>
UaExtensionObject decoded(OpcUa_EncodeableType& type, const std::function<void(T&)>& fill)
{
    UaExtensionObject object;
    void* body = nullptr;
    // Creates the body inside the extension object and returns a pointer to it. The object keeps
    // ownership, so the body is filled in place and not freed here.
    EXPECT_EQ(OpcUa_EncodeableObject_CreateExtension(&type, object.toOpcUaExtensionObject(), &body), OpcUa_Good);
    if (body)
        fill(*static_cast<T*>(body));
    return object;
}

UaVariant extensionObjects(QList<UaExtensionObject> objects)
{
    UaExtensionObjectArray array;
    array.create(OpcUa_UInt32(objects.size()));
    for (int i = 0; i < objects.size(); ++i)
        objects[i].copyTo(&array[OpcUa_UInt32(i)]);
    UaVariant v;
    // The flag lets the variant take over the array's storage instead of copying it.
    v.setExtensionObjectArray(array, true);
    return v;
}

// Builds an extension object that is still encoded, the counterpart of decoded(). The bytes are
// not checked here, so tests can pass bodies that are too short for their type.
UaExtensionObject binaryBody(const UaNodeId& typeId, const QByteArray& bytes)
{
    OpcUa_ExtensionObject raw;
    OpcUa_ExtensionObject_Initialize(&raw);
    typeId.copyTo(&raw.TypeId.NodeId);
    raw.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw.Body.Binary.Length = bytes.size();
    raw.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(size_t(bytes.size())));
    memcpy(raw.Body.Binary.Data, bytes.constData(), size_t(bytes.size()));
    UaExtensionObject object;
    // Attaching hands the buffer over to the object, so raw must not be cleared after this.
    object.attach(&raw);
    return object;
}

UaExtensionObject rolePermission(const UaNodeId& role, OpcUa_UInt32 permissions)
{
    return decoded<OpcUa_RolePermissionType>(OpcUa_RolePermissionType_EncodeableType,
                                             [&](OpcUa_RolePermissionType& rp) {
                                                 // The structure needs its own copy of the id, since
                                                 // it outlives the argument and frees its members
                                                 // itself.
                                                 role.copyTo(&rp.RoleId);
                                                 rp.Permissions = permissions;
                                             });
}

// A UInt32 array, or a matrix of these dimensions.
UaVariant uint32s(std::initializer_list<OpcUa_UInt32> values, std::initializer_list<OpcUa_Int32> dimensions = {})
{
    UaUInt32Array array;
    array.create(OpcUa_UInt32(values.size()));
    OpcUa_UInt32 i = 0;
    for (OpcUa_UInt32 v : values)
        array[i++] = v;
    UaVariant result;
    // No dimensions means a plain array, even for zero values, which is how the empty Flags array
    // is made.
    if (dimensions.size() == 0) {
        result.setUInt32Array(array, true);
        return result;
    }
    UaInt32Array dims;
    dims.create(OpcUa_UInt32(dimensions.size()));
    i = 0;
    for (OpcUa_Int32 d : dimensions)
        dims[i++] = d;
    // The product of the dimensions has to match the number of values: {1, 0} with {1, 2} is one
    // row of two columns.
    EXPECT_EQ(result.setUInt32Matrix(array, dims, true), OpcUa_Good);
    return result;
}

// A row as "name=text", its children in braces separated by "; ".
QString rowOf(const QModelIndex& index)
{
    // Works for any model with names in column 0 and texts in column 1. Children are asked for
    // under the column 0 index, so callers pass that one.
    const QAbstractItemModel* model = index.model();
    QString text = index.data().toString() + QLatin1Char('=') + index.sibling(index.row(), 1).data().toString();
    QStringList children;
    for (int r = 0; r < model->rowCount(index); ++r)
        children << rowOf(model->index(r, 0, index));
    // A row without children gets no braces, so an empty array reads "Value=Flags Array[0]" while
    // a Range reads "Value=Range{Low=1.5; High=2.5}".
    if (!children.isEmpty())
        text += QLatin1Char('{') + children.join(QStringLiteral("; ")) + QLatin1Char('}');
    return text;
}

} // namespace

TEST_F(AttributeModelTest, RowsOfFabricatedResults)
{
    // Two deliberate mismatches: a String where BrowseName expects a QualifiedName, and a scalar
    // where ArrayDimensions expects an array. Both must end in a message in the value column.
    UaVariant browseAsString;
    browseAsString.setString(UaString("Demo"));
    UaVariant scalarDimensions;
    scalarDimensions.setUInt32(3);
    deliver({{1, nodeIdValue(UaNodeId(85, 0))},
             {3, browseAsString},
             {4, UaVariant(), 0x80350000u},
             {15, int32Value(0)},
             {16, scalarDimensions},
             {17, byteValue(3)},
             {18, byteValue(0x10)},
             {19, UaVariant(), 0x80350000u}});

    // Access levels are bit masks: 3 has the two lowest bits set and lists both names, whereas
    // 0x10 sets only a bit that has no name for UserAccessLevel, so the text is "None".
    const struct { const char* row; const char* text; } cases[] = {
        {"NodeId", "i=85 [ObjectsFolder]"},
        {"BrowseName", "Invalid Datatype: Expected OpcUaType_QualifiedName, Received OpcUaType_String"},
        {"ValueRank", "0 (OneOrMoreDimensions)"},
        {"ArrayDimensions", "Invalid ArrayType: Expected Array, Received Scalar"},
        {"AccessLevel", "CurrentRead, CurrentWrite"},
        {"UserAccessLevel", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(top(QString::fromLatin1(c.row))), QString::fromLatin1(c.text)) << c.row;

    EXPECT_EQ(top(QStringLiteral("BrowseName")).data(Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_EQ(top(QStringLiteral("DisplayName")).data(Qt::ForegroundRole).value<QColor>(), red);
    // DisplayName and MinimumSamplingInterval failed with the same status, yet only the first is
    // red. A variable may lack the second, so its row is merely translucent.
    const QColor dimmed = top(QStringLiteral("MinimumSamplingInterval")).data(Qt::ForegroundRole).value<QColor>();
    EXPECT_NE(dimmed, red);
    EXPECT_LT(dimmed.alpha(), 255);
    // The value arrives as a plain Byte; the role reports the more specific type of the attribute.
    EXPECT_EQ(top(QStringLiteral("AccessLevel")).data(QvelVariantModel::DataTypeRole).value<UaNodeId>(), UaNodeId(15031, 0));

    // The identifier child names namespace-0 ids only.
    const QModelIndex identifier = child(top(QStringLiteral("NodeId")), 2);
    EXPECT_EQ(text(identifier), QStringLiteral("85 [ObjectsFolder]"));
    deliver({{1, nodeIdValue(UaNodeId(85, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("NodeId")), 2)), QStringLiteral("85"));
}

TEST_F(AttributeModelTest, ValueShapes)
{
    // A Byte 2x3 matrix names its elements by index in every dimension.
    OpcUa_Variant matrix = byteMatrix(2, 3, 6);
    deliverRaw(13, matrix);
    // Row 5 of the Value attribute holds the actual value. The assertion on the next line guards
    // that position, which the later tests use without checking.
    const QModelIndex value = child(top(QStringLiteral("Value")), 5);
    ASSERT_EQ(value.data().toString(), QStringLiteral("Value"));
    EXPECT_EQ(text(value), QStringLiteral("Byte Matrix[2][3]"));
    ASSERT_EQ(model->rowCount(value), 6);
    // The last dimension runs fastest: with three columns, element 5 is 1 * 3 + 2, hence [1][2].
    // Its content is 5 as well, since byteMatrix stores the element's own index.
    EXPECT_EQ(child(value, 5).data().toString(), QStringLiteral("[1][2]"));
    EXPECT_EQ(text(child(value, 5)), QStringLiteral("5"));

    // Dimensions whose product overflows give an error row, and nothing is read.
    OpcUa_Variant shortMatrix = byteMatrix(0x10000, 0x10000, 5);
    deliverRaw(13, shortMatrix);
    const QModelIndex bad = child(top(QStringLiteral("Value")), 5);
    ASSERT_EQ(model->rowCount(bad), 1);
    EXPECT_EQ(child(bad, 0).data(Qt::ForegroundRole).value<QColor>(), red);

    // A long array is cut with a closing row.
    UaInt32Array many;
    many.create(20000);
    UaVariant array;
    array.setInt32Array(many);
    deliver({{13, array}});
    const QModelIndex arrayRow = child(top(QStringLiteral("Value")), 5);
    EXPECT_EQ(text(arrayRow), QStringLiteral("Int32 Array[20000]"));
    // The extra row is the closing one. The literal text below ties the limit to 10000, as 20000
    // elements less 10000 shown leave 10000; changing the limit means changing that text.
    ASSERT_EQ(model->rowCount(arrayRow), QvelAttributeModel::MaxElementRows + 1);
    EXPECT_EQ(text(child(arrayRow, QvelAttributeModel::MaxElementRows)),
              QStringLiteral("10000 more elements not shown"));

    // Long strings are cut for display, whole for editing.
    UaVariant longString;
    longString.setString(UaString(QString(300, QLatin1Char('x')).toUtf8().constData()));
    deliver({{13, longString}});
    const QModelIndex s = child(top(QStringLiteral("Value")), 5);
    // 256 characters of the string plus the three dots.
    EXPECT_EQ(text(s).size(), 259);
    EXPECT_TRUE(text(s).endsWith(QStringLiteral("...")));
    EXPECT_EQ(text(s, Qt::EditRole).size(), 300);

    // Doubles show twelve digits but edit in digits that read back to the same bits.
    UaVariant sum;
    // The sum is not exactly 0.3 but about 0.30000000000000004. Twelve digits hide the difference,
    // so an editor fed the display text would change the value on writing back.
    sum.setDouble(0.1 + 0.2);
    deliver({{13, sum}});
    const QModelIndex d = child(top(QStringLiteral("Value")), 5);
    EXPECT_EQ(text(d), QStringLiteral("0.3"));
    EXPECT_EQ(text(d, Qt::EditRole).toDouble(), 0.1 + 0.2);
    const QModelIndex picoseconds = child(top(QStringLiteral("Value")), 1);
    EXPECT_EQ(text(picoseconds, Qt::EditRole), QStringLiteral("0"));
}

TEST_F(AttributeModelTest, EnumerationsFromTheTypeCache)
{
    UaEnumDefinition states;
    states.setDataTypeId(UaNodeId(3000, 2));
    states.setName(UaString("States"));
    UaEnumValue running;
    running.setValue(2);
    running.setName(UaString("Running"));
    states.addChild(running);
    app.types.addEnum(states);
    // Attribute 14 carries the data type that selects the enumeration. It follows the value in
    // this read, so naming the value can't depend on having met the type first.
    deliver({{13, int32Value(2)}, {14, nodeIdValue(UaNodeId(3000, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("2 (Running)"));
    // A number the enumeration doesn't define keeps its place with empty parentheses.
    deliver({{13, int32Value(3)}, {14, nodeIdValue(UaNodeId(3000, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("3 ()"));
}

TEST_F(AttributeModelTest, ModelTesterOverAFullVariableRead)
{
    // Has to exist before the delivery, since it checks the model's signals as rows come and go.
    // In fatal mode a violation aborts the test program.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<Result> results;
    for (int id : QvelReadJob::attributeIds(OpcUa_NodeClass_Variable))
        results.append({id, id == 13 ? int32Value(7) : UaVariant(), id == 13 ? 0u : 0x80350000u});
    deliver(results);
    // Failed attributes get rows too: 19 is the number of ids requested for a variable.
    EXPECT_EQ(model->rowCount(), 19);
    plugin.sigClear();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(AttributeReadJob, AttributesPerNodeClass)
{
    // Lets the test pass numbers that are no single node class, such as 0 and 3. Both fall back to
    // the same count of ten ids.
    const auto ids = [](int nodeClass) { return QvelReadJob::attributeIds(OpcUa_NodeClass(nodeClass)); };
    EXPECT_EQ(ids(1).size(), 11);
    EXPECT_EQ(ids(1).last(), 12);
    EXPECT_EQ(ids(2).size(), 19);
    // The list is not in numeric order, and rows follow it, so 27 has to stay ahead of 19.
    EXPECT_LT(ids(2).indexOf(27), ids(2).indexOf(19));
    EXPECT_EQ(ids(0).size(), 10);
    EXPECT_EQ(ids(3).size(), 10);
}

TEST_F(AttributeModelTest, DockSwitchAndProject)
{
    EXPECT_EQ(plugin.dock()->objectName(), QStringLiteral("Attributes Dock Widget"));
    QList<QToolButton*> buttons;
    for (QToolButton* b : plugin.dock()->findChildren<QToolButton*>()) {
        if (b->defaultAction())  // not the tool row's extension button
            buttons << b;
    }
    ASSERT_EQ(buttons.size(), 5);
    // A button needs a visible icon unless it is meant to show text only.
    for (QToolButton* b : buttons)
        EXPECT_TRUE(!b->icon().pixmap(16, 16).isNull() || b->toolButtonStyle() == Qt::ToolButtonTextOnly)
            << b->text().toStdString();
    // The type is checked and not just the value, as the default has to be stored as a Double.
    EXPECT_EQ(app.settings.value(QStringLiteral("AttributePlugin.MaxAge")).type(), QVariant::Double);

    const int before = app.projectModified;
    plugin.onOffAction()->setChecked(false);
    plugin.onOffAction()->setChecked(true);
    // Each of the two toggles marks the project as modified once.
    EXPECT_EQ(app.projectModified, before + 2);

    {
        // Opening is what creates the file and gives it a name. It is declared before the settings
        // object, so the settings are destroyed first and the file is removed last.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        QSettings saved(file.fileName(), QSettings::IniFormat);
        plugin.onOffAction()->setChecked(false);
        plugin.saveProjectSettings(&saved);
        saved.sync();
        // Switched back on so that loading has something to change. The counter is read only after
        // this toggle, so the comparison below measures loading alone, which must not mark the
        // project as modified.
        plugin.onOffAction()->setChecked(true);
        const int modified = app.projectModified;
        plugin.loadProjectSettings(&saved, ServerIdMap());
        EXPECT_FALSE(plugin.onOffAction()->isChecked());
        EXPECT_EQ(app.projectModified, modified);
    }

    // Disconnecting the shown node's server clears the view; another server's removal does not.
    deliver({{13, int32Value(1)}});
    // With the switch off, choosing another node leaves the delivered row in place, so the row
    // counts below reflect the server events alone. A new session on the same server keeps the row
    // as well.
    plugin.onOffAction()->setChecked(false);
    plugin.currentNodeChanged(2, UaNodeId(85, 0), OpcUa_NodeClass_Object, UaNodeId());
    plugin.serverRemoved(3);
    plugin.serverStatusChanged(2, QvelConnectionStatus::NewSessionCreated, NamespaceMap());
    EXPECT_EQ(model->rowCount(), 1);
    plugin.serverStatusChanged(2, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(model->rowCount(), 0);

    // Without a current node there is nothing to show.
    app.selectedNodes.clear();
    plugin.sltShowInAddressSpaceTriggered();
    // The action doesn't depend on rows in the model: one entry is recorded although the view was
    // just cleared.
    EXPECT_EQ(app.selectedNodes.size(), 1);
}

TEST_F(AttributeModelTest, UnknownStructuresAndEmptyValues)
{
    // A binary body of a type nobody defines shows what arrived.
    OpcUa_ExtensionObject raw;
    // Initializing leaves the identifier type numeric, so setting the namespace and the number is
    // enough for ns=2;i=5000.
    OpcUa_ExtensionObject_Initialize(&raw);
    raw.TypeId.NodeId.NamespaceIndex = 2;
    raw.TypeId.NodeId.Identifier.Numeric = 5000;
    raw.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw.Body.Binary.Length = 2;
    raw.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(2));
    raw.Body.Binary.Data[0] = 0x01;
    raw.Body.Binary.Data[1] = 0xab;
    // This constructor copies, so raw still owns its buffer and is cleared here, unlike in
    // binaryBody, where attach takes it over.
    UaExtensionObject body(raw);
    OpcUa_ExtensionObject_Clear(&raw);
    UaVariant structure;
    structure.setExtensionObject(body, false);
    deliver({{13, structure}});
    const QModelIndex row = child(top(QStringLiteral("Value")), 5);
    EXPECT_EQ(text(row), QStringLiteral("Unknown ExtensionObject"));
    // Reason, length and raw bytes. The reason names the encoding id, the only id an undecoded
    // body carries.
    ASSERT_EQ(model->rowCount(row), 3);
    EXPECT_EQ(text(child(row, 0)), QStringLiteral("No data type is known for the encoding ns=2;i=5000"));
    EXPECT_EQ(text(child(row, 1)), QStringLiteral("2"));
    EXPECT_EQ(text(child(row, 2)), QStringLiteral("0x01ab"));

    // An empty value reads Null, unless its type is DiagnosticInfo.
    deliver({{13, UaVariant()}, {14, nodeIdValue(UaNodeId(25, 0))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("Unsupported DataType"));
    // Type 6 is Int32 in the built-in numbering, against 25, DiagnosticInfo, above.
    deliver({{13, UaVariant()}, {14, nodeIdValue(UaNodeId(6, 0))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("Null"));
}

TEST_F(AttributeModelTest, ExtensionObjectRows)
{
    UaStructureDefinition range;
    range.setDataTypeId(UaNodeId(884, 0));
    // Bodies carry the encoding id and not the data type id, so the definition needs both to be
    // found for a binary body such as the one with id 886.
    range.setBinaryEncodingId(UaNodeId(886, 0));
    range.setName(UaString("Range"));
    for (const char* name : {"Low", "High"}) {
        UaStructureField field;
        field.setName(UaString(name));
        field.setDataTypeId(UaNodeId(OpcUa_Types_Double, 0));
        range.addChild(field);
    }
    app.types.addStructure(range);
    // Defined without bits, so its row is expected to have no children.
    UaOptionSetDefinition optionSet;
    optionSet.setDataTypeId(UaNodeId(12755, 0));
    optionSet.setBinaryEncodingId(UaNodeId(12765, 0));
    optionSet.setName(UaString("OptionSet"));
    app.types.addOptionSet(optionSet);
    UaStructureDefinition choice;
    choice.setDataTypeId(UaNodeId(3200, 2));
    choice.setBinaryEncodingId(UaNodeId(3201, 2));
    choice.setName(UaString("Choice"));
    // A union body starts with a switch that counts fields from 1, so 1 selects Number and 0
    // selects none. Only the selected field gets a row; Name doesn't appear.
    choice.setUnion(true);
    for (const auto& f : {std::make_pair("Number", OpcUa_Types_Int32), std::make_pair("Name", OpcUa_Types_String)}) {
        UaStructureField field;
        field.setName(UaString(f.first));
        field.setDataTypeId(UaNodeId(OpcUa_UInt32(f.second), 0));
        choice.addChild(field);
    }
    app.types.addStructure(choice);

    const UaExtensionObject oneRange = decoded<OpcUa_Range>(OpcUa_Range_EncodeableType, [](OpcUa_Range& r) {
        r.Low = 1.5;
        r.High = 2.5;
    });
    // The unknown structure is shown as its encoded bytes: four of ff for the null namespace
    // string, 04030201 for the UnitId in little-endian order, and one zero mask byte for each of
    // the two empty localized texts, ten in total. The short Range has 3 bytes where two doubles
    // need 16, and the short union has 2 where the switch alone needs 4.
    const struct {
        const char* name;
        UaExtensionObject object;
        const char* rows;
    } cases[] = {
        {"known structure", oneRange, "Value=Range{Low=1.5; High=2.5}"},
        {"unknown structure",
         decoded<OpcUa_EUInformation>(OpcUa_EUInformation_EncodeableType,
                                      [](OpcUa_EUInformation& e) { e.UnitId = 0x01020304; }),
         "Value=Unknown ExtensionObject{Reason=No data type is known for the encoding i=889; Length=10; "
         "Data=0xffffffff040302010000}"},
        {"option set", decoded<OpcUa_OptionSet>(OpcUa_OptionSet_EncodeableType, [](OpcUa_OptionSet&) {}),
         "Value=OptionSet"},
        {"short structure", binaryBody(UaNodeId(886, 0), QByteArray::fromHex("000000")),
         "Value=Range{Reason=The body ends before the structure does or does not match it; Length=3; Data=0x000000}"},
        {"union without field", binaryBody(UaNodeId(3201, 2), QByteArray::fromHex("00000000")),
         "Value=Choice{Switch Field=0 (Null)}"},
        {"union", binaryBody(UaNodeId(3201, 2), QByteArray::fromHex("0100000005000000")),
         "Value=Choice{Switch Field=1 (Number); Number=5}"},
        {"short union", binaryBody(UaNodeId(3201, 2), QByteArray::fromHex("0100")),
         "Value=Choice{Reason=The body ends before the structure does or does not match it; Length=2; Data=0x0100}"},
    };
    for (const auto& c : cases) {
        UaVariant value;
        // The flag on the next line detaches the content from the object passed in, so a copy is
        // given up and the constant table stays intact.
        UaExtensionObject object(c.object);
        value.setExtensionObject(object, true);
        deliver({{13, value}});
        EXPECT_EQ(rowOf(child(top(QStringLiteral("Value")), 5)).toStdString(), c.rows) << c.name;
    }

    // Array elements go the same way.
    deliver({{13, extensionObjects({oneRange, oneRange})}});
    EXPECT_EQ(rowOf(child(top(QStringLiteral("Value")), 5)).toStdString(),
              "Value=ExtensionObject Array[2]{[0]=Range{Low=1.5; High=2.5}; [1]=Range{Low=1.5; High=2.5}}");
}

TEST_F(AttributeModelTest, OptionSetArraysAndMatrices)
{
    UaOptionSetDefinition flags;
    flags.setDataTypeId(UaNodeId(3100, 2));
    flags.setName(UaString("Flags"));
    // Flags keeps its bits in a plain UInt32, whereas Modes further down uses the option set
    // structure, whose body carries the value together with a mask of valid bits.
    flags.setBaseType(UaOptionSetDefinition::BaseType_UInt32);
    UaOptionSetDefinition modes;
    modes.setDataTypeId(UaNodeId(3101, 2));
    modes.setBinaryEncodingId(UaNodeId(3102, 2));
    modes.setName(UaString("Modes"));
    modes.setBaseType(UaOptionSetDefinition::BaseType_OptionSet);
    // A bit's position is the order in which it is added: Fast is bit 0 and Quiet bit 1. The value
    // 2 therefore reads Fast=false, Quiet=true, and 3 sets both.
    for (const char* bit : {"Fast", "Quiet"}) {
        flags.addChild(UaLocalizedText("", bit));
        modes.addChild(UaLocalizedText("", bit));
    }
    app.types.addOptionSet(flags);
    app.types.addOptionSet(modes);

    // Value 0b10 with both bits valid, then a body of another type, which gives no bits.
    const QByteArray modesBody = QByteArray::fromHex("010000000201000000" "03");
    // A value that doesn't fit yields an error row only where it occurs: the second structure
    // carries another encoding id, yet the first element still shows its bits.
    const struct {
        const char* name;
        UaNodeId dataType;
        UaVariant value;
        const char* rows;
    } cases[] = {
        {"array", UaNodeId(3100, 2), uint32s({2, 3}),
         "Value=Flags Array[2]{[0]=Flags{[0] Fast=false; [1] Quiet=true}; "
         "[1]=Flags{[0] Fast=true; [1] Quiet=true}}"},
        {"matrix", UaNodeId(3100, 2), uint32s({1, 0}, {1, 2}),
         "Value=Flags Matrix[1][2]{[0][0]=Flags{[0] Fast=true; [1] Quiet=false}; "
         "[0][1]=Flags{[0] Fast=false; [1] Quiet=false}}"},
        {"structures", UaNodeId(3101, 2),
         extensionObjects({binaryBody(UaNodeId(3102, 2), modesBody), binaryBody(UaNodeId(3999, 2), modesBody)}),
         "Value=Modes Array[2]{[0]=Modes{[0] Fast=false; [1] Quiet=true}; "
         "[1]=Modes{Error=The value does not decode as this option set}}"},
        {"scalar of another type", UaNodeId(3100, 2), UaVariant(UaString("no bits")),
         "Value=Flags{Error=The value does not decode as this option set}"},
        {"empty", UaNodeId(3100, 2), uint32s({}), "Value=Flags Array[0]"},
    };
    for (const auto& c : cases) {
        deliver({{13, c.value}, {14, nodeIdValue(c.dataType)}});
        EXPECT_EQ(rowOf(child(top(QStringLiteral("Value")), 5)).toStdString(), c.rows) << c.name;
    }
}

TEST_F(AttributeModelTest, RolePermissionRows)
{
    // 0x21 sets bits 0 and 5, listed as Browse and Read; 0 gives "None". The first role's name
    // belongs to namespace 0, the second comes from the application's typeName.
    const UaVariant permissions = extensionObjects(
        {rolePermission(UaNodeId(15644, 0), 0x21), rolePermission(UaNodeId(UaString("Operator"), 2), 0)});
    // One element is an undecoded body, the other a decoded structure of the wrong type. The
    // attribute then shows one red top-level row per bad element instead of an array.
    const UaVariant wrongElements =
        extensionObjects({binaryBody(UaNodeId(128, 0), QByteArray(3, '\0')),
                          decoded<OpcUa_Range>(OpcUa_Range_EncodeableType, [](OpcUa_Range&) {})});
    const struct {
        int attributeId;
        UaVariant value;
        QStringList rows;  // top rows of that attribute
        bool red;
    } cases[] = {
        {24, permissions,
         {"RolePermissions=RolePermissionType Array[2]{"
          "[0]=RolePermissionType{RoleId=i=15644 [WellKnownRole_Anonymous]{NamespaceIndex=0; IdentifierType=Numeric; "
          "Identifier=15644 [WellKnownRole_Anonymous]}; Permissions=Browse, Read}; "
          "[1]=RolePermissionType{RoleId=ns=2;s=Operator [Operators]{NamespaceIndex=2; IdentifierType=String; "
          "Identifier=Operator}; Permissions=None}}"},
         false},
        {25, extensionObjects({}), {"UserRolePermissions=RolePermissionType Array[0]"}, false},
        {25, wrongElements,
         {"UserRolePermissions=Unexpected structure in array element 0",
          "UserRolePermissions=Invalid structure type in array element 1: Expected RolePermissionType, Received Range"},
         true},
    };
    for (const auto& c : cases) {
        deliver({{c.attributeId, c.value}});
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            rows << rowOf(model->index(r, 0));
            // Compares the namespace-level colour red with the case's flag of the same name, so
            // the rows of valid cases are also checked for not being red.
            EXPECT_EQ(model->index(r, 1).data(Qt::ForegroundRole).value<QColor>() == red, c.red) << r;
        }
        // Joined into one text so that a missing or extra row fails too and the message shows the
        // complete output.
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), c.rows.join(QLatin1Char('\n')).toStdString());
    }
}

TEST_F(AttributeModelTest, StatusColours)
{
    UaVariant displayName;
    displayName.setLocalizedText(UaLocalizedText("en", "Demo"));
    // A Good status has to leave the text in the palette's ordinary colour.
    const QColor normal = QPalette().color(QPalette::Text);
    const QColor orange(QStringLiteral("darkorange"));
    // Uncertain and Bad values still show what arrived, in the status's colour, down to their parts.
    const struct {
        int attributeId;
        UaVariant value;
        OpcUa_StatusCode status;
        const char* valueText;
        QColor colour;
    } cases[] = {
        {4, displayName, 0, "\"en\", \"Demo\"", normal},
        {4, displayName, 0x40920000u, "\"en\", \"Demo\"", orange},
        {13, int32Value(7), 0x40920000u, "7", orange},
        {13, int32Value(7), 0x80310000u, "7", red},
    };
    for (const auto& c : cases) {
        deliver({{c.attributeId, c.value, c.status}});
        ASSERT_EQ(model->rowCount(), 1);
        QModelIndex row = model->index(0, 0);
        // The Value attribute has its content in child rows, so the colour is checked on the
        // attribute's row first and then on the value below it, which must carry the same one.
        if (c.attributeId == 13) {
            EXPECT_EQ(row.sibling(0, 1).data(Qt::ForegroundRole).value<QColor>(), c.colour);
            row = child(row, 5);
        }
        EXPECT_EQ(text(row), QString::fromLatin1(c.valueText)) << c.status;
        EXPECT_EQ(row.sibling(row.row(), 1).data(Qt::ForegroundRole).value<QColor>(), c.colour) << c.status;
    }
}
