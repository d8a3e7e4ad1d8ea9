// The application certificate holder's start-up check against the test PKI's
// files, with scripted answers, a fixed clock and the openssl command as oracle.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <clientsdk/uaclock.h>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "certificatetesting.h"
#include "pkistoretesting.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qvelfilewriter.h"
#include "qvelnewcertificatedialog.h"
#include "quenvalemain.h"
#include "testpki.h"

QT_BEGIN_NAMESPACE
// Readable failures: texts instead of their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const char* const passwordTitle = "Password required to load Quenvale private key";
const char* const newCertificateTitle = "New Application Instance Certificate";

// One scripted answer: the title expected, the button pressed and, for the
// password prompt, the text typed.
struct Answer
{
    QString title;
    QMessageBox::StandardButton button;
    QString text = QString();
};

// What the new-certificate dialog showed, and how it is answered.
struct DialogAnswer
{
    bool accept = true;
    QString password = QString();
};

struct DialogFields
{
    QString commonName;
    QString uri;
    bool uriEnabled;
    QStringList domainNames;
};

using qvtest::contents;
using qvtest::openssl;

class ApplicationCertificate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldProfile = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_profile.path().toLocal8Bit());
        preparePkiFolders();
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            m_titles << r.title;
            m_texts << r.text;
            if (m_answers.empty()) {
                ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString() << ": " << r.text.toStdString();
                return QMessageBox::Cancel;
            }
            const Answer a = m_answers.front();
            m_answers.pop_front();
            EXPECT_EQ(r.title, a.title);
            if (r.values && !r.values->isEmpty())
                (*r.values)[0] = a.text;
            return a.button;
        });
        QvelPrompt::setDialogScript([this](QDialog& d) {
            m_titles << d.windowTitle();
            QvelNewCertificateDlg* dialog = qobject_cast<QvelNewCertificateDlg*>(&d);
            if (!dialog || m_dialogAnswers.empty()) {
                ADD_FAILURE() << "unexpected dialog: " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            const QvelNewCertificateDlg::Form& f = dialog->form();
            QStringList names;
            for (int i = 0; i < f.lstDNS->count(); ++i)
                names << f.lstDNS->item(i)->text();
            m_shown.push_back({f.txtCommonName->text(), f.txtURI->text(), f.txtURI->isEnabled(), names});
            const DialogAnswer a = m_dialogAnswers.front();
            m_dialogAnswers.pop_front();
            if (!a.accept) {
                d.reject();
                return int(QDialog::Rejected);
            }
            f.txtOrganization->setText(QStringLiteral("Tarrowind Test"));
            if (!a.password.isEmpty()) {
                f.chkPassword->setChecked(true);
                f.txtPassword->setText(a.password);
                f.txtPasswordRepeat->setText(a.password);
            }
            d.accept();
            return int(QDialog::Accepted);
        });
    }

    void TearDown() override
    {
        QvelApplicationCertificate::destroyInstance();
        UaClientSdk::UaClock::setCurrent(nullptr);
        QvelFileWriter::setFaultSeam({});
        qvtest::failOnUnscriptedPrompts();
        EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " answers left";
        EXPECT_TRUE(m_dialogAnswers.empty()) << m_dialogAnswers.size() << " dialog answers left";
        qputenv("XDG_CONFIG_HOME", m_oldProfile);
    }

    QString pki(const QString& path) const
    {
        return applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI/") + path;
    }
    QString certificateFile() const { return pki(QStringLiteral("own/certs/quenvale.der")); }
    QString keyFile() const { return pki(QStringLiteral("own/private/quenvale_key.pem")); }

    void seed(const QString& from, const QString& to)
    {
        QFile::remove(pki(to));
        ASSERT_TRUE(QFile::copy(testPki + QLatin1Char('/') + from, pki(to))) << from.toStdString();
    }
    void seedPair(const QString& certificate, const QString& key)
    {
        seed(certificate, QStringLiteral("own/certs/quenvale.der"));
        seed(key, QStringLiteral("own/private/quenvale_key.pem"));
    }

    // Runs the check afresh with the scripted answers.
    int start(std::deque<Answer> answers, std::deque<DialogAnswer> dialogs = {})
    {
        QvelApplicationCertificate::destroyInstance();
        m_answers = std::move(answers);
        m_dialogAnswers = std::move(dialogs);
        m_titles.clear();
        m_texts.clear();
        m_shown.clear();
        return QvelApplicationCertificate::instance()->startupResult();
    }

    QTemporaryDir m_profile;
    QByteArray m_oldProfile;
    std::deque<Answer> m_answers;
    std::deque<DialogAnswer> m_dialogAnswers;
    QStringList m_titles;
    QStringList m_texts;
    std::vector<DialogFields> m_shown;
};

