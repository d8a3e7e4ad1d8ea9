// The certificate push plug-in and its view over the fake application interface:
// the plug-in's forwarding, the new-certificate presets, and, against a test-server
// instance of its own reached as the administrator over SignAndEncrypt, the group's
// lists, a signing request, a certificate signed by the test CA downloaded and
// applied, the refused private key, trust list edits, the external viewer's files,
// the outstanding-changes question and a dropped connection.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>
#include <uabase/uaatomicfile.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/desktopfont.h>
#include <quenvale/qveltoolbox.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>

#include <clientsdk/uasession.h>
#include <uabase/uaplatformsetup.h>
#include <uapkicpp/uapkicertificate.h>

#include <algorithm>
#include <memory>
#include <string>

#include "pkitesting.h"
#include "prompttesting.h"
#include "qvelcertificatemodel.h"
#include "qvelcrlmodel.h"
#include "qvelgdspushplugin.h"
#include "qvelgdspushwidget.h"
#include "qvelnewcertificatedialog.h"

// QVariant::fromValue needs this for a UaNodeId; the trust list test uses it to put a group's node
// id into the combo box as item data. It stands outside the namespaces because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(UaNodeId)

using namespace UaClientSdk;
using qvtest::readAll;
using qvtest::run;

namespace {

// Numeric ids in namespace 0, kept as text because callObjects appends them to "ns=0;i=". This one
// becomes "ns=0;i=12731", which must equal the logged method id exactly.
const char kCreateSigningRequest[] = "12731";
const char kUpdateCertificate[] = "12616";
const char kApplyChanges[] = "12734";
const char kAddCertificate[] = "12548";
const char kRemoveCertificate[] = "12550";

QString pki(const char* path)
{
    return QStringLiteral(QV_TESTPKI_DIR "/") + QLatin1String(path);
}

// The single quotes keep a path with spaces as one shell word. The path itself must hold no single
// quote, since that would end the quoting early.
std::string sh(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

// Every Call of that method the server logged, in order.
QList<QJsonObject> callObjects(const char* methodId)
{
    // The log is read again from its start on each call and keeps the requests of earlier tests.
    // Tests therefore take a count before the action and compare with it afterwards instead of
    // expecting absolute numbers.
    QList<QJsonObject> found;
    QFile file(QStringLiteral(QV_PUSHVIEW_SERVICE_LOG));
    // An unreadable log gives an empty list, which a caller can't tell from a log without such
    // calls.
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QString wanted = QStringLiteral("ns=0;i=") + QLatin1String(methodId);
    for (const QByteArray& line : file.readAll().split('\n')) {
        // One line holds one JSON object. The empty piece behind the last line break, or a line
        // that doesn't parse, becomes an empty object whose name matches nothing, so it is skipped
        // without a special case.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("name")).toString() != QLatin1String("CallRequest"))
            continue;
        // One CallRequest can carry several method calls. Matching entries are collected singly,
        // so the size of the result counts calls and not requests.
        for (const QJsonValue& call : entry.value(QStringLiteral("fields")).toObject()
                                          .value(QStringLiteral("methodsToCall")).toArray()) {
            const QJsonObject method = call.toObject();
            if (method.value(QStringLiteral("methodId")).toString() == wanted)
                found << method;
        }
    }
    return found;
}

// Their input arguments.
QList<QJsonArray> calls(const char* methodId)
{
    // Keeps the order of callObjects, so last() is the newest call, and an index here matches the
    // same index there.
    QList<QJsonArray> found;
    for (const QJsonObject& method : callObjects(methodId))
        found << method.value(QStringLiteral("inputArguments")).toArray();
    return found;
}

// Byte strings stand in the log as base64 text under "value". A 32-byte nonce is 44 characters
// there and comes back as 32 bytes. An index beyond the arguments gives an empty array rather than
// an error, so a size check fails cleanly.
QByteArray base64Argument(const QJsonArray& arguments, int index)
{
    return QByteArray::fromBase64(arguments.at(index).toObject().value(QStringLiteral("value")).toString().toLatin1());
}

// A fake application with a real connection behind server 1. Views built on it talk to the test
// server, while prompts, settings and the log stay under the test's control.
class LiveApplication : public qvtest::FakeApplication
{
public:
    // Server 1 gives a valid pointer even before the session is connected or after it has been
    // closed; other ids give null.
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    // Answers with the node id's own text and asks no server, so a name lookup adds no calls to
    // the log the tests count.
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        return QString::fromUtf8(nodeId.toString().toUtf8());
    }
    // Held by value, so the pointer handed out by session() is good for as long as the application
    // lives. Views must be gone before it is.
    UaSession live;
};

// Basic256Sha256 with the test PKI's client, or no security; the administrator or
// anonymous. The server must present the certificate expected.
UaStatus connectSession(UaSession& session, OpcUa_MessageSecurityMode mode, bool admin,
                        const char* certificate = "client/client.der", const char* key = "client/client.key",
                        const QString& serverDer = pki("server/server.der"))
{
    SessionConnectInfo info;
    info.SessionName = "push view test";
    info.ApplicationUri = "urn:quenvale:test:client";
    SessionSecurityInfo security;
    // Without security neither the PKI folders nor a client certificate are loaded, and no server
    // certificate is set.
    if (mode != OpcUa_MessageSecurityMode_None) {
        security.initializePkiProviderOpenSSL(pki("store/crl").toUtf8().constData(),
                                              pki("store/trusted").toUtf8().constData());
        // The defaults name the client pair that the trusted list is expected to hold. The suite's
        // set-up passes the untrusted pair instead to be refused.
        security.loadClientCertificateAndKey(pki(certificate).toUtf8().constData(), pki(key).toUtf8().constData(),
                                             UaString());
        security.sSecurityPolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
        security.messageSecurityMode = mode;
        // The certificate is read from a file named by the caller because the server's own changes
        // during the last test: there signedDer is passed while the new certificate is in use, and
        // the default again once the old one is back.
        const std::string server = readAll(serverDer.toStdString());
        security.serverCertificate =
            UaByteString(OpcUa_Int32(server.size()), reinterpret_cast<const OpcUa_Byte*>(server.data()));
    }
    // The identity doesn't depend on the security mode. If admin is false none is set, which
    // leaves the session anonymous.
    if (admin)
        security.setUserPasswordUserIdentity("admin", "secret-admin");
    return session.connect(qvtest::peerUrl("QV_PEER_PUSHVIEW_URL_FILE").c_str(), info, security, nullptr);
}

// While it lives, file URLs handed to QDesktopServices arrive in its list instead of starting a
// viewer program on the machine that runs the tests.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt finds the receiver by the method name "open", so the slot must keep that name and the
    // class its Q_OBJECT macro, which is also why the moc output is included at the end.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is taken back here so that Qt doesn't keep a pointer to an object that is gone.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The views belong to the test, not to the plug-in, so the test can delete one and see that the
// plug-in stops counting it and forwards to the other alone.
TEST(GDSPushPlugin, OffersOneTypeAndForwardsToLiveViewsInOrder)
{
    qvtest::failOnUnscriptedPrompts();
    qvtest::FakeApplication app;
    app.addServer(1, QStringLiteral("one"));
    QvelGDSPushPlugin plugin;
    plugin.initialize(&app);
    EXPECT_EQ(plugin.name(), QStringLiteral("GDS Push Plugin"));
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("GDS Push View")));
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Other View")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Other View")).isEmpty());
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("GDS Push View")).contains(QStringLiteral("Note:")));
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap()); // no views: nothing

    std::unique_ptr<QWidget> older(plugin.createDocument(QStringLiteral("GDS Push View")));
    std::unique_ptr<QWidget> newer(plugin.createDocument(QStringLiteral("GDS Push View")));
    auto* first = qobject_cast<QvelGDSPushWidget*>(older.get());
    auto* second = qobject_cast<QvelGDSPushWidget*>(newer.get());
    ASSERT_TRUE(first && second);
    QStringList order;
    // Each view's signal is noted with the view's age and the server id, so the list shows both
    // who was told and in which order. Deleting a view ends its connection too, so nothing from
    // the older one can be noted after its reset.
    for (QvelGDSPushWidget* view : {first, second})
        QObject::connect(view, &QvelGDSPushWidget::sigSessionStatusChanged,
                         [&order, view, first](uint id, QvelConnectionStatus, NamespaceMap) {
                             order << QStringLiteral("%1:%2").arg(view == first ? "older" : "newer").arg(id);
                         });
    // Server 7 was never added to the application. The status change alone puts it into the views'
    // combo boxes, beside server 1, and serverRemoved takes it out again.
    plugin.serverStatusChanged(7, QvelConnectionStatus::Connecting, NamespaceMap());
    EXPECT_EQ(order, QStringList({QStringLiteral("older:7"), QStringLiteral("newer:7")}));
    EXPECT_EQ(first->comboBox_serverName->count(), 2); // the unknown server is listed

    plugin.serverRemoved(7);
    EXPECT_EQ(first->comboBox_serverName->count(), 1);
    EXPECT_EQ(second->comboBox_serverName->count(), 1);

    // The plug-in isn't told of the deletion by the test. It must notice by itself, or the next
    // status change would reach a destroyed view.
    older.reset();
    order.clear();
    plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(order, QStringList(QStringLiteral("newer:1")));
    EXPECT_EQ(plugin.documentCount(), 1);

    // A free function, so it knows no application itself; the message arrives in app's log by way
    // of the plug-in initialised above. That is why tests that read the log need an initialised
    // plug-in.
    gdsPushLog(30, QStringLiteral("through the plug-in"), 1, QStringLiteral("GDS Push Plugin"));
    ASSERT_FALSE(app.log().isEmpty());
    EXPECT_EQ(app.log().last().message, QStringLiteral("through the plug-in"));
}

