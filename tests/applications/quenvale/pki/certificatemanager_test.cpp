// The certificate manager over a temporary PKI store: moving, deleting, opening
// and copying files, replacing the own pair, and the dialog around it. The
// openssl command reads what the manager writes.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "certificatetesting.h"
#include "pkistoretesting.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qvelcertificatemanager.h"
#include "qvelcertificatemanagerdialog.h"
#include "qvelcertificatemodel.h"
#include "qvelfilewriter.h"
#include "qvelnewcertificatedialog.h"
#include "qvelpkitext.h"
#include "qvelquenvale.h"
#include "quenvalemain.h"
#include "testpki.h"

namespace {

using qvtest::contents;
using qvtest::openssl;

// Works on the bytes of the file as they are. The callers pass DER files, whose bytes are the
// certificate itself, so the result can be compared with the thumbprint of a certificate held in
// memory.
QString thumbprintOfFile(const QString& fileName)
{
    return qvelpki::thumbprint(contents(fileName));
}

// Takes the URLs the manager hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices finds the slot by its name, so open must stay a slot that takes one QUrl.
    // While this object lives, file URLs end up in the list and no program is started for them.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The registration refers to this object, so it has to be undone before the object goes away.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// One prompt as it was shown, kept in order so that tests can check the wording after the call has
// returned.
struct Box
{
    QString title;
    QString text;
};

// Gives each test its own store and a script for message boxes. A test queues the answers it
// expects to be needed, calls a slot of the manager, and then looks at the recorded boxes and at
// the files on disk.
class CertificateManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            boxes.push_back({r.title, r.text});
            // The box is recorded before this check, so even an unexpected one appears in boxes.
            // Cancel is the answer then, which leaves files alone where the question was about
            // deleting.
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString() << ": " << r.text.toStdString();
                return QMessageBox::Cancel;
            }
            const QMessageBox::StandardButton answer = answers.front();
            answers.pop_front();
            // Prompts with an input field, such as the one for the key password, get the text of
            // the password member. Plain message boxes have no values.
            if (r.values && !r.values->isEmpty())
                (*r.values)[0] = password;
            return answer;
        });
    }
    void TearDown() override
    {
        // The seam is static and outlives the test, and the function set there may refer to local
        // variables of the test body. It is cleared here so that later writes do not call it.
        QvelFileWriter::setFaultSeam({});
        qvtest::failOnUnscriptedPrompts();
        // An answer left over means that an expected question was not asked, which the test body
        // might not notice by itself.
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers left";
    }

    // Copies a fixture into the store and returns its full path, the form in which the lists show
    // a file. QFile::copy does not overwrite, so putting two files under one name fails the test.
    QString put(const char* fixture, const QString& folder, const QString& name)
    {
        const QString target = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(testPki + QLatin1Char('/') + QLatin1String(fixture), target)) << fixture;
        return target;
    }
    // The trusted list's rows by file name: status text.
    static QMap<QString, QString> rows(const QTreeView* view)
    {
        // Column 12 holds the file path and column 0 the status. Keying by path makes the
        // comparison independent of how the view sorts its rows.
        QMap<QString, QString> texts;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.insert(model->index(row, 12).data().toString(), model->index(row, 0).data().toString());
        return texts;
    }
    // Makes the row of this file the current one, which the manager's slots and context menus then
    // act on. If no row matches, the test fails and the current row stays as it was.
    static void select(QTreeView* view, const QString& fileName)
    {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Certificate lists have the path in column 12. Revocation lists have nine columns
            // with the path in the last, so 12 - 4 = 8.
            if (model->index(row, 12 - (model->columnCount() == 9 ? 4 : 0)).data().toString() == fileName) {
                view->setCurrentIndex(model->index(row, 0));
                return;
            }
        }
        ADD_FAILURE() << "no row for " << fileName.toStdString();
    }
    // Marks disabled actions in the text, so that one comparison covers which actions a menu has,
    // their order and whether each can be used.
    static QStringList names(const QList<QAction*>& actions)
    {
        QStringList list;
        for (const QAction* action : actions)
            list << action->objectName() + (action->isEnabled() ? QString() : QStringLiteral("(disabled)"));
        return list;
    }

    qvtest::TestStore store;
    // A short name for the locations inside store. Members are set up in the order they are
    // declared, so store has to come first.
    const QvelCertificateStoreLocations& at = store.locations;
    // Taken from the front, one for each prompt. A test has to fill it before the call that
    // prompts, because the call does not return until the prompts are answered.
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<Box> boxes;
    QString password;
};

