// Certificate details with their findings, and the chain of a server certificate
// built and verified against folders filled from the test PKI.
#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasessionsecurityinfo.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <uabase/uaplatformsetup.h>

#include "certificatetesting.h"
#include "qvelcertificatechainmodel.h"
#include "qvelquenvale.h"
#include "testpki.h"

namespace {

using qvtest::bytesOf;
using qvtest::readFile;

// File names are relative to the root of the test PKI, so a case can name a leaf under certs/ or
// the CA under store/trusted/ in the same way.
UaPkiCertificate certificateOf(const QString& file)
{
    return UaPkiCertificate::fromDER(bytesOf(readFile(testPki + QLatin1Char('/') + file)));
}

// What one certificate's details show: groups in order and "Group/Item" rows.
struct Shown
{
    // Compared as a whole list, so a missing, extra or moved group fails a case.
    QStringList groups;
    // Keyed by group and item, because the same item name may stand under two groups. A later item
    // with the same key replaces the earlier one, so repeated "Error" items would show only the
    // last.
    std::map<QString, std::pair<QString, int>> rows; // value, severity
    // Holds a description only for items with severity above 0. Looking up an item without a
    // finding through at() throws and fails the test.
    std::map<QString, QString> findings;
    int maxSeverity;
};

// Runs the details step alone: the node is made by hand and rebuild() is never called, so no
// folders are read and no verification errors get in. What shows depends on the certificate, the
// URL, the application URI and the current clock.
Shown detailsOf(const QString& file, bool isServer, const QString& url = QString(), const QString& uri = QString())
{
    QvelCertificateChainModel model(url, uri, UaByteString(), nullptr);
    QvelCertificateChainNode node(certificateOf(file), 2);
    // The flag selects how much is shown: with false the cases below expect the four base groups
    // and no errors, even for a certificate that lacks its SubjectAltName.
    model.addCertificateDetails(&node, isServer);
    // The node is a local that ends with this function, so all that a test needs is copied out as
    // strings and numbers.
    Shown shown;
    for (const QvelCertificateDetailsNode* group : node.details) {
        shown.groups << group->name;
        for (const QvelCertificateDetailsNode* item : group->children) {
            const QString key = group->name + QLatin1Char('/') + item->name;
            shown.rows[key] = {item->value, item->severity};
            if (item->severity > 0)
                shown.findings[key] = item->description;
        }
    }
    shown.maxSeverity = node.maxSeverity;
    return shown;
}

const QStringList baseGroups = {"Subject", "Issuer", "Validity", "Info"};
// A server certificate adds the extension groups after the base ones. Without a SubjectAltName "UA
// Extensions" is left out, and an "Errors" group, where there is one, comes first.
const QStringList serverGroups = {"Subject", "Issuer", "Validity", "Info", "UA Extensions", "Extensions"};

struct ComplianceRow
{
    const char* name;
    const char* file;
    bool isServer;
    // Its host part is looked for among the certificate's names and addresses; a URL without a
    // host turns that check off.
    const char* url;
    const char* uri;
    // The complete list expected, unlike rows, which names just the items a case is about.
    QStringList groups;
    // "Group/Item" with the value expected (null: not compared) and the severity.
    std::vector<std::tuple<const char*, const char*, int>> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ComplianceRow. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ComplianceRow& row, std::ostream* out)
{
    *out << row.name;
}

class Compliance : public ::testing::TestWithParam<ComplianceRow>
{
};

TEST_P(Compliance, ShowsGroupsValuesAndFindings)
{
    const ComplianceRow& row = GetParam();
    const Shown shown = detailsOf(QLatin1String(row.file), row.isServer, QLatin1String(row.url), QLatin1String(row.uri));
    EXPECT_EQ(shown.groups, row.groups);
    // Items that are shown but not listed are ignored, so a new item in a group needs no change to
    // the table, while a new group does.
    for (const auto& expected : row.rows) {
        const QString key = QLatin1String(std::get<0>(expected));
        const auto found = shown.rows.find(key);
        // Has to be an ASSERT: the lines below dereference the iterator, which is undefined for
        // end().
        ASSERT_NE(found, shown.rows.end()) << key.toStdString();
        // A null value leaves just the severity to compare, for texts that a case does not want to
        // fix.
        if (std::get<1>(expected)) {
            EXPECT_EQ(found->second.first, QLatin1String(std::get<1>(expected))) << key.toStdString();
        }
        EXPECT_EQ(found->second.second, std::get<2>(expected)) << key.toStdString();
    }
}

// Its host is one of the DNS names in server.der, so cases with this URL and that certificate get
// no finding about the host.
const char* const localUrl = "opc.tcp://localhost:4840";
const char* const serverUri = "urn:quenvale:test:server";
// Quotes the host of the URL, so it fits only a test that connects to "otherhost".
const char* const hostFinding = "The host of the server's URL ('otherhost') cannot be found in the list of IP "
                                "addresses or DNS names";

INSTANTIATE_TEST_SUITE_P(
    Certificates, Compliance,
    ::testing::Values(
        ComplianceRow{"Rsa2048", "certs/server.der", true, localUrl, serverUri, serverGroups,
                      {{"Info/Cipher Strength", "RSA (2048 bit)", 0},
                       {"Info/Signature Algorithm", nullptr, 0},
                       {"UA Extensions/URI", serverUri, 0},
                       {"UA Extensions/DNSNames", "localhost", 0},
                       {"UA Extensions/IPAddresses", "127.0.0.1", 0},
                       {"Extensions/KeyUsage", nullptr, 0},
                       {"Extensions/ExtendedKeyUsage", nullptr, 0},
                       {"Subject/Common Name", "Quenvale Test server", 0},
                       {"Subject/Organization", "", 0}}},
        ComplianceRow{"Rsa1024", "certs/client1024.der", true, localUrl, "urn:quenvale:test:client", serverGroups,
                      {{"Info/Cipher Strength", "RSA (1024 bit)", 1}}},
        ComplianceRow{"Sha1", "certs/srv-sha1.der", true, localUrl, serverUri, serverGroups,
                      {{"Info/Signature Algorithm", nullptr, 1}, {"Info/Cipher Strength", nullptr, 0}}},
        ComplianceRow{"NoSubjectAltName", "certs/srv-nonames.der", true, localUrl, serverUri,
                      {"Errors", "Subject", "Issuer", "Validity", "Info", "Extensions"},
                      {{"Errors/Error",
                        "SubjectAltName is missing - this extension is mandatory according to the UA specification", 2},
                       {"Extensions/ExtendedKeyUsage", "(null)", 1}}},
        // Another application's URI (letter case counts) is an error; an unknown one a note.
        ComplianceRow{"UriInOtherCase", "certs/srv-uricase.der", true, localUrl, serverUri, serverGroups,
                      {{"UA Extensions/URI", "urn:Quenvale:Test:Server", 2},
                       {"UA Extensions/DNSNames", "LocalHost", 0},
                       {"UA Extensions/IPAddresses", nullptr, 0}}},
        ComplianceRow{"UnknownApplicationUri", "certs/server.der", true, localUrl, "", serverGroups,
                      {{"UA Extensions/URI", serverUri, 1}}},
        ComplianceRow{"HostNotNamed", "certs/srv-ip4.der", true, "opc.tcp://otherhost:4840", serverUri, serverGroups,
                      {{"UA Extensions/IPAddresses", "127.0.0.1", 1}, {"UA Extensions/DNSNames", "", 1}}},
        ComplianceRow{"EmptyHostSkipsTheCheck", "certs/srv-ip4.der", true, "opc.tcp://:4840", serverUri, serverGroups,
                      {{"UA Extensions/IPAddresses", nullptr, 0}, {"UA Extensions/DNSNames", nullptr, 0}}},
        ComplianceRow{"PartialKeyUsage", "certs/srv-partialku.der", true, localUrl, serverUri, serverGroups,
                      {{"Extensions/KeyUsage", nullptr, 1}}},
        ComplianceRow{"EmptyInputKeyIdentifier", "certs/own-emptyski.der", true, localUrl, "urn:quenvale:test:client",
                      serverGroups, {{"Extensions/SubjectKeyIdentifier", nullptr, 1}}},
        ComplianceRow{"IssuerShowsBaseGroupsOnly", "store/trusted/ca.der", false, localUrl, serverUri, baseGroups,
                      {{"Subject/Common Name", "Quenvale Test ca", 0}}},
        ComplianceRow{"IssuerWithoutNamesHasNoError", "certs/srv-nonames.der", false, localUrl, serverUri, baseGroups,
                      {}}),
    [](const ::testing::TestParamInfo<ComplianceRow>& info) { return std::string(info.param.name); });

// Can share its name with the fixture above because the parameterized cases are registered as
// "Certificates/Compliance", which makes them a separate suite.
TEST(Compliance, FindingTextsAndSeverityOnlyRises)
{
    // One certificate, two independent findings: its names do not include "otherhost", and its URI
    // is not "urn:other".
    const Shown shown = detailsOf("certs/srv-ip4.der", true, "opc.tcp://otherhost:4840", "urn:other");
    EXPECT_EQ(shown.findings.at("UA Extensions/IPAddresses"), QLatin1String(hostFinding));
    EXPECT_EQ(shown.findings.at("UA Extensions/URI"),
              "The URI returned in the certificate does not match the Application URI of the server (urn:other).");
    const Shown weak = detailsOf("certs/client1024.der", true, localUrl, "urn:quenvale:test:client");
    EXPECT_EQ(weak.findings.at("Info/Cipher Strength"), "Weak Cipher Strength, at least 2048 recommended");

    QvelCertificateChainNode node(certificateOf("certs/server.der"), 0);
    // The group is made on first use and then handed out again; a second group would split one
    // certificate's errors in two.
    QvelCertificateDetailsNode* errors = node.errorsGroup();
    EXPECT_EQ(node.errorsGroup(), errors);
    // Giving the group as parent links the item into it, which is why the second item reports row
    // 1 further down.
    QvelCertificateDetailsNode* item = new QvelCertificateDetailsNode("Error", "x", errors);
    item->setDescription("x", 2);
    item = new QvelCertificateDetailsNode("Other", "y", errors);
    // The item's severity travels up through its group to the node, which keeps the highest seen:
    // after 2, this 1 changes nothing.
    item->setDescription("y", 1);
    EXPECT_EQ(node.maxSeverity, 2);
    EXPECT_EQ(item->row(), 1);
    EXPECT_EQ(errors->row(), 0);
}

// Validity borders are strict, on a clock set at the certificate's own dates.
TEST(Compliance, ValidityComparisonsAreStrict)
{
    // Both dates must equal the validity period inside own-2030.der. They are in UTC, as
    // certificate times are.
    const QDateTime start(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(2030, 2, 1), QTime(0, 0), Qt::UTC);
    // Each border is tried exactly on it and one second outside. At the border the certificate is
    // still valid, so an implementation that used "less or equal" would fail the first or third
    // row.
    const struct
    {
        const char* name;
        QDateTime now;
        int fromSeverity;
        int toSeverity;
    } rows[] = {{"at notBefore", start, 0, 0},
                {"before notBefore", start.addSecs(-1), 1, 0},
                {"at notAfter", end, 0, 0},
                {"after notAfter", end.addSecs(1), 0, 1}};
    for (const auto& row : rows) {
        // The conversion takes whole seconds, so one second is the smallest step over a border
        // that can be tried.
        qvtest::FixedClock clock(UaDateTime::fromTime_t(row.now.toSecsSinceEpoch()));
        // The current clock is a global pointer to an object on this loop's stack. The details
        // have to be made while it is set, and it must be put back to null before the iteration
        // ends, or later code would read a destroyed clock.
        UaClientSdk::UaClock::setCurrent(&clock);
        const Shown shown = detailsOf("certs/own-2030.der", false);
        UaClientSdk::UaClock::setCurrent(nullptr);
        EXPECT_EQ(shown.rows.at("Validity/Valid From").second, row.fromSeverity) << row.name;
        EXPECT_EQ(shown.rows.at("Validity/Valid To").second, row.toSeverity) << row.name;
        // The item shows local time although the borders are in UTC. Converting the expected value
        // as well keeps the test independent of the machine's time zone.
        EXPECT_EQ(shown.rows.at("Validity/Valid From").first, start.toLocalTime().toString(Qt::TextDate));
    }
}

// ---- the chain against folders ----

class CertificateChain : public qvtest::PkiFoldersTest
{
protected:
    // Call it before build(), which looks for issuers and trusted certificates in these folders
    // while it runs.
    void store(const char* file, const char* folder) { copyInto(testPki + QLatin1Char('/') + QLatin1String(file), folder); }