TEST_F(ApplicationCertificate, FirstStartMakesTheStandardPairAndTheNextStartAsksNothing)
{
    const QString host = qvelLocalHostName();
    ASSERT_FALSE(host.isEmpty());
    QWidget splash;
    splash.show();
    m_answers = {{"Welcome to the Quenvale Initial Application Setup", QMessageBox::Ok}};
    m_dialogAnswers = {{}};
    m_titles.clear();
    // The splash stays out of the way while the user is asked.
    bool splashHidden = true;
    QvelPrompt::setDialogScript([this, &splash, &splashHidden](QDialog& d) {
        splashHidden = splashHidden && !splash.isVisible();
        m_titles << d.windowTitle();
        QvelNewCertificateDlg& dialog = static_cast<QvelNewCertificateDlg&>(d);
        const QvelNewCertificateDlg::Form& f = dialog.form();
        QStringList names;
        for (int i = 0; i < f.lstDNS->count(); ++i)
            names << f.lstDNS->item(i)->text();
        m_shown.push_back({f.txtCommonName->text(), f.txtURI->text(), f.txtURI->isEnabled(), names});
        m_dialogAnswers.pop_front();
        f.txtOrganization->setText(QStringLiteral("Tarrowind Test"));
        d.accept();
        return int(QDialog::Accepted);
    });
    QvelApplicationCertificate* holder = QvelApplicationCertificate::instance(&splash);
    EXPECT_EQ(holder->startupResult(), 0);
    EXPECT_TRUE(splashHidden);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(m_titles, QStringList({"Welcome to the Quenvale Initial Application Setup", newCertificateTitle}));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].commonName, "Quenvale@" + host);
    EXPECT_EQ(m_shown[0].uri, "urn:" + host + ":Tarrowind:Quenvale");
    EXPECT_FALSE(m_shown[0].uriEnabled);
    EXPECT_EQ(m_shown[0].domainNames, QStringList({host}));
    // Later calls return the same holder whatever widget they bring.
    QWidget other;
    EXPECT_EQ(QvelApplicationCertificate::instance(&other), holder);
    EXPECT_TRUE(holder->privateKeyPassword().isEmpty());
    EXPECT_EQ(holder->certificate().toByteString(), UaPkiCertificate::fromDERFile(certificateFile().toUtf8().constData()).toByteString());

    int rc = -1;
    const QString text = openssl({"x509", "-inform", "DER", "-in", certificateFile(), "-noout", "-text"}, &rc);
    EXPECT_EQ(rc, 0);
    for (const QString& part : {QStringLiteral("Version: 3 (0x2)"), QStringLiteral("Public-Key: (2048 bit)"),
                                QStringLiteral("Signature Algorithm: sha256WithRSAEncryption"),
                                QStringLiteral("URI:urn:") + host + QStringLiteral(":Tarrowind:Quenvale"),
                                QStringLiteral("DNS:") + host, QStringLiteral("CN = Quenvale@") + host})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // Self-signed: the issuer is the subject, and the key verifies the signature.
    const QString subject = openssl({"x509", "-inform", "DER", "-in", certificateFile(), "-noout", "-subject"});
    const QString issuer = openssl({"x509", "-inform", "DER", "-in", certificateFile(), "-noout", "-issuer"});
    EXPECT_EQ(subject.mid(subject.indexOf('=')), issuer.mid(issuer.indexOf('=')));
    const QString dates =
        openssl({"x509", "-inform", "DER", "-in", certificateFile(), "-noout", "-startdate", "-enddate", "-dateopt", "iso_8601"});
    const QStringList lines = dates.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << dates.toStdString();
    const auto parse = [](const QString& line) {
        return QDateTime::fromString(line.section('=', 1).trimmed().replace(' ', 'T'), Qt::ISODate);
    };
    const QDateTime from = parse(lines[0]);
    const QDateTime to = parse(lines[1]);
    ASSERT_TRUE(from.isValid() && to.isValid()) << dates.toStdString();
    EXPECT_EQ(from.secsTo(to), 157680000) << dates.toStdString();
    EXPECT_EQ(QFile::permissions(keyFile()) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(pki("own/private")) & 0x0077, 0);
    openssl({"rsa", "-in", keyFile(), "-passin", "pass:", "-noout"}, &rc);
    EXPECT_EQ(rc, 0);

    // The second start with the unprotected pair asks nothing.
    qvtest::failOnUnscriptedPrompts();
    QvelApplicationCertificate::destroyInstance();
    EXPECT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
}

