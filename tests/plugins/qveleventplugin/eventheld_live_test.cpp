// The event view against an instance that holds its answers while it is signalled: the
// drop, the refresh, the details of an unknown structure and a dialog's response button
// return at once, and the view, its document or a dialog may go while a call is out.
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>
#include <uabase/uaextensionobject.h>
#include <uabase/ualocalizedtext.h>

#include "qvelconditiondialog.h"
#include "qveldetailsmodel.h"
#include "qveleventmodel.h"
#include "qveleventwidget.h"

#include "eventlive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using EventModelLive = qvtest::EventModelLive;

// An instance that holds every answer while it is signalled (each SIGUSR2 turns the
// hold on or off and the second sends what it held): the view's drop, its calls and its
// end never wait for it, and the view or its document may go while a call is out.
class EventViewHeld : public EventModelLive
{
protected:
    void SetUp() override
    {
        EventModelLive::SetUp();
        connect("events-held", "QV_PEER_EVENTHOLD_URL_FILE");
        view = new QvelEventWidget(&app, false);
        view->show();
    }
    void TearDown() override
    {
        peer.release();
        delete view;
        EventModelLive::TearDown();
    }
    // A drag of notifiers of server 1 onto the view's tree and their drop, as Qt delivers
    // them; the milliseconds the drop took.
    qint64 drop(const char* nodes)
    {
        QMimeData mime;
        mime.setData(QStringLiteral("application/UaNodeInformation"), QByteArray("1|") + nodes);
        QWidget* viewport = view->form().tvMonitoredItems->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(QCoreApplication::sendEvent(viewport, &drop));
        return took.elapsed();
    }
    // The requests of this test's session in the instance's service log, by name.
    QStringList held() { return services(own("events-held"), "QV_EVENTHOLD_SERVICE_LOG"); }
    int subscriptionsDeleted() { return held().count(QStringLiteral("DeleteSubscriptionsRequest")); }

    QPointer<QvelEventWidget> view;
    // The instance takes the signal in its next turn: the hold comes before the next request.
    qvtest::HeldPeer peer{"QV_PEER_EVENTHOLD_URL_FILE", 300};
};

// The drop starts its calls and returns; the document goes while the server holds
// their answer: nothing the drop left on the stack touches the deleted view, and the
// subscription made meanwhile is deleted on the server once the answer has come.
TEST_F(EventViewHeld, ViewDeletedWhileItsDropWaitsForTheServer)
{
    const int created = held().count(QStringLiteral("CreateSubscriptionRequest"));
    const int deleted = subscriptionsDeleted();
    ASSERT_TRUE(peer.hold());
    bool released = false;
    QObject scope; // the timers go with the test
    // The document goes at the next turn of the event loop; the server answers later.
    QTimer::singleShot(0, &scope, [&] { delete view; });
    QTimer::singleShot(800, &scope, [&] {
        ASSERT_TRUE(peer.release());
        released = true;
    });
    EXPECT_LT(drop("i=2253"), 500);
    // The drop's frames ended on a view that was still there.
    EXPECT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return !view && released; }));
    EXPECT_TRUE(waitFor([&] { return subscriptionsDeleted() == deleted + 1; }, 10000));
    EXPECT_EQ(held().count(QStringLiteral("CreateSubscriptionRequest")), created + 1);
}

// A drop while the server holds its answers returns at once; the answer gives the live
// view its notifier, whose events arrive.
TEST_F(EventViewHeld, DropReturnsAtOnceAndTheAnswerGivesTheViewItsNotifier)
{
    ASSERT_TRUE(peer.hold());
    EXPECT_LT(drop("i=2253"), 500);
    QvelMonitoredItemModel* items = view->monitoredItemModel();
    EXPECT_EQ(items->rowCount(), 0);
    EXPECT_TRUE(items->busy());
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return items->rowCount() == 1 && !items->busy(); }));
    EXPECT_EQ(items->rowNode(0)->name, QStringLiteral("Test server / Server"));
    EXPECT_NE(items->rowNode(0)->monitoredItemId, 0u);
    EXPECT_EQ(items->rowNode(0)->children.size(), 3);
    EXPECT_EQ(logged(QStringLiteral("Call ConditionRefresh returned Good for ServerId Test server.")), 1);
    ASSERT_TRUE(raise(app.live, "Demo.Events.RaiseMessage", QStringLiteral("after the hold")).isGood());
    EXPECT_TRUE(waitFor([&] {
        for (int row = 0; row < view->eventModel()->rowCount(); ++row)
            if (view->eventModel()->eventFields(row).value(QStringLiteral("Message")).value.toString() ==
                UaString("after the hold"))
                return true;
        return false;
    }));
}

