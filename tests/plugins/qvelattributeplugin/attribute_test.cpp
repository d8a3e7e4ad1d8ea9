#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/heldpeer.h>
#include <functional>
#include <utility>
#include <vector>

#include "appserverfixture.h"
#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include "qvelmodeldelegate.h"
#include "qvelspinbox.h"
#include "qvelvariantmodel.h"

namespace {

class AttributeDock : public qvtest::AppServerTest
{
protected:
    explicit AttributeDock(const char* peer = "QV_PEER_ATTR_URL_FILE") { peerUrlEnv = peer; }

    // The dock of the window's own plug-in, found the way the window lists it.
    QvelAttributePlugin* plugin() const
    {
        return qobject_cast<QvelAttributePlugin*>(
            window->pluginRegistry().byName(QStringLiteral("Attribute Plugin (Static Plugin)")));
    }
    QvelAttributeModel* model() const { return plugin()->model(); }
    ProjectServerId serverId() const { return ProjectServerId(node->serverId()); }

    // Makes the node current and waits for its rows.
    bool show(const UaNodeId& nodeId, int nodeClass, const QString& logStart)
    {
        const int before = logCount(logStart);
        window->setCurrentNode(serverId(), nodeId, nodeClass);
        return qvtest::waitFor([&] {
            const QString shown = model()->index(0, 1).data().toString();
            const QString id = QString::fromUtf8(nodeId.toString().toUtf8());
            return logCount(logStart) > before && shown.startsWith(id);
        });
    }
    QModelIndex top(const QString& name) const
    {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->index(r, 0).data().toString() == name)
                return model()->index(r, 0);
        return QModelIndex();
    }
    QModelIndex valueChild() const { return model()->index(5, 1, top(QStringLiteral("Value"))); }
};

} // namespace

TEST_F(AttributeDock, ReadsAStandardNode)
{
    ASSERT_NE(plugin(), nullptr);
    const int yearBefore = QDate::currentDate().year();
    ASSERT_TRUE(show(UaNodeId(2258, 0), OpcUa_NodeClass_Variable, QStringLiteral("Read attributes of node")));
    EXPECT_EQ(logCount(QStringLiteral("Read attributes of node 'NS0|Numeric|2258' succeeded [ret = Good].")), 1)
        << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(model()->index(0, 1, QModelIndex()).data().toString(),
              QStringLiteral("i=2258 [Server_ServerStatus_CurrentTime]"));
    // The value's timestamps are the server's, not empty ones shown as 1601 (a read at New Year
    // may carry the year before).
    const int yearAfter = QDate::currentDate().year();
    for (int row : {0, 2}) {
        const QString at = model()->index(row, 1, top(QStringLiteral("Value"))).data().toString();
        EXPECT_TRUE(at.contains(QString::number(yearBefore)) || at.contains(QString::number(yearAfter)))
            << row << " " << at.toStdString();
    }
}

TEST_F(AttributeDock, WritesAndReadsAgain)
{
    const int nsIndex = 1;  // the test server's own namespace
    const UaNodeId int32(UaString("Demo.Int32"), OpcUa_UInt16(nsIndex));
    ASSERT_TRUE(show(int32, OpcUa_NodeClass_Variable, QStringLiteral("Read attributes of node")));

    const int writes = logCount(QStringLiteral("Write to node"));
    EXPECT_FALSE(model()->setData(valueChild(), QStringLiteral("not a number"), Qt::EditRole));
    EXPECT_EQ(logCount(QStringLiteral("Could not convert value to variant type")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Write to node")), writes);

    const int reads = logCount(QStringLiteral("Read attributes of node"));
    ASSERT_TRUE(model()->setData(valueChild(), QStringLiteral("12"), Qt::EditRole));
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(QStringLiteral("Write to node")) == writes + 1; }));
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(QStringLiteral("Read attributes of node")) > reads; }));
    ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString() == QLatin1String("12"); }))
        << valueChild().data().toString().toStdString();
}

TEST_F(AttributeDock, EnumerationAndMatrix)
{
    const int nsIndex = 1;  // the test server's own namespace
    ASSERT_TRUE(show(UaNodeId(UaString("Demo.State"), OpcUa_UInt16(nsIndex)), OpcUa_NodeClass_Variable,
                     QStringLiteral("Read attributes of node")));
    EXPECT_EQ(valueChild().data().toString(), QStringLiteral("2 (Running)"));

    ASSERT_TRUE(show(UaNodeId(UaString("Demo.ByteMatrix"), OpcUa_UInt16(nsIndex)), OpcUa_NodeClass_Variable,
                     QStringLiteral("Read attributes of node")));
    ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString().startsWith(QLatin1String("Byte")); }));
    EXPECT_EQ(valueChild().data().toString(), QStringLiteral("Byte Matrix[2][3]"));
    const QModelIndex matrix = valueChild().sibling(valueChild().row(), 0);
    ASSERT_EQ(model()->rowCount(matrix), 6);
    EXPECT_EQ(model()->index(5, 0, matrix).data().toString(), QStringLiteral("[1][2]"));
}

