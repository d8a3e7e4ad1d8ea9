// The order of a data access view's rows across its project file: the view saves its
// items in numbered groups and reopens them in number order, so a view of more than
// 1,000 items comes back as it was.
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include <memory>

#include "qveldadocument.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelprojectfile.h"
#include "qvelsettingsfile.h"

namespace {

TEST(NumberOrder, NumberedNamesComeInNumberOrderAndOthersLast)
{
    const struct
    {
        QStringList given;
        QStringList ordered;
    } cases[] = {
        {{"000", "001", "1000", "101", "1199", "999"}, {"000", "001", "101", "999", "1000", "1199"}},
        {{"10", "2", "1"}, {"1", "2", "10"}},
        {{"b", "3", "a", "1"}, {"1", "3", "b", "a"}},
        // Equal numbers keep their order; so do names that are no number.
        {{"01", "1", "-1", "x1"}, {"01", "1", "-1", "x1"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.join(',').toStdString());
        EXPECT_EQ(qvelNumberOrder(c.given), c.ordered);
    }
}

class DaViewOrder : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        QSettings().remove(QStringLiteral("QvelDaDocument"));
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        plugin.initialize(&app);
    }
    void TearDown() override { plugin.cleanup(); }
    QvelDaDocument* newView()
    {
        return static_cast<QvelDaDocument*>(plugin.createDocument(QStringLiteral("Data Access View")));
    }
    static QvelDaModel& modelOf(QvelDaDocument& view) { return *qobject_cast<QvelDaModel*>(view.model()); }
    // The rows' nodes, one "server:id" each.
    static QStringList rows(QvelDaModel& model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << QStringLiteral("%1:%2").arg(model.item(row).serverId).arg(model.item(row).nodeId.identifierNumeric());
        return list;
    }

    qvtest::FakeApplication app;
    QvelDaPlugin plugin;
};

// 1,200 rows of one server and 12 of another, added by the view's own calls (offline:
// the fake application has no session) and saved by the view in a project file as the
// program writes it; reopened through the program's reader, each server's rows come
// back in the order they had.
TEST_F(DaViewOrder, TwelveHundredItemsReopenInTheirOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.uap"));
    QStringList saved;
    {
        std::unique_ptr<QvelDaDocument> view(newView());
        QvelDaModel& model = modelOf(*view);
        for (OpcUa_UInt32 server : {1u, 2u}) {
            QList<QvelDaItem> items;
            const int count = server == 1 ? 1200 : 12;
            for (int i = 0; i < count; ++i) {
                QvelDaItem item;
                // Node ids that do not follow the rows, so only the order tells them apart.
                item.nodeId = UaNodeId(OpcUa_UInt32((i * 7919) % 5000 + 1), 2);
                items.append(item);
            }
            model.addItems(server, items);
        }
        ASSERT_EQ(model.rowCount(), 1212);
        saved = rows(model);
        QSettings project(path, QSettings::IniFormat);
        project.beginGroup(QStringLiteral("Documents/DA View"));
        project.setValue(QStringLiteral("DocumentType"), QStringLiteral("Data Access View"));
        project.beginGroup(QStringLiteral("DocumentSettings"));
        view->saveSettings(&project);
        project.endGroup();
        project.endGroup();
        project.sync();
        ASSERT_EQ(project.status(), QSettings::NoError);
    }
    QSettings project(path, QvelSettingsFile::projectFormat());
    QvelDaDocument* reopened = nullptr;
    QvelProjectFile::readDocuments(
        project, ServerIdMap{{1, 1}, {2, 2}},
        [&](const QString& type) -> QWidget* { return plugin.createDocument(type); },
        [&](const QString&, const QString&, QWidget* widget) { reopened = static_cast<QvelDaDocument*>(widget); });
    ASSERT_TRUE(reopened);
    std::unique_ptr<QvelDaDocument> view(reopened);
    const QStringList back = rows(modelOf(*view));
    ASSERT_EQ(back.size(), saved.size());
    for (int row = 0; row < back.size(); ++row)
        ASSERT_EQ(back[row].toStdString(), saved[row].toStdString()) << "row " << row;
}

} // namespace