TEST(GDSPushView, AProjectWithoutServersLeavesEverythingDisabled)
{
    qvtest::failOnUnscriptedPrompts();
    qvtest::FakeApplication app;
    QvelGDSPushWidget view(&app);
    EXPECT_EQ(view.objectName(), QStringLiteral("QvelGDSPushWidget"));
    // The form's initial size is fixed here, so a change to the form's geometry has to be repeated
    // in this line.
    EXPECT_EQ(view.size(), QSize(633, 749));
    EXPECT_EQ(view.comboBox_serverName->count(), 0);
    EXPECT_FALSE(view.page_serverCertificate->isEnabled());
    EXPECT_FALSE(view.page_serverCertificateGroups->isEnabled());
    EXPECT_FALSE(view.pushButton_applyChanges->isEnabled());
    // No server: nothing to call, no prompt.
    view.sltCreateCSR();
    view.sltDownloadCertificate();
    view.sltTrustCertificate();
    view.sltApplyChanges();
}

// In the room a document gets in the program's first window (1024 x 768 with its
// docks), each certificate and revocation list has room for eight rows and,
// scrolled to, shows whole in the tool box.
TEST(GDSPushView, CertificateListsKeepEightRowsInTheFirstWindowsRoom)
{
    qvtest::failOnUnscriptedPrompts();
    qvtest::FakeApplication app;
    const qvtest::DesktopFont font;
    QvelGDSPushWidget view(&app);
    view.resize(700, 430);
    view.show();
    // Heights and visible regions mean something only once the window has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* box = view.findChild<QvelToolBox*>();
    ASSERT_TRUE(box);
    auto* area = box->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    // Pairs each list with the index of its tab: 0 holds the trusted lists, 1 the issuer lists. A
    // list on a hidden tab has no visible region to measure.
    const struct
    {
        int tab;
        QTreeView* list;
    } lists[] = {{0, view.treeView_trustedCerts}, {0, view.treeView_trustedCRLs}, {1, view.treeView_issuerCerts},
                 {1, view.treeView_issuerCRLs}};
    for (const auto& entry : lists) {
        view.tabWidget->setCurrentIndex(entry.tab);
        QTreeView* list = entry.list;
        SCOPED_TRACE(list->objectName().toStdString());
        // The tab change posts layout events; they have to be handled before the sizes below are
        // read.
        QCoreApplication::processEvents();
        // A row is reckoned as the font's height plus two pixels. With a font 16 pixels high that
        // is 18, so eight rows need 144 pixels.
        const int rowHeight = list->fontMetrics().height() + 2;
        EXPECT_GE(list->viewport()->height(), 8 * rowHeight);
        // The upper bound to the line above: a list taller than the scroll area's viewport could
        // never be seen whole, however far the page is scrolled.
        EXPECT_LE(list->height(), area->viewport()->height());
        area->ensureWidgetVisible(list, 0, 0);
        QCoreApplication::processEvents();
        // The viewport's height alone doesn't tell what the user sees. The visible region leaves
        // out what the parents clip, so this shows that the eight rows are on view after
        // scrolling.
        EXPECT_GE(list->viewport()->visibleRegion().boundingRect().height(), 8 * rowHeight);
    }
}