TEST_F(ApplicationCertificate, ProtectedPairAsksForItsPasswordOncePerStart)
{
    EXPECT_EQ(start({{"Welcome to the Quenvale Initial Application Setup", QMessageBox::Ok},
                     {passwordTitle, QMessageBox::Ok, "s3cret-pw"}},
                    {{true, "s3cret-pw"}}),
              0);
    EXPECT_EQ(m_titles, QStringList({"Welcome to the Quenvale Initial Application Setup", newCertificateTitle,
                                     passwordTitle}));
    EXPECT_EQ(QvelApplicationCertificate::instance()->privateKeyPassword(), "s3cret-pw");
    int rc = -1;
    openssl({"rsa", "-in", keyFile(), "-passin", "pass:s3cret-pw", "-noout"}, &rc);
    EXPECT_EQ(rc, 0);
    openssl({"rsa", "-in", keyFile(), "-passin", "pass:other", "-noout"}, &rc);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(contents(keyFile()).startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    EXPECT_EQ(QFile::permissions(keyFile()) & 0x0077, 0);

    EXPECT_EQ(start({{passwordTitle, QMessageBox::Ok, "s3cret-pw"}}), 0);
    EXPECT_EQ(m_titles, QStringList({passwordTitle}));
}

// A start-up with seeded files: the boxes in order and the result.
struct StartupRow
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // test PKI file, PKI store path
    std::deque<Answer> answers;
    std::deque<DialogAnswer> dialogs;
    QStringList titles;
    int result;
};

void PrintTo(const StartupRow& row, std::ostream* out)
{
    *out << row.name;
}

class StartupTable : public ApplicationCertificate, public ::testing::WithParamInterface<StartupRow>
{
};

TEST_P(StartupTable, AsksAndEnds)
{
    const StartupRow& row = GetParam();
    for (const auto& file : row.files)
        seed(QLatin1String(file.first), QLatin1String(file.second));
    EXPECT_EQ(start(row.answers, row.dialogs), row.result);
    EXPECT_EQ(m_titles, row.titles);
}