TEST_F(CertificateManager, TrustAndRejectMoveTheFileAndANameClashLeavesIt)
{
    const QString rejected = put("certs/untrusted.der", at.rejectedFolder, QStringLiteral("untrusted.der"));
    const QString trusted = at.trustedCertsFolder + QStringLiteral("/untrusted.der");
    // The manager reads the folders when it is constructed, so files put there beforehand need no
    // reload.
    QvelCertificateManager manager(at);
    QTreeView* view = manager.form().treeViewTrustedCerts;
    EXPECT_EQ(rows(view), (QMap<QString, QString>{{rejected, "Untrusted"}}));
    select(view, rejected);
    EXPECT_EQ(names(manager.contextActions(view)),
              QStringList({"actionTrust", "actionReject(disabled)", "actionDeleteTrusted", "actionOpenTrusted"}));

    manager.sltTrustCertificate();
    EXPECT_FALSE(QFile::exists(rejected));
    EXPECT_TRUE(QFile::exists(trusted));
    EXPECT_EQ(rows(view), (QMap<QString, QString>{{trusted, "Trusted"}}));
    // The move gave the certificate a new path and the list a new row, so the row has to be looked
    // up again under the new name.
    select(view, trusted);
    EXPECT_EQ(names(manager.contextActions(view)),
              QStringList({"actionTrust(disabled)", "actionReject", "actionDeleteTrusted", "actionOpenTrusted"}));

    manager.sltRejectCertificate();
    EXPECT_TRUE(QFile::exists(rejected));
    EXPECT_EQ(rows(view), (QMap<QString, QString>{{rejected, "Untrusted"}}));

    // Another certificate of that name already trusted: nothing moves.
    put("client/client.der", at.trustedCertsFolder, QStringLiteral("untrusted.der"));
    // The second file was put there without the manager's knowledge. The reload makes its lists
    // match the folders again before a row is chosen.
    manager.sltReload();
    select(view, rejected);
    answers = {QMessageBox::Ok};
    manager.sltTrustCertificate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Could not move certificate %1 to the trusted directory").arg(rejected));
    // Both files are compared by content. That the names exist would not be enough, since a move
    // that overwrote the trusted file would leave that name in place too.
    EXPECT_EQ(contents(rejected), contents(testPki + QStringLiteral("/certs/untrusted.der")));
    EXPECT_EQ(contents(trusted), contents(testPki + QStringLiteral("/client/client.der")));
}