TEST(GDSPushView, NewCertificatePresetsComeFromTheServersSubject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ext = dir.filePath(QStringLiteral("ext.cnf"));
    QFile extFile(ext);
    ASSERT_TRUE(extFile.open(QIODevice::WriteOnly));
    // One URI, two DNS names and one address, so the test sees that the entries are sorted by kind
    // into the edit and the two lists, and that a second name isn't dropped.
    extFile.write("subjectAltName = URI:urn:prefill:server, DNS:prefill.example, DNS:second.example, IP:10.1.2.3\n");
    extFile.close();
    const QString der = dir.filePath(QStringLiteral("prefill.der"));
    // The key has 3072 bits because the dialog's own choice is 2048; with that size a preset that
    // was never made would go unnoticed. With -nodes openssl asks for no passphrase, which would
    // stop the test.
    run("openssl req -new -newkey rsa:3072 -nodes -keyout " + sh(dir.filePath("k.pem")) +
        " -subj '/CN=Prefill Server/O=Prefill Org/OU=Prefill Unit/L=Prefill Town/ST=Prefill State/C=DE' -out " +
        sh(dir.filePath("r.csr")) + " 2>/dev/null");
    // Signed by the test CA and not by itself, so that subject and issuer differ. The 1000 days
    // and SHA-384 likewise keep the presets apart from the dialog's own choices.
    run("openssl x509 -req -in " + sh(dir.filePath("r.csr")) + " -CA " + sh(pki("ca/ca.pem")) + " -CAkey " +
        sh(pki("ca/ca.key")) + " -set_serial 77 -days 1000 -sha384 -extfile " + sh(ext) + " -outform DER -out " +
        sh(der) + " 2>/dev/null");
    const std::string bytes = readAll(der.toStdString());
    ASSERT_FALSE(bytes.empty());
    const UaByteString serverCertificate(OpcUa_Int32(bytes.size()), reinterpret_cast<const OpcUa_Byte*>(bytes.data()));
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(serverCertificate);
    // Guards the test itself: if the issuer had the same name, presets taken from the issuer
    // instead of the subject would pass the checks below.
    ASSERT_NE(QString::fromUtf8(certificate.issuer().commonName.toUtf8()), QStringLiteral("Prefill Server"));

    QvelNewCertificateDlg dialog;
    QvelGDSPushWidget::prefillNewCertificate(dialog, serverCertificate);
    const QvelNewCertificateDlg::Form& f = dialog.form();
    const struct
    {
        QLineEdit* edit;
        const char* expected;
    } texts[] = {
        {f.txtCommonName, "Prefill Server"}, {f.txtOrganization, "Prefill Org"},
        {f.txtOrganizationUnit, "Prefill Unit"}, {f.txtLocality, "Prefill Town"},
        {f.txtState, "Prefill State"}, {f.txtCountry, "DE"}, {f.txtURI, "urn:prefill:server"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.edit->text().toStdString(), t.expected) << t.edit->objectName().toStdString();
    ASSERT_EQ(f.lstDNS->count(), 2);
    EXPECT_EQ(f.lstDNS->item(0)->text(), QStringLiteral("prefill.example"));
    EXPECT_EQ(f.lstDNS->item(1)->text(), QStringLiteral("second.example"));
    ASSERT_EQ(f.lstIP->count(), 1);
    EXPECT_EQ(f.lstIP->item(0)->text(), QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(f.cmbRSAKeyStrength->currentText().contains(QStringLiteral("3072")));
    // The expected value comes from decoding the same certificate, so the entry's data must use
    // the numbering of signatureAlgorithm().
    EXPECT_EQ(f.cmbSigAlg->currentData().toInt(), certificate.signatureAlgorithm());
    EXPECT_NE(f.cmbSigAlg->currentData().toInt(), 3); // not the fallback
    // 1000 days are two whole years.
    EXPECT_EQ(f.cmbTime->currentData().toLongLong(), 2LL * 31536000);

    // A certificate that does not decode leaves the dialog's own choices.
    QvelNewCertificateDlg fallback;
    const OpcUa_Byte junk[] = {1, 2, 3};
    QvelGDSPushWidget::prefillNewCertificate(fallback, UaByteString(3, junk));
    EXPECT_TRUE(fallback.form().cmbRSAKeyStrength->currentText().contains(QStringLiteral("2048")));
    // Five years of 31536000 seconds, against the two years of the certificate above, so the two
    // dialogs can't be mistaken for each other.
    EXPECT_EQ(fallback.form().cmbTime->currentData().toLongLong(), 157680000LL);
}

// Each test gets its own administrator session, plug-in and view on one shared server instance.
// What a test changes on the server stays for the next one, so tests undo changes that matter or
// compare with counts taken beforehand.
class PushViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The platform layer must be up before the first session is made. Both the stranger below
        // and the fixture's own session come later, and the clean-up runs after the last fixture
        // has been destroyed.
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        // One attempt with a certificate the server does not trust puts it on the
        // rejected list.
        UaSession stranger;
        // The refusal is the point: several tests look for this certificate as a row in the
        // rejected state. The credentials are the valid ones, so that the certificate is what the
        // server objects to.
        EXPECT_FALSE(connectSession(stranger, OpcUa_MessageSecurityMode_SignAndEncrypt, true, "certs/untrusted.der",
                                    "certs/untrusted.key")
                         .isGood());
    }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        ASSERT_TRUE(dir.isValid());
        // Server and session are in place before the view is built, because the view starts
        // reading the groups of its server in the constructor.
        app.addServer(1, QStringLiteral("pushview"));
        app.setSetting(QStringLiteral("General.CallTimeout"), 10000);
        plugin.initialize(&app); // the views log through it
        const UaStatus status = connectSession(app.live, OpcUa_MessageSecurityMode_SignAndEncrypt, true);
        ASSERT_TRUE(status.isGood()) << std::hex << status.statusCode();
        view.reset(new QvelGDSPushWidget(&app));
        // The reads begun by the constructor must be over, or a test would start with half-filled
        // lists and with calls still to appear in the log.
        ASSERT_TRUE(settled());
    }
    // The view's calls have been answered.
    bool settled(QvelGDSPushWidget* of = nullptr)
    {
        // Without an argument the fixture's view is meant; the private key test passes its own.
        // The slots return before the server has answered, so tests wait here before they look at
        // lists, log or buttons.
        QvelGDSPushWidget* shown = of ? of : view.get();
        return qvtest::waitFor([shown] { return !shown->busy(); });
    }
    void TearDown() override
    {
        // Scripts and the crypto seam are static and outlive the test. They can hold lambdas that
        // refer to the fixture or to a test's locals, so they are emptied before those are gone
        // and before the next test starts.
        QvelPrompt::setScript({});
        QvelPrompt::setFileScript({});
        QvelPrompt::setDialogScript({});
        QvelGDSPushWidget::setCryptoSeam({});
        // The view goes before the session is closed, since it works on the session through the
        // application. After a set-up that failed early the pointer is null and the reset does
        // nothing.
        view.reset();
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }

    // The rows of a certificate list with that state, by thumbprint.
    QStringList rows(QvelCertificateModel* model, int state) const
    {
        // Column 0 carries the state under Qt::UserRole and the thumbprint under Qt::UserRole + 2.
        // The tests expect 1 for a trusted row and 0 for a rejected one.
        QStringList found;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(Qt::UserRole).toInt() == state)
                found << model->index(row, 0).data(Qt::UserRole + 2).toString();
        return found;
    }
    QString thumbprintOf(const char* der) const
    {
        // The result is upper-case hex, as the last test's comparison shows, and is compared as
        // text with the model's data, so the model must use the same spelling.
        return QString::fromStdString(qvtest::sha1Of(pki(der).toStdString()));
    }
    // Makes the row of the trusted list with that thumbprint current.
    bool selectTrusted(const QString& thumbprint)
    {
        // The search runs over the tree's own model, not trustedCertificateModel(), because a
        // current index must belong to the model the tree shows. If no row matches, the current
        // row stays and the result is false.
        QTreeView* tree = view->treeView_trustedCerts;
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QModelIndex index = tree->model()->index(row, 0);
            if (index.data(Qt::UserRole + 2).toString() == thumbprint) {
                tree->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }
    // Answers every question with that button and counts them by title.
    void answer(QMessageBox::StandardButton button)
    {
        // Replaces the script set before but doesn't empty the list of titles, so counts grow
        // across several calls: one question answered with No and a later one with Yes make two.
        QvelPrompt::setScript([this, button](const QvelPromptRequest& r) {
            asked << r.title;
            return button;
        });
    }

    QTemporaryDir dir;
    // The order of these members matters: they are destroyed from the bottom up, so the view goes
    // before the plug-in it logs through and the application whose session it uses.
    LiveApplication app;
    QvelGDSPushPlugin plugin;
    std::unique_ptr<QvelGDSPushWidget> view;
    QStringList asked;
};