const char* const ownCert = "own/certs/quenvale.der";
const char* const ownKey = "own/private/quenvale_key.pem";
const char* const storeTitle = "Quenvale Certificate Store";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupTable,
    ::testing::Values(
        StartupRow{"PemTextNamedDer",
                   {{"client/client.der", ownCert}, {"client/client.key", ownKey}, {"certs/pemtext.der", "issuers/certs/x.der"}},
                   {{"Invalid Certificate", QMessageBox::Ok}}, {}, {"Invalid Certificate"}, -6},
        StartupRow{"DerCrlNamedPem",
                   {{"client/client.der", ownCert}, {"client/client.key", ownKey}, {"certs/ca.crl.der.pem", "trusted/crl/ca.pem"}},
                   {{"Invalid CRL", QMessageBox::Ok}}, {}, {"Invalid CRL"}, -6},
        StartupRow{"PemTextNamedUpperCaseDer",
                   {{"client/client.der", ownCert}, {"client/client.key", ownKey}, {"certs/pemtext.der", "trusted/certs/X.DER"}},
                   {{"Invalid Certificate", QMessageBox::Ok}}, {}, {"Invalid Certificate"}, -6},
        StartupRow{"OtherExtensionsAreNotRead",
                   {{"client/client.der", ownCert}, {"client/client.key", ownKey}, {"certs/pemtext.der", "trusted/crl/x.txt"},
                    {"certs/pemtext.der", "issuers/certs/x.der.txt"}},
                   {}, {}, {}, 0},
        StartupRow{"GoodStoreFilesPass",
                   {{"client/client.der", ownCert}, {"client/client.key", ownKey}, {"store/trusted/ca.der", "trusted/certs/ca.der"},
                    {"ca/ca.crl.pem", "issuers/crl/ca.crl.pem"}},
                   {}, {}, {}, 0},
        StartupRow{"WrongPasswordThenCancel",
                   {{"client/client.der", ownCert}, {"client/client.key.enc.pem", ownKey}},
                   {{passwordTitle, QMessageBox::Ok, "wrong"}, {"Wrong password", QMessageBox::Cancel}}, {},
                   {passwordTitle, "Wrong password"}, -3},
        StartupRow{"WrongPasswordThenRetry",
                   {{"client/client.der", ownCert}, {"client/client.key.enc.pem", ownKey}},
                   {{passwordTitle, QMessageBox::Ok, "wrong"}, {"Wrong password", QMessageBox::Yes},
                    {passwordTitle, QMessageBox::Ok, "test-password"}}, {},
                   {passwordTitle, "Wrong password", passwordTitle}, 0},
        StartupRow{"CancelledPasswordCountsAsWrong",
                   {{"client/client.der", ownCert}, {"client/client.key.enc.pem", ownKey}},
                   {{passwordTitle, QMessageBox::Cancel}, {"Wrong password", QMessageBox::Cancel}}, {},
                   {passwordTitle, "Wrong password"}, -3},
        StartupRow{"WrongPasswordThenReset",
                   {{"client/client.der", ownCert}, {"client/client.key.enc.pem", ownKey}},
                   {{passwordTitle, QMessageBox::Ok, "wrong"}, {"Wrong password", QMessageBox::Reset}}, {{}},
                   {passwordTitle, "Wrong password", newCertificateTitle}, 0},
        StartupRow{"DamagedKeyIsAWrongPassword",
                   {{"client/client.der", ownCert}, {"certs/pemtext.der", ownKey}},
                   {{"Wrong password", QMessageBox::Cancel}}, {}, {"Wrong password"}, -3},
        StartupRow{"MissingKeyCancel",
                   {{"client/client.der", ownCert}},
                   {{"Private Key Not Found", QMessageBox::Cancel}}, {}, {"Private Key Not Found"}, -1},
        StartupRow{"KeyMismatchNoGoesOn",
                   {{"client/client.der", ownCert}, {"server/server.key", ownKey}},
                   {{"Private Key does not match Certificate", QMessageBox::No}}, {},
                   {"Private Key does not match Certificate"}, 0},
        StartupRow{"CapitalUrnSchemeCancel",
                   {{"certs/own-upper.der", ownCert}, {"certs/own-upper.key", ownKey}},
                   {{"Quenvale Certificate Generation Setup", QMessageBox::Ok}, {storeTitle, QMessageBox::Ok}}, {{false}},
                   {"Quenvale Certificate Generation Setup", newCertificateTitle, storeTitle}, -4},
        StartupRow{"EmptyInputKeyIdentifierNoGoesOn",
                   {{"certs/own-emptyski.der", ownCert}, {"certs/own-emptyski.key", ownKey}},
                   {{storeTitle, QMessageBox::No}}, {}, {storeTitle}, 0},
        StartupRow{"FirstStartCancelled", {},
                   {{"Welcome to the Quenvale Initial Application Setup", QMessageBox::Ok}, {storeTitle, QMessageBox::Ok}},
                   {{false}}, {"Welcome to the Quenvale Initial Application Setup", newCertificateTitle, storeTitle}, -1}),
    [](const ::testing::TestParamInfo<StartupRow>& info) { return std::string(info.param.name); });

