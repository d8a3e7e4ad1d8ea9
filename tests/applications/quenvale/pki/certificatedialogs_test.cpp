// The new-certificate and key password dialogs, offscreen, with scripted prompts.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <uapkicpp/uapkicertificate.h>

#include "prompttesting.h"
#include "qvelnewcertificatedialog.h"
#include "qvelpassworddialog.h"

namespace {

// Each test gets a fresh dialog that is never shown. Tests change it through its setters or
// directly through the widgets in form(), then read the OK button, the status labels and the
// lists.
class NewCertificateDialog : public ::testing::Test
{
protected:
    void TearDown() override { qvtest::failOnUnscriptedPrompts(); }

    bool okEnabled() const { return f().buttonBox->button(QDialogButtonBox::Ok)->isEnabled(); }
    // QPixmap has no comparison operator, so the cache key stands in for one. Copies of a pixmap
    // share the key, while a second pixmap drawn alike would not. The label must therefore hold a
    // copy of the dialog's own pixmap.
    bool showsValid(const QLabel* label) const { return label->pixmap(Qt::ReturnByValue).cacheKey() == dialog.validPixmap().cacheKey(); }
    bool showsInvalid(const QLabel* label) const
    {
        return label->pixmap(Qt::ReturnByValue).cacheKey() == dialog.invalidPixmap().cacheKey();
    }
    const QvelNewCertificateDlg::Form& f() const { return dialog.form(); }
    // Sets just the three texts that a fresh dialog lacks. The domain list already holds the local
    // host name, so OK is enabled afterwards, and a test can then break one rule at a time.
    void fillRequired()
    {
        dialog.setCommonName("Quenvale@host");
        dialog.setOrganization("Tarrowind");
        dialog.setApplicationUri("urn:host:Tarrowind:Quenvale");
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Answers the input prompts in order and keeps the labels they showed.
    void scriptInputs(const QStringList& typed)
    {
        // A second call replaces both the queue and the labels, so table rows can share one dialog
        // without seeing each other's prompts.
        m_typed = std::deque<QString>(typed.begin(), typed.end());
        m_labels.clear();
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            m_labels << r.text;
            // ADD_FAILURE does not leave the function, so an answer is still due. Returning here
            // also keeps front() from being called on an empty queue and a null value list from
            // being written to.
            if (m_typed.empty() || !r.values) {
                ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
                return QMessageBox::Cancel;
            }
            (*r.values)[0] = m_typed.front();
            m_typed.pop_front();
            return QMessageBox::Ok;
        });
    }

    QvelNewCertificateDlg dialog;
    std::deque<QString> m_typed;
    QStringList m_labels;
};

TEST_F(NewCertificateDialog, FreshDialogNeedsCommonNameOrganizationAndUri)
{
    EXPECT_EQ(dialog.windowTitle(), "New Application Instance Certificate");
    EXPECT_EQ(f().cmbTime->currentText(), "5 Years");
    // The item data is the lifetime in seconds, with years of 365 days: 5 * 365 * 86400 =
    // 157680000.
    EXPECT_EQ(f().cmbTime->currentData().toInt(), 157680000);
    EXPECT_EQ(f().cmbRSAKeyStrength->currentText(), "2048 bits");
    EXPECT_EQ(f().cmbSigAlg->currentText(), "Sha256");
    EXPECT_EQ(f().cmbSigAlg->currentData().toInt(), int(UaPkiCertificate::SignatureAlgorithm_Sha256));
    EXPECT_FALSE(f().chkPassword->isChecked());
    EXPECT_FALSE(f().txtPassword->isEnabled());
    EXPECT_FALSE(f().txtPasswordRepeat->isEnabled());
    EXPECT_FALSE(f().txtURI->isEnabled());
    // The host name satisfies the rule about the name lists from the start, so the three empty
    // texts are what keeps OK disabled here.
    EXPECT_EQ(items(f().lstDNS), QStringList({qvelLocalHostName()}));
    EXPECT_TRUE(showsValid(f().lblStatDNS));
    EXPECT_TRUE(showsInvalid(f().lblStatCN));
    EXPECT_FALSE(f().btnRemoveDNS->isEnabled());
    EXPECT_FALSE(okEnabled());
    dialog.setCommonName("cn");
    EXPECT_TRUE(showsValid(f().lblStatCN));
    EXPECT_FALSE(okEnabled());
    dialog.setOrganization("o");
    EXPECT_FALSE(okEnabled());
    dialog.setApplicationUri("urn:x");
    EXPECT_TRUE(okEnabled());
    // Emptying a field again shows that the check runs on each change and that OK does not stay
    // enabled once reached.
    dialog.setOrganization("");
    EXPECT_FALSE(okEnabled());
    EXPECT_TRUE(showsInvalid(f().lblStatO));
}

