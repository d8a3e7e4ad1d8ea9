/*
 * Feeds made-up attribute reads to the attribute model and checks the rows, texts, colours and
 * roles that come out. The fixture connects a fake application, the plugin and the plugin's model;
 * its helpers pack values into a data value array, hand that to setData and then find rows by
 * name. The row named Value has the value itself at child row 5, which most shape checks read.
 * Other tests cover the attribute lists of the read job, the dock, the on/off switch and the
 * project settings.
 */
#include <QAbstractItemModelTester>
#include <QColor>
#include <QAction>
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
    QString builtInTypeName(int type) override
    {
        // The position in the table is the type number, so the order must not change: 6 gives
        // OpcUaType_Int32 and 20 gives OpcUaType_QualifiedName.
        static const char* const names[] = {"Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32",
                                            "UInt32", "Int64", "UInt64", "Float", "Double", "String", "DateTime",
                                            "Guid", "ByteString", "XmlElement", "NodeId", "ExpandedNodeId",
                                            "StatusCode", "QualifiedName", "LocalizedText", "ExtensionObject",
                                            "DataValue", "Variant", "DiagnosticInfo"};
        // The range check comes before the table access, so a number outside 0 to 25 ends in "?"
        // instead of reading past the array.
        return QStringLiteral("OpcUaType_") + QString::fromLatin1(type >= 0 && type <= 25 ? names[type] : "?");
    }
};

struct Result
{
    int attributeId;
    UaVariant value;
    // Zero is the good status, so a result written with two members in braces counts as a
    // successful read.
    OpcUa_StatusCode status = 0;
};

class AttributeModelTest : public ::testing::Test
{
protected:
    // The server is known to the application before the plugin starts. The model pointer is
    // fetched only after initialize, and the fixture never deletes it.
    void SetUp() override
    {
        app.addServer(2, QStringLiteral("Server"));
        plugin.initialize(&app);
        model = plugin.model();
    }
    void TearDown() override { plugin.cleanup(); }

    // Hands the model a fabricated read of these results, as a job would.
    void deliver(const QList<Result>& results, OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Variable)
    {
        // ids and values run in parallel: entry i of one belongs to entry i of the other. Each
        // value is copied, so the caller's results stay intact.
        UaDataValues values;
        values.create(OpcUa_UInt32(results.size()));
        QList<int> ids;
        for (int i = 0; i < results.size(); ++i) {
            results[i].value.copyTo(&values[OpcUa_UInt32(i)].Value);
            values[OpcUa_UInt32(i)].StatusCode = results[i].status;
            ids << results[i].attributeId;
        }
        // The length is read into its own variable because detach empties the array, and the order
        // in which call arguments are evaluated is not fixed.
        const int count = int(values.length());
        model->setData(2u, UaNodeId(UaString("Demo.Int32"), 2), nodeClass, count, ids,
                       values.detach());
    }

    // Moves a value the stack would refuse to copy into a one-result read.
    void deliverRaw(int attributeId, const OpcUa_Variant& value)
    {
        // The plain struct assignment copies pointers, not the buffers behind them. After this
        // call the array carries them on to the model, so the caller must neither clear nor reuse
        // its variant.
        UaDataValues values;
        values.create(1);
        values[0].Value = value;
        model->setData(2u, UaNodeId(UaString("Demo.Int32"), 2), OpcUa_NodeClass_Variable, 1, {attributeId},
                       values.detach());
    }