TEST_F(ApplicationCertificate, CancellingTheFirstStartDialogEndsTheProgramWithoutWindow)
{
    m_answers = {{"Welcome to the Quenvale Initial Application Setup", QMessageBox::Ok}, {storeTitle, QMessageBox::Ok}};
    m_dialogAnswers = {{false}};
    char arg0[] = "quenvale";
    char* argv0[] = {arg0, nullptr};
    QuenvaleHooks hooks;
    hooks.shown = [](QvelQuenvale*) { ADD_FAILURE() << "main window shown"; };
    EXPECT_EQ(quenvaleMain(1, argv0, hooks), -1);
    EXPECT_EQ(m_titles,
              QStringList({"Welcome to the Quenvale Initial Application Setup", newCertificateTitle, storeTitle}));
    // The program says why it ends.
    EXPECT_EQ(m_texts.back(), "No application instance certificate was created, so Quenvale ends now.\n"
                              "Start Quenvale again to create one.");
    EXPECT_FALSE(QFile::exists(certificateFile()));
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(ApplicationCertificate, CapitalUrnSchemeOffersTheStandardUri)
{
    seedPair("certs/own-upper.der", "certs/own-upper.key");
    EXPECT_EQ(start({{"Quenvale Certificate Generation Setup", QMessageBox::Ok}, {storeTitle, QMessageBox::Ok}},
                    {{false}}),
              -4);
    ASSERT_EQ(m_texts.size(), 2);
    EXPECT_TRUE(m_texts[0].startsWith("The application URI 'URN:quenvale:test:upper' of the existing"))
        << m_texts[0].toStdString();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].uri, "urn:" + qvelLocalHostName() + ":Tarrowind:Quenvale");
    // The rest is preset from the old certificate.
    EXPECT_EQ(m_shown[0].commonName, "Quenvale Test own-upper");
    EXPECT_EQ(m_shown[0].domainNames, QStringList({"localhost"}));
}

TEST_F(ApplicationCertificate, MismatchYesMakesANewPairWithoutASecondCheck)
{
    seedPair("client/client.der", "server/server.key");
    EXPECT_EQ(start({{"Private Key does not match Certificate", QMessageBox::Yes}}, {{true, "new-pw-1"}}), 0);
    EXPECT_EQ(m_titles, QStringList({"Private Key does not match Certificate", newCertificateTitle}));
    // The holder serves the new pair and its password at once.
    QvelApplicationCertificate* holder = QvelApplicationCertificate::instance();
    const QByteArray der = contents(certificateFile());
    const UaByteBuffer thumb = holder->certificate().thumbPrint();
    EXPECT_EQ(QByteArray(thumb.data(), thumb.size()), QCryptographicHash::hash(der, QCryptographicHash::Sha1));
    EXPECT_EQ(holder->privateKeyPassword(), "new-pw-1");
    int rc = -1;
    openssl({"rsa", "-in", keyFile(), "-passin", "pass:new-pw-1", "-noout"}, &rc);
    EXPECT_EQ(rc, 0);
    // The old certificate's names were offered again.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].commonName, "Quenvale Test client");
}

// Validity borders on a fixed clock against the certificate that ends on 2030-02-01.
struct ExpiryRow
{
    const char* name;
    int secondsBeforeEnd;
    const char* question; // empty: none
};

void PrintTo(const ExpiryRow& row, std::ostream* out)
{
    *out << row.name;
}

class ExpiryTable : public ApplicationCertificate, public ::testing::WithParamInterface<ExpiryRow>
{
};