TEST_F(PushViewTest, ListsTheDefaultGroupWithTrustedAndRejectedRows)
{
    EXPECT_EQ(view->comboBox_serverName->currentText(), QStringLiteral("pushview"));
    ASSERT_GE(view->comboBox_certificateGroup->count(), 1);
    EXPECT_EQ(view->comboBox_certificateGroup->currentText(), QStringLiteral("DefaultApplicationGroup"));
    EXPECT_TRUE(view->page_serverCertificateGroups->isEnabled());
    // States the rule for the certificate page: it needs at least one certificate type and at
    // least one private key format. The check after it makes sure that this server provides both,
    // so the rule isn't met by two false values.
    EXPECT_EQ(view->page_serverCertificate->isEnabled(),
              view->comboBox_certificateType->count() > 0 && !view->supportedPrivateKeyFormats().isEmpty());
    EXPECT_TRUE(view->page_serverCertificate->isEnabled());

    EXPECT_TRUE(rows(view->trustedCertificateModel(), 1).contains(thumbprintOf("client/client.der")));
    EXPECT_TRUE(rows(view->trustedCertificateModel(), 0).contains(thumbprintOf("certs/untrusted.der")));
    // With the two checks above, the refused certificate appears as rejected and not as trusted at
    // the same time.
    EXPECT_FALSE(rows(view->trustedCertificateModel(), 1).contains(thumbprintOf("certs/untrusted.der")));
    // Equal counts mean that the issuer list has no rejected rows; those are shown in the trusted
    // list.
    EXPECT_EQ(view->issuerCertificateModel()->rowCount(), rows(view->issuerCertificateModel(), 1).size());
    EXPECT_GE(view->issuerCertificateModel()->rowCount(), 1);
    // The sum is checked because the test doesn't fix which of the two lists the revocation list
    // is kept in.
    EXPECT_GE(view->trustedRevocationListModel()->rowCount() + view->issuerRevocationListModel()->rowCount(), 1);
    EXPECT_TRUE(view->label_status->text().isEmpty());
}

// The lists read from the server show their first rows' texts whole ("Trusted",
// the names, the dates), not cut to the headers' widths.
TEST_F(PushViewTest, FirstRowsOfEachListShowWhole)
{
    // With no rows there would be nothing but headers to measure, and the test would prove nothing
    // about the texts.
    ASSERT_GT(view->trustedCertificateModel()->rowCount(), 0);
    QTest::qWait(0);
    for (QTreeView* list : {view->treeView_trustedCerts, view->treeView_issuerCerts, view->treeView_trustedCRLs,
                            view->treeView_issuerCRLs}) {
        SCOPED_TRACE(list->objectName().toStdString());
        QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            // A hidden section has the size 0, which would fail both comparisons.
            if (header->isSectionHidden(column))
                continue;
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            // QTreeView declares sizeHintForColumn protected, while it is public in
            // QAbstractItemView; the cast makes the call possible, and being virtual it still runs
            // the tree's version.
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
        }
    }
}

TEST_F(PushViewTest, SigningRequestWithANewKeyCarriesA32ByteNonce)
{
    const int before = calls(kCreateSigningRequest).size();
    const QString csr = dir.filePath(QStringLiteral("server.csr"));
    answer(QMessageBox::Yes);
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, QStringLiteral("Save CSR"));
        EXPECT_EQ(r.filter, QStringLiteral("CSR Files (*.csr)"));
        return csr;
    });
    view->sltCreateCSR();
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked, QStringList(QStringLiteral("Create CSR")));
    const QList<QJsonArray> after = calls(kCreateSigningRequest);
    ASSERT_EQ(after.size(), before + 1);
    // Argument 3 asks for a new private key and follows the answer to the question: true after Yes
    // here, false after No in the last test. Argument 4 is the nonce.
    EXPECT_TRUE(after.last().at(3).toObject().value(QStringLiteral("value")).toBool());
    EXPECT_EQ(base64Argument(after.last(), 4).size(), 32);
    // openssl reports the check on stderr, hence the redirection. The search for "verif" covers
    // differing wordings but would match a failure too, so the exit status on the next line is
    // what decides.
    EXPECT_NE(run("openssl req -inform DER -in " + sh(csr) + " -noout -verify 2>&1").find("verif"), std::string::npos);
    EXPECT_EQ(system(("openssl req -inform DER -in " + sh(csr) + " -noout -verify >/dev/null 2>&1").c_str()), 0);

    // A nonce that cannot be made stops before the request.
    for (const char* failing : {"OpcUa_CryptoProvider_Create", "OpcUa_Crypto_GenerateKey"}) {
        // Fails the named call and lets the others pass, so both steps of making the nonce are
        // tried singly. The Yes script is still in force, so a new key is asked for again.
        QvelGDSPushWidget::setCryptoSeam([failing](const char* call) {
            return std::string(call) == failing ? OpcUa_BadInternalError : OpcUa_Good;
        });
        // Nothing may ask for a file name either, because the request fails before there is
        // anything to save.
        QvelPrompt::setFileScript([](const QvelFileRequest& r) {
            ADD_FAILURE() << "unexpected file dialog " << r.caption.toStdString();
            return QString();
        });
        view->sltCreateCSR();
        ASSERT_TRUE(settled());
        // The same number in both rounds: the one request from the first half, and none from the
        // failing ones.
        EXPECT_EQ(calls(kCreateSigningRequest).size(), before + 1) << failing;
        EXPECT_TRUE(app.log().last().message.contains(QLatin1String(failing))) << failing;
        EXPECT_TRUE(view->label_status->text().contains(QStringLiteral("An error occured")));
    }
}

