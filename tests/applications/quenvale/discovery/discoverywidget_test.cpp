// The discovery widget and the reverse endpoint URL dialog, offscreen on the fake
// stack: the URL input loop, the endpoint filter, keys, menus and stored state.
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include "discoverysupport.h"
#include "qveldiscoverymodel.h"
#include "qveldiscoverynode.h"
#include "qveldiscoverywidget.h"
#include "qvelprompt.h"
#include "qvelurldialog.h"

namespace {
// The script captures nothing, so it can stay set after the test that installed it. It answers
// Cancel so that a dialog that asks again after a refused input ends.
QvelPrompt::Script failOnPrompt()
{
    return [](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString() << ": " << r.text.toStdString();
        return QMessageBox::Cancel;
    };
}

// The host outlives the widgets of a test, so a widget made later in the same test finds the
// settings of the earlier one.
class DiscoveryWidget : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override { uafake::reset(); }
    // The widget goes first because its channels must be closed before they are counted. The
    // script is replaced because a test's own script refers to locals that no longer exist.
    void TearDown() override
    {
        widget.reset();
        QvelPrompt::setScript(failOnPrompt());
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }
    QvelDiscoveryWidget* make(int kind = 0)
    {
        // Destroyed in a step of its own: reset() with the new widget would construct that one
        // first, and it would read the settings before the old widget is gone.
        widget.reset();
        widget.reset(new QvelDiscoveryWidget(kind, &host, 2000, QStringLiteral("session")));
        widget->resize(400, 600);
        widget->show();
        // The fixed branches expand at once; let their look-ups end.
        EXPECT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
        return widget.get();
    }
    // The view shows a proxy, so indexes of the model have to be mapped. The result is invalid for
    // a node that the filter hides.
    QModelIndex proxyIndex(QvelDiscoveryNode* node) const
    {
        auto* proxy = static_cast<QAbstractProxyModel*>(widget->view()->model());
        return proxy->mapFromSource(widget->model()->indexForNode(node));
    }
    // Delivered straight to the view and handled before the call returns, so no focus or event
    // loop is needed.
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget->view(), &event);
    }

    qvtest::DiscoveryHost host;
    std::unique_ptr<QvelDiscoveryWidget> widget;
};
} // namespace

TEST_F(DiscoveryWidget, RefusedUrlBringsTheDialogBackWithTheReason)
{
    make();
    QList<QvelPromptRequest> asked;
    // The request is recorded before the test on the size, so 1 means the first prompt. That one
    // enters a refused URL, and the second is cancelled to end the loop.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r;
        if (asked.size() == 1) {
            (*r.values)[0] = QStringLiteral("ftp://host");
            return QMessageBox::Ok;
        }
        return QMessageBox::Cancel;
    });
    // The slot is called by name with the index of the placeholder row. Same thread means a direct
    // call, so both prompts are over when it returns.
    QMetaObject::invokeMethod(widget.get(), "sltDoubleClicked", Q_ARG(QModelIndex, proxyIndex(widget->model()->addServerNode())));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].title, "Enter URL");
    // The reason is put in front of the usual request text.
    EXPECT_EQ(asked[1].text, "Invalid URL 'ftp://host'.\nEnter the URL of a computer with discovery service running:");
    EXPECT_EQ(asked[1].items, QStringList({"opc.tcp://", "https://", "http://"}));
    // Only the placeholder is left: neither the refused URL nor the cancelled prompt added an
    // entry.
    EXPECT_EQ(widget->model()->customNode()->childCount(), 1);
}