TEST_F(AttributeDock, StructureUnionAndOptionSetFromTheServersDictionary)
{
    const int nsIndex = 1;  // the test server's own namespace
    struct Case {
        const char* node;
        const char* typeName;
        std::vector<std::pair<QString, QString>> fields;  // name, value
        int absentRow;  // the optional field the server left out, dimmed
    };
    const Case cases[] = {
        {"Demo.Settings", "SampleSettings", {{"Speed", "1.5"}, {"Label", "Null"}}, 1},
        {"Demo.Choice", "SampleChoice", {{"Switch Field", "2 (Name)"}, {"Name", "left"}}, -1},
        {"Demo.Flags", "SampleFlags", {{"[0] Fast", "false"}, {"[1] Quiet", "true"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_TRUE(show(UaNodeId(UaString(c.node), OpcUa_UInt16(nsIndex)), OpcUa_NodeClass_Variable,
                         QStringLiteral("Read attributes of node")));
        ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString() == QLatin1String(c.typeName); }))
            << valueChild().data().toString().toStdString();
        const QModelIndex value = valueChild().sibling(valueChild().row(), 0);
        ASSERT_EQ(model()->rowCount(value), int(c.fields.size()));
        const QColor text = valueChild().data(Qt::ForegroundRole).value<QColor>();
        for (int r = 0; r < model()->rowCount(value); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(model()->index(r, 0, value).data().toString(), c.fields[size_t(r)].first);
            EXPECT_EQ(model()->index(r, 1, value).data().toString(), c.fields[size_t(r)].second);
            const QColor colour = model()->index(r, 1, value).data(Qt::ForegroundRole).value<QColor>();
            EXPECT_EQ(colour.rgb(), text.rgb());
            if (r == c.absentRow)
                EXPECT_LT(colour.alpha(), text.alpha());
            else
                EXPECT_EQ(colour.alpha(), text.alpha());
        }
    }
}

TEST_F(AttributeDock, DataTypeDefinitionShowsItsFields)
{
    // The stack hands the definition over decoded; its rows come from the standard types' definitions.
    ASSERT_TRUE(show(UaNodeId(884, 0), OpcUa_NodeClass_DataType, QStringLiteral("Read attributes of node")));
    const QModelIndex definition = top(QStringLiteral("DataTypeDefinition"));
    ASSERT_TRUE(definition.isValid());
    EXPECT_EQ(definition.sibling(definition.row(), 1).data().toString(), QStringLiteral("StructureDefinition"));
    const std::pair<QStringList, QString> rows[] = {
        {{"DefaultEncodingId", "Identifier"}, "886 [Range_Encoding_DefaultBinary]"},
        {{"StructureType"}, "0 (Structure)"},
        {{"Fields"}, "StructureField Array[2]"},
        {{"Fields", "[0]", "Name"}, "Low"},
        {{"Fields", "[1]", "Name"}, "High"},
        {{"Fields", "[1]", "DataType", "Identifier"}, "11 [Double]"},
    };
    for (const auto& row : rows) {
        QModelIndex at = definition;
        for (const QString& name : row.first) {
            const QModelIndexList found =
                model()->match(model()->index(0, 0, at), Qt::DisplayRole, name, 1, Qt::MatchExactly);
            at = found.value(0);
            if (!at.isValid())
                break;
        }
        EXPECT_EQ(at.sibling(at.row(), 1).data().toString(), row.second) << row.first.join('/').toStdString();
    }
}