    // Returns the first top-level row whose column 0 shows the name, or an invalid index. Passed
    // to text(), an invalid index gives an empty string, so a missing row shows up as a failed
    // comparison.
    QModelIndex top(const QString& name) const
    {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name)
                return model->index(r, 0);
        return QModelIndex();
    }
    // Names stand in column 0 and values in column 1; whichever column the index has, the text
    // comes from column 1 of its row.
    QString text(const QModelIndex& index, int role = Qt::DisplayRole) const
    {
        return index.sibling(index.row(), 1).data(role).toString();
    }
    // An invalid parent means the root in Qt, so if the parent row was not found this returns a
    // top-level row. Check the name first where that could mislead.
    QModelIndex child(const QModelIndex& parent, int row) const { return model->index(row, 0, parent); }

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
    // The dimensions and the element count are independent, which lets a test claim more elements
    // than the buffer has. Both buffers come from the stack's allocator because the stack's own
    // clear function releases them.
    OpcUa_Variant v;
    OpcUa_Variant_Initialize(&v);
    v.Datatype = OpcUa_Types_Byte;
    v.ArrayType = 2;
    v.Value.Matrix.NoOfDimensions = 2;
    v.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
    v.Value.Matrix.Dimensions[0] = rows;
    v.Value.Matrix.Dimensions[1] = columns;
    v.Value.Matrix.Value.ByteArray = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(size_t(count)));
    for (int i = 0; i < count; ++i)
        v.Value.Matrix.Value.ByteArray[i] = OpcUa_Byte(i);
    return v;
}

} // namespace