    // Builds and verifies; returns "name|trust" rows from the top down. app, when
    // given, answers which errors are switched off.
    // The server's application URI is the certificate's own unless given.
    QStringList build(const QByteArray& sent, const char* url = "opc.tcp://localhost:4840",
                      QvelApplicationInterface* app = nullptr, const char* applicationUri = nullptr)
    {
        // The model receives a pointer to m_security, so the certificate is put there before the
        // model can read it.
        m_security.serverCertificate = bytesOf(sent);
        // Defaulting to the certificate's own URI keeps a URI mismatch out of tests that are about
        // something else.
        const QString uri = applicationUri ? QString::fromUtf8(applicationUri) : qvtest::ownUriOf(sent);
        // Destroys the model of an earlier build(), so indexes and node pointers taken from it
        // must not be used afterwards.
        m_model.reset(new QvelCertificateChainModel(QLatin1String(url), uri, bytesOf(sent), &m_security, nullptr, app));
        // Attached before rebuild(), so the signals sent while the chain is filled are checked as
        // well. Fatal mode aborts the run at the first broken model rule.
        QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_model->rebuild();
        QStringList rows;
        // Each issuer is the parent of the certificate it signed, so taking the first child again
        // and again leads from the topmost issuer down to the server certificate. An empty chain
        // gives an invalid index at once and an empty list.
        QModelIndex index = m_model->index(0, 0);
        while (index.isValid()) {
            rows << index.data().toString() + QLatin1Char('|') +
                        index.sibling(0, 1).data().toString();
            index = m_model->index(0, 0, index);
        }
        return rows;
    }
    // Returns the raw bytes, so a test can append an issuer to them or cut them short before they
    // are sent.
    QByteArray pkiFile(const char* file) const { return readFile(testPki + QLatin1Char('/') + QLatin1String(file)); }
    // The "Error" rows of the server certificate.
    QStringList serverErrors() const
    {
        QStringList errors;
        const QModelIndex server = m_model->serverCertificateIndex();
        // An undecodable certificate leaves no server row; its invalid index holds no node to read
        // from.
        if (!server.isValid())
            return errors;
        const auto* node = static_cast<QvelCertificateChainNode*>(server.internalPointer());
        // Looking at the first group is enough, because errors are placed before all other groups.
        if (!node->details.isEmpty() && node->details.first()->name == QLatin1String("Errors")) {
            for (const QvelCertificateDetailsNode* item : node->details.first()->children)
                errors << item->value;
        }
        return errors;
    }