TEST_F(AttributeDock, ValueCellWritesOnlyChangesAndInt64Exactly)
{
    const int nsIndex = 1;  // the test server's own namespace
    QTreeView* view = plugin()->view();
    QAbstractItemDelegate* delegate = view->itemDelegateForColumn(1);
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 20);

    // A Double opened and left unchanged sends no Write, however it is shown.
    // The rows of the node shown before may still be there when the read is logged.
    auto holds = [&](int type) {
        return qvtest::waitFor([&] {
            return valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().type() == type;
        });
    };
    ASSERT_TRUE(show(UaNodeId(UaString("Demo.Double"), OpcUa_UInt16(nsIndex)), OpcUa_NodeClass_Variable,
                     QStringLiteral("Read attributes of node")));
    ASSERT_TRUE(holds(OpcUa_Types_Double));
    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), option, valueChild()));
    ASSERT_NE(qobject_cast<QLineEdit*>(editor.get()), nullptr);
    delegate->setModelData(editor.get(), model(), valueChild());
    EXPECT_EQ(logCount(QStringLiteral("Write to node")), 0);
    EXPECT_TRUE(lines("WriteRequest").isEmpty());

    // 2^53 + 1 or, where an earlier run against the same server left that, 2^53 + 3:
    // values a double cannot hold, written through the cell and read back.
    ASSERT_TRUE(show(UaNodeId(UaString("Demo.Int64"), OpcUa_UInt16(nsIndex)), OpcUa_NodeClass_Variable,
                     QStringLiteral("Read attributes of node")));
    ASSERT_TRUE(holds(OpcUa_Types_Int64));
    OpcUa_Int64 held = 0;
    valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().toInt64(held);
    const OpcUa_Int64 exact = held == 9007199254740993LL ? 9007199254740995LL : 9007199254740993LL;
    editor.reset(delegate->createEditor(view->viewport(), option, valueChild()));
    ASSERT_NE(qobject_cast<QvelSpinBoxSigned*>(editor.get()), nullptr);
    editor->findChild<QLineEdit*>()->setText(QString::number(exact));
    const int reads = logCount(QStringLiteral("Read attributes of node"));
    delegate->setModelData(editor.get(), model(), valueChild());
    EXPECT_TRUE(qvtest::waitFor([&] { return logCount(QStringLiteral("Write to node")) == 1; }))
        << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines("WriteRequest").size(), 1);
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(QStringLiteral("Read attributes of node")) > reads; }));
    ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString() == QString::number(exact); }))
        << valueChild().data().toString().toStdString();
    OpcUa_Int64 back = 0;
    valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().toInt64(back);
    EXPECT_EQ(back, exact);
}

namespace {

// The dock writing Demo.Int32 through the value cell's editor.
class EditedAttributeDock : public AttributeDock
{
protected:
    explicit EditedAttributeDock(const char* peer) : AttributeDock(peer) {}
    // The value cell of Demo.Int32 in view, opened; its text set to text.
    QWidget* openEditor(QTreeView* view, const QString& text)
    {
        view->expandAll();
        view->edit(valueChild());
        QWidget* editor = view->indexWidget(valueChild());
        EXPECT_NE(qobject_cast<QvelSpinBoxSigned*>(editor), nullptr);
        if (!editor)
            return nullptr;
        editor->findChild<QLineEdit*>()->setText(text);
        return editor;
    }
    // A value neither a run before nor the case before left on the server.
    QString freshValue()
    {
        return QString::number(valueChild().data().toInt() % 1000 + 1000 + (++written));
    }
    // Shows Demo.Int32 and opens its value cell with a fresh value, given back in value.
    QWidget* editFresh(QString& value)
    {
        EXPECT_TRUE(show(int32, OpcUa_NodeClass_Variable, QStringLiteral("Read attributes of node")));
        EXPECT_TRUE(qvtest::waitFor([&] {
            return valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().type() == OpcUa_Types_Int32;
        }));
        value = freshValue();
        return openEditor(plugin()->view(), value);
    }
    int written = 0;
    const UaNodeId int32{UaString("Demo.Int32"), 1};
    const QString writeDone = QStringLiteral("Write to node 'NS1|String|Demo.Int32' succeeded");
    const QString unknown = QStringLiteral("Write to node 'NS1|String|Demo.Int32' got no answer");
};

// The dock against an instance of its own that holds its answers while signalled (SIGUSR2
// turns holding on and off), so that a write's answer can be kept back.
class HeldAttributeDock : public EditedAttributeDock
{
protected:
    HeldAttributeDock() : EditedAttributeDock("QV_PEER_ATTRHOLD_URL_FILE") {}
    void TearDown() override
    {
        held.release();
        EditedAttributeDock::TearDown();
    }
    // The dock's questions about the server's state (ServerStatus.State without
    // timestamps; the session's watchdog asks with them).
    int probes() const
    {
        int n = 0;
        for (const QJsonObject& line : qvtest::serviceLines(QStringLiteral(QV_ATTRHOLD_SERVICE_LOG), session,
                                                            QStringLiteral("ReadRequest"))) {
            const QJsonObject fields = line.value("fields").toObject();
            n += fields.value("timestampsToReturn").toInt() == OpcUa_TimestampsToReturn_Neither &&
                         QJsonDocument(fields).toJson(QJsonDocument::Compact).contains("\"nodeId\":\"ns=0;i=2259\"")
                     ? 1
                     : 0;
        }
        return n;
    }
    qvtest::HeldPeer held{"QV_PEER_ATTRHOLD_URL_FILE"};
};

// The dock against a server in front of a slow device: reads are answered at once, while
// each write lands, and is answered, 4 s after it came.
class LateWriteAttributeDock : public EditedAttributeDock
{
protected:
    LateWriteAttributeDock() : EditedAttributeDock("QV_PEER_ATTRLATE_URL_FILE") {}
};

} // namespace