TEST_F(CertificateManager, DeleteAsksAndAFailedDeleteKeepsTheList)
{
    const QString issuer = put("certs/chained.der", at.issuersCertsFolder, QStringLiteral("chained.der"));
    const QString list = put("ca/ca.crl.pem", at.issuersCrlFolder, QStringLiteral("ca.crl"));
    QvelCertificateManager manager(at);
    QTreeView* view = manager.form().treeViewIssuerCerts;
    QTreeView* lists = manager.form().treeViewIssuerCRLs;
    select(view, issuer);
    select(lists, list);
    EXPECT_EQ(names(manager.contextActions(view)), QStringList({"actionDeleteIssuer", "actionOpenIssuer"}));
    EXPECT_EQ(names(manager.contextActions(lists)), QStringList({"actionDeleteIssuerCRL", "actionOpenIssuerCRL"}));

    // One Cancel for each of the two questions. Both files must still be there afterwards.
    answers = {QMessageBox::Cancel, QMessageBox::Cancel};
    manager.sltDeleteCertificateIssuer();
    manager.sltDeleteCRLIssuer();
    EXPECT_TRUE(QFile::exists(issuer));
    EXPECT_TRUE(QFile::exists(list));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Delete Certificate"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Delete CRL"));

    // The Delete key asks the same question on the active window; F5 reloads.
    manager.show();
    QApplication::setActiveWindow(&manager);
    // Puts the whole row into the selection, in addition to its being the current one, before the
    // key is sent.
    view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answers = {QMessageBox::Cancel};
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].title, QStringLiteral("Delete Certificate"));
    EXPECT_TRUE(QFile::exists(issuer));
    put("certs/nocrl.der", at.issuersCertsFolder, QStringLiteral("nocrl.der"));
    // F5 is sent to the revocation list view, yet the certificate view gains the new file: one
    // reload covers the other lists too.
    QTest::keyClick(lists, Qt::Key_F5);
    EXPECT_EQ(view->model()->rowCount(), 2);
    // The reload rebuilt the lists, so the rows for the next steps are chosen again.
    select(view, issuer);
    select(lists, list);

    // Gone behind the manager's back: the box tells, and the row stays until a reload.
    boxes.clear();
    ASSERT_TRUE(QFile::remove(issuer));
    // The first Ok confirms the question and the second closes the box that reports the failure,
    // which is why boxes[1] is checked.
    answers = {QMessageBox::Ok, QMessageBox::Ok};
    manager.sltDeleteCertificateIssuer();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Could not delete certificate %1").arg(issuer));
    EXPECT_EQ(view->model()->rowCount(), 2);

    // Here the file is still there, so one Ok is enough: no failure box follows, and the row goes
    // without a separate reload.
    answers = {QMessageBox::Ok};
    manager.sltDeleteCRLIssuer();
    EXPECT_FALSE(QFile::exists(list));
    EXPECT_EQ(lists->model()->rowCount(), 0);
}

TEST_F(CertificateManager, OwnCertificateIsListedOnceAndSurvivesCopyOntoItself)
{
    // The same certificate lies in two places under different names. Both files are listed, each
    // with its own status, so rows stand for files and not for distinct certificates.
    put("client/client.der", QFileInfo(at.ownCertificateFile).path(), QStringLiteral("quenvale.der"));
    put("client/client.der", at.trustedCertsFolder, QStringLiteral("client.der"));
    QvelCertificateManager manager(at);
    QTreeView* view = manager.form().treeViewTrustedCerts;
    const QMap<QString, QString> expected = {{at.trustedCertsFolder + QStringLiteral("/client.der"), "Trusted"},
                                             {at.ownCertificateFile, "Own Certificate"}};
    EXPECT_EQ(rows(view), expected);
    select(view, at.ownCertificateFile);
    // The own certificate cannot be trusted, rejected or deleted from the menu; creating a new one
    // is offered in their place.
    EXPECT_EQ(names(manager.contextActions(view)), QStringList({"actionOpenTrusted", "actionCreateNew"}));

    // Delete on the own row passes by, even with the window active.
    manager.show();
    QApplication::setActiveWindow(&manager);
    view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QFile::exists(at.ownCertificateFile));

    const QByteArray before = contents(at.ownCertificateFile);
    QStringList offered;
    // Stands in for the file dialog: it notes the suggested path and filter, then returns the path
    // the user would have picked, here the source file itself.
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        offered << r.directory << r.filter;
        return at.ownCertificateFile;
    });
    manager.sltCopyCertificateTo();
    EXPECT_TRUE(boxes.empty());
    // A copy that first removed or emptied its target would destroy the source here, so the
    // content is compared with what was read before.
    EXPECT_EQ(contents(at.ownCertificateFile), before);
    EXPECT_EQ(offered, QStringList({at.ownCertificateFile, "Certificates (*.der)"}));

    const QString elsewhere = store.dir.path() + QStringLiteral("/copy.der");
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return elsewhere; });
    manager.sltCopyCertificateTo();
    EXPECT_EQ(contents(elsewhere), before);

    // The own certificate inside the trusted folder is that row itself.
    QvelCertificateStoreLocations inside = at;
    inside.ownCertificateFile = at.trustedCertsFolder + QStringLiteral("/client.der");
    QvelCertificateManager second(inside);
    // The file belongs to both roles, and the own one wins: a single row that says "Own
    // Certificate" and not "Trusted".
    EXPECT_EQ(rows(second.form().treeViewTrustedCerts),
              (QMap<QString, QString>{{inside.ownCertificateFile, "Own Certificate"}}));
}

