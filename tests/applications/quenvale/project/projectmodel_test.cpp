/*
 * Covers three project helpers: endpoint URL comparison, the icon cache and the project tree
 * model. The URL test is a plain table of pairs. The icon test changes files on disk and clears
 * the shared cache to see when they are read again. The model test walks servers and documents
 * through adding, lookup, renaming and removal, with a second thread doing lookups and a prompt
 * script catching the message box.
 */
#include <QAbstractItemModelTester>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "qvelendpointmatch.h"
#include "qvelicon.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"

TEST(EndpointMatch, SchemesPortsAndPaths)
{
    struct Case
    {
        const char* configured;
        const char* endpoint;
        bool scheme;
        bool exact;
    } cases[] = {
        {"opc.tcp://host", "opc.tcp://host:4840/", true, true},
        {"opc.tcp://host:4841", "opc.tcp://host:4840", true, false},
        {"opc.tcp://host:4840/a", "opc.tcp://host:4840/a", true, true},
        {"opc.tcp://host:4840/a", "opc.tcp://host:4840/b", true, false},
        {"opc.tcp://host:4840//", "opc.tcp://host:4840", true, true},
        {"https://host:4840/", "opc.tcp://host:4840/", false, true},
        {"http://host/", "https://host/", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvelSchemesMatch(c.configured, c.endpoint), c.scheme) << c.configured << " " << c.endpoint;
        EXPECT_EQ(qvelUrlsMatchExactly(c.configured, c.endpoint), c.exact) << c.configured << " " << c.endpoint;
    }
}

// Icons come from the cache until it is cleared, as QIcon makes them (a missing
// file too); a file that changed or appeared is read again after the clear.
TEST(QvelIcon, ReadOnceUntilCleared)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.png"));
    const QString later = dir.filePath(QStringLiteral("later.png"));
    auto write = [](const QString& path, int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image.save(path, "PNG");
    };
    ASSERT_TRUE(write(file, 16));
    // An existing file, one that is written later, a missing resource, an empty path and a
    // directory. For all of them the cached icon must behave like a QIcon built directly from the
    // path.
    const QString paths[] = {file, later, QStringLiteral(":/images/none.png"), QString(), dir.path()};
    for (const QString& path : paths) {
        const QIcon first = qvelIcon(path);
        const QIcon plain(path);
        EXPECT_EQ(first.isNull(), plain.isNull()) << path.toStdString();
        EXPECT_EQ(first.availableSizes(), plain.availableSizes()) << path.toStdString();
        EXPECT_EQ(first.pixmap(16, 16).isNull(), plain.pixmap(16, 16).isNull()) << path.toStdString();
        // Equal cache keys show that the second call hands out the same icon and does not build a
        // new one.
        EXPECT_EQ(qvelIcon(path).cacheKey(), first.cacheKey()) << path.toStdString();
    }
    EXPECT_EQ(qvelIcon(file).availableSizes(), QList<QSize>{QSize(16, 16)});

    // The file now holds 32 pixels, yet the cache still answers 16 until it is cleared. The icon
    // for later.png stays empty in the same way.
    ASSERT_TRUE(write(file, 32));
    ASSERT_TRUE(write(later, 16));
    EXPECT_EQ(qvelIcon(file).availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_TRUE(qvelIcon(later).pixmap(16, 16).isNull());
    qvelClearIconCache();
    EXPECT_EQ(qvelIcon(file).availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_FALSE(qvelIcon(later).pixmap(16, 16).isNull());
    // The cache outlives this test, so the icons of the temporary folder are dropped before the
    // folder goes.
    qvelClearIconCache();
}

TEST(QvelProjectModel, TreeServersAndDocuments)
{
    QvelProjectModel model(nullptr);
    // Checks the model's signals and indexes during the whole test. In this mode it logs what it
    // finds and does not fail the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QvelDiscoverySetting setting;
    setting.displayName = "Plant";
    setting.setServerUrl("opc.tcp://host:4840");
    setting.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    setting.setSecurityMode(OpcUa_MessageSecurityMode_Sign);
    QvelProjectNodeServer* a = model.addServer(setting);
    // The same setting twice is allowed: the servers are told apart by id, not by name or URL.
    QvelProjectNodeServer* b = model.addServer(setting);
    EXPECT_NE(a->serverId(), b->serverId());
    EXPECT_EQ(model.serverNode(b->serverId()), b);
    // The tool tip shortens the policy URI to the part after the #.
    EXPECT_EQ(model.data(model.nodeIndex(a), Qt::ToolTipRole).toString(),
              "<p style='white-space:pre'><b>Plant</b><br>Endpoint Url: <b>opc.tcp://host:4840</b><br>"
              "Security Policy: <b>Basic256Sha256</b><br>Message Security Mode: <b>Sign</b></p>");

    // Lookups from another thread while the GUI thread adds and removes servers.
    const ProjectServerId id = a->serverId();
    // The results are not looked at. The loop is there so that lookups overlap with the changes
    // below; server a stays in the model until the thread has ended.
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i)
            model.serverNode(id);
    });
    for (int i = 0; i < 50; ++i) {
        QvelProjectNodeServer* extra = model.addServer(setting);
        // Removing a server leaves the node alive, and the caller deletes it.
        model.removeServer(extra);
        delete extra;
    }
    // Must come before a is removed and before the model goes out of scope. Destroying a thread
    // that was not joined would also end the program.
    reader.join();
    model.removeServer(a);
    delete a;
    // Looked up by the id copied earlier, because a itself is already deleted.
    EXPECT_EQ(model.serverNode(id), nullptr);

    auto* first = new QvelProjectNodeDocument("View", "Data Access View");
    auto* second = new QvelProjectNodeDocument("Other", "Data Access View");
    model.addDocument(first);
    model.addDocument(second);
    EXPECT_TRUE(model.setData(model.nodeIndex(first), "Renamed", Qt::EditRole));
    EXPECT_EQ(model.documentNode("Renamed"), first);
    QStringList boxes;
    // Records the message in place of showing a box. The lambda refers to the local list boxes, so
    // it has to be replaced before this test returns.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.text;
        return QMessageBox::Ok;
    });
    // The name is taken by first, so the rename is refused with one message and second keeps its
    // old name.
    EXPECT_FALSE(model.setData(model.nodeIndex(second), "Renamed", Qt::EditRole));
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.text.toStdString();
        return QMessageBox::Cancel;
    });
    EXPECT_EQ(boxes, QStringList({"A document with the name 'Renamed' already exists."}));
    EXPECT_EQ(second->name(), "Other");
}