// Enter in the value cell's editor commits through the view while the server holds the
// write's answer; meanwhile the dock is emptied as a lost connection empties it, or the
// view of the editor goes. The commit has returned long before the answer; once it comes
// it is logged and the node read again, and a write after it goes through as well.
TEST_F(HeldAttributeDock, ACommitWhoseAnswerIsHeldLeavesTheViewToGoOrBeEmptied)
{
    const struct
    {
        const char* name;
        bool ownView; // the editor's view is one of the test's, deleted meanwhile
    } cases[] = {
        {"the dock emptied by a lost connection", false},
        {"the editor's view deleted", true},
    };
    ASSERT_TRUE(show(int32, OpcUa_NodeClass_Variable, QStringLiteral("Read attributes of node")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qvtest::waitFor([&] {
            const UaVariant shown = valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>();
            return shown.type() == OpcUa_Types_Int32;
        }));
        QTreeView* view = plugin()->view();
        QPointer<QTreeView> own;
        if (c.ownView) {
            own = new QTreeView;
            own->setModel(model());
            own->setItemDelegateForColumn(1, new QvelModelDelegate(own));
            view = own;
        }
        const QString value = freshValue();
        QWidget* editor = openEditor(view, value);
        ASSERT_NE(editor, nullptr);
        const int succeeded = logCount(writeDone);
        const int reads = logCount(QStringLiteral("Read attributes of node"));

        ASSERT_TRUE(held.hold());
        bool closed = false;
        bool closedWhileHeld = false;
        const QMetaObject::Connection watch =
            QObject::connect(view->itemDelegateForColumn(1), &QAbstractItemDelegate::closeEditor, view, [&] {
                closed = true;
                closedWhileHeld = held.held();
            });
        const auto unwatch = qScopeGuard([watch] { QObject::disconnect(watch); });
        // The commit is queued by the delegate; these come while its answer is held.
        QTimer::singleShot(300, [&] {
            if (c.ownView)
                delete own.data();
            else
                plugin()->serverStatusChanged(serverId(), QvelConnectionStatus::Error, NamespaceMap());
        });
        bool released = false;
        QTimer::singleShot(600, [&] {
            EXPECT_TRUE(held.release());
            released = true;
        });
        QTest::keyClick(editor, Qt::Key_Enter);
        ASSERT_TRUE(qvtest::waitFor([&] { return released; }));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(closedWhileHeld) << "the commit waited for the server";
        EXPECT_TRUE(own.isNull());
        ASSERT_TRUE(qvtest::waitFor([&] { return logCount(writeDone) == succeeded + 1; }))
            << log().join(QLatin1Char('\n')).toStdString();
        // The written node is read again and shows what was written.
        ASSERT_TRUE(qvtest::waitFor([&] {
            return logCount(QStringLiteral("Read attributes of node")) > reads &&
                   valueChild().data().toString() == value;
        })) << valueChild().data().toString().toStdString();
    }

    // A write that reaches the server afterwards goes through.
    const QString value = freshValue();
    QWidget* editor = openEditor(plugin()->view(), value);
    ASSERT_NE(editor, nullptr);
    const int succeeded = logCount(writeDone);
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(writeDone) == succeeded + 1; }));
    ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString() == value; }))
        << valueChild().data().toString().toStdString();
}

