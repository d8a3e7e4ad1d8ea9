// The server certificate dialog on chains built from the test PKI's files, with the
// openssl command as the oracle of trusted file names.
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <clientsdk/uasessionsecurityinfo.h>
#include <gtest/gtest.h>
#include <memory>
#include <uabase/uaplatformsetup.h>

#include "certificatetesting.h"
#include "prompttesting.h"
#include "qvelcertificatechainmodel.h"
#include "qvelcertificatedialog.h"
#include "qvelfilewriter.h"
#include "testpki.h"

namespace {

using qvtest::bytesOf;
using qvtest::readFile;

// A test fills the folders with store(), then calls open(), whose dialog has built and verified
// the chain by the time its constructor returns, and reads the outcome from the widgets through
// f().
class CertificateDialog : public qvtest::PkiFoldersTest
{
protected:
    void TearDown() override
    {
        // The dialog goes first, while the hooks are still as the test left them. The fault seam
        // and prompt scripts are static and would reach into the next test; some scripts also
        // refer to locals of a test body that has already ended.
        m_dialog.reset();
        QvelFileWriter::setFaultSeam({});
        qvtest::failOnUnscriptedPrompts();
    }

    void store(const char* file, const char* folder) { copyInto(testPki + QLatin1Char('/') + QLatin1String(file), folder); }
    void open(const char* file)
    {
        // The same bytes go into the security info and to the dialog, as they would for a server
        // that sent this certificate.
        const UaByteString sent = bytesOf(readFile(testPki + QLatin1Char('/') + QLatin1String(file)));
        m_security.serverCertificate = sent;
        m_dialog.reset(new QvelCertificateDialog(QStringLiteral("opc.tcp://localhost:4840"), QStringLiteral("Server"),
                                                 qvtest::ownUriOf(readFile(testPki + QLatin1Char('/') + QLatin1String(file))),
                                                 sent, &m_security));
    }
    // The reference belongs to the current dialog, so it must not be kept across another open().
    const QvelCertificateDialog::Form& f() const { return m_dialog->form(); }
    bool continueEnabled() const { return f().buttonBox->button(QDialogButtonBox::Ok)->isEnabled(); }
    // Lists every regular file, whatever its ending, so a leftover temporary file would show up as
    // well.
    QStringList trusted() const { return QDir(m_pki.filePath("trusted/certs")).entryList(QDir::Files); }