TEST_F(AttributeModelTest, RowsOfFabricatedResults)
{
    UaVariant browseAsString;
    browseAsString.setString(UaString("Demo"));
    UaVariant scalarDimensions;
    scalarDimensions.setUInt32(3);
    // Each row picks one case: a good NodeId, a String where a QualifiedName belongs, a bad
    // status, a scalar where an array belongs, and two access masks. Mask 3 has bits 0 and 1 set
    // and reads as CurrentRead, CurrentWrite; 0x10 has neither and is expected to read None.
    deliver({{1, nodeIdValue(UaNodeId(85, 0))},
             {3, browseAsString},
             {4, UaVariant(), 0x80350000u},
             {15, int32Value(0)},
             {16, scalarDimensions},
             {17, byteValue(3)},
             {18, byteValue(0x10)},
             {19, UaVariant(), 0x80350000u}});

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

    // A wrong type and a bad status both turn a row red. MinimumSamplingInterval has the same bad
    // status as DisplayName, yet is expected to be translucent and not red.
    EXPECT_EQ(top(QStringLiteral("BrowseName")).data(Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_EQ(top(QStringLiteral("DisplayName")).data(Qt::ForegroundRole).value<QColor>(), red);
    const QColor dimmed = top(QStringLiteral("MinimumSamplingInterval")).data(Qt::ForegroundRole).value<QColor>();
    EXPECT_NE(dimmed, red);
    EXPECT_LT(dimmed.alpha(), 255);
    // The value arrives as a plain Byte, but the role must report the more specific data type of
    // the attribute.
    EXPECT_EQ(top(QStringLiteral("AccessLevel")).data(QvelVariantModel::DataTypeRole).value<UaNodeId>(), UaNodeId(15031, 0));

    // The identifier child names namespace-0 ids only.
    const QModelIndex identifier = child(top(QStringLiteral("NodeId")), 2);
    EXPECT_EQ(text(identifier), QStringLiteral("85 [ObjectsFolder]"));
    // The same number in namespace 2 must lose its name. The row is looked up again after this
    // delivery, since an index kept across a change of the model may no longer be valid.
    deliver({{1, nodeIdValue(UaNodeId(85, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("NodeId")), 2)), QStringLiteral("85"));
}

TEST_F(AttributeModelTest, ValueShapes)
{
    // A Byte 2x3 matrix names its elements by index in every dimension.
    OpcUa_Variant matrix = byteMatrix(2, 3, 6);
    deliverRaw(13, matrix);
    const QModelIndex value = child(top(QStringLiteral("Value")), 5);
    // Stops the test here if the value has moved from child row 5, before the later checks read
    // some other row.
    ASSERT_EQ(value.data().toString(), QStringLiteral("Value"));
    EXPECT_EQ(text(value), QStringLiteral("Byte Matrix[2][3]"));
    ASSERT_EQ(model->rowCount(value), 6);
    // The last dimension runs fastest: row 5 is 1 * 3 + 2, hence [1][2]. byteMatrix stores each
    // element's position as its value, so the text is 5 too.
    EXPECT_EQ(child(value, 5).data().toString(), QStringLiteral("[1][2]"));
    EXPECT_EQ(text(child(value, 5)), QStringLiteral("5"));

    // Dimensions whose product overflows give an error row, and nothing is read.
    OpcUa_Variant shortMatrix = byteMatrix(0x10000, 0x10000, 5);
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits, while the buffer holds just 5 bytes.
    // Trusting either the product or the dimensions would go wrong.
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
    // The extra row is the closing one. Its text also pins the limit: 20000 elements less 10000
    // not shown leaves 10000 element rows.
    ASSERT_EQ(model->rowCount(arrayRow), QvelAttributeModel::MaxElementRows + 1);
    EXPECT_EQ(text(child(arrayRow, QvelAttributeModel::MaxElementRows)),
              QStringLiteral("10000 more elements not shown"));

    // Long strings are cut for display, whole for editing.
    UaVariant longString;
    longString.setString(UaString(QString(300, QLatin1Char('x')).toUtf8().constData()));
    deliver({{13, longString}});
    const QModelIndex s = child(top(QStringLiteral("Value")), 5);
    // 259 is 256 characters of the string plus the three dots.
    EXPECT_EQ(text(s).size(), 259);
    EXPECT_TRUE(text(s).endsWith(QStringLiteral("...")));
    EXPECT_EQ(text(s, Qt::EditRole).size(), 300);

    // Doubles show twelve digits but edit in digits that read back to the same bits.
    UaVariant sum;
    sum.setDouble(0.1 + 0.2);
    deliver({{13, sum}});
    const QModelIndex d = child(top(QStringLiteral("Value")), 5);
    EXPECT_EQ(text(d), QStringLiteral("0.3"));
    // The sum is not exactly 0.3, so the comparison is exact on purpose: an edit text of "0.3"
    // would read back as a different double.
    EXPECT_EQ(text(d, Qt::EditRole).toDouble(), 0.1 + 0.2);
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
    // Attribute 14 carries the data type of the value in attribute 13, and it is this id that
    // leads to the definition. Value 2 has a name there; 3 has none and keeps empty parentheses.
    deliver({{13, int32Value(2)}, {14, nodeIdValue(UaNodeId(3000, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("2 (Running)"));
    deliver({{13, int32Value(3)}, {14, nodeIdValue(UaNodeId(3000, 2))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("3 ()"));
}

TEST_F(AttributeModelTest, ModelTesterOverAFullVariableRead)
{
    // The tester is attached before the first delivery, so it follows the signals of both filling
    // and clearing. Fatal mode aborts at the first inconsistency.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<Result> results;
    // The ids come from the read job, so the model gets the list a real read would ask for. All
    // but attribute 13 fail, and failed attributes must still give rows: 19 in all.
    for (int id : QvelReadJob::attributeIds(OpcUa_NodeClass_Variable))
        results.append({id, id == 13 ? int32Value(7) : UaVariant(), id == 13 ? 0u : 0x80350000u});
    deliver(results);
    EXPECT_EQ(model->rowCount(), 19);
    plugin.sigClear();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(AttributeReadJob, AttributesPerNodeClass)
{
    const auto ids = [](int nodeClass) { return QvelReadJob::attributeIds(OpcUa_NodeClass(nodeClass)); };
    EXPECT_EQ(ids(1).size(), 11);
    EXPECT_EQ(ids(1).last(), 12);
    EXPECT_EQ(ids(2).size(), 19);
    // The list is not in numeric order: 27 must come before 19.
    EXPECT_LT(ids(2).indexOf(27), ids(2).indexOf(19));
    EXPECT_EQ(ids(0).size(), 10);
    // Node classes are single bits, so 3 names no class; it gets as many attributes as 0 does.
    EXPECT_EQ(ids(3).size(), 10);
}

TEST_F(AttributeModelTest, DockSwitchAndProject)
{
    // QMainWindow stores dock positions under the object name, so a different name would lose a
    // saved layout.
    EXPECT_EQ(plugin.dock()->objectName(), QStringLiteral("Attributes Dock Widget"));
    const QList<QToolButton*> buttons = plugin.dock()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 5);
    // A button whose icon cannot be loaded has a null pixmap; that is accepted only for buttons
    // that show text alone.
    for (QToolButton* b : buttons)
        EXPECT_TRUE(!b->icon().pixmap(16, 16).isNull() || b->toolButtonStyle() == Qt::ToolButtonTextOnly)
            << b->text().toStdString();
    EXPECT_EQ(app.settings.value(QStringLiteral("AttributePlugin.MaxAge")).type(), QVariant::Double);

    const int before = app.projectModified;
    plugin.onOffAction()->setChecked(false);
    plugin.onOffAction()->setChecked(true);
    // setChecked signals only a real change, so a count of two also shows that the switch started
    // out on.
    EXPECT_EQ(app.projectModified, before + 2);

    {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        QSettings saved(file.fileName(), QSettings::IniFormat);
        // Saved while off and then switched back on, so that loading has a state to change.
        plugin.onOffAction()->setChecked(false);
        plugin.saveProjectSettings(&saved);
        saved.sync();
        plugin.onOffAction()->setChecked(true);
        // Taken after the last manual switch, which itself counts as a modification; loading must
        // add nothing to it.
        const int modified = app.projectModified;
        plugin.loadProjectSettings(&saved, ServerIdMap());
        EXPECT_FALSE(plugin.onOffAction()->isChecked());
        EXPECT_EQ(app.projectModified, modified);
    }

    // Disconnecting the shown node's server clears the view; another server's removal does not.
    deliver({{13, int32Value(1)}});
    plugin.onOffAction()->setChecked(false);
    plugin.currentNodeChanged(2, UaNodeId(85, 0), OpcUa_NodeClass_Object, UaNodeId());
    plugin.serverRemoved(3);
    plugin.serverStatusChanged(2, QvelConnectionStatus::NewSessionCreated, NamespaceMap());
    // The delivered row must survive a node change with the switch off, the removal of server 3
    // and a new session on server 2. Only the disconnect of server 2 below empties the model.
    EXPECT_EQ(model->rowCount(), 1);
    plugin.serverStatusChanged(2, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(model->rowCount(), 0);

    // Without a current node there is nothing to show.
    app.selectedNodes.clear();
    plugin.sltShowInAddressSpaceTriggered();
    EXPECT_EQ(app.selectedNodes.size(), 1);
}

TEST_F(AttributeModelTest, UnknownStructuresAndEmptyValues)
{
    // A binary body of a type nobody defines shows what arrived.
    OpcUa_ExtensionObject raw;
    OpcUa_ExtensionObject_Initialize(&raw);
    raw.TypeId.NodeId.NamespaceIndex = 2;
    raw.TypeId.NodeId.Identifier.Numeric = 5000;
    raw.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw.Body.Binary.Length = 2;
    raw.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(2));
    raw.Body.Binary.Data[0] = 0x01;
    raw.Body.Binary.Data[1] = 0xab;
    UaExtensionObject body(raw);
    // body holds its own copy of the structure, so the raw one is released here and body stays
    // usable.
    OpcUa_ExtensionObject_Clear(&raw);
    UaVariant structure;
    structure.setExtensionObject(body, false);
    deliver({{13, structure}});
    const QModelIndex row = child(top(QStringLiteral("Value")), 5);
    EXPECT_EQ(text(row), QStringLiteral("Unknown ExtensionObject"));
    // The two rows are the length of the body and its bytes in hexadecimal.
    ASSERT_EQ(model->rowCount(row), 2);
    EXPECT_EQ(text(child(row, 0)), QStringLiteral("2"));
    EXPECT_EQ(text(child(row, 1)), QStringLiteral("0x01ab"));

    // An empty value reads Null, unless its type is DiagnosticInfo.
    deliver({{13, UaVariant()}, {14, nodeIdValue(UaNodeId(25, 0))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("Unsupported DataType"));
    deliver({{13, UaVariant()}, {14, nodeIdValue(UaNodeId(6, 0))}});
    EXPECT_EQ(text(child(top(QStringLiteral("Value")), 5)), QStringLiteral("Null"));
}
