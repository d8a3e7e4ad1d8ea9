// The help window over the manual's collection that the build puts next to the
// test, offscreen.
#include <QAction>
#include <QCoreApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "qveldiscoverysetting.h"
#include "qvelhelpnetwork.h"
#include "qvelhelpviewer.h"
#include "qvelprojectmodel.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

namespace {
const QString manualPage = QStringLiteral("qthelp://com.tarrowind.quenvale.100/doc/%1");

struct MimeCase
{
    const char* path;
    const char* mimeType;
};

// Reads a whole reply the way its user does, and its announcements.
struct Received
{
    QByteArray data;
    QString contentType;
    qint64 contentLength = -1;
};

Received fetch(QNetworkAccessManager& manager, const QString& url)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    Received r;
    r.data = reply->readAll();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    r.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    return r;
}

class HelpCollection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.reset(new QHelpEngine(QCoreApplication::applicationDirPath() + "/quenvale.qhc"));
        ASSERT_TRUE(engine->setupData()) << engine->error().toStdString();
    }
    std::unique_ptr<QHelpEngine> engine;
};
} // namespace

TEST(HelpMimeTypes, ByLowerCaseExtension)
{
    const MimeCase cases[] = {
        {"/doc/page.HTML", "text/html"},  {"/doc/page.htm", "text/html"},  {"/doc/manual.css", "text/css"},
        {"/doc/a.b/pic.SVGZ", "image/svg+xml"}, {"/doc/tool.js", "application/x-javascript"},
        {"/doc/notes.md", ""},            {"/doc.v2/readme", ""},          {"/doc/noextension", ""},
    };
    for (const MimeCase& c : cases)
        EXPECT_EQ(HelpNetworkAccessManager::mimeTypeOf(c.path), c.mimeType) << c.path;
}

TEST_F(HelpCollection, PagesComeFromTheCollectionWithTheirTypeAndLength)
{
    HelpNetworkAccessManager manager(engine.get(), nullptr);
    const QByteArray page = engine->fileData(QUrl(manualPage.arg("connecting.html")));
    ASSERT_FALSE(page.isEmpty());
    const Received html = fetch(manager, manualPage.arg("connecting.html"));
    EXPECT_EQ(html.data, page);
    EXPECT_EQ(html.contentType, "text/html");
    EXPECT_EQ(html.contentLength, page.size());
    EXPECT_EQ(fetch(manager, manualPage.arg("manual.css")).contentType, "text/css");
}

TEST_F(HelpCollection, MissingPageNamesItsAddressAsText)
{
    HelpNetworkAccessManager manager(engine.get(), nullptr);
    // The extension counts in lower case even for a page the collection lacks.
    const Received upper = fetch(manager, manualPage.arg("CONNECTING.HTML"));
    EXPECT_EQ(upper.contentType, "text/html");
    EXPECT_TRUE(upper.data.contains("<h1>The page could not be found.</h1>"));

    // An address keeps "&" as it is; unescaped, its entities would become markup.
    const Received hostile = fetch(manager, manualPage.arg("gone.html?q=&lt;b&gt;'x"));
    EXPECT_TRUE(hostile.data.contains("<h3>'qthelp://com.tarrowind.quenvale.100/doc/gone.html?q=&amp;lt;b&amp;gt;'x'</h3>"))
        << hostile.data.constData();

    EXPECT_EQ(fetch(manager, manualPage.arg("data.bin")).contentType, "application/octet-stream");
}

TEST(HelpReply, ReadsInChunksAndAnnouncesInOrder)
{
    HelpNetworkReply reply(QNetworkRequest(QUrl("qthelp://x/doc/a.txt")), QByteArray(250, 'a'), "text/plain");
    QStringList heard;
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, [&] { heard << "metaDataChanged"; });
    QObject::connect(&reply, &QNetworkReply::readyRead, [&] { heard << "readyRead"; });
    QObject::connect(&reply, &QNetworkReply::finished, [&] { heard << "finished"; });
    EXPECT_EQ(reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(), 250);
    EXPECT_EQ(reply.rawHeader("Content-Length"), "250");
    EXPECT_EQ(reply.bytesAvailable(), 250);
    char buffer[100];
    QList<qint64> chunks;
    for (int i = 0; i < 4; ++i)
        chunks << reply.read(buffer, sizeof buffer);
    EXPECT_EQ(chunks, QList<qint64>({100, 100, 50, 0}));
    EXPECT_EQ(reply.bytesAvailable(), 0);
    QCoreApplication::processEvents();
    ASSERT_GE(heard.size(), 3);
    EXPECT_EQ(heard.mid(0, 3), QStringList({"metaDataChanged", "readyRead", "finished"}));
}