    std::unique_ptr<QvelCertificateDialog> m_dialog;
};

TEST_F(CertificateDialog, VerifiedChainNeedsNoDecision)
{
    store("certs/untrusted.der", "trusted/certs");
    open("certs/untrusted.der");
    EXPECT_EQ(m_dialog->validationState(), 0);
    EXPECT_EQ(m_dialog->windowTitle(), "Certificate Validation");
    EXPECT_EQ(f().buttonBox->button(QDialogButtonBox::Ok)->text(), "Continue");
    EXPECT_TRUE(continueEnabled());
    // With nothing to override or to trust, both controls are off and Continue is the only way on.
    EXPECT_FALSE(f().checkBox_override->isEnabled());
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
    EXPECT_EQ(f().label_caption->text(), "The certificate of server '<b>Server</b>' was validated successfully.");
    // The text is rich text, and its colour is what tells success (green) from failure (red).
    EXPECT_TRUE(f().label_validationError->text().contains("#00aa00"));
    // The server certificate is current and its details show.
    EXPECT_TRUE(f().treeView_certificateChain->currentIndex().isValid());
    EXPECT_GT(f().treeView_certificateDetails->model()->rowCount(), 0);
}

TEST_F(CertificateDialog, TrustingWritesTheSafeNameAndVerifiesAgain)
{
    // The issuer is known but not trusted, so the chain fails until the server certificate itself
    // is trusted.
    store("store/trusted/ca.der", "issuers/certs");
    store("ca/ca.crl.pem", "issuers/crl");
    open("certs/srv-hostport.der");
    ASSERT_NE(m_dialog->validationState(), 0);
    EXPECT_FALSE(continueEnabled());
    EXPECT_TRUE(f().checkBox_override->isEnabled());
    EXPECT_TRUE(f().label_caption->text().startsWith("Validating the certificate of server"));
    EXPECT_TRUE(f().label_validationError->text().contains("#ff0000"));
    EXPECT_FALSE(f().label_validationError->toolTip().isEmpty());
    f().checkBox_override->setChecked(true);
    EXPECT_TRUE(continueEnabled());
    // Unchecked again, so that Continue further down can only be enabled by the new verification
    // and not by the override.
    f().checkBox_override->setChecked(false);
    ASSERT_TRUE(f().pushButton_trustServerCertificate->isEnabled());

    // click() runs the handler before it returns, so the file is written and the chain verified
    // again by the next line.
    f().pushButton_trustServerCertificate->click();
    QProcess openssl;
    // Needs the openssl command on the path. It computes the fingerprint independently of the code
    // under test.
    openssl.start("openssl", {"x509", "-inform", "DER", "-in", testPki + "/certs/srv-hostport.der", "-noout",
                              "-fingerprint", "-sha1"});
    ASSERT_TRUE(openssl.waitForFinished());
    // The output has the form "name=AB:CD:...". Taking the part after the equals sign, trimming
    // the line end and dropping the colons turns "AB:CD" into "ABCD", as the file name has it.
    const QString fingerprint =
        QString::fromLatin1(openssl.readAllStandardOutput()).section('=', 1).trimmed().remove(':');
    // The certificate's name holds a host and a port, and the colon between them is replaced by an
    // underscore. Comparing the whole list also shows that nothing else was written.
    EXPECT_EQ(trusted(), QStringList({"host_4840 [" + fingerprint + "].der"}));
    EXPECT_EQ(readFile(m_pki.filePath("trusted/certs/" + trusted().value(0))),
              readFile(testPki + "/certs/srv-hostport.der"));
    // Now trusted: green, Continue, nothing left to decide.
    EXPECT_EQ(m_dialog->validationState(), 0);
    EXPECT_TRUE(f().label_validationError->text().contains("#00aa00"));
    EXPECT_TRUE(continueEnabled());
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
}

TEST_F(CertificateDialog, ARebuildTakesContinueBackUntilTheBoxIsCheckedAgain)
{
    open("certs/untrusted.der");
    f().checkBox_override->setChecked(true);
    ASSERT_TRUE(continueEnabled());
    // Saving elsewhere rebuilds the chain, which still fails.
    QTemporaryDir elsewhere;
    // Answers the file dialog in place of a user. It captures a local by reference, so it may run
    // only while this test body does.
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, "Save Certificate");
        // The suggested name is the common name followed by the SHA-1 of the DER bytes in
        // upper-case hex. Only the end is compared, because the folder in front of it is not the
        // point here.
        EXPECT_TRUE(r.directory.endsWith("/Quenvale Test untrusted [" +
                                         QString::fromLatin1(QCryptographicHash::hash(readFile(testPki + "/certs/untrusted.der"),
                                                                                      QCryptographicHash::Sha1)
                                                                 .toHex()
                                                                 .toUpper()) +
                                         "].der"))
            << r.directory.toStdString();
        return elsewhere.filePath("copy.der");
    });
    m_dialog->saveAsAction()->trigger();
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("copy.der")));
    // The box keeps its check mark through the rebuild, but that consent was given for the earlier
    // result and no longer enables Continue.
    EXPECT_TRUE(f().checkBox_override->isChecked());
    EXPECT_FALSE(continueEnabled());
    // Setting a box that is already checked emits no signal, so it has to be cleared first for the
    // second call to count as a new decision.
    f().checkBox_override->setChecked(false);
    f().checkBox_override->setChecked(true);
    EXPECT_TRUE(continueEnabled());
}

TEST_F(CertificateDialog, APressOnAnEmptyAreaClearsTheSelection)
{
    open("certs/untrusted.der");
    // The views get their real size only once shown, and the click below is placed by the height
    // of the viewport.
    m_dialog->show();
    QTreeView* chain = f().treeView_certificateChain;
    ASSERT_TRUE(chain->currentIndex().isValid());
    ASSERT_TRUE(f().pushButton_trustServerCertificate->isEnabled());
    // Three pixels above the lower edge, well below the single row of this chain, so no item is
    // hit.
    QTest::mouseClick(chain->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, chain->viewport()->height() - 3));
    EXPECT_FALSE(chain->currentIndex().isValid());
    EXPECT_EQ(f().treeView_certificateDetails->model()->rowCount(), 0);
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
    // Saving needs a current certificate: nothing is asked.
    m_dialog->saveAsAction()->trigger();
}

// The revoked certificate lies in the trusted folder, so its own trust status is 0, yet the
// revocation list makes the chain fail. Storing it once more could not change that, so the button
// stays off.
TEST_F(CertificateDialog, TrustedCertificateInAFailingChainCannotBeTrustedAgain)
{
    store("certs/revoked.der", "trusted/certs");
    store("store/trusted/ca.der", "issuers/certs");
    store("ca/ca.crl.pem", "issuers/crl");
    open("certs/revoked.der");
    EXPECT_NE(m_dialog->validationState(), 0);
    EXPECT_EQ(m_dialog->chainModel()->serverCertificateIndex().data(QvelCertificateChainModel::TrustStatusRole).toInt(), 0);
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
}

TEST_F(CertificateDialog, WithoutATrustFolderTheTrustButtonStaysOff)
{
    // Has to come before open(), because the dialog takes its settings from m_security when it is
    // made.
    initialize(false);
    open("certs/untrusted.der");
    EXPECT_NE(m_dialog->validationState(), 0);
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
}