// A signing request that cannot be written whole is reported, and the file that was there stays.
TEST_F(PushViewTest, ASigningRequestThatCannotBeWrittenIsReported)
{
    const QString csr = dir.filePath(QStringLiteral("kept.csr"));
    {
        // The inner block closes the file, so that "old" is on disk before the slot runs.
        QFile old(csr);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    answer(QMessageBox::No);
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return csr; });
    // Makes the write step fail while the others go on. The data must therefore go somewhere other
    // than the final name first, or the old content would already be lost at this point.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Write; });
    view->sltCreateCSR();
    ASSERT_TRUE(settled());
    // TearDown doesn't reset this seam, so it is done here, before the checks.
    UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    // A failure while writing is reported with the same "Could not open" text as one while
    // opening.
    EXPECT_TRUE(app.log().last().message.contains(QStringLiteral("Could not open '%1' for writing").arg(csr)))
        << app.log().last().message.toStdString();
    QFile kept(csr);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST_F(PushViewTest, PrivateKeyIsRefusedWithoutEncryption)
{
    const QString key = pki("server/server.key");
    // Signing alone isn't enough, because a signed message still shows its content: the key would
    // be readable on the wire in both modes. The administrator's password likewise is left out
    // where there is no security at all.
    for (OpcUa_MessageSecurityMode mode : {OpcUa_MessageSecurityMode_Sign, OpcUa_MessageSecurityMode_None}) {
        LiveApplication plain;
        plain.addServer(1, QStringLiteral("plain"));
        const bool admin = mode != OpcUa_MessageSecurityMode_None;
        ASSERT_TRUE(connectSession(plain.live, mode, admin).isGood()) << mode;
        QvelGDSPushPlugin logging;
        // From here the views' messages go to plain's log, which is read below. After the loop the
        // fixture's plug-in is initialised again to lead them back to app.
        logging.initialize(&plain);
        QvelGDSPushWidget weak(&plain);
        ASSERT_TRUE(settled(&weak));
        weak.lineEdit_certificate->setText(pki("certs/server.der"));
        weak.checkBox_privateKey->setChecked(true);
        weak.lineEdit_privateKey->setText(key);
        // The proof is taken from the server's log: the call must not arrive there at all, which
        // says more than an error shown in the view.
        const int before = calls(kUpdateCertificate).size();
        weak.sltDownloadCertificate(); // no question: nothing is sent
        EXPECT_EQ(calls(kUpdateCertificate).size(), before) << mode;
        ASSERT_FALSE(plain.log().isEmpty());
        EXPECT_TRUE(plain.log().last().message.contains(QStringLiteral("SignAndEncrypt"))) << mode;
        ServiceSettings settings;
        plain.live.disconnect(settings, OpcUa_True);
    }
    plugin.initialize(&app);
}

TEST_F(PushViewTest, UnreadableIssuerFileSendsNothing)
{
    view->lineEdit_certificate->setText(pki("certs/server.der"));
    answer(QMessageBox::Yes);
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, QStringLiteral("Load Issuer Certificates"));
        // Several chosen files come back as one string with a line break between the paths. The
        // first can be read and the second doesn't exist, so the whole download must stop although
        // one issuer was loaded.
        return pki("store/trusted/ca.der") + QStringLiteral("\n") + dir.filePath(QStringLiteral("missing.der"));
    });
    const int before = calls(kUpdateCertificate).size();
    view->sltDownloadCertificate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(kUpdateCertificate).size(), before);
    EXPECT_TRUE(app.log().last().message.contains(QStringLiteral("missing.der")));
    // Nothing was sent, so there is nothing to apply.
    EXPECT_FALSE(view->pushButton_applyChanges->isEnabled());
}

TEST_F(PushViewTest, TrustAddAndDeleteChangeTheShownGroupsList)
{
    const QString untrusted = thumbprintOf("certs/untrusted.der");
    const int adds = calls(kAddCertificate).size();
    const int removes = calls(kRemoveCertificate).size();

    // No current row: nothing is sent.
    view->treeView_trustedCerts->setCurrentIndex(QModelIndex());
    view->sltTrustCertificate();
    ASSERT_TRUE(settled());
    view->sltDeleteCertificateTrusted();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(kAddCertificate).size(), adds);

    // Trust of the rejected row.
    ASSERT_TRUE(selectTrusted(untrusted));
    view->sltTrustCertificate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(kAddCertificate).size(), adds + 1);
    // The certificate moves from state 0 to state 1, seen in the list the view has read again from
    // the server.
    EXPECT_TRUE(rows(view->trustedCertificateModel(), 1).contains(untrusted));

    // Add Trusted from a file.
    const QString chained = thumbprintOf("certs/chained.der");
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, QStringLiteral("Select Certificate"));
        return pki("certs/chained.der");
    });
    view->sltAddTrusted();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(rows(view->trustedCertificateModel(), 1).contains(chained));

    // Delete: No sends nothing, Yes removes it.
    ASSERT_TRUE(selectTrusted(chained));
    answer(QMessageBox::No);
    view->sltDeleteCertificateTrusted();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(kRemoveCertificate).size(), removes);
    // Exactly one title: the deletion asked once, and refusing it led to no second question.
    EXPECT_EQ(asked.size(), 1);
    answer(QMessageBox::Yes);
    ASSERT_TRUE(selectTrusted(chained));
    view->sltDeleteCertificateTrusted();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(kRemoveCertificate).size(), removes + 1);
    EXPECT_FALSE(rows(view->trustedCertificateModel(), 1).contains(chained));

    // The Delete key of the active window asks too.
    ASSERT_TRUE(selectTrusted(untrusted));
    view->show();
    // A shortcut is matched against the active window, and showing the view may not make it active
    // on each platform.
    QApplication::setActiveWindow(view.get());
    QTest::keyClick(view->treeView_trustedCerts, Qt::Key_Delete);
    ASSERT_TRUE(settled());
    // One removal from the slot and one from the key. The Yes script still answers the question
    // that the key raises.
    EXPECT_EQ(calls(kRemoveCertificate).size(), removes + 2);
    EXPECT_FALSE(rows(view->trustedCertificateModel(), 1).contains(untrusted));
    // The certificate is named to the server by its thumbprint in upper-case hex, as argument 0.
    EXPECT_EQ(calls(kRemoveCertificate).last().at(0).toObject().value(QStringLiteral("value")).toString(),
              untrusted.toUpper());
    // All of them went to the trust list of the group shown, the default one here.
    for (const char* method : {kAddCertificate, kRemoveCertificate})
        EXPECT_EQ(callObjects(method).last().value(QStringLiteral("objectId")).toString(),
                  QStringLiteral("ns=0;i=12642"));

    // With another group shown, its trust list is the target, not the default one.
    QComboBox* groups = view->comboBox_certificateGroup;
    // The entry is added by hand, so signals are held back; otherwise selecting it would tell the
    // view of a new group and could start a read. The target of the next call must then follow
    // from the entry's node id alone.
    groups->blockSignals(true);
    groups->addItem(QStringLiteral("DefaultHttpsGroup"), QVariant::fromValue(UaNodeId(14088, 0)));
    groups->setCurrentIndex(groups->count() - 1);
    groups->blockSignals(false);
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return pki("certs/nocrl.der"); });
    view->sltAddTrusted();
    ASSERT_TRUE(settled());
    const QList<QJsonObject> added = callObjects(kAddCertificate);
    // Three more than at the start: the trusted row, the chained certificate and this one.
    ASSERT_EQ(added.size(), adds + 3);
    // The call is addressed to the group's trust list object, 14089, and not to the group 14088
    // stored in the entry.
    EXPECT_EQ(added.last().value(QStringLiteral("objectId")).toString(), QStringLiteral("ns=0;i=14089"));
}

