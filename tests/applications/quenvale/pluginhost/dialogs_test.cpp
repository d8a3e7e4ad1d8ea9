// The document dialog over a registry of spy plug-ins and the custom node dialog
// over the fake application interface, offscreen.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "qvelcustomnodeiddialog.h"
#include "qveldocumentdialog.h"
#include "qvelpluginregistry.h"
#include "qvtest/fakeapplication.h"
#include "spyplugins.h"

namespace {

class DocumentDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog keeps its last row in the settings, which outlive a test, so they are cleared
        // to make each one start at row 0.
        QSettings().remove("DocumentSettings");
        // Loaded out of name order: the dialog still groups by name.
        registry.loadOne(new qvtest::DocumentSpyPlugin("Zeta", {"Z one", "Z two"}), &app);
        registry.loadOne(new qvtest::DocumentSpyPlugin("Alpha", {"A one", "A two"}), &app);
    }
    void TearDown() override { registry.unloadAll(); }
    static QStringList rows(QvelDocumentDialog& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.typeList()->count(); ++i)
            out << dialog.typeList()->itemText(i);
        return out;
    }

    // Declared before the registry and so destroyed after it: the plug-ins were loaded with a
    // pointer to this object.
    qvtest::FakeApplication app;
    QvelPluginRegistry registry;
};

} // namespace

TEST_F(DocumentDialog, GroupsTypesByPluginNameAndRemembersTheRow)
{
    {
        QvelDocumentDialog dialog(&registry);
        EXPECT_EQ(rows(dialog), QStringList({"A one", "A two", "Z one", "Z two"}));
        EXPECT_EQ(dialog.typeList()->currentIndex(), 0);
        // Row 2 is "Z one", the first type of the second plug-in, so the row must be mapped across
        // the groups to find its description.
        dialog.typeList()->setCurrentIndex(2);
        EXPECT_EQ(dialog.findChild<QTextBrowser*>("textBrowser_Description")->toPlainText(), "about Z one");
        // Even a cancelled dialog stores its row; the block then ends it before the next one reads
        // the settings.
        dialog.reject();
    }
    QvelDocumentDialog again(&registry);
    EXPECT_EQ(again.typeList()->currentIndex(), 2);
    EXPECT_EQ(again.findChild<QTextBrowser*>("textBrowser_Description")->toPlainText(), "about Z one");
    EXPECT_EQ(again.documentType(), "Z one");
    // The caller owns the created widget, hence the unique_ptr.
    std::unique_ptr<QWidget> widget(again.createDocument());
    EXPECT_NE(dynamic_cast<qvtest::KeeperDocument*>(widget.get()), nullptr);
}

TEST_F(DocumentDialog, StoredRowBeyondTheListCreatesNothing)
{
    // Only rows 0 to 3 exist. A stored 9 must leave nothing selected, and without a selection
    // there is no type and no document.
    QSettings().setValue("DocumentSettings/index", 9);
    QvelDocumentDialog dialog(&registry);
    EXPECT_EQ(dialog.typeList()->currentIndex(), -1);
    EXPECT_EQ(dialog.documentType(), QString());
    EXPECT_EQ(dialog.createDocument(), nullptr);

    QvelPluginRegistry empty;
    QvelDocumentDialog none(&empty);
    // Without any document type there is nothing to add, so the button is off.
    EXPECT_FALSE(none.findChild<QPushButton*>("pushButton_Add")->isEnabled());
}

TEST(CustomNodeIdDialog, SelectsServersByIdAndNeedsAProject)
{
    qvtest::FakeApplication app;
    app.addServer(1, "A");
    app.addServer(2, "B");
    QvelCustomNodeIdDialog dialog(&app);
    dialog.setServerId(2);
    EXPECT_EQ(dialog.serverCombo->currentText(), "B");
    EXPECT_EQ(dialog.serverId(), 2u);
    // No server has the id 5. The earlier choice of server 2 must not remain; the dialog answers 0
    // instead.
    dialog.setServerId(5);
    EXPECT_EQ(dialog.serverId(), 0u);
    const UaNodeId id(UaString("Demo.Static"), 3);
    dialog.setNodeId(id);
    EXPECT_EQ(dialog.nodeId(), id);

    // Without a server to choose from, neither the list nor OK may be usable.
    qvtest::FakeApplication emptyProject;
    QvelCustomNodeIdDialog disabled(&emptyProject);
    EXPECT_FALSE(disabled.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_FALSE(disabled.serverCombo->isEnabled());
}