TEST_F(DiscoveryWidget, FilterKeepsServersAndMatchesSchemesInAnyCase)
{
    make();
    // With FindServers refused, the one server expected under the entry has to come from the
    // GetEndpoints answer.
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadServiceUnsupported); });
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, [](const uafake::Request&) {
        auto* r = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        // The ftp endpoint belongs to no offered scheme and is not shown even at filter index 0,
        // which lists two of the three.
        const char* const urls[] = {"opc.tcp://fake:4841", "https://fake:443", "ftp://fake:4842"};
        r->NoOfEndpoints = 3;
        // The response is released with the stack's own functions, so the array and its strings
        // must come from the stack's allocator. The memory is raw, hence the Initialize call on
        // each element before a string is attached.
        r->Endpoints = static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(3 * sizeof(OpcUa_EndpointDescription)));
        for (int i = 0; i < 3; ++i) {
            OpcUa_EndpointDescription_Initialize(&r->Endpoints[i]);
            OpcUa_String_AttachCopy(&r->Endpoints[i].EndpointUrl, urls[i]);
            OpcUa_String_AttachCopy(&r->Endpoints[i].SecurityPolicyUri, "http://opcfoundation.org/UA/SecurityPolicy#None");
            OpcUa_String_AttachCopy(&r->Endpoints[i].TransportProfileUri,
                                    i == 1 ? "http://opcfoundation.org/UA-Profile/Transport/https-uabinary"
                                           : "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
            OpcUa_String_AttachCopy(&r->Endpoints[i].Server.ApplicationName.Text, "Fake");
        }
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, r);
    });
    ASSERT_TRUE(widget->model()->addDiscoveryServer("opc.tcp://fake:48010"));
    QvelDiscoveryNode* entry = widget->model()->customNode()->children().last();
    widget->view()->expand(proxyIndex(entry));
    // Waits for the idle state as well as the child, so the endpoints are in place before rows are
    // counted.
    ASSERT_TRUE(qvtest::waitFor([entry] { return entry->childCount() == 1 && !entry->isBusy(); }));
    QAbstractItemModel* proxy = widget->view()->model();
    const QModelIndex server = proxyIndex(entry->child(0));

    // A stored entry whose scheme is written in capitals.
    QvelDiscoverySetting capitals;
    capitals.displayName = "capitals";
    capitals.setServerUrl("OPC.TCP://fake:4842");
    ASSERT_TRUE(widget->addToRecentlyUsed(capitals));
    const QModelIndex recent = proxyIndex(widget->model()->recentlyUsedNode());

    struct Case
    {
        int filter;
        int endpoints;
        int recent;
    };
    // Index 3 leaves the https endpoint, index 1 the opc.tcp one and the recent entry in capitals.
    // Index 2 matches nothing here, and index 0 shows two endpoints and the recent entry.
    for (const Case& c : {Case{3, 1, 0}, Case{1, 1, 1}, Case{2, 0, 0}, Case{0, 2, 1}}) {
        SCOPED_TRACE(c.filter);
        widget->filterBox()->setCurrentIndex(c.filter);
        // The server and the branches stay, with or without visible children.
        ASSERT_TRUE(proxyIndex(entry->child(0)).isValid());
        EXPECT_EQ(proxy->rowCount(proxyIndex(entry->child(0))), c.endpoints);
        EXPECT_EQ(proxy->rowCount(recent), c.recent);
    }
    widget->filterBox()->setCurrentIndex(3);
    EXPECT_EQ(proxy->index(0, 0, server).data(Qt::UserRole).toString(), "https");
}