// The view goes while its ConditionRefresh is held: the refresh was asked for at once,
// its end waits for nothing, and the server's subscription is deleted once the server
// answers again.
TEST_F(EventViewHeld, EndOfTheViewWhileACallIsHeldWaitsForNothing)
{
    EXPECT_LT(drop("i=2253"), 500);
    QvelMonitoredItemModel* items = view->monitoredItemModel();
    ASSERT_TRUE(waitFor([&] { return items->rowCount() == 1 && !items->busy(); }));
    const int deleted = subscriptionsDeleted();
    ASSERT_TRUE(peer.hold());
    qint64 ended = -1;
    bool released = false;
    QObject scope; // the timers go with the test
    QTimer::singleShot(100, &scope, [&] {
        QElapsedTimer took;
        took.start();
        delete view;
        ended = took.elapsed();
    });
    int deletedWhileHeld = -1;
    QTimer::singleShot(1500, &scope, [&] {
        deletedWhileHeld = subscriptionsDeleted() - deleted;
        ASSERT_TRUE(peer.release());
        released = true;
    });
    qvtest::OwnClock asked;
    asked.start();
    view->sltRefresh();
    EXPECT_LT(asked.elapsed(), 500);
    ASSERT_TRUE(waitFor([&] { return !view && released; }));
    EXPECT_GE(ended, 0);
    EXPECT_LT(ended, 500);
    // The deletion follows the call still out.
    EXPECT_EQ(deletedWhileHeld, 0);
    EXPECT_TRUE(waitFor([&] { return subscriptionsDeleted() == deleted + 1; }, 10000));
}

// An event field of a structure the session has not met: the details read its
// definition beside the window and show the fields in that step's done, asking the
// server nothing more there; a details model deleted meanwhile is left alone.
TEST_F(EventViewHeld, DetailsOfAnUnknownStructureComeOnceItsDefinitionWasAskedFor)
{
    EventFieldMap fields;
    EventFieldValue message;
    message.value.setString(UaString("held"));
    fields.insert(QStringLiteral("Message"), message);
    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    object.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    object.TypeId.NodeId.NamespaceIndex = 1;
    object.TypeId.NodeId.Identifier.Numeric = 987654;
    UaExtensionObject unknown(object);
    EventFieldValue structure;
    structure.value.setExtensionObject(unknown, false);
    fields.insert(QStringLiteral("Payload"), structure);

    auto shown = std::make_unique<QvelDetailsModel>(&app, false);
    auto gone = std::make_unique<QvelDetailsModel>(&app, false);
    ASSERT_TRUE(peer.hold());
    qvtest::OwnClock took;
    took.start();
    shown->sltSetEvent(fields, 1);
    gone->sltSetEvent(fields, 1);
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_EQ(shown->rowCount(), 0);
    gone.reset();
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return shown->rowCount() == 2; }));
    QStringList rows;
    for (int row = 0; row < shown->rowCount(); ++row)
        rows << shown->index(row, 0).data().toString() + QLatin1Char('=') + shown->index(row, 1).data().toString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("Message=held"), QStringLiteral("Payload=ExtensionObject")}));
}

// A response button while the server holds its answers: the click returns at once
// under the wait cursor; the dialog deleted meanwhile takes the cursor along, and the
// answer reaches nothing of it.
TEST_F(EventViewHeld, ResponseButtonReturnsAtOnceAndTheDialogMayGo)
{
    UaLocalizedTextArray options;
    options.create(1);
    UaLocalizedText(UaString("en"), UaString("Yes")).copyTo(&options[0]);
    auto answered = std::make_unique<QvelConditionDialog>(1, &app);
    answered->setCondition(UaNodeId("Demo.NoSuchDialog", 1), UaString("Held"));
    answered->setResponseOptions(options);
    answered->show();
    auto* gone = new QvelConditionDialog(1, &app);
    gone->setCondition(UaNodeId("Demo.NoSuchDialog", 1), UaString("Gone"));
    gone->setResponseOptions(options);
    gone->show();
    ASSERT_TRUE(peer.hold());
    qvtest::OwnClock took;
    took.start();
    answered->buttons().at(0)->click();
    gone->buttons().at(0)->click();
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_TRUE(answered->isVisible());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    delete gone;
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return !answered->isVisible(); }));
    EXPECT_EQ(answered->result(), int(QDialog::Accepted));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(logged(QStringLiteral("Calling 'Respond' with response #0 (Yes)")), 2);
    // The server knows no such condition: the answer says so.
    EXPECT_EQ(logged(QStringLiteral("Call succeeded")), 0);
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Call failed with error")) == 1; }));
}

} // namespace