TEST_F(CertificateManager, FilesListedTabsButtonsAndOpening)
{
    // PEM text in a .der file is read; a .pem file only in the TLS folder, which takes every file.
    const QString pemAsDer = put("certs/pemtext.der", at.trustedCertsFolder, QStringLiteral("pemtext.der"));
    // Has the same content as the file put in the TLS folder next, but in the issuers folder the
    // .pem ending keeps it off the list, so that view stays at zero rows.
    put("certs/client.pem", at.issuersCertsFolder, QStringLiteral("client.pem"));
    const QString tls = put("certs/client.pem", at.tlsIssuersCertsFolder, QStringLiteral("client.pem"));
    put("ca/ca.crl.pem", at.trustedCrlFolder, QStringLiteral("ca.pem"));
    put("certs/ca.crl.der.pem", at.trustedCrlFolder, QStringLiteral("der.crl"));
    // A key under the name of a revocation list. Three files lie in this folder and two rows are
    // expected, so the ending alone does not get a file listed.
    put("client/client.key", at.trustedCrlFolder, QStringLiteral("notalist.crl"));
    QvelCertificateManager manager(at);
    const QvelCertificateManager::Form& f = manager.form();
    EXPECT_EQ(rows(f.treeViewTrustedCerts), (QMap<QString, QString>{{pemAsDer, "Trusted"}}));
    EXPECT_EQ(f.treeViewIssuerCerts->model()->rowCount(), 0);
    EXPECT_EQ(rows(f.treeViewTlsIssuerCerts), (QMap<QString, QString>{{tls, "Trusted"}}));
    EXPECT_EQ(f.treeViewTrustedCRLs->model()->rowCount(), 2);
    EXPECT_EQ(manager.count(), 3);
    EXPECT_EQ(manager.tabText(2), QStringLiteral("TLS Issuers"));
    // No own certificate yet, but its folders are there.
    EXPECT_FALSE(f.pushButtonCopyCertificateTo->isEnabled());
    EXPECT_TRUE(f.pushButtonCreateNewCertificate->isEnabled());
    EXPECT_TRUE(f.pushButtonOpenCertLocationIssuers->isEnabled());

    // Has to exist before the first slot that opens something, or the URLs would go to the real
    // desktop.
    UrlCatcher catcher;
    select(f.treeViewTrustedCerts, pemAsDer);
    manager.sltOpenCertificateTrusted();
    manager.sltOpenCertLocationTLSIssuers();
    select(f.treeViewTrustedCRLs, at.trustedCrlFolder + QStringLiteral("/der.crl"));
    manager.sltOpenCRLTrusted();
    // Opening an entry hands over the file itself, while the location button hands over its
    // folder. The list also fixes the order of the three calls.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(pemAsDer), QUrl::fromLocalFile(at.tlsIssuersCertsFolder),
                                         QUrl::fromLocalFile(at.trustedCrlFolder + QStringLiteral("/der.crl"))}));

    // With no own certificate to copy, the manager shows one box. No file script is set here,
    // since no target should be asked for.
    answers = {QMessageBox::Ok};
    manager.sltCopyCertificateTo();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Certificate Not Found"));

    QvelCertificateStoreLocations noTls = at;
    // Empty TLS folders mean that the store has none, and the third tab is left out: two tabs
    // where the first manager had three.
    noTls.tlsIssuersCertsFolder.clear();
    noTls.tlsIssuersCrlFolder.clear();
    noTls.issuersCertsFolder = store.dir.path() + QStringLiteral("/missing");
    // The folder of the key file does not exist, so a new pair could not be stored and the create
    // button is disabled.
    noTls.ownPrivateKeyFile = store.dir.path() + QStringLiteral("/missing/key.pem");
    QvelCertificateManager two(noTls);
    EXPECT_EQ(two.count(), 2);
    EXPECT_FALSE(two.form().pushButtonOpenCertLocationIssuers->isEnabled());
    EXPECT_FALSE(two.form().pushButtonCreateNewCertificate->isEnabled());
}