// The user writes Demo.Int32 and, while the answer is held, chooses Demo.Double. Once the
// answers come the dock stays with Demo.Double: the write's answer reads only the current
// node, and Refresh (or an edit) then goes to the node chosen, not to the written one.
TEST_F(HeldAttributeDock, AWriteAnsweredAfterAnotherNodeWasChosenLeavesTheChosenNodeShown)
{
    const UaNodeId chosen(UaString("Demo.Double"), 1);
    const QString chosenRead = QStringLiteral("Read attributes of node 'NS1|String|Demo.Double' succeeded");
    ASSERT_TRUE(show(int32, OpcUa_NodeClass_Variable, QStringLiteral("Read attributes of node")));
    ASSERT_TRUE(qvtest::waitFor([&] {
        return valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().type() == OpcUa_Types_Int32;
    }));
    QWidget* editor = openEditor(plugin()->view(), freshValue());
    ASSERT_NE(editor, nullptr);
    const int succeeded = logCount(writeDone);
    const int chosenReads = logCount(chosenRead);

    ASSERT_TRUE(held.hold());
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_TRUE(qvtest::waitFor([&] { return plugin()->view()->indexWidget(valueChild()) == nullptr; }));
    window->setCurrentNode(serverId(), chosen, OpcUa_NodeClass_Variable);
    ASSERT_TRUE(held.release());
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(writeDone) == succeeded + 1; }))
        << log().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(chosenRead) == chosenReads + 1; }));

    // Refresh reads the node the dock holds as current.
    plugin()->sltRefreshTriggered();
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(chosenRead) == chosenReads + 2; }))
        << log().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(qvtest::waitFor([&] {
        return model()->index(0, 1).data().toString().startsWith(QLatin1String("ns=1;s=Demo.Double"));
    })) << model()->index(0, 1).data().toString().toStdString();
    EXPECT_EQ(valueChild().data(QvelVariantModel::ValueRole).value<UaVariant>().type(), OpcUa_Types_Double);
}

// The server holds a write's answer past the call time-out: the dock says the write's
// outcome is not known, and once the server answers again the node is read, so the view
// shows what the server holds, the value written.
TEST_F(HeldAttributeDock, AWriteThatTimedOutIsReadAgainOnceTheServerAnswers)
{
    window->setSetting(QStringLiteral("General.CallTimeout"), 1500);
    QString value;
    QWidget* editor = editFresh(value);
    ASSERT_NE(editor, nullptr);

    ASSERT_TRUE(held.hold());
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_TRUE(qvtest::waitFor([&] { return logCount(unknown) + logCount(QStringLiteral("Write failed")) == 1; }))
        << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logCount(unknown), 1) << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(valueChild().data().toString(), value);
    const int reads = logCount(QStringLiteral("Read attributes of node"));
    ASSERT_TRUE(held.release());
    ASSERT_TRUE(qvtest::waitFor([&] {
        return logCount(QStringLiteral("Read attributes of node")) > reads && valueChild().data().toString() == value;
    })) << valueChild().data().toString().toStdString() << "\n" << log().join(QLatin1Char('\n')).toStdString();
}

// A server that stays connected and silent: the dock's questions about its state wait
// longer each time and end after three; the node is read once the server is connected again.
TEST_F(HeldAttributeDock, QuestionsToASilentServerBackOffAndEnd)
{
    window->setSetting(QStringLiteral("General.CallTimeout"), 1000);
    QString value;
    QWidget* editor = editFresh(value);
    ASSERT_NE(editor, nullptr);
    const QString gaveUp = QStringLiteral("The server gives no answer");
    const int before = probes();

    ASSERT_TRUE(held.hold());
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_TRUE(qvtest::waitFor([&] { return logCount(gaveUp) == 1; }, 60000))
        << log().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(probes() - before, 3);
    ASSERT_TRUE(held.release());
    const int reads = logCount(QStringLiteral("Read attributes of node"));
    plugin()->serverStatusChanged(serverId(), QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(qvtest::waitFor([&] {
        return logCount(QStringLiteral("Read attributes of node")) > reads && valueChild().data().toString() == value;
    })) << valueChild().data().toString().toStdString();
    EXPECT_EQ(probes() - before, 3);
}

// The write lands 4 s after it came, past the 2 s call time-out (the stack waits 1 s more),
// while the server's reads are answered at once: the dock says the outcome is not known,
// reads the node (the write may still be on its way) and reads it once more a call time-out
// later, when the written value is there. Nobody clicks.
TEST_F(LateWriteAttributeDock, AWriteThatLandsAfterTheTimeOutIsShownWithoutAClick)
{
    window->setSetting(QStringLiteral("General.CallTimeout"), 2000);
    QString value;
    QWidget* editor = editFresh(value);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_TRUE(qvtest::waitFor([&] { return logCount(unknown) == 1; }))
        << log().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(qvtest::waitFor([&] { return valueChild().data().toString() == value; }))
        << valueChild().data().toString().toStdString() << "\n" << log().join(QLatin1Char('\n')).toStdString();
}