TEST_F(NewCertificateDialog, CountryIsEmptyOrTwoLetters)
{
    fillRequired();
    const struct
    {
        const char* country;
        bool ok;
        bool statusEnabled;
    } rows[] = {{"D", false, true}, {"DE", true, true}, {"", true, false}};
    for (const auto& row : rows) {
        dialog.setCountry(row.country);
        EXPECT_EQ(okEnabled(), row.ok) << row.country;
        EXPECT_EQ(f().lblStatC->isEnabled(), row.statusEnabled) << row.country;
        // *row.country is the first character, which is zero for an empty string. An empty country
        // is thus accepted, yet its label must not show the valid mark; only "DE" gets that.
        EXPECT_EQ(showsValid(f().lblStatC), row.ok && *row.country) << row.country;
    }
    // The field holds two characters at most.
    dialog.setCountry("DEU");
    EXPECT_EQ(f().txtCountry->text(), "DE");
}

TEST_F(NewCertificateDialog, OneOfTheNameListsMustHaveAnEntry)
{
    fillRequired();
    ASSERT_TRUE(okEnabled());
    // The remove button needs a current row; it is disabled in a fresh dialog even though the list
    // has an entry.
    f().lstDNS->setCurrentRow(0);
    EXPECT_TRUE(f().btnRemoveDNS->isEnabled());
    f().btnRemoveDNS->click();
    EXPECT_EQ(f().lstDNS->count(), 0);
    EXPECT_FALSE(okEnabled());
    EXPECT_TRUE(showsInvalid(f().lblStatDNS));
    EXPECT_TRUE(f().lblStatDNS->isEnabled());
    EXPECT_FALSE(f().btnRemoveDNS->isEnabled());

    // One address is enough to make up for the empty domain list, so OK comes back without any
    // domain name.
    dialog.setIpAddresses({"127.0.0.1"});
    EXPECT_TRUE(okEnabled());
    EXPECT_TRUE(showsValid(f().lblStatIP));
    // An empty domain list beside addresses is no error: its status greys out.
    EXPECT_FALSE(f().lblStatDNS->isEnabled());
}

TEST_F(NewCertificateDialog, PasswordNeedsFourCharactersTwice)
{
    fillRequired();
    f().chkPassword->setChecked(true);
    EXPECT_TRUE(f().txtPassword->isEnabled());
    // The rows separate the two rules: "abc" twice matches but is too short, while "abcd" and
    // "abce" are long enough but differ.
    const struct
    {
        const char* password;
        const char* repeat;
        bool ok;
    } rows[] = {{"", "", false}, {"abc", "abc", false}, {"abcd", "abce", false}, {"abcd", "abcd", true}};
    for (const auto& row : rows) {
        f().txtPassword->setText(row.password);
        f().txtPasswordRepeat->setText(row.repeat);
        EXPECT_EQ(okEnabled(), row.ok) << row.password << "/" << row.repeat;
        // This label judges the length of the first field alone. For "abcd" and "abce" it shows
        // valid although OK is disabled. The texts are ASCII, so bytes and characters count the
        // same.
        EXPECT_EQ(showsValid(f().lblStatPassword), QByteArray(row.password).size() >= 4) << row.password;
    }
    EXPECT_EQ(dialog.password(), "abcd");
    f().txtPassword->setText("abc");
    EXPECT_FALSE(okEnabled());
    // Without protection the password fields no longer count: the short "abc" just entered does
    // not block OK, and password() returns nothing.
    f().chkPassword->setChecked(false);
    EXPECT_TRUE(okEnabled());
    EXPECT_TRUE(dialog.password().isEmpty());

    dialog.setPasswordProtectionVisible(false);
    // isHidden() tells of an explicit hide. isVisible() would prove nothing, being false for any
    // child of a dialog that has not been shown.
    EXPECT_TRUE(f().chkPassword->isHidden());
    EXPECT_TRUE(f().txtPassword->text().isEmpty());
}