    // Declared in the derived fixture, so it is destroyed before the base's m_security, to which
    // it holds a pointer.
    std::unique_ptr<QvelCertificateChainModel> m_model;
};

// A self-signed certificate is its own issuer, so the chain ends after one row, and its copy in
// the trusted folder settles the verification.
TEST_F(CertificateChain, TrustedSelfSignedIsOneTrustedRow)
{
    store("certs/untrusted.der", "trusted/certs");
    EXPECT_EQ(build(pkiFile("certs/untrusted.der")), QStringList({"Quenvale Test untrusted|Trusted"}));
    EXPECT_TRUE(m_model->status().isGood()) << UaStatusCode::toString(m_model->status().statusCode()).toUtf8();
    EXPECT_EQ(m_model->validationState(), 0);
    // qobject_cast reaches an interface only if the class declares it to Qt's meta-object system.
    // Comparing with static_cast shows that both lead to the same object.
    EXPECT_EQ(qobject_cast<UaClientSdk::CertificateValidationCallback*>(m_model.get()),
              static_cast<UaClientSdk::CertificateValidationCallback*>(m_model.get()));
    EXPECT_EQ(m_model->serverCertificateIndex().data(QvelCertificateChainModel::TrustStatusRole).toInt(), 0);
    EXPECT_FALSE(m_model->serverCertificateIndex()
                     .data(QvelCertificateChainModel::CertificateRole)
                     .value<UaPkiCertificate>()
                     .isNull());
}

TEST_F(CertificateChain, UntrustedSelfSignedIsAskedAbout)
{
    EXPECT_EQ(build(pkiFile("certs/untrusted.der")), QStringList({"Quenvale Test untrusted|Untrusted"}));
    EXPECT_EQ(m_model->status().statusCode(), OpcUa_BadCertificateUntrusted);
    EXPECT_EQ(m_model->validationState(), 2);
    ASSERT_FALSE(serverErrors().isEmpty());
    // Error texts end with the status name in brackets, which lets the tests recognise an error
    // without fixing its wording.
    EXPECT_TRUE(serverErrors().first().endsWith("[BadCertificateUntrusted]")) << serverErrors().first().toStdString();
}

// The issuers folder completes a chain but lends no trust: the CA is found and named, yet
// verification still fails.
TEST_F(CertificateChain, IssuerInTheIssuerFolderIsAKnownIssuer)
{
    store("store/trusted/ca.der", "issuers/certs");
    store("ca/ca.crl.pem", "issuers/crl");
    EXPECT_EQ(build(pkiFile("certs/server.der")),
              QStringList({"Quenvale Test ca|Known Issuer", "Quenvale Test server|Untrusted"}));
    EXPECT_TRUE(m_model->status().isBad());
}

TEST_F(CertificateChain, IssuerSentAlongIsUntrustedToo)
{
    // The sent data is one run of DER certificates, the server's own first and its issuer after
    // it. Being sent by the server does not make the issuer trusted.
    EXPECT_EQ(build(pkiFile("certs/server.der") + pkiFile("store/trusted/ca.der")),
              QStringList({"Quenvale Test ca|Untrusted", "Quenvale Test server|Untrusted"}));
    EXPECT_TRUE(m_model->status().isBad());
}

TEST_F(CertificateChain, TrustedIssuerVerifiesTheServer)
{
    store("store/trusted/ca.der", "trusted/certs");
    store("ca/ca.crl.pem", "trusted/crl");
    // The second column tells whether that very certificate is in a folder, while the status
    // judges the whole chain. That is why the server stays "Untrusted" here although verification
    // is good.
    EXPECT_EQ(build(pkiFile("certs/server.der")),
              QStringList({"Quenvale Test ca|Trusted", "Quenvale Test server|Untrusted"}));
    EXPECT_TRUE(m_model->status().isGood()) << UaStatusCode::toString(m_model->status().statusCode()).toUtf8();
    EXPECT_TRUE(serverErrors().isEmpty());
}

// Signed by a trusted CA, but for another application: the user is asked.
TEST_F(CertificateChain, AnotherApplicationsCertificateIsAnError)
{
    store("store/trusted/ca.der", "trusted/certs");
    store("ca/ca.crl.pem", "trusted/crl");
    // With the CA and its revocation list in place, the URI is the only thing left to fail, hence
    // exactly one error below.
    build(pkiFile("certs/srv-wronguri.der"), "opc.tcp://localhost:4840", nullptr, "urn:quenvale:test:server");
    EXPECT_EQ(m_model->status().statusCode(), OpcUa_BadCertificateUriInvalid);
    EXPECT_EQ(m_model->validationState(), 2);
    ASSERT_EQ(serverErrors().size(), 1);
    EXPECT_TRUE(serverErrors().first().endsWith("[BadCertificateUriInvalid]")) << serverErrors().first().toStdString();
}

TEST_F(CertificateChain, DisabledTimeErrorKeepsItsRowButNotTheStatus)
{
    store("store/trusted/ca.der", "trusted/certs");
    store("ca/ca.crl.pem", "trusted/crl");
    QvelQuenvale window(nullptr, Qt::WindowFlags());
    // Switches off one kind of error. The row and its severity remain for the user to see, but the
    // error no longer decides the status.
    window.setSetting(QStringLiteral("General.DisableError.CertificateTimeInvalid"), true);
    build(pkiFile("certs/expired.der"), "opc.tcp://localhost:4840", window.services());
    // Read while the chain is built, not later.
    window.setSetting(QStringLiteral("General.DisableError.CertificateTimeInvalid"), false);
    ASSERT_EQ(serverErrors().size(), 1);
    EXPECT_TRUE(serverErrors().first().endsWith("[BadCertificateTimeInvalid]")) << serverErrors().first().toStdString();
    EXPECT_TRUE(m_model->status().isGood()) << UaStatusCode::toString(m_model->status().statusCode()).toUtf8();
    // The node belongs to the current model, so it is read before the next build() replaces that
    // model.
    const auto* node = static_cast<QvelCertificateChainNode*>(m_model->serverCertificateIndex().internalPointer());
    EXPECT_EQ(node->maxSeverity, 2);
    // Without the setting the same error decides.
    build(pkiFile("certs/expired.der"), "opc.tcp://localhost:4840", window.services());
    EXPECT_EQ(m_model->status().statusCode(), OpcUa_BadCertificateTimeInvalid);
}

TEST_F(CertificateChain, TheFirstErrorSetsTheStatus)
{
    // Expired and of an unknown issuer: two errors, the first one counts.
    build(pkiFile("certs/expired.der"));
    const QStringList errors = serverErrors();
    ASSERT_GE(errors.size(), 2);
    // Does not say which of the errors comes first, only that the status and the first row name
    // the same one.
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral("[%1]").arg(
        QString::fromUtf8(UaStatusCode::toString(m_model->status().statusCode()).toUtf8()))))
        << errors.join(" / ").toStdString();
}