TEST_F(PushViewTest, ContextMenusFollowListAndTrustState)
{
    QTreeView* tree = view->treeView_trustedCerts;
    view->resize(900, 1800); // room below the rows
    view->show();
    QApplication::processEvents();
    const auto menu = [](QTreeView* t, const QPoint& at) {
        // The signal is emitted directly instead of simulating a right click. What comes back is
        // the action names in order, with "-" behind a disabled one, so "actionTrust-" is a Trust
        // entry that can't be chosen.
        emit t->customContextMenuRequested(at);
        QList<QMenu*> menus = t->findChildren<QMenu*>();
        QStringList entries;
        if (menus.isEmpty())
            return entries;
        QMenu* shown = menus.last();
        for (QAction* action : shown->actions())
            entries << action->objectName() + (action->isEnabled() ? "" : "-");
        shown->close();
        // The menu is a child of the tree and would be found again by the next call, which could
        // then report an old menu where none was opened.
        delete shown;
        return entries;
    };
    ASSERT_TRUE(selectTrusted(thumbprintOf("certs/untrusted.der")));
    const QPoint onRow = tree->visualRect(tree->currentIndex()).center();
    // A rejected row can be trusted but not deleted; for the trusted row further down it is the
    // other way round. Open and Add are offered for both.
    EXPECT_EQ(menu(tree, onRow), QStringList({"actionTrust", "actionDeleteTrusted-", "actionOpenTrusted",
                                              "actionAddTrusted"}));
    ASSERT_TRUE(selectTrusted(thumbprintOf("client/client.der")));
    EXPECT_EQ(menu(tree, tree->visualRect(tree->currentIndex()).center()),
              QStringList({"actionTrust-", "actionDeleteTrusted", "actionOpenTrusted", "actionAddTrusted"}));
    const QModelIndex last = tree->model()->index(tree->model()->rowCount() - 1, 0);
    const QPoint below(5, tree->visualRect(last).bottom() + 4);
    // This and the next check make sure that the point lies inside the list and yet on no row, so
    // that the short menu is really the one for empty space.
    ASSERT_LT(below.y(), tree->viewport()->height());
    ASSERT_FALSE(tree->indexAt(below).isValid());
    EXPECT_EQ(menu(tree, below), QStringList("actionAddTrusted"));
    EXPECT_TRUE(menu(view->treeView_trustedCRLs, QPoint(5, view->treeView_trustedCRLs->viewport()->height() - 3))
                    .isEmpty());
}

TEST_F(PushViewTest, OpenWritesTheRowIntoTheViewsOwnFolder)
{
    // Must exist before the first file is opened, or the desktop's own viewer would start.
    UrlCatcher catcher;
    ASSERT_TRUE(selectTrusted(thumbprintOf("client/client.der")));
    view->sltOpenCertificateTrusted();
    ASSERT_EQ(catcher.urls.size(), 1);
    const QString file = catcher.urls.first().toLocalFile();
    const QString folder = view->tempFolder();
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
    EXPECT_TRUE(file.endsWith(QStringLiteral(".der")));
    EXPECT_EQ(readAll(file.toStdString()), readAll(pki("client/client.der").toStdString()));
    // The folder must be closed to reading by the group and to reading and writing by others.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // Either revocation list may be empty; index(0, 0) is then invalid and there is nothing to
    // open. That is why the check below asks for at least two URLs, the certificate and one list,
    // and not for three.
    view->treeView_issuerCRLs->setCurrentIndex(view->treeView_issuerCRLs->model()->index(0, 0));
    view->treeView_trustedCRLs->setCurrentIndex(view->treeView_trustedCRLs->model()->index(0, 0));
    view->sltOpenCRLTrusted();
    view->sltOpenCRLIssuer();
    EXPECT_GE(catcher.urls.size(), 2);
    EXPECT_TRUE(catcher.urls.last().toLocalFile().endsWith(QStringLiteral(".crl")));

    // The paths were copied beforehand, so they can still be checked once the view is gone.
    // Destroying it must remove both the files and the folder.
    view.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(PushViewTest, PendingChangesAskBeforeTheGroupIsRead)
{
    const int applies = calls(kApplyChanges).size();
    // The enabled button is the view's mark for changes that haven't been applied. Setting it by
    // hand avoids a real change on the server.
    view->pushButton_applyChanges->setEnabled(true);
    answer(QMessageBox::No);
    view->sltReloadCertificateGroup(0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked, QStringList(QStringLiteral("Outstanding Changes")));
    EXPECT_EQ(calls(kApplyChanges).size(), applies);
    // No drops the mark without calling the server, and the group is read all the same.
    EXPECT_FALSE(view->pushButton_applyChanges->isEnabled());
    EXPECT_TRUE(view->page_serverCertificateGroups->isEnabled());

    view->pushButton_applyChanges->setEnabled(true);
    answer(QMessageBox::Yes);
    QTest::keyClick(view->treeView_issuerCerts, Qt::Key_F5);
    ASSERT_TRUE(settled());
    // The titles add up over both halves: one from No, one from the reload by F5.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(calls(kApplyChanges).size(), applies + 1);
}

TEST_F(PushViewTest, DroppedConnectionClearsAndReconnectReloads)
{
    ASSERT_TRUE(view->page_serverCertificateGroups->isEnabled());
    // Only the notice is given; the session itself stays connected. The view must clear at once on
    // the notice alone, hence no waiting before the checks, and the later Connected can read over
    // the same session.
    view->serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    EXPECT_FALSE(view->page_serverCertificate->isEnabled());
    EXPECT_FALSE(view->page_serverCertificateGroups->isEnabled());
    EXPECT_EQ(view->comboBox_certificateGroup->count(), 0);
    EXPECT_EQ(view->comboBox_certificateType->count(), 0);
    EXPECT_EQ(view->trustedCertificateModel()->rowCount(), 0);

    view->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->comboBox_certificateGroup->currentText(), QStringLiteral("DefaultApplicationGroup"));
    EXPECT_TRUE(view->page_serverCertificateGroups->isEnabled());
    EXPECT_GT(view->trustedCertificateModel()->rowCount(), 0);
}

