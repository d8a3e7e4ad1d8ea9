// The alarm list: condition rows by (server, ConditionId, BranchId), the refresh
// protocol per client handle, branch placement, Retain rules and colours.
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>

#include "eventfields.h"
#include "qvelalarmmodel.h"
#include "qveleventnode.h"

namespace {

using eventfields::boolean;
using eventfields::nodeId;
using eventfields::put;

// Only the server id, the client handle and EventType are filled in. There is no condition id, so
// such an event can act on existing rows but describes none itself.
QvelEvent refresh(bool start, quint32 handle, quint32 server = 1)
{
    QvelEvent e;
    e.serverId = server;
    e.clientHandle = handle;
    put(e, QStringLiteral("EventType"), nodeId(start ? 2787 : 2788));
    return e;
}

// A condition event; branch 0 is the main branch (a Null BranchId).
QvelEvent condition(OpcUa_UInt32 id, bool retain, OpcUa_UInt32 branch = 0, quint32 handle = 1, quint32 server = 1,
                    bool active = false, const char* message = "m")
{
    // A fresh event per call. The server, handle, condition and branch numbers decide which row it
    // belongs to, and the remaining fields decide how that row looks and whether it stays.
    QvelEvent e;
    e.serverId = server;
    e.clientHandle = handle;
    e.notifierName = QStringLiteral("notifier %1").arg(handle);
    put(e, QStringLiteral("EventType"), nodeId(2915));
    // The field with the empty name carries the condition's NodeId. Ids are put in namespace 2
    // because rows() strips exactly the prefix "ns=2;i=" again.
    put(e, QString(), nodeId(id, 2));
    put(e, QStringLiteral("Retain"), boolean(retain));
    // Branch 0 becomes an empty variant, not a NodeId with the number 0; rows() turns it back into
    // "0".
    put(e, QStringLiteral("BranchId"), branch ? nodeId(branch, 2) : UaVariant());
    put(e, QStringLiteral("ActiveState/Id"), boolean(active));
    UaVariant text;
    text.setString(UaString(message));
    put(e, QStringLiteral("Message"), text);
    return e;
}

// Each test gets a new model over a fake application. The model keeps a pointer to the
// application, so app is declared first and is destroyed last.
class AlarmList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.reset(new QvelAlarmModel(&app, false));
        // In Fatal mode the tester aborts the run as soon as the model breaks the item model
        // contract, for example with a row count that does not match its insert and remove
        // signals. Every feed is therefore checked for more than the test's own expectations.
        tester.reset(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    void TearDown() override
    {
        // The tester observes the model, so it is released before the model it points to.
        tester.reset();
        model.reset();
    }
    // One call is one batch. Several events in a list reach the model through a single slot call
    // and are expected to take effect in list order.
    void feed(const QList<QvelEvent>& events) { model->sltNewEvents(events); }
    // "condition/branch" per row, e.g. "7/0 7/9".
    QString rows()
    {
        // The text gives rows in model order, so a comparison checks placement as well as
        // presence. The server is left out: equal condition ids from two servers would print
        // alike.
        QStringList all;
        for (int r = 0; r < model->rowCount(); ++r) {
            const EventFieldMap fields = model->eventFields(r);
            UaNodeId id;
            fields.value(QString()).value.toNodeId(id);
            UaNodeId branch;
            if (!fields.value(QStringLiteral("BranchId")).value.isEmpty())
                fields.value(QStringLiteral("BranchId")).value.toNodeId(branch);
            // Condition 7 in namespace 2 prints as "ns=2;i=7" and is cut to "7". With a null
            // branch the row becomes "7/0", with branch 9 it becomes "7/9".
            all << QStringLiteral("%1/%2").arg(QString::fromUtf8(id.toString().toUtf8()).remove(QStringLiteral("ns=2;i=")))
                       .arg(branch.isNull() ? QStringLiteral("0")
                                            : QString::fromUtf8(branch.toString().toUtf8()).remove(QStringLiteral("ns=2;i=")));
        }
        return all.join(QLatin1Char(' '));
    }
    // Column 6 is the message column. A row without a colour gives an invalid variant here, which
    // would turn into a default black brush, so tests for "no colour" ask isValid() on the data
    // instead.
    QColor foreground(int row) { return model->data(model->index(row, 6), Qt::ForegroundRole).value<QBrush>().color(); }
    qvtest::FakeApplication app;
    std::unique_ptr<QvelAlarmModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(AlarmList, RefreshProtocol)
{
    // Conditions 1 and 2 belong to handle 1, condition 3 to handle 2. The odd one out shows that a
    // refresh of one handle leaves the rows of another alone.
    feed({condition(1, true), condition(2, true), condition(3, true, 0, 2)});
    ASSERT_EQ(rows(), QStringLiteral("1/0 2/0 3/0"));
    feed({refresh(false, 1)}); // End without Start: nothing is stale
    EXPECT_EQ(rows(), QStringLiteral("1/0 2/0 3/0"));
    // Two Starts, condition 2 sent again, one End: 1 goes, 2 stays, handle 2's row stays.
    feed({refresh(true, 1), refresh(true, 1), condition(2, true, 0, 1, 1, false, "again"), refresh(false, 1)});
    EXPECT_EQ(rows(), QStringLiteral("2/0 3/0"));
    // Condition 2 was updated in place: its row kept its position and took the new message.
    EXPECT_EQ(model->data(model->index(0, 6)).toString(), QStringLiteral("again"));
    // The handle no longer refreshes: a later End removes nothing.
    feed({refresh(false, 1)});
    EXPECT_EQ(rows(), QStringLiteral("2/0 3/0"));
}

TEST_F(AlarmList, BranchPlacement)
{
    // A branch may arrive before its main row. It gets a row at once and must not wait for the
    // main event.
    feed({condition(5, true, 50)});
    feed({condition(5, true)});
    EXPECT_EQ(rows(), QStringLiteral("5/50 5/0")); // branch first, its main row after it
    // Branches 60 and 61 arrive in that order, and each is inserted directly below 6/0. The later
    // one pushes the earlier one down, which gives 61 before 60.
    feed({condition(6, true), condition(6, true, 60), condition(6, true, 61)});
    EXPECT_EQ(rows(), QStringLiteral("5/50 5/0 6/0 6/61 6/60")); // the newest branch right under its main row
    // Row 3 is the branch 6/61 and has the grey background; row 2 is the main row 6/0 and has
    // none.
    EXPECT_EQ(model->data(model->index(3, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor("lightgrey"));
    EXPECT_FALSE(model->data(model->index(2, 2), Qt::BackgroundRole).isValid());
    // The same condition from another server is a row of its own.
    feed({condition(6, true, 0, 1, 2)});
    // Five rows were there and the server 2 row makes six. The count is checked because rows()
    // could not tell the two 6/0 rows apart.
    EXPECT_EQ(model->rowCount(), 6);
}

TEST_F(AlarmList, RetainRulesAndColours)
{
    // Only condition 1 is active, so row 0 is red while the inactive row 1 has no colour of its
    // own. Condition 3 exists as branch 30 alone, without a main row.
    feed({condition(1, true, 0, 1, 1, true), condition(2, true), condition(3, true, 30)});
    EXPECT_EQ(foreground(0), QColor("red"));
    EXPECT_FALSE(model->data(model->index(1, 6), Qt::ForegroundRole).isValid());
    // The option must be on before the next batch, because with it off an event with Retain false
    // removes its row.
    model->sltShowRetainIfFalse(true);
    // Three cases in one batch: condition 2 already has a main row, condition 3 has only a branch,
    // and condition 4 is new.
    feed({condition(2, false), condition(3, false, 30), condition(4, false)});
    // The main rows with Retain false stay (or come) grey; the branch goes.
    EXPECT_EQ(rows(), QStringLiteral("1/0 2/0 4/0"));
    EXPECT_EQ(foreground(1), QColor("grey"));
    EXPECT_EQ(foreground(2), QColor("grey"));
    model->sltShowRetainIfFalse(false);
    // Switching the option off takes the grey rows out at once, without waiting for another event.
    EXPECT_EQ(rows(), QStringLiteral("1/0"));
    feed({condition(1, false)});
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(AlarmList, WrongTypesChangeNothing)
{
    // This valid row is the one a wrongly accepted event could damage. The last event below
    // carries Retain false, so the row would be at risk if that event were matched to it.
    feed({condition(1, true)});
    // Each of the four events starts out valid and has one field replaced by a value of the wrong
    // type. A failure thus points to the check of that field: type, Retain, branch or condition
    // id.
    QvelEvent noType = condition(2, true);
    put(noType, QStringLiteral("EventType"), boolean(true));
    QvelEvent badRetain = condition(3, true);
    put(badRetain, QStringLiteral("Retain"), nodeId(1));
    QvelEvent badBranch = condition(4, true);
    put(badBranch, QStringLiteral("BranchId"), boolean(true));
    QvelEvent badCondition = condition(1, false);
    put(badCondition, QString(), boolean(false));
    // The spy is created after the first feed, so it counts only what the four bad events cause.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    feed({noType, badRetain, badBranch, badCondition});
    EXPECT_EQ(rows(), QStringLiteral("1/0"));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(AlarmList, ServersNotifiersAndRows)
{
    // The rows belong to servers 1, 2 and 1, so dropping server 1 has to remove two rows that are
    // not adjacent.
    feed({condition(1, true, 0, 1, 1), condition(2, true, 0, 2, 2), condition(3, true, 0, 3, 1)});
    // A change to Connected keeps the rows; a change to Disconnected drops those of that server.
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(model->rowCount(), 3);
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(rows(), QStringLiteral("2/0"));
    EXPECT_EQ(model->serverId(0), 2);
    // One row is left, so row 3 is out of range. The accessors answer with -1 and an empty id
    // instead of failing.
    EXPECT_EQ(model->serverId(3), -1);
    EXPECT_TRUE(model->conditionId(3).isEmpty());

    feed({condition(4, true, 0, 7, 2)});
    // A row matches when server and handle both agree. Condition 4 (server 2, handle 7) goes,
    // while condition 2 on the same server has handle 2 and stays.
    QvelEventNodeMonitored notifier;
    notifier.serverId = 2;
    notifier.clientHandle = 7;
    model->sltRemoveItem(&notifier);
    EXPECT_EQ(rows(), QStringLiteral("2/0"));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setCurrentRow(0, true);
    // Setting the same current row again changes nothing, so the second call must not signal: one
    // dataChanged for two calls.
    model->setCurrentRow(0, true);
    EXPECT_EQ(changed.count(), 1);
    model->clear();
    // The list is already empty when this spy starts. Clearing an empty list must not emit a
    // reset, which would make attached views rebuild for nothing.
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    model->clear();
    EXPECT_EQ(reset.count(), 0);
}

} // namespace