// Each of the two CAs is signed by the other, so no self-signed top is ever reached. The walk goes
// from srv-cross to xa and on to xb, whose issuer is xa again, and has to stop there instead of
// looping.
TEST_F(CertificateChain, CrossSignedIssuersEndTheWalk)
{
    store("ca/xa-by-xb.der", "issuers/certs");
    store("ca/xb-by-xa.der", "issuers/certs");
    const QStringList rows = build(pkiFile("certs/srv-cross.der"));
    EXPECT_EQ(rows, QStringList({"Quenvale Test xb|Known Issuer", "Quenvale Test xa|Known Issuer",
                                 "Quenvale Test srv-cross|Untrusted"}));
}

TEST_F(CertificateChain, UndecodableDataGivesAnEmptyChain)
{
    // The second input starts like a real certificate but ends before the length in its header is
    // reached, so it fails later in decoding than plain text does.
    for (const QByteArray& sent : {QByteArray("not a certificate at all"), pkiFile("certs/server.der").left(200)}) {
        EXPECT_TRUE(build(sent).isEmpty());
        EXPECT_EQ(m_model->status().statusCode(), OpcUa_BadDecodingError);
        EXPECT_EQ(m_model->validationState(), 2);
        EXPECT_FALSE(m_model->serverCertificateIndex().isValid());
    }
}