TEST_F(PushViewTest, CertificateSourcesAndKeyFormats)
{
    ASSERT_TRUE(view->page_serverCertificate->isEnabled());
    // An empty path is reported with its empty name, nothing sent.
    const int updates = calls(kUpdateCertificate).size();
    view->sltDownloadCertificate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(app.log().last().message, QStringLiteral("Could not load certificate from file ''"));
    EXPECT_EQ(calls(kUpdateCertificate).size(), updates);

    // The key dialog offers the server's formats; the filter chosen names the format.
    const QString key = pki("server/server.key");
    QString offered;
    // The script refers to this variable and doesn't copy it, so assigning a new value further
    // down changes what the same script chooses.
    QString choose = QStringLiteral("PFX Private Key (*.pfx)");
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, QStringLiteral("Select Private Key"));
        offered = r.filter;
        if (r.selectedFilter)
            *r.selectedFilter = choose;
        return key;
    });
    view->checkBox_privateKey->setChecked(true);
    view->sltSelectPrivateKey();
    EXPECT_EQ(offered, QStringLiteral("PEM Private Key (*.pem);;PFX Private Key (*.pfx);;All Files (*.*)"));
    // The format comes from the chosen filter and not from the file's name, which ends in .key.
    EXPECT_EQ(view->privateKeyFormat(), QStringLiteral("PFX"));
    EXPECT_EQ(view->lineEdit_privateKey->text(), key);

    // "All Files": the format is asked for; Cancel changes nothing, an entered one is taken.
    choose = QStringLiteral("All Files (*.*)");
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Select Private Key Format"));
        EXPECT_EQ(r.items, QStringList({"PEM", "PFX"}));
        return QMessageBox::Cancel;
    });
    view->lineEdit_privateKey->clear();
    view->sltSelectPrivateKey();
    // Cancel keeps the format of the earlier choice and also leaves the path edit empty, although
    // the file dialog had already returned a path.
    EXPECT_EQ(view->privateKeyFormat(), QStringLiteral("PFX"));
    EXPECT_TRUE(view->lineEdit_privateKey->text().isEmpty());
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        (*r.values)[0] = QStringLiteral("DER");
        return QMessageBox::Ok;
    });
    view->sltSelectPrivateKey();
    // The server offered PEM and PFX, so this shows that a typed format outside the offered ones
    // is taken as it is.
    EXPECT_EQ(view->privateKeyFormat(), QStringLiteral("DER"));

    // The server's long validity brings the dialog's own warning.
    QvelPrompt::setScript([this](const QvelPromptRequest& r) {
        asked << r.title;
        return QMessageBox::Ok;
    });
    // A generated certificate: both edits show the marker; unchecking the key
    // returns to file mode with empty edits, and checking it again stays there.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* create = qobject_cast<QvelNewCertificateDlg*>(&dialog);
        EXPECT_NE(create, nullptr);
        // EXPECT_NE doesn't end the function, so the null pointer must be caught here before it is
        // used.
        if (!create)
            return int(QDialog::Rejected);
        // The dialog arrives filled in from the subject of the certificate the server presents.
        EXPECT_EQ(create->form().txtCommonName->text(), QStringLiteral("Quenvale Test server"));
        create->sltCreateCertificate();
        // Closes as accepted only if the slot really made a certificate, so a failure shows in the
        // checks below as a missing marker.
        return create->certificate() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    view->sltCreateNewCertificate();
    EXPECT_FALSE(view->lineEdit_certificate->isEnabled());
    EXPECT_EQ(view->lineEdit_certificate->text(), QStringLiteral("<Generated by 'Create Certificate...'>"));
    EXPECT_EQ(view->lineEdit_privateKey->text(), view->lineEdit_certificate->text());
    // The format entered before was DER; generating a pair resets it to the format the new key is
    // held in.
    EXPECT_EQ(view->privateKeyFormat(), QStringLiteral("PEM"));
    view->checkBox_privateKey->setChecked(false);
    EXPECT_TRUE(view->lineEdit_certificate->isEnabled());
    EXPECT_TRUE(view->lineEdit_certificate->text().isEmpty());
    EXPECT_TRUE(view->lineEdit_privateKey->text().isEmpty());
    view->checkBox_privateKey->setChecked(true);
    EXPECT_TRUE(view->lineEdit_certificate->isEnabled());
    EXPECT_TRUE(view->lineEdit_privateKey->isEnabled());
}

TEST_F(PushViewTest, RejectedEntriesThatDoNotDecodeAreLeftOut)
{
    // The file goes straight into the folder of the server's rejected certificates, so the server
    // itself hands the entry out when the group is read.
    const QString junk = QStringLiteral(QV_PUSHVIEW_PKI "/server/rejected/junk.der");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("3003010203"));
    file.close();
    const int before = view->trustedCertificateModel()->rowCount();
    view->sltReloadCertificateGroup(0);
    ASSERT_TRUE(settled());
    // Taken away once the answers are in, so that later tests don't meet it.
    QFile::remove(junk);
    EXPECT_TRUE(view->page_serverCertificateGroups->isEnabled());
    // The broken entry adds no row, and the others are still listed: one bad entry must not empty
    // the list or disable the page.
    EXPECT_EQ(view->trustedCertificateModel()->rowCount(), before);
}