TEST_F(DiscoveryWidget, KeysAndMenusActOnlyWhereTheyApply)
{
    make();
    QvelDiscoveryNode* local = widget->model()->localNode();
    widget->view()->setCurrentIndex(proxyIndex(local));
    // None of the next three keys may prompt: F2 counts only without a modifier, and Delete does
    // not apply to a fixed branch.
    QvelPrompt::setScript(failOnPrompt());
    press(Qt::Key_F2, Qt::ShiftModifier);
    press(Qt::Key_F2, Qt::ControlModifier);
    press(Qt::Key_Delete, Qt::NoModifier);
    // The local branch is still the first child of the root, so Delete did not remove it.
    EXPECT_EQ(widget->model()->localNode(), widget->model()->rootNode()->child(0));

    int asked = 0;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        ++asked;
        EXPECT_EQ(r.title, "Edit URL");
        return QMessageBox::Cancel;
    });
    press(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(asked, 1);

    auto menuTexts = [this](QvelDiscoveryNode* node) {
        // Menus of earlier calls are children of the widget too, and findChild() could return one
        // of them instead of the new menu.
        for (QMenu* old : widget->findChildren<QMenu*>())
            delete old;
        const QModelIndex index = proxyIndex(node);
        // The slot finds the node by position, so the row must be in view for its rectangle to be
        // usable.
        widget->view()->scrollTo(index);
        QMetaObject::invokeMethod(widget.get(), "sltContextMenu",
                                  Q_ARG(QPoint, widget->view()->visualRect(index).center()));
        QStringList texts;
        // Relies on the slot returning while the menu still exists. A node without a menu gives an
        // empty list, as the custom branch does below.
        if (QMenu* menu = widget->findChild<QMenu*>()) {
            for (QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
        return texts;
    };
    // A fixed branch can be edited but not removed; only an entry the user added gets Remove.
    EXPECT_EQ(menuTexts(local), QStringList({"Edit URL", "Rebrowse"}));
    ASSERT_TRUE(widget->model()->addDiscoveryServer("opc.tcp://other:4840"));
    EXPECT_EQ(menuTexts(widget->model()->customNode()->children().last()),
              QStringList({"Edit URL", "Rebrowse", "Remove"}));
    EXPECT_EQ(menuTexts(widget->model()->customNode()), QStringList());
}

TEST_F(DiscoveryWidget, StoredLastEntryAndFilterComeBack)
{
    make();
    QvelDiscoverySetting setting;
    setting.displayName = "stored server";
    ASSERT_TRUE(widget->addToRecentlyUsed(setting));
    // Adding a recent entry also makes it the current one, and this is the entry the next widget
    // has to restore.
    EXPECT_EQ(widget->currentDiscoverySetting().displayName, "stored server");
    widget->filterBox()->setCurrentIndex(2);
    // The second widget reads the state from the INI file that the host keeps for the whole test.
    make();
    EXPECT_EQ(widget->view()->currentIndex().data().toString(), "stored server");
    EXPECT_EQ(widget->filterBox()->currentIndex(), 2);

    // An entry of another branch is saved but not found again.
    widget->view()->setCurrentIndex(proxyIndex(widget->model()->localNode()));
    make();
    EXPECT_FALSE(widget->view()->currentIndex().isValid());
}

TEST(UrlDialog, ComposesTheListeningUrl)
{
    QvelUrlDialog dialog;
    EXPECT_EQ(dialog.url(), QStringLiteral("opc.tcp://%1:4840").arg(QHostInfo::localHostName().toLower()));
    dialog.findChild<QComboBox*>("comboBox_Protocol")->setCurrentIndex(1);
    dialog.findChild<QSpinBox*>("spinBox_Port")->setValue(443);
    EXPECT_EQ(dialog.url(), QStringLiteral("https://%1:443").arg(QHostInfo::localHostName().toLower()));
    // Port 0 is below the range of the spin box, which clamps it to 1.
    dialog.findChild<QSpinBox*>("spinBox_Port")->setValue(0);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("spinBox_Port")->value(), 1);
    // The composed URL is for display only; it changes through the protocol, port and host fields.
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("lineEdit_ClientEndpointUrl")->isEnabled());

    QStringList asked;
    // Must be set before the box is checked, because checking it prompts at once. Unchecking it
    // does not, so one title is recorded for the two changes.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title;
        return QMessageBox::Ok;
    });
    dialog.findChild<QCheckBox*>("checkBox_OverrideHostname")->setChecked(true);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("lineEdit_Hostname")->isEnabled());
    dialog.findChild<QCheckBox*>("checkBox_OverrideHostname")->setChecked(false);
    EXPECT_EQ(asked, QStringList({"Override Host"}));
    // There is no fixture to do this, and the script above refers to the local list.
    QvelPrompt::setScript(failOnPrompt());
}

// A narrow dialog cuts no row off: the column is as wide as its widest row and
// the tree scrolls instead.
TEST_F(DiscoveryWidget, ANarrowTreeKeepsWholeRows)
{
    make();
    widget->resize(150, 600);
    // Lets the pending resize and layout events run before anything is measured.
    QCoreApplication::processEvents();
    QTreeView* view = widget->view();
    const QModelIndex placeholder = proxyIndex(widget->model()->addServerNode());
    ASSERT_TRUE(placeholder.isValid());
    // The left edge includes the indentation of the row, so this is where its text ends.
    const int rowWidth = view->visualRect(placeholder).left()
        + view->fontMetrics().horizontalAdvance(placeholder.data().toString());
    EXPECT_GE(view->header()->sectionSize(0), rowWidth);
    // A column wider than the viewport is what makes the tree scroll sideways.
    EXPECT_GT(view->header()->sectionSize(0), view->viewport()->width());
}