TEST_F(CertificateChain, DetailsModelShowsTheGroupsOfACertificate)
{
    // Chosen because its missing SubjectAltName guarantees an "Errors" group to look at.
    build(pkiFile("certs/srv-nonames.der"));
    QvelCertificateDetailsModel details;
    QAbstractItemModelTester tester(&details, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto* node = static_cast<QvelCertificateChainNode*>(m_model->serverCertificateIndex().internalPointer());
    details.setGroups(node->details);
    ASSERT_EQ(details.rowCount(), node->details.size());
    const QModelIndex errors = details.index(0, 0);
    EXPECT_EQ(errors.data().toString(), "Errors");
    // Group rows have a name but no value; only the items below them fill the second column.
    EXPECT_EQ(details.index(0, 1).data(), QVariant());
    EXPECT_EQ(errors.data(Qt::BackgroundRole).value<QColor>(), QColor("dimgray"));
    const QModelIndex first = details.index(0, 1, errors);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor("red"));
    EXPECT_EQ(first.parent(), errors);
    // The chain view paints the certificate itself red too, so an error is visible without opening
    // the details.
    EXPECT_EQ(m_model->serverCertificateIndex().data(Qt::ForegroundRole).value<QColor>(), QColor("red"));
    details.clear();
    EXPECT_EQ(details.rowCount(), 0);
}

} // namespace