TEST(HelpWindow, OpensOnTheFirstPageBelowTheFirstChapter)
{
    std::unique_ptr<QvelQuenvale> window(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    QvelHelpViewer* viewer = QvelQuenvalePrivate::get(window)->helpViewer;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->source().isEmpty(); }, 10000));
    EXPECT_EQ(viewer->source(), QUrl(manualPage.arg("connecting.html")));
    EXPECT_TRUE(viewer->toPlainText().startsWith("Connecting to a Server")) << viewer->toPlainText().toStdString();
    const QModelIndex current = QvelQuenvalePrivate::get(window)->helpEngine->contentWidget()->currentIndex();
    EXPECT_EQ(current.row(), 0);
    EXPECT_EQ(current.parent().row(), 0);
    EXPECT_TRUE(QvelQuenvalePrivate::get(window)->helpEngine->contentWidget()->isExpanded(current.parent()));

    QSplitter* help = QvelQuenvalePrivate::get(window)->helpWindow;
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Quenvale Help");
    EXPECT_EQ(help->minimumSize(), QSize(800, 600));
    EXPECT_FALSE(help->testAttribute(Qt::WA_QuitOnClose));
    QvelQuenvalePrivate::get(window)->actionHelpManual->trigger();
    EXPECT_TRUE(help->isVisible());

    // A keyword typed into the index and taken with Return opens its page.
    QLineEdit* filter = help->findChild<QLineEdit*>();
    ASSERT_NE(filter, nullptr);
    QHelpIndexModel* keywords = QvelQuenvalePrivate::get(window)->helpEngine->indexModel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keywords->isCreatingIndex() && keywords->rowCount() > 0; }, 10000));
    QTest::keyClicks(filter, "certificate");
    QHelpEngine* engine = QvelQuenvalePrivate::get(window)->helpEngine;
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->indexWidget()->currentIndex().isValid(); }, 5000));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(viewer->source(), QUrl(manualPage.arg("certificates.html")));

    // A link to a page the collection lacks shows the page-not-found text.
    window->sltLinkActivated(QUrl(manualPage.arg("missing.html?q=&lt;b&gt;")));
    EXPECT_TRUE(viewer->toPlainText().contains("The page could not be found.")) << viewer->toPlainText().toStdString();
    EXPECT_TRUE(viewer->toPlainText().contains(manualPage.arg("missing.html?q=&lt;b&gt;")));
}

namespace {
// Inside the screen's free area; a window its minimum makes larger than that area
// (the offscreen screen is as large as the help window's minimum, without its
// frame) starts at the area's top or left edge.
bool insideOrAtTheEdge(const QRect& frame, const QRect& screen)
{
    return frame.top() >= screen.top() && frame.left() >= screen.left() &&
           (frame.bottom() <= screen.bottom() || frame.top() == screen.top()) &&
           (frame.right() <= screen.right() || frame.left() == screen.left());
}
} // namespace

// The manual opens inside the screen's free area, and again after it was left
// half below the screen, keeping its size between openings.
TEST(HelpWindow, OpensInsideTheScreen)
{
    std::unique_ptr<QvelQuenvale> window(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    QSplitter* help = QvelQuenvalePrivate::get(window)->helpWindow;
    const QRect screen = window->screen()->availableGeometry();
    QvelQuenvalePrivate::get(window)->actionHelpManual->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(insideOrAtTheEdge(help->frameGeometry(), screen))
        << help->frameGeometry().top() << "-" << help->frameGeometry().bottom() << " in " << screen.bottom();

    help->hide();
    help->resize(help->minimumSize());
    help->move(screen.left() + 40, screen.bottom() - help->height() / 2);
    QvelQuenvalePrivate::get(window)->actionHelpManual->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(insideOrAtTheEdge(help->frameGeometry(), screen))
        << help->frameGeometry().top() << "-" << help->frameGeometry().bottom() << " in " << screen.bottom();
    EXPECT_EQ(help->size(), help->minimumSize());
}

TEST(HelpWindow, WindowMayGoWhileTheManualIsStillBeingRead)
{
    // The engine reads contents and index on threads and marks its widgets busy
    // until they are done; a server that goes with the window serves events while
    // the window is half gone.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<QvelQuenvale> window(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        QvelDiscoverySetting setting;
        setting.displayName = "unused";
        setting.setServerUrl("opc.tcp://127.0.0.1:1");
        window->projectModel()->addServer(setting);
        window.reset();
    }
}
