// The XML nodeset export view over the fake application interface: file names per
// namespace, the overwrite question, the result table against the container, and
// no export without a connected session; against a test server of its own.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <clientsdk/uanodesetbrowseimport.h>
#include <clientsdk/uasession.h>
#include <nodeset/uanodeset.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "nodeservertesting.h"
#include "prompttesting.h"
#include "qvelxmlnodesetexportplugin.h"
#include "qvelxmlnodesetexportwidget.h"

using namespace UaClientSdk;

namespace {

// Server id 1 leads to the one session held here and every other id to null. The session is a
// plain member, so it lives exactly as long as the application object and a view using it has to
// be gone first.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    UaSession live;
};

// One row of the name table: the path picked in the dialog, the namespace index to put into it,
// and the path that has to come out.
struct NameCase
{
    const char* chosen;
    int index;
    const char* expected;
};

TEST(NamespaceFileNames, IndexGoesBeforeTheRestAfterTheFirstDot)
{
    // In "/data/plant.2020.xml" with index 2 the first dot follows "plant", so "_2" goes there and
    // ".2020.xml" stays whole behind it. Without a dot the index goes to the end. A dot with
    // nothing behind it is dropped: "/data/trailing." with 0 gives "/data/trailing_0".
    const NameCase cases[] = {
        {"/data/out.xml", 1, "/data/out_1.xml"},
        {"/data/out.xml", 2, "/data/out_2.xml"},
        {"/data/plant.2020.xml", 2, "/data/plant_2.2020.xml"},
        {"/data/plain", 3, "/data/plain_3"},
        {"/data/trailing.", 0, "/data/trailing_0"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(QvelXmlNodesetExportWidget::namespaceFileName(QString::fromUtf8(c.chosen), c.index).toStdString(),
                  c.expected);
}

TEST(ExportView, AProjectWithoutServersOffersNothing)
{
    qvtest::failOnUnscriptedPrompts();
    qvtest::FakeApplication app;
    QvelXmlNodesetExportWidget view(&app, nullptr);
    EXPECT_EQ(view.serverBox()->count(), 0);
    EXPECT_EQ(view.namespaceList()->count(), 0);
    EXPECT_FALSE(view.exportButton()->isEnabled());
    // With no server there is no session to import from, so the slot has to return quietly even
    // when it is called past the disabled button.
    view.sltExport(); // no dialog, no import
}

TEST(ExportView, PluginOffersTheViewAndForwardsEvents)
{
    qvtest::FakeApplication app;
    app.addServer(1, QStringLiteral("one"));
    QvelXmlNodesetExportPlugin plugin;
    plugin.initialize(&app);
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("XML Nodeset Export View")));
    // A document type the plugin does not list gives null, not some default view.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Other")), nullptr);
    // The test owns the widget, while the plugin still has to reach it to pass on the server
    // events below.
    std::unique_ptr<QWidget> widget(plugin.createDocument(QStringLiteral("XML Nodeset Export View")));
    auto* view = qobject_cast<QvelXmlNodesetExportWidget*>(widget.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->serverBox()->count(), 1);
    // Id 7 was never added to the application, so the count can rise from 1 to 2 only through the
    // forwarded event.
    plugin.serverStatusChanged(7, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(view->serverBox()->count(), 2); // a server missing from the box is added
    plugin.serverRemoved(7);
    EXPECT_EQ(view->serverBox()->count(), 1);
    // The view is deleted before the next event is sent. There is nothing to compare afterwards:
    // forwarding to the deleted widget would show as a crash.
    widget.reset();
    plugin.serverRemoved(1); // the closed view is forgotten
}

// Each test gets a fresh directory, application, connected session and view, while the platform
// layer is set up once for the whole suite. The helpers script the file dialog, mark namespaces,
// run an export to its end and look at files and log.
class ExportServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    // The order matters: the server is added and its session connected before the view is built,
    // because the tests expect a filled namespace list at once, without any status event.
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        ASSERT_TRUE(m_dir.isValid());
        // The id has to be 1, the only one for which LiveApplication returns its session.
        app.addServer(1, QStringLiteral("export"));
        SessionConnectInfo info;
        info.SessionName = "xml-export";
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl("QV_PEER_EXPORT_URL_FILE").c_str(), info, security, nullptr)
                        .isGood());
        // The view has no parent widget, so the unique_ptr is its sole owner and TearDown decides
        // when it goes.
        view.reset(new QvelXmlNodesetExportWidget(&app, nullptr));
    }
    void TearDown() override
    {
        // The fault seam and both scripts are static state that outlives the test. Some scripts
        // hold references to locals of a test body, such as its counter, so they must not stay in
        // place for the next test.
        UaAtomicFile::setFaultSeam({});
        QvelPrompt::setScript({});
        QvelPrompt::setFileScript({});
        // The view goes before the session is disconnected, so it never sees the session end under
        // it.
        view.reset();
        // One test disconnects by itself, and a test whose SetUp failed may never have connected.
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }

    // An export through the view, once its import has ended and its files are written.
    void exportNow()
    {
        // The slot only starts the import and returns. The questions about existing files and the
        // writing fall within this helper, so every script has to be set before it is called.
        view->sltExport();
        EXPECT_TRUE(qvtest::waitFor([&] { return !view->importing(); }));
    }
    // The dialog itself asks before overwriting only when one file is written.
    void choose(const QString& fileName, bool confirmOverwrite)
    {
        // The name and the flag are captured by value because the script runs after this function
        // has returned. It stays in force for later exports too, until another one replaces it.
        QvelPrompt::setFileScript([fileName, confirmOverwrite](const QvelFileRequest& r) {
            EXPECT_EQ(r.caption, QStringLiteral("Save Nodeset As..."));
            EXPECT_EQ(r.filter, QStringLiteral("XML Files (*.xml)"));
            EXPECT_EQ(r.confirmOverwrite, confirmOverwrite);
            return fileName;
        });
    }
    void check(std::initializer_list<int> rows)
    {
        // The view starts with all namespaces chosen, so the marks count only after this switch. A
        // row number equals the namespace index. Marks are added and none is taken away, so a
        // second call would widen the selection.
        view->exportSelectedButton()->setChecked(true);
        for (int row : rows)
            view->namespaceList()->item(row)->setCheckState(Qt::Checked);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    static QByteArray content(const QString& file)
    {
        // A file that is missing or cannot be opened reads as empty, the same as an empty one.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool schemaValid(const QString& file)
    {
        const std::string lint = "xmllint --noout --schema " QV_SCHEMA_DIR "/v1.04/UANodeSet.xsd " +
                                 file.toStdString() + " 2>/dev/null";
        // Only exit status 0 counts as valid. A shell that does not find xmllint returns another
        // status, so a missing tool fails the test instead of passing it.
        return std::system(lint.c_str()) == 0;
    }
    // QV_UPDATE_GOLDEN=1 writes the golden copy instead of comparing.
    static void matchesGolden(const QString& file, const char* golden)
    {
        // The helper returns void because ASSERT_TRUE needs that. A failed assertion leaves this
        // function only, and the calling test goes on.
        const QString copy = QStringLiteral(QV_GOLDEN_DIR "/") + QString::fromUtf8(golden);
        if (qEnvironmentVariableIsSet("QV_UPDATE_GOLDEN")) {
            QFile out(copy);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(content(file));
            return;
        }
        EXPECT_EQ(content(file).toStdString(), content(copy).toStdString()) << "differs from " << copy.toStdString();
    }
    bool logged(const QString& part)
    {
        // Searches everything logged since the test began, as each test has an application of its
        // own.
        for (const auto& entry : app.log()) {
            if (entry.message.contains(part))
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    LiveApplication app;
    std::unique_ptr<QvelXmlNodesetExportWidget> view;
};

TEST_F(ExportServerTest, OneCheckedNamespaceKeepsTheNameAndCountsMatchTheContainer)
{
    // Row 1 is marked below, so it has to exist.
    ASSERT_GE(view->namespaceList()->count(), 2);
    EXPECT_TRUE(view->exportButton()->isEnabled());
    check({1});
    // One marked namespace means one file under the chosen name, so the dialog is expected to do
    // the overwrite question itself.
    choose(path("out.xml"), true);
    exportNow();
    ASSERT_TRUE(QFile::exists(path("out.xml")));
    EXPECT_FALSE(QFile::exists(path("out_1.xml")));
    EXPECT_TRUE(schemaValid(path("out.xml")));
    ASSERT_EQ(view->resultTable()->rowCount(), 1);

    // The same namespace is imported a second time straight into a container, without the view, to
    // have figures to hold the table against.
    NodesetBrowseImport import(&app.live);
    UaBase::Nodeset nodeset;
    UaUInt16Array one;
    one.create(1);
    one[0] = 1;
    ASSERT_TRUE(import.importNodeset(nodeset, one).isGood());
    const QvelNodesetExportCounts c = QvelXmlNodesetExportWidget::countNodes(nodeset, 1);
    // The position in this array is the table column: the namespace index first, then ten counts,
    // which fills columns 0 to 10. Column 11 holds the file name and is checked separately.
    const int expected[] = {1, c.nodes, c.objects, c.variables, c.methods, c.objectTypes, c.variableTypes,
                            c.referenceTypes, c.dataTypes, c.forwardReferences, c.inverseReferences};
    for (int column = 0; column < 11; ++column)
        EXPECT_EQ(view->resultTable()->item(0, column)->text().toInt(), expected[column]) << column;
    // Without this, an import that found nothing would agree with a table full of zeros.
    EXPECT_GT(c.variables, 0);
    EXPECT_EQ(view->resultTable()->item(0, 11)->text(), path("out.xml"));
    EXPECT_TRUE(logged(QStringLiteral("Imported selected namespaces")));
    EXPECT_TRUE(logged(QStringLiteral("Number of Variables: %1").arg(c.variables)));
}

TEST_F(ExportServerTest, TwoNamespacesGetAFileEachAndTheOverwriteAnswersAreKept)
{
    // Two marks turn the chosen name into a pattern: out.xml becomes out_1.xml and out_2.xml, and
    // out.xml itself is not written.
    check({1, 2});
    choose(path("out.xml"), false);
    exportNow();
    ASSERT_TRUE(QFile::exists(path("out_1.xml")));
    ASSERT_TRUE(QFile::exists(path("out_2.xml")));
    EXPECT_FALSE(QFile::exists(path("out.xml")));
    EXPECT_EQ(view->resultTable()->rowCount(), 2);
    EXPECT_TRUE(schemaValid(path("out_1.xml")));
    EXPECT_TRUE(schemaValid(path("out_2.xml")));
    // The types namespace as a file checked by hand: a structure, one derived from
    // it writing only its own field, an enumeration, an object type and a reference type.
    matchesGolden(path("out_2.xml"), "export-types.xml");
    // The own namespace refers into the types one by type definition, reference type
    // and data type, all numbered as the file's second namespace.
    const QByteArray own = content(path("out_1.xml"));
    EXPECT_TRUE(own.contains("<Uri>urn:quenvale:test:export-types</Uri>"));
    EXPECT_TRUE(own.contains("<Reference ReferenceType=\"i=40\">ns=2;i=4501</Reference>"));
    // The reference type of the first namespace's node is itself defined in the second, so both
    // the attribute and the target need the right number.
    EXPECT_TRUE(own.contains("<Reference ReferenceType=\"ns=2;i=4502\">ns=1;s=Demo.Colour</Reference>"));
    EXPECT_TRUE(own.contains("DataType=\"ns=2;i=4003\""));
    // A 2x2 matrix of every type of the Demo folder.
    EXPECT_EQ(own.count("<uax:Dimensions>\n          <uax:Int32>2</uax:Int32>\n          <uax:Int32>2</uax:Int32>"), 21)
        << own.toStdString();

    // No: the file stays; the next one is asked about.
    for (const char* name : {"out_1.xml", "out_2.xml"}) {
        // "old" is text no export produces, so the content tells later whether a file was
        // replaced.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old");
    }
    int asked = 0;
    QvelPrompt::setScript([&asked](const QvelPromptRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("File Already Exists"));
        ++asked;
        // Files are handled in index order, so No falls to out_1.xml and Yes to out_2.xml.
        return asked == 1 ? QMessageBox::No : QMessageBox::Yes;
    });
    // The dialog script from the start of the test is still set and returns out.xml again.
    exportNow();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(content(path("out_1.xml")), QByteArray("old"));
    EXPECT_NE(content(path("out_2.xml")), QByteArray("old"));

    // Yes to all: asked once; Cancel: nothing more is written.
    for (const char* name : {"out_1.xml", "out_2.xml"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old");
    }
    // The counter starts anew for this round, and the script set next replaces the No and Yes one.
    asked = 0;
    QvelPrompt::setScript([&asked](const QvelPromptRequest&) {
        ++asked;
        // The answer to the question about out_1.xml has to cover out_2.xml as well, so a second
        // question would raise the counter to 2.
        return QMessageBox::YesToAll;
    });
    exportNow();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(content(path("out_1.xml")), QByteArray("old"));
    EXPECT_NE(content(path("out_2.xml")), QByteArray("old"));

    for (const char* name : {"out_1.xml", "out_2.xml"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old");
    }
    asked = 0;
    QvelPrompt::setScript([&asked](const QvelPromptRequest&) {
        ++asked;
        // Cancel comes at the first file, so the second is neither asked about nor written.
        return QMessageBox::Cancel;
    });
    exportNow();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(content(path("out_1.xml")), QByteArray("old"));
    EXPECT_EQ(content(path("out_2.xml")), QByteArray("old"));
    // The rows of the earlier exports are gone too: the table shows the latest export only.
    EXPECT_EQ(view->resultTable()->rowCount(), 0);
}

TEST_F(ExportServerTest, AllNamespacesGetAFileEachNamedByIndex)
{
    // Exporting all is the initial choice, so no namespace has to be marked.
    ASSERT_TRUE(view->exportAllButton()->isChecked());
    const int count = view->namespaceList()->count();
    // Index 0, the namespace of the OPC UA standard itself, is counted and exported like the
    // others, giving all_0.xml to all_2.xml.
    ASSERT_EQ(count, 3);
    choose(path("all.xml"), false);
    exportNow();
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(QFile::exists(path(("all_" + std::to_string(i) + ".xml").c_str()))) << i;
    EXPECT_FALSE(QFile::exists(path("all.xml")));
    EXPECT_EQ(view->resultTable()->rowCount(), count);
}

TEST_F(ExportServerTest, AFailedWriteKeepsTheFileAndIsLogged)
{
    check({1});
    {
        // The inner block closes the file, so its text is on disk before the export looks at it.
        QFile f(path("keep.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // No prompt script is set here: the dialog has already confirmed the overwriting, so the view
    // must not ask again.
    choose(path("keep.xml"), true);
    // The seam answers true for the write step alone, which makes that step fail. The old file
    // survives because the new content is not put in its place until it is completely written.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Write; });
    exportNow();
    EXPECT_EQ(content(path("keep.xml")), QByteArray("kept"));
    EXPECT_TRUE(logged(QStringLiteral("Exporting namespace '")));
    // The namespace URI stands between these two pieces of the message. "Bad" is the common start
    // of the failing status names, so the test does not depend on a particular one.
    EXPECT_TRUE(logged(QStringLiteral("' returned Bad")));
    EXPECT_EQ(view->resultTable()->rowCount(), 0);
}

TEST_F(ExportServerTest, ExportIsOffForADisconnectedOrRemovedServer)
{
    EXPECT_TRUE(view->exportButton()->isEnabled());
    // The session itself is still connected here. The list empties because of the reported status
    // alone.
    view->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    // Gives the view a turn of the event loop, so that work it has queued is done before the list
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->namespaceList()->count(), 0);
    view->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    QCoreApplication::processEvents();
    EXPECT_GE(view->namespaceList()->count(), 2);
    EXPECT_TRUE(view->exportButton()->isEnabled());

    ServiceSettings settings;
    // Now the reverse: the session really ends but no status event is sent. Selecting the server
    // again has to make the view look at the session itself and switch the button off.
    app.live.disconnect(settings, OpcUa_True);
    view->setCurrentServer(1);
    EXPECT_FALSE(view->exportButton()->isEnabled());
    view->sltExport(); // no file dialog

    view->serverRemoved(1);
    EXPECT_EQ(view->currentSession(), nullptr);
    EXPECT_EQ(view->serverBox()->count(), 0);
    EXPECT_FALSE(view->exportButton()->isEnabled());
}

// A namespace whose nodes hold values that do not decode and texts XML cannot carry: every
// node is written, those without their value; one warning names each such node and the
// count is reported; the file passes the schema.
TEST(ExportBadNodes, EveryNodeIsWrittenAndEachBadOneNamed)
{
    // This test has no fixture, so it sets up the platform itself. The block below makes sure that
    // server, session and view are destroyed before the cleanup at the end.
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    {
        qvbench::TestServer server({"--undecodable-values"});
        LiveApplication app;
        app.addServer(1, QStringLiteral("undecodable"));
        SessionConnectInfo info;
        info.SessionName = "xml-export-bad";
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(server.url().c_str(), info, security, nullptr).isGood());
        const UaStringArray table = app.live.getNamespaceTable();
        // The server decides the index, so it is looked up by URI. -1 stands for not found, and 0
        // is taken by the standard's namespace, hence the check for greater than 0.
        int index = -1;
        for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
            if (UaString(&table[i]) == UaString("urn:quenvale:test:undecodable"))
                index = int(i);
        ASSERT_GT(index, 0);
        QvelXmlNodesetExportWidget view(&app, nullptr);
        view.exportSelectedButton()->setChecked(true);
        view.namespaceList()->item(index)->setCheckState(Qt::Checked);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("bad.xml"));
        QvelPrompt::setFileScript([fileName](const QvelFileRequest&) { return fileName; });
        view.sltExport();
        ASSERT_TRUE(qvtest::waitFor([&] { return !view.importing(); }));
        // There is no TearDown here to clear the script for later tests.
        QvelPrompt::setFileScript({});

        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing exported";
        const QByteArray xml = file.readAll();
        const std::string lint = "xmllint --noout --schema " QV_SCHEMA_DIR "/v1.04/UANodeSet.xsd " +
                                 fileName.toStdString() + " 2>/dev/null";
        EXPECT_EQ(std::system(lint.c_str()), 0) << xml.toStdString();
        // In the file the exported namespace is always number 1, whatever its index on the server.
        // The log messages checked further down use the server's index instead.
        for (const char* node : {"Short", "Limit", "Long", "Nul", "Control", "Fine"})
            EXPECT_TRUE(xml.contains(QByteArray("NodeId=\"ns=1;s=Undecodable.") + node + "\"")) << node;
        // The texts keep what follows the character put in its place.
        EXPECT_TRUE(xml.contains("Before\xEF\xBF\xBD" "After")) << xml.toStdString();
        // EF BF BD is U+FFFD in UTF-8. The literals are split after it because a hex escape
        // swallows every hex digit that follows, as it would the A of "After" above.
        EXPECT_TRUE(xml.contains("Bell\xEF\xBF\xBD" "Here")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<uax:Double>3</uax:Double>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<uax:Low>1</uax:Low>")) << xml.toStdString();

        // A node that has to be warned about, and a piece of text telling which kind of warning it
        // gets: value left out or character replaced.
        struct Warning
        {
            const char* node;
            const char* part;
        };
        // Structure bodies that do not decode are left out alike, whether the read failed
        // (over a limit) or their bytes came (too short). Bytes behind a whole body are
        // the encoder's: the stack decodes the structure and the value is written.
        for (const Warning& w : {Warning{"Short", "without its value"}, Warning{"Limit", "without its value"},
                                 Warning{"Nul", "U+FFFD"},
                                 Warning{"Control", "U+FFFD"}}) {
            // Each matching entry adds one. Exactly 1 is wanted, so a warning given twice for a
            // node fails as well as a missing one.
            int found = 0;
            for (const auto& entry : app.log())
                found += entry.level == 50 &&
                         entry.message.contains(QStringLiteral("ns=%1;s=Undecodable.%2").arg(index).arg(w.node)) &&
                         entry.message.contains(QString::fromLatin1(w.part));
            EXPECT_EQ(found, 1) << w.node;
        }
        // The good node must not turn up in the log at all. The four counted are Short, Limit, Nul
        // and Control; Long is written with its value and is not among them.
        int fine = 0;
        int counted = 0;
        for (const auto& entry : app.log()) {
            fine += entry.message.contains(QStringLiteral("Undecodable.Fine"));
            counted += entry.message == QStringLiteral("Nodes written with a warning: 4");
        }
        EXPECT_EQ(fine, 0);
        EXPECT_EQ(counted, 1);
        // A node whose value does not decode keeps its other attributes.
        for (const char* node : {"Short", "Limit"}) {
            const int at = xml.indexOf(QByteArray("NodeId=\"ns=1;s=Undecodable.") + node + "\"");
            ASSERT_GE(at, 0) << node;
            // Cut at the next closing tag, so that the checks see this node alone and not the
            // value of a later one.
            const QByteArray element = xml.mid(at, xml.indexOf("</UAVariable>", at) - at);
            EXPECT_TRUE(element.contains("DataType=\"i=")) << element.toStdString();
            EXPECT_FALSE(element.contains("<Value>")) << element.toStdString();
        }
        EXPECT_EQ(view.resultTable()->rowCount(), 1);
        ServiceSettings settings;
        // The session is closed while its server, declared first in this block and so destroyed
        // last, is still running.
        app.live.disconnect(settings, OpcUa_True);
    }
    UaPlatformSetup::cleanup();
}

// The program's road: the session belongs to a server node. While the import runs beside
// the window, which the export's start has left at once, the server is removed or the view
// closed; the session must outlive the import's calls and the view must not be touched
// once gone.
class NodeApplication : public qvtest::FakeApplication
{
public:
    // Once the pointer is cleared the view gets null, the same as for an unknown server.
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 && node ? node->session() : nullptr; }
    QvelProjectNodeServer* node = nullptr;
};

// The parameter picks what disappears during the import: the server node or the view. The fixture
// holds both, so that what is left over is taken down in the right order.
class ExportDuringRemoval : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite() { qvtest::setUpNodeProfile(); }
    static void TearDownTestSuite() { qvtest::tearDownNodeProfile(); }
    void TearDown() override
    {
        qvtest::failOnUnscriptedPrompts();
        // The view goes first because its session belongs to the node. The application's pointer
        // is then cleared so that it never leads to a deleted node.
        view.reset();
        app.node = nullptr;
        delete node;
    }

    QTemporaryDir dir;
    NodeApplication app;
    QvelProjectNodeServer* node = nullptr;
    std::unique_ptr<QvelXmlNodesetExportWidget> view;
};

TEST_P(ExportDuringRemoval, TheSessionOutlivesTheImportAndTheViewIsLeftAlone)
{
    // Compared as std::string, since comparing the two char pointers would compare addresses.
    const bool removeServer = std::string(GetParam()) == "ServerRemoved";
    // The delayed responses stretch the import, so that the removal can fall into the middle of
    // it.
    qvbench::TestServer server({"--export-model", "--response-delay", "40"});
    app.addServer(1, QStringLiteral("export"));
    // The application looks the session up through its own pointer, while the fixture's copy is
    // the one used for deleting the node.
    app.node = node = qvtest::connectedNode(server.url(), QStringLiteral("export-removal"), &app);
    view.reset(new QvelXmlNodesetExportWidget(&app, nullptr));
    ASSERT_TRUE(view->exportButton()->isEnabled());

    const QString fileName = dir.filePath(QStringLiteral("all.xml"));
    QvelPrompt::setFileScript([fileName](const QvelFileRequest&) { return fileName; });
    // Once the import has found nodes, the removal happens among the events it serves.
    bool servedDuringImport = false;
    // Set up before the export starts, so no progress label is missed. A label with ": 0 found" is
    // passed over, while ": 10 found" would do, as the zero there does not follow the colon and
    // space.
    const qvtest::OnProgress removal(
        [](const QString& label) { return label.contains(QStringLiteral("read")) && !label.contains(": 0 found"); },
        [&] {
            // The import is a served call, which the removal below waits for.
            servedDuringImport = QvelGuiQueue::servingWorkRunning();
            if (removeServer) {
                // Cleared before the node is taken down, so that the view cannot fetch the session
                // again from a node on its way out.
                app.node = nullptr;
                qvtest::removeNode(node, [&] { view->serverRemoved(1); });
            } else {
                // Destroys the view while its import is still running. Whatever the import reports
                // afterwards has to notice that the view is gone.
                view.reset();
            }
        });
    // Turns null by itself when the view is destroyed, so it can be asked later without touching
    // freed memory.
    QPointer<QvelXmlNodesetExportWidget> alive(view.get());
    view->sltExport();
    // The slot has returned before the removal ran, which shows that the export does not block the
    // window.
    EXPECT_FALSE(removal.done()) << "the export waited for its import";
    EXPECT_TRUE(qvtest::waitFor([&] { return removal.done(); }));
    EXPECT_TRUE(servedDuringImport);
    EXPECT_EQ(bool(alive), removeServer);
    // Waits for the call beside the window to end and for a view still there to finish. The null
    // test comes first so that importing() is not called on a destroyed view.
    EXPECT_TRUE(qvtest::waitFor(
        [&] { return !QvelGuiQueue::servingWorkRunning() && (!alive || !alive->importing()); }));
    if (removeServer) {
        // The import ended with the session's end, nothing was written.
        EXPECT_EQ(view->resultTable()->rowCount(), 0);
        EXPECT_EQ(view->currentSession(), nullptr);
    }
    // Hidden files are listed too, so a temporary file left behind by a broken-off write would be
    // noticed as well.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The parameter itself becomes the end of the test's name, so a failure reads as ServerRemoved or
// ViewClosed. Names given here may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(During, ExportDuringRemoval, ::testing::Values("ServerRemoved", "ViewClosed"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