// Last, since the server presents the new certificate until the test has given it
// its own back (the suite runs again against the same instance under ctest --repeat).
TEST_F(PushViewTest, ZSignedRequestDownloadedAndAppliedIsTheServersCertificate)
{
    const QString csr = dir.filePath(QStringLiteral("server.csr"));
    // No means that the server keeps its private key. The whole test rests on this, because the
    // old certificate can be put back at the end only while it still matches the key.
    answer(QMessageBox::No);
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return csr; });
    view->sltCreateCSR();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QFileInfo(csr).size() > 0);
    EXPECT_FALSE(calls(kCreateSigningRequest).last().at(3).toObject().value(QStringLiteral("value")).toBool());

    const QString ext = dir.filePath(QStringLiteral("ext.cnf"));
    QFile extFile(ext);
    ASSERT_TRUE(extFile.open(QIODevice::WriteOnly));
    // openssl x509 -req doesn't take extensions over from the request by default, so names and key
    // usages are given in a file.
    extFile.write("subjectAltName = URI:urn:quenvale:test:server, DNS:localhost, IP:127.0.0.1\n"
                  "keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment\n"
                  "extendedKeyUsage = serverAuth, clientAuth\n");
    extFile.close();
    const QString signedDer = dir.filePath(QStringLiteral("signed.der"));
    run("openssl x509 -req -inform DER -in " + sh(csr) + " -CA " + sh(pki("ca/ca.pem")) + " -CAkey " +
        sh(pki("ca/ca.key")) + " -set_serial 4242 -days 365 -sha256 -extfile " + sh(ext) + " -outform DER -out " +
        sh(signedDer) + " 2>/dev/null");
    ASSERT_GT(QFileInfo(signedDer).size(), 0);

    view->lineEdit_certificate->setText(signedDer);
    asked.clear();
    answer(QMessageBox::Yes);
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, QStringLiteral("Load Issuer Certificates"));
        return pki("store/trusted/ca.der");
    });
    view->sltDownloadCertificate();
    ASSERT_TRUE(settled());
    // Two questions in this order: the first offers to send issuer certificates, the second comes
    // after the download and says that the changes still have to be applied. The button check
    // below shows that its answer applies nothing.
    EXPECT_EQ(asked, QStringList({"Download Certificate", "Apply Changes Required"}));
    const QList<QJsonArray> updates = calls(kUpdateCertificate);
    ASSERT_FALSE(updates.isEmpty());
    // Argument 2 is the certificate, sent byte for byte as it is in the file.
    EXPECT_EQ(base64Argument(updates.last(), 2).toStdString(), readAll(signedDer.toStdString()));
    ASSERT_TRUE(view->pushButton_applyChanges->isEnabled());

    view->sltApplyChanges();
    ASSERT_TRUE(settled());

    EXPECT_FALSE(view->pushButton_applyChanges->isEnabled());

    // A second session, since the fixture's was opened while the old certificate was in use. It
    // expects signedDer, so a server that still presented the old one would be noticed.
    UaSession fresh;
    const UaStatus status = connectSession(fresh, OpcUa_MessageSecurityMode_SignAndEncrypt, true,
                                           "client/client.der", "client/client.key", signedDer);
    ASSERT_TRUE(status.isGood()) << std::hex << status.statusCode();
    const UaByteString presented = fresh.serverCertificate();
    const QByteArray der(reinterpret_cast<const char*>(presented.data()), presented.length());
    EXPECT_EQ(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper().toStdString(),
              qvtest::sha1Of(signedDer.toStdString()));
    ServiceSettings settings;
    fresh.disconnect(settings, OpcUa_True);

    // The server keeps its key, so its own certificate goes back the same way.
    view->lineEdit_certificate->setText(pki("server/server.der"));
    // No sends the certificate without issuer certificates, so the file script left over from
    // above isn't needed.
    answer(QMessageBox::No);
    view->sltDownloadCertificate();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(view->pushButton_applyChanges->isEnabled());
    view->sltApplyChanges();
    ASSERT_TRUE(settled());
    UaSession again;
    // With the default arguments the old certificate is expected again, which proves that the
    // server is back as the other tests need it.
    const UaStatus restored = connectSession(again, OpcUa_MessageSecurityMode_SignAndEncrypt, true);
    ASSERT_TRUE(restored.isGood()) << std::hex << restored.statusCode();
    again.disconnect(settings, OpcUa_True);
}

// A server whose every answer comes 300 ms late: reading the certificate groups and the
// shown group's lists takes several answers; the reload returns at once and the window
// keeps serving its events (a timer every 20 ms goes on ticking) until they have come.
class PushViewServed : public ::testing::Test
{
protected:
    // This fixture has its own set-up and clean-up of the platform layer, because those of
    // PushViewTest run for that suite alone.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        app.addServer(1, QStringLiteral("slow"));
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    // The window's server 1 connected to the slow server under sessionName.
    void connect(const char* sessionName)
    {
        // The default security information is used: no certificates and no administrator. Reading
        // the groups is enough for these tests.
        SessionConnectInfo info;
        info.SessionName = sessionName;
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(server.url().c_str(), info, security, nullptr).isGood()) << server.url();
    }

    // Declared first and so destroyed last: the session in app must be gone before its server
    // stops. Each test starts a server of its own.
    qvbench::TestServer server{{"--server-configuration", "--response-delay", "300"}};
    LiveApplication app;
    QvelGDSPushPlugin plugin;
};

TEST_F(PushViewServed, ReadingTheGroupsKeepsTheWindowServing)
{
    // An ASSERT inside connect leaves just that method. This wrapper makes the test stop as well
    // instead of going on without a session.
    ASSERT_NO_FATAL_FAILURE(connect("push view served test"));
    {
        QvelGDSPushWidget view(&app);
        qvtest::OwnClock clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticks;
        ticks.setInterval(20);
        // Measures the longest gap between two ticks. While events are served the gap stays near
        // 20 ms; a wait inside the event loop shows up as one long gap.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        ticks.start();
        view.sltReloadCertificateGroups();
        // The limit lies below the delay of 300 ms, so waiting for even a single answer would
        // exceed it.
        EXPECT_LT(clock.elapsed(), 250) << "the reload waited for the server";
        ASSERT_TRUE(qvtest::waitFor([&] { return !view.busy(); }));
        // Counts the stretch from the last tick to the end too, or a stall just before the view
        // settles would be missed.
        longest = std::max(longest, clock.elapsed() - last);
        EXPECT_EQ(view.comboBox_certificateGroup->currentText(), QStringLiteral("DefaultApplicationGroup"));
        EXPECT_TRUE(view.page_serverCertificateGroups->isEnabled());
        // Four answers of 300 ms one after the other take 1200 ms. This shows that the delay was
        // really in effect, without which the small gaps would prove nothing.
        EXPECT_GE(clock.wall(), 1200);
        EXPECT_LT(longest, 250) << longest << " ms without an event";
    }
}

// The view opens on the slow server and is closed while its first read is held there:
// neither waits, and nothing of the closed view is touched when the answers come; a view
// opened afterwards reads the groups as before.
TEST_F(PushViewServed, AViewClosedDuringItsReadsIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(connect("push view closed test"));
    qvtest::OwnClock clock;
    clock.start();
    // A bare pointer, since the view has to be deleted at a chosen moment, in the middle of its
    // first read.
    auto* closed = new QvelGDSPushWidget(&app);
    EXPECT_LT(clock.elapsed(), 250) << "the view waited for the server as it opened";
    // Confirms that a read is under way, without which the deletion would test nothing.
    EXPECT_TRUE(closed->busy());
    delete closed;
    // The clock hasn't been restarted, so opening and closing together must stay below the 300 ms
    // of one answer.
    EXPECT_LT(clock.elapsed(), 250) << "the view waited for the server as it closed";
    // Waits until the work left behind by the deleted view has ended. A late answer that reached
    // for the view would do so here.
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    {
        QvelGDSPushWidget view(&app);
        ASSERT_TRUE(qvtest::waitFor([&] { return !view.busy(); }));
        EXPECT_EQ(view.comboBox_certificateGroup->currentText(), QStringLiteral("DefaultApplicationGroup"));
    }
    // The work must be over before TearDown disconnects the session it uses.
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
}

} // namespace

#include "gdspush_test.moc"