TEST_P(ExpiryTable, AsksOnlyInsideTheLastTwoWeeks)
{
    const ExpiryRow& row = GetParam();
    seedPair("certs/own-2030.der", "certs/own-2030.key");
    UaDateTime at = UaDateTime::fromTime_t(QDateTime(QDate(2030, 2, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    at.addSecs(-row.secondsBeforeEnd);
    qvtest::FixedClock clock(at);
    UaClientSdk::UaClock::setCurrent(&clock);
    std::deque<Answer> answers;
    if (*row.question)
        answers.push_back({storeTitle, QMessageBox::No});
    EXPECT_EQ(start(answers), 0);
    UaClientSdk::UaClock::setCurrent(nullptr);
    if (*row.question) {
        ASSERT_EQ(m_texts.size(), 1);
        EXPECT_EQ(m_texts[0], QLatin1String(row.question));
    } else {
        EXPECT_TRUE(m_texts.isEmpty());
    }
    // The re-check never asks.
    qvtest::failOnUnscriptedPrompts();
    UaClientSdk::UaClock::setCurrent(&clock);
    QvelApplicationCertificate::instance()->recheck();
    UaClientSdk::UaClock::setCurrent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Borders, ExpiryTable,
    ::testing::Values(
        ExpiryRow{"EndsInTwentyHours", 20 * 3600,
                  "Quenvale's certificate will expire in 0 days!\nDo you want to create a new one?"},
        ExpiryRow{"EndedTwentyHoursAgo", -20 * 3600,
                  "Quenvale's certificate has expired.\nDo you want to create a new one?"},
        ExpiryRow{"FourteenDaysLeft", 14 * 86400, ""},
        ExpiryRow{"JustUnderFourteenDays", 14 * 86400 - 1,
                  "Quenvale's certificate will expire in 13 days!\nDo you want to create a new one?"}),
    [](const ::testing::TestParamInfo<ExpiryRow>& info) { return std::string(info.param.name); });

// A failed write or rename of either file leaves the old pair as it was.
struct WriteFaultRow
{
    const char* name;
    QvelFileWriter::Step step;
    int occurrence; // the first write of a step is the certificate's, the second the key's
};

void PrintTo(const WriteFaultRow& row, std::ostream* out)
{
    *out << row.name;
}

class WriteFaultTable : public ApplicationCertificate, public ::testing::WithParamInterface<WriteFaultRow>
{
};

TEST_P(WriteFaultTable, KeepsTheOldPairAndSaysSo)
{
    const WriteFaultRow& row = GetParam();
    seedPair("client/client.der", "server/server.key");
    const QByteArray oldCertificate = contents(certificateFile());
    const QByteArray oldKey = contents(keyFile());
    int seen[2] = {0, 0};
    QvelFileWriter::setFaultSeam([&](QvelFileWriter::Step step) {
        return step == row.step && ++seen[step] == row.occurrence;
    });
    // Yes, the dialog, the error box; the check runs again and No keeps the old pair.
    EXPECT_EQ(start({{"Private Key does not match Certificate", QMessageBox::Yes},
                     {storeTitle, QMessageBox::Ok},
                     {"Private Key does not match Certificate", QMessageBox::No}},
                    {{}}),
              0);
    EXPECT_EQ(m_titles, QStringList({"Private Key does not match Certificate", newCertificateTitle, storeTitle,
                                     "Private Key does not match Certificate"}));
    ASSERT_GE(m_texts.size(), 2);
    EXPECT_TRUE(m_texts[1].startsWith("Could not write the new certificate and private key:"))
        << m_texts[1].toStdString();
    EXPECT_EQ(contents(certificateFile()), oldCertificate);
    EXPECT_EQ(contents(keyFile()), oldKey);
    EXPECT_EQ(QDir(pki("own/certs")).entryList(QDir::Files | QDir::Hidden), QStringList({"quenvale.der"}));
    EXPECT_EQ(QDir(pki("own/private")).entryList(QDir::Files | QDir::Hidden), QStringList({"quenvale_key.pem"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTable,
                         ::testing::Values(WriteFaultRow{"CertificateWrite", QvelFileWriter::Write, 1},
                                           WriteFaultRow{"CertificateRename", QvelFileWriter::Rename, 1},
                                           WriteFaultRow{"KeyWrite", QvelFileWriter::Write, 2},
                                           WriteFaultRow{"KeyRename", QvelFileWriter::Rename, 2}),
                         [](const ::testing::TestParamInfo<WriteFaultRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ApplicationCertificate, AFailedCreationWritesNothing)
{
    seedPair("client/client.der", "server/server.key");
    const QByteArray oldCertificate = contents(certificateFile());
    const QByteArray oldKey = contents(keyFile());
    // The dialog hands back a certificate that holds nothing, as after an OpenSSL failure.
    QvelPrompt::setDialogScript([this](QDialog& d) {
        m_titles << d.windowTitle();
        QvelNewCertificateDlg& dialog = static_cast<QvelNewCertificateDlg&>(d);
        dialog.form().txtOrganization->setText(QStringLiteral("Tarrowind Test"));
        dialog.setKeyStrength(1024);
        d.accept();
        *dialog.certificate() = UaPkiCertificate();
        return int(QDialog::Accepted);
    });
    QvelApplicationCertificate::destroyInstance();
    m_answers = {{"Private Key does not match Certificate", QMessageBox::Yes},
                 {storeTitle, QMessageBox::Ok},
                 {"Private Key does not match Certificate", QMessageBox::No}};
    EXPECT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    ASSERT_GE(m_texts.size(), 2);
    EXPECT_TRUE(m_texts[1].startsWith("Could not create the new certificate and private key."))
        << m_texts[1].toStdString();
    EXPECT_EQ(contents(certificateFile()), oldCertificate);
    EXPECT_EQ(contents(keyFile()), oldKey);
}

// A key name that leads to a folder or a device holds no key, and reading a device
// would never end: the start says the file cannot be read, not that the password is wrong.
TEST_F(ApplicationCertificate, KeyThatIsNoFileIsReportedUnreadable)
{
    for (const bool folder : {true, false}) {
        seed("client/client.der", ownCert);
        QFile::remove(keyFile());
        if (folder)
            ASSERT_TRUE(QDir().mkpath(keyFile()));
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), keyFile()));
        EXPECT_EQ(start({{"Private Key Not Readable", QMessageBox::Cancel}}), -7) << folder;
        EXPECT_EQ(m_titles, QStringList({"Private Key Not Readable"}));
        ASSERT_EQ(m_texts.size(), 1);
        EXPECT_TRUE(m_texts[0].contains("cannot be read: it is not a regular file")) << m_texts[0].toStdString();
        if (folder)
            QDir(keyFile()).removeRecursively();
        else
            QFile::remove(keyFile());
    }
}

TEST_F(ApplicationCertificate, RecheckReportsWhatChanged)
{
    seedPair("client/client.der", "client/client.key");
    QWidget splash;
    QvelApplicationCertificate* holder = QvelApplicationCertificate::instance(&splash);
    ASSERT_EQ(holder->startupResult(), 0);
    // The splash closes after start-up; a re-check does not bring it back.
    EXPECT_TRUE(splash.isVisible());
    splash.close();

    seed("server/server.key", ownKey);
    m_answers = {{"Private Key does not match Certificate", QMessageBox::Ok}};
    holder->recheck();
    seed("client/client.key.enc.pem", ownKey);
    m_answers = {{passwordTitle, QMessageBox::Ok, "wrong"},
                 {"Wrong password", QMessageBox::Yes},
                 {passwordTitle, QMessageBox::Ok, "test-password"}};
    holder->recheck();
    EXPECT_EQ(holder->privateKeyPassword(), "test-password");
    EXPECT_FALSE(splash.isVisible());
    QFile::remove(keyFile());
    m_answers = {{"Private Key Not Found", QMessageBox::Ok}};
    holder->recheck();
    EXPECT_EQ(holder->startupResult(), 0);
}

// The callback writes into a buffer of exactly size bytes, so ASan sees any byte past it.
struct CallbackRow
{
    const char* name;
    const char* typed; // null: cancelled
    int size;
    int result;
};

void PrintTo(const CallbackRow& row, std::ostream* out)
{
    *out << row.name;
}

class CallbackTable : public ApplicationCertificate, public ::testing::WithParamInterface<CallbackRow>
{
};

TEST_P(CallbackTable, NeverWritesPastTheBuffer)
{
    const CallbackRow& row = GetParam();
    seedPair("client/client.der", "client/client.key");
    ASSERT_EQ(start({}), 0);
    QvelApplicationCertificate* holder = QvelApplicationCertificate::instance();
    if (row.typed)
        m_answers = {{passwordTitle, QMessageBox::Ok, QLatin1String(row.typed)}};
    else
        m_answers = {{passwordTitle, QMessageBox::Cancel}};
    std::unique_ptr<char[]> buffer(new char[size_t(row.size)]);
    std::fill_n(buffer.get(), row.size, 'x');
    EXPECT_EQ(QvelApplicationCertificate::pemPasswordCallback(buffer.get(), row.size, 0, holder), row.result);
    if (row.result > 0)
        EXPECT_EQ(QByteArray(buffer.get(), row.result), QByteArray(row.typed));
    else
        EXPECT_EQ(QByteArray(buffer.get(), row.size), QByteArray(row.size, 'x'));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CallbackTable,
                         ::testing::Values(CallbackRow{"Short", "abc", 8, 3}, CallbackRow{"ExactlyTheSize", "abcdefgh", 8, 8},
                                           CallbackRow{"TooLong", "abcdefghi", 8, -1},
                                           CallbackRow{"Cancelled", nullptr, 8, 0}),
                         [](const ::testing::TestParamInfo<CallbackRow>& info) { return std::string(info.param.name); });

} // namespace