TEST_F(CertificateDialog, AFailedTrustWriteIsReported)
{
    open("certs/untrusted.der");
    // Returning true makes that step fail. The rename is the step that gives the file its final
    // name, so the earlier steps run and the clean-up after them is tested too.
    QvelFileWriter::setFaultSeam([](QvelFileWriter::Step step) { return step == QvelFileWriter::Rename; });
    QStringList boxes;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.title;
        return QMessageBox::Ok;
    });
    f().pushButton_trustServerCertificate->click();
    // Exactly one message, so the failure is neither swallowed nor reported twice.
    EXPECT_EQ(boxes, QStringList({"Save Certificate"}));
    // Neither the certificate nor a temporary file may remain, since anything in this folder would
    // count towards trust.
    EXPECT_TRUE(trusted().isEmpty());
    EXPECT_NE(m_dialog->validationState(), 0);
}

TEST_F(CertificateDialog, UndecodableCertificateLeavesOnlyTheOverride)
{
    m_security.serverCertificate = bytesOf("garbage");
    // Built directly instead of through open(), which takes its bytes from a file and its URI from
    // the certificate; this data has neither.
    m_dialog.reset(new QvelCertificateDialog(QStringLiteral("opc.tcp://localhost:4840"), QStringLiteral("Server"),
                                             QString(), bytesOf("garbage"), &m_security));
    EXPECT_EQ(m_dialog->chainModel()->status().statusCode(), OpcUa_BadDecodingError);
    EXPECT_EQ(f().treeView_certificateChain->model()->rowCount(), 0);
    EXPECT_FALSE(continueEnabled());
    EXPECT_FALSE(f().pushButton_trustServerCertificate->isEnabled());
    // The override does not depend on a decoded certificate, so the user can still go on by an
    // explicit decision.
    f().checkBox_override->setChecked(true);
    EXPECT_TRUE(continueEnabled());
}

TEST_F(CertificateDialog, TlsVariantOffersToTrustTheCertificate)
{
    // This constructor is given a finished verification result instead of security info, and the
    // dialog just presents that status.
    QvelCertificateDialog dialog(QStringLiteral("Server"), bytesOf(readFile(testPki + "/certs/untrusted.der")),
                                 UaStatusCode(OpcUa_BadCertificateUntrusted));
    const QvelCertificateDialog::Form& form = dialog.form();
    EXPECT_EQ(form.buttonBox->button(QDialogButtonBox::Ok)->text(), "Trust TLS Certificate");
    // Enabled from the start, because here the button itself is the decision and no override box
    // comes before it.
    EXPECT_TRUE(form.buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    // isHidden() is used because the dialog is never shown: isVisible() would be false for every
    // widget in it and prove nothing.
    EXPECT_TRUE(form.checkBox_override->isHidden());
    EXPECT_TRUE(form.pushButton_trustServerCertificate->isHidden());
    EXPECT_EQ(form.label_validationError->toolTip(), "The Certificate is not trusted");
    EXPECT_TRUE(form.label_validationError->text().contains("BadCertificateUntrusted"));
    EXPECT_EQ(form.label_caption->text(), "Validating the TLS certificate of server '<b>Server</b>' returned an error:");
    EXPECT_EQ(dialog.chainModel()->serverCertificateIndex().data().toString(), "Quenvale Test untrusted");
}

TEST(CertificateDialogTexts, FileNamesAndDescriptions)
{
    // Characters that file systems reserve become underscores, control characters vanish, leading
    // dots are removed and the result is cut to 64 characters. In the last row the slashes turn
    // into underscores and the two leading dots go, so "../../etc/passwd" ends as the single name
    // "_.._etc_passwd".
    const struct
    {
        QString in;
        QString out;
    } names[] = {{"host:4840", "host_4840"},
                 {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
                 {"..hidden", "hidden"},
                 {"line\nbreak\ttab\x7f", "linebreaktab"},
                 {QString(70, 'x'), QString(64, 'x')},
                 {"../../etc/passwd", "_.._etc_passwd"}};
    for (const auto& row : names) {
        // The function changes its argument in place, and the table is const, so it works on a
        // copy.
        QString text = row.in;
        QvelCertificateDialog::makeFileNameSafe(text);
        EXPECT_EQ(text, row.out) << row.in.toStdString();
    }
    EXPECT_EQ(QvelCertificateDialog::statusDescription(OpcUa_Good), "Everything is as expected");
    EXPECT_EQ(QvelCertificateDialog::statusDescription(OpcUa_BadCertificateRevoked), "The Certificate has been revoked");
    // The lookup needs the exact 32-bit code: with one low bit added, even a known status has no
    // description.
    EXPECT_EQ(QvelCertificateDialog::statusDescription(OpcUa_BadCertificateUntrusted | 0x1u), "No description available");
}

} // namespace