// The new-certificate dialog, answered: what it showed, and the password typed.
class NewCertificate : public CertificateManager
{
protected:
    void SetUp() override
    {
        // The base class script stays in force for message boxes, so an error box during creation
        // is still recorded and answered.
        CertificateManager::SetUp();
        QvelPrompt::setDialogScript([this](QDialog& d) {
            QvelNewCertificateDlg* dialog = qobject_cast<QvelNewCertificateDlg*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "unexpected dialog: " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            const QvelNewCertificateDlg::Form& f = dialog->form();
            // What the manager filled in is noted before the script changes any field; otherwise
            // the tests would read back their own input.
            shownUri = f.txtURI->text();
            shownUriEnabled = f.txtURI->isEnabled();
            shownCommonName = f.txtCommonName->text();
            if (!accept) {
                d.reject();
                return int(QDialog::Rejected);
            }
            // Looks the entry up by the key size stored as its data, so the wording of the item
            // does not matter.
            f.cmbRSAKeyStrength->setCurrentIndex(f.cmbRSAKeyStrength->findData(1024));
            // What the user fills in where nothing was pre-filled.
            f.txtOrganization->setText(QStringLiteral("Tarrowind Test"));
            // Only an empty name is replaced. When an old certificate supplied one, it has to
            // survive so that the test can check it.
            if (f.txtCommonName->text().isEmpty())
                f.txtCommonName->setText(QStringLiteral("Quenvale Test"));
            if (f.lstDNS->count() == 0)
                f.lstDNS->addItem(QStringLiteral("localhost"));
            if (!keyPassword.isEmpty()) {
                f.chkPassword->setChecked(true);
                f.txtPassword->setText(keyPassword);
                f.txtPasswordRepeat->setText(keyPassword);
            }
            // accept() is called directly and would not notice a disabled button, so this line
            // checks that a user could have pressed OK with the same input.
            EXPECT_TRUE(f.buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
            d.accept();
            return int(QDialog::Accepted);
        });
    }

    // As the manager dialog sets it up.
    std::unique_ptr<QvelCertificateManager> manager()
    {
        std::unique_ptr<QvelCertificateManager> m(new QvelCertificateManager(at));
        m->setPasswordProtectionVisible(true);
        // Locks the field, so the address set next is what the new certificate gets, whatever an
        // old certificate contained.
        m->setApplicationUriEnabled(false);
        m->setApplicationUri(true, uri);
        return m;
    }
    void seedOwnPair()
    {
        // Puts a certificate and its key in the own places. Call it before manager(), which reads
        // the store when it constructs the manager.
        put("client/client.der", QFileInfo(at.ownCertificateFile).path(), QStringLiteral("quenvale.der"));
        put("client/client.key", QFileInfo(at.ownPrivateKeyFile).path(), QStringLiteral("quenvale_key.pem"));
    }

    // Built from the name of the machine the test runs on. On a host called plant1 it would be
    // "urn:plant1:Tarrowind:Quenvale".
    const QString uri = QStringLiteral("urn:%1:Tarrowind:Quenvale").arg(qvelLocalHostName());
    bool accept = true;
    QString keyPassword;
    QString shownUri;
    // Starts as true, so a false seen by a test can only have come from the dialog.
    bool shownUriEnabled = true;
    QString shownCommonName;
};

TEST_F(NewCertificate, ReplacesTheOwnPairWithTheFixedUri)
{
    seedOwnPair();
    // Has to be read before the slot runs, because the new certificate takes over the same file
    // name.
    const QString oldThumbprint = thumbprintOfFile(at.ownCertificateFile);
    auto m = manager();
    // The spy has to be connected before the slot is called, since the signal is sent during the
    // call.
    QSignalSpy created(m.get(), &QvelCertificateManager::sigNewCertificateCreated);
    m->sltCreateNewCertificate();
    // The old certificate's own URI is not offered: the fixed one is.
    EXPECT_EQ(shownUri, uri);
    EXPECT_FALSE(shownUriEnabled);
    EXPECT_EQ(shownCommonName, QStringLiteral("Quenvale Test client"));
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created[0][0].toString(), oldThumbprint);
    EXPECT_EQ(created[0][1].toString(), at.ownCertificateFile);
    EXPECT_NE(thumbprintOfFile(at.ownCertificateFile), oldThumbprint);