TEST_F(NewCertificateDialog, AddressPromptCleansBracketsAndZone)
{
    const struct
    {
        const char* name;
        QStringList typed;
        QStringList added;
        int prompts;
    } rows[] = {
        {"bracketed IPv6 with zone", {"[fe80::1%3]"}, {"fe80::1"}, 1},
        {"IPv4", {"192.168.1.20"}, {"192.168.1.20"}, 1},
        {"invalid, then given up", {"300.1.1.1", ""}, {}, 2},
        {"host name refused", {"localhost", "::1"}, {"::1"}, 2},
    };
    for (const auto& row : rows) {
        // The list is emptied for each row, so that it holds just what this row's prompts added.
        dialog.setIpAddresses({});
        scriptInputs(row.typed);
        f().btnAddIP->click();
        EXPECT_EQ(items(f().lstIP), row.added) << row.name;
        // This has to be an ASSERT, because m_labels[0] is read next and would be out of range if
        // no prompt had come.
        ASSERT_EQ(m_labels.size(), row.prompts) << row.name;
        EXPECT_EQ(m_labels[0], "Enter the IP address to add:");
        for (int i = 1; i < m_labels.size(); ++i)
            EXPECT_EQ(m_labels[i],
                      "Please ensure to enter a valid IPv4 or IPv6 address!\nEnter the IP address to add:");
    }
}

TEST_F(NewCertificateDialog, DomainPromptRepeatsUntilTheNameIsValid)
{
    // A DNS label may have at most 63 characters. The table tries 64, which is refused, and then
    // exactly 63, which is taken.
    const QString label63(63, 'a');
    const struct
    {
        const char* name;
        QStringList typed;
        QStringList added;
    } rows[] = {
        {"plain", {"plant.example"}, {"plant.example"}},
        {"trailing dot", {"plant.example."}, {"plant.example."}},
        {"leading hyphen", {"-plant", "plant"}, {"plant"}},
        {"64-character label", {QString(64, 'a') + ".example", label63 + ".example"}, {label63 + ".example"}},
        {"trailing hyphen, given up", {"plant-", ""}, {}},
        {"underscore", {"my_host", "my-host"}, {"my-host"}},
    };
    for (const auto& row : rows) {
        dialog.setDomainNames({});
        scriptInputs(row.typed);
        f().btnAddDNS->click();
        EXPECT_EQ(items(f().lstDNS), row.added) << row.name;
        // Each typed answer uses up one prompt, so the sizes agree only if the dialog stops at the
        // first valid or empty answer and asks again after every refused one.
        ASSERT_EQ(m_labels.size(), row.typed.size()) << row.name;
        for (int i = 1; i < m_labels.size(); ++i)
            EXPECT_EQ(m_labels[i], "Please ensure to enter a valid DNS name!\nEnter the DNS name to add:");
    }
}

TEST_F(NewCertificateDialog, LongLifetimeWarnsAndKeepsTheChoice)
{
    QStringList warnings;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        // Title and text are joined so that one list comparison checks the wording and the number
        // of warnings together.
        warnings << r.title + "|" + r.text;
        return QMessageBox::Ok;
    });
    f().cmbTime->setCurrentIndex(f().cmbTime->findText("10 Years"));
    EXPECT_EQ(warnings, QStringList({"Security Warning|It is not recommended to use certificates with a lifetime "
                                     "greater than 5 years."}));
    EXPECT_EQ(f().cmbTime->currentText(), "10 Years");
    // Four years lie under the limit, so this change must pass without a prompt and the count
    // stays at one.
    f().cmbTime->setCurrentIndex(f().cmbTime->findText("4 Years"));
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(NewCertificateDialog, PresetsFallBackToTheDefaults)
{
    // Each row pairs a setter with the combo box it drives, both as member pointers, so one loop
    // serves three setters. The rows share a dialog and their order matters: "huge years" follows
    // "1 year", so its "5 Years" is a real move back to the default and not an untouched box.
    const struct
    {
        const char* name;
        void (QvelNewCertificateDlg::*set)(int);
        int value;
        QComboBox* QvelNewCertificateDlg::Form::*box;
        const char* selected;
    } rows[] = {
        {"512 bits", &QvelNewCertificateDlg::setKeyStrength, 512, &QvelNewCertificateDlg::Form::cmbRSAKeyStrength,
         "2048 bits"},
        {"4096 bits", &QvelNewCertificateDlg::setKeyStrength, 4096, &QvelNewCertificateDlg::Form::cmbRSAKeyStrength,
         "4096 bits"},
        {"7 years", &QvelNewCertificateDlg::setValidityYears, 7, &QvelNewCertificateDlg::Form::cmbTime, "5 Years"},
        {"1 year", &QvelNewCertificateDlg::setValidityYears, 1, &QvelNewCertificateDlg::Form::cmbTime, "1 Year"},
        {"huge years", &QvelNewCertificateDlg::setValidityYears, 1000000, &QvelNewCertificateDlg::Form::cmbTime,
         "5 Years"},
        {"unknown algorithm", &QvelNewCertificateDlg::setSignatureAlgorithm, 9, &QvelNewCertificateDlg::Form::cmbSigAlg,
         "Sha256"},
        {"Sha512", &QvelNewCertificateDlg::setSignatureAlgorithm, 5, &QvelNewCertificateDlg::Form::cmbSigAlg, "Sha512"},
    };
    for (const auto& row : rows) {
        (dialog.*row.set)(row.value);
        EXPECT_EQ((f().*row.box)->currentText(), row.selected) << row.name;
    }
}