    // Starts at a failing value, so that zero can only have been set by the openssl call.
    int exitCode = -1;
    const QString text = openssl({"x509", "-inform", "DER", "-in", at.ownCertificateFile, "-noout", "-ext",
                                  "subjectAltName"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("URI:") + uri)) << text.toStdString();
    // The key is checked without a password. The -passin option keeps openssl from waiting for one
    // on the terminal.
    openssl({"rsa", "-in", at.ownPrivateKeyFile, "-check", "-noout", "-passin", "pass:"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The private key must not be readable for the group or for others on the machine.
    EXPECT_EQ(QFile(at.ownPrivateKeyFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(rows(m->form().treeViewTrustedCerts),
              (QMap<QString, QString>{{at.ownCertificateFile, "Own Certificate"}}));
}

TEST_F(NewCertificate, MissingOldCertificateStillGetsTheFixedUriAndAPassword)
{
    keyPassword = QStringLiteral("new-secret");
    auto m = manager();
    QSignalSpy created(m.get(), &QvelCertificateManager::sigNewCertificateCreated);
    m->sltCreateNewCertificate();
    EXPECT_EQ(shownUri, uri);
    ASSERT_EQ(created.count(), 1);
    // With no old certificate there is nothing to take a thumbprint of, so the signal carries an
    // empty string in its place.
    EXPECT_EQ(created[0][0].toString(), QString());
    int exitCode = -1;
    // The two calls belong together: the key must fail to open without the password and open with
    // it. The second alone would also pass for a key that is not encrypted.
    openssl({"rsa", "-in", at.ownPrivateKeyFile, "-check", "-noout", "-passin", "pass:"}, &exitCode);
    EXPECT_NE(exitCode, 0);
    openssl({"rsa", "-in", at.ownPrivateKeyFile, "-check", "-noout", "-passin", "pass:new-secret"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(NewCertificate, CancelAndFailedWritesLeaveTheOldPair)
{
    seedOwnPair();
    const QByteArray certificate = contents(at.ownCertificateFile);
    const QByteArray key = contents(at.ownPrivateKeyFile);
    auto m = manager();
    QSignalSpy created(m.get(), &QvelCertificateManager::sigNewCertificateCreated);
    // The cancelled dialog comes first. No answers are queued at this point, so a message box
    // after Cancel would fail the test.
    accept = false;
    m->sltCreateNewCertificate();
    accept = true;

    // The first write fails, then the second: the pair stays as it was each time.
    for (int failing : {1, 2}) {
        int writes = 0;
        QvelFileWriter::setFaultSeam([&](QvelFileWriter::Step step) {
            // The counter goes up only for Write steps, because && skips the rest for others. With
            // failing at 2 the first write passes and the second fails, so this round shows that a
            // half-finished replacement does not leave a new file beside an old one.
            return step == QvelFileWriter::Write && ++writes == failing;
        });
        answers = {QMessageBox::Ok};
        boxes.clear();
        m->sltCreateNewCertificate();
        ASSERT_EQ(boxes.size(), 1u) << failing;
        EXPECT_EQ(boxes[0].title, QStringLiteral("Could Not Create Certificate"));
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The application certificate could not be created:\n")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(contents(at.ownCertificateFile), certificate) << failing;
        EXPECT_EQ(contents(at.ownPrivateKeyFile), key) << failing;
    }
    // Covers the cancelled try and both failed ones: the signal is sent only when a pair was
    // really replaced.
    EXPECT_EQ(created.count(), 0);
}

// The dialog over the profile's own store, with the holder of the running program.
class ManagerDialog : public NewCertificate
{
protected:
    void SetUp() override
    {
        NewCertificate::SetUp();
        m_oldProfile = qgetenv("XDG_CONFIG_HOME");
        // The store path comes from this variable, so it has to point to the temporary profile
        // before the seeding and before the first use of instance().
        qputenv("XDG_CONFIG_HOME", m_profile.path().toLocal8Bit());
        // A failed ASSERT in SetUp skips the test body, while TearDown still runs and puts the
        // environment back.
        ASSERT_TRUE(qvtest::seedApplicationCertificate());
        ASSERT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    }
    void TearDown() override
    {
        // The holder is shared by the whole program. It is destroyed here so that the next test
        // builds one from its own profile and not from this one.
        QvelApplicationCertificate::destroyInstance();
        NewCertificate::TearDown();
        qputenv("XDG_CONFIG_HOME", m_oldProfile);
    }
    QString pki(const char* path) const
    {
        return applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI/") + QLatin1String(path);
    }

    QTemporaryDir m_profile;
    QByteArray m_oldProfile;
};

TEST_F(ManagerDialog, ClosingAfterANewProtectedCertificateAsksForItsPassword)
{
    keyPassword = QStringLiteral("dialog-secret");
    {
        QvelCertificateManagerDialog dialog;
        QvelCertificateManager* manager = dialog.findChild<QvelCertificateManager*>();
        ASSERT_TRUE(manager);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage Certificates"));
        manager->sltCreateNewCertificate();
        EXPECT_EQ(shownUri, uri);
        dialog.resize(640, 410);
        // Set inside the block on purpose: the password is asked for when the dialog is destroyed
        // at the closing brace, and the answer has to be waiting by then.
        password = keyPassword;
        answers = {QMessageBox::Ok};
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Password required to load Quenvale private key"));
    // After closing, the running program holds the certificate that was just written, without a
    // restart.
    EXPECT_EQ(qvelpki::thumbprint(qvelpki::toBytes(QvelApplicationCertificate::instance()->certificate().toDER())),
              thumbprintOfFile(pki("own/certs/quenvale.der")));
    // The password typed in the prompt is kept with the holder, so the protected key can be used
    // from now on.
    EXPECT_EQ(QvelApplicationCertificate::instance()->privateKeyPassword(), keyPassword);

    QvelCertificateManagerDialog again;
    EXPECT_EQ(again.size(), QSize(640, 410));
    EXPECT_TRUE(QSettings().value(QStringLiteral("QvelCertificateManager/geometry")).isValid());
    // The second dialog is destroyed at the end of the test body, before TearDown, and asks for
    // the password again. Without this answer the prompt would count as unexpected; were it not
    // asked, TearDown would report the answer as left over.
    answers = {QMessageBox::Ok};
    password = keyPassword;
}

TEST_F(ManagerDialog, ClosingAfterTheKeyWasDeletedTellsSo)
{
    {
        QvelCertificateManagerDialog dialog;
        // Removed while the dialog is open, so the loss is first noticed when closing reads the
        // pair again. The one answer closes that box.
        ASSERT_TRUE(QFile::remove(pki("own/private/quenvale_key.pem")));
        answers = {QMessageBox::Ok};
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Private Key Not Found"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("The certificate's private key could not be found."));
}

TEST_F(ManagerDialog, TheMainWindowsSettingsActionRunsIt)
{
    QvelQuenvale window(nullptr, Qt::WindowFlags());
    QAction* action = window.findChild<QAction*>(QStringLiteral("actionSettingsManageCerts"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Manage Certificates..."));
    QStringList shown;
    // Replaces the script of the base class: the manager dialog is only looked at here and not
    // run. The values are taken inside the script because the dialog may be gone once trigger()
    // returns.
    QvelPrompt::setDialogScript([&](QDialog& d) {
        shown << d.windowTitle() << d.objectName();
        // The main window has to be the parent, so that the dialog belongs to it and stays in
        // front of it.
        EXPECT_EQ(d.parentWidget(), &window);
        return int(QDialog::Accepted);
    });
    action->trigger();
    EXPECT_EQ(shown, QStringList({"Manage Certificates", "QvelCertificateManager"}));
}

} // namespace

#include "certificatemanager_test.moc"