TEST_F(NewCertificateDialog, AcceptingMakesThePairFromTheForm)
{
    fillRequired();
    dialog.setCountry("DE");
    dialog.setIpAddresses({"10.0.0.1"});
    // Key size, algorithm and lifetime all differ from the defaults of 2048 bits, Sha256 and 5
    // years, so a choice that did not reach the certificate would show up below.
    dialog.setKeyStrength(1024);
    dialog.setSignatureAlgorithm(UaPkiCertificate::SignatureAlgorithm_Sha384);
    dialog.setValidityYears(1);
    EXPECT_EQ(dialog.certificate(), nullptr);
    // The pair is made inside accept(); before it, certificate() is null. Calling it directly goes
    // around the OK button.
    dialog.accept();
    ASSERT_NE(dialog.keyPair(), nullptr);
    ASSERT_NE(dialog.certificate(), nullptr);
    const UaPkiCertificate& c = *dialog.certificate();
    ASSERT_FALSE(c.isNull());
    EXPECT_TRUE(c.isSelfSigned());
    EXPECT_EQ(c.publicKey().keySize(), 1024);
    EXPECT_EQ(c.signatureAlgorithm(), int(UaPkiCertificate::SignatureAlgorithm_Sha384));
    EXPECT_STREQ(c.subject().country.toUtf8(), "DE");
    const UaPkiExtensionData info = c.info();
    // One year of 365 days in seconds: 365 * 86400 = 31536000.
    EXPECT_EQ(info.validTime, 31536000);
    EXPECT_STREQ(info.uri.toUtf8(), "urn:host:Tarrowind:Quenvale");
    ASSERT_EQ(info.ipAddresses.length(), 1u);
    // Proves that the public key in the certificate belongs to the private key handed out beside
    // it.
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(c.publicKey(), dialog.keyPair()->privateKey()));
}

TEST(PasswordDialog, EnterAcceptsAndTheGeometryReturns)
{
    // Removing the group also removes the geometry below it, so a size left by an earlier run
    // cannot pass for the one saved here.
    QSettings().remove("QvelPasswordDlg");
    // Declared outside the block because the dialog is gone at its end, while the size is still
    // needed for the comparison with the second dialog.
    QRect shown;
    {
        QvelPasswordDlg dialog;
        EXPECT_EQ(dialog.objectName(), "QvelPasswordDlg");
        EXPECT_EQ(dialog.windowTitle(), "Password required to load Quenvale private key");
        EXPECT_EQ(dialog.form().txtPassword->echoMode(), QLineEdit::Password);
        dialog.show();
        QTest::keyClicks(dialog.form().txtPassword, "pem-pw");
        QTest::keyClick(dialog.form().txtPassword, Qt::Key_Return);
        // show() returns at once, unlike exec(), so the outcome is read from result() after the
        // key press.
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.password(), "pem-pw");
        dialog.setGeometry(40, 50, 420, 130);
        shown = dialog.geometry();
    }
    EXPECT_TRUE(QSettings().value("QvelPasswordDlg/geometry").isValid());
    QvelPasswordDlg again;
    // Only the size is compared; where the window ends up is left open.
    EXPECT_EQ(again.geometry().size(), shown.size());
    // Pressing OK accepts before the button is released.
    again.show();
    QTest::mousePress(again.form().pushButton, Qt::LeftButton);
    EXPECT_EQ(again.result(), int(QDialog::Accepted));
    QTest::mouseRelease(again.form().pushButton, Qt::LeftButton);
}

} // namespace
