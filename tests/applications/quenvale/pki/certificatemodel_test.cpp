// The certificate and revocation list models over the test PKI's files, with a
// fixed clock set against each file's own dates.
#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <clientsdk/uaclock.h>
#include <gtest/gtest.h>

#include "pkistoretesting.h"
#include "qvelcertificatemodel.h"
#include "qvelcrlmodel.h"
#include "qvelpkitext.h"
#include "testpki.h"

namespace {

// UaDateTime counts in steps of 100 nanoseconds, so ten million of them make one second.
const OpcUa_Int64 kTicksPerSecond = 10000000;

// Stands in for the SDK's clock, so that a test can move a model past a date without waiting. The
// time stands still until a test assigns another value to at, and sleep returns at once.
class FixedClock : public UaClientSdk::UaClock
{
public:
    UaDateTime now() override { return at; }
    void sleep(OpcUa_UInt32) override {}
    UaDateTime at;
};

// Moves a time by whole seconds, backwards when they are negative: -1 takes off 10000000 ticks.
// The product needs 64 bits, as the 3650 days used below already come to about 3.15e15 ticks.
UaDateTime shifted(const UaDateTime& time, OpcUa_Int64 seconds)
{
    return UaDateTime(time.toInt64() + seconds * kTicksPerSecond);
}

// Loads a certificate by its path below the test PKI's folder. A file that cannot be read is not
// reported here; it shows up in the checks of the calling test.
UaPkiCertificate certificateOf(const char* path)
{
    return UaPkiCertificate::fromDERFile((testPki + QLatin1Char('/') + QLatin1String(path)).toLocal8Bit().constData());
}

class CertificateModels : public ::testing::Test
{
protected:
    // The current clock is one setting for the whole process. TearDown must take the pointer back,
    // because the clock it points to is a member of this fixture and goes away with it.
    void SetUp() override { UaClientSdk::UaClock::setCurrent(&clock); }
    void TearDown() override { UaClientSdk::UaClock::setCurrent(nullptr); }

    // Sends a generated list through a file, so the models get it as the SDK parsed it. The
    // counter gives each list of a test its own name, list1.crl, then list2.crl. EXPECT is used
    // since a fatal assertion cannot stand in a function that returns a value.
    UaPkiRevocationList listOf(time_t lastUpdate, time_t nextUpdate, long number)
    {
        const QString file = dir.path() + QStringLiteral("/list%1.crl").arg(++files);
        EXPECT_TRUE(qvtest::writeBytes(file, qvtest::makeRevocationList(lastUpdate, nextUpdate, number)));
        return UaPkiRevocationList::fromDERFile(file.toLocal8Bit().constData());
    }

    FixedClock clock;
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(CertificateModels, TesterFindsNothingWhileRowsComeAndGo)
{
    clock.at = UaDateTime::now();
    QvelCertificateModel certificates(QvelCertificateModel::TrustedList);
    QvelCRLModel lists(QvelCertificateModel::TrustedList);
    // The testers are attached while both models are still empty, so they follow each insertion
    // and the later removal. In Fatal mode a broken model rule ends the program at the signal that
    // revealed it, rather than adding a failed check.
    QAbstractItemModelTester certificateTester(&certificates, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(&lists, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The three certificates carry the states trusted, untrusted and own, so a row of each kind
    // passes under the tester.
    certificates.addCertificate(certificateOf("client/client.der"), QStringLiteral("/a.der"), 1);
    certificates.addCertificate(certificateOf("certs/untrusted.der"), QStringLiteral("/b.der"), 0);
    certificates.addCertificate(certificateOf("server/server.der"), QStringLiteral("/own.der"), 2);
    lists.addRevocationList(UaPkiRevocationList::fromFile((testPki + QStringLiteral("/ca/ca.crl.pem")).toLocal8Bit().constData()),
                            QStringLiteral("/ca.crl"));
    EXPECT_EQ(certificates.rowCount(), 3);
    EXPECT_EQ(lists.rowCount(), 1);
    // Each index lies exactly one past the end: certificate columns run from 0 to 12, list columns
    // from 0 to 8, and the three rows from 0 to 2.
    EXPECT_FALSE(certificates.index(0, 13).isValid());
    EXPECT_FALSE(lists.index(0, 9).isValid());
    EXPECT_FALSE(certificates.index(3, 0).isValid());
    EXPECT_FALSE(certificates.parent(certificates.index(0, 0)).isValid());
    // Clearing filled models is what lets the testers check the removal signals as well.
    certificates.clear();
    lists.clear();
    EXPECT_EQ(certificates.rowCount(), 0);
}

TEST_F(CertificateModels, HeadersAndRoles)
{
    clock.at = UaDateTime::now();
    QvelCertificateModel certificates(QvelCertificateModel::TrustedList);
    QvelCRLModel lists(QvelCertificateModel::IssuerList);
    const QStringList certificateHeaders = {"Status", "Name", "Valid From", "Valid To", "Organization",
                                            "OrganizationUnit", "Locality", "State", "Country", "AppURI",
                                            "DomainName", "IP", "Filename"};
    const QStringList listHeaders = {"Number", "Valid From", "Next Update", "Organization", "OrganizationUnit",
                                     "Locality", "State", "Country", "Filename"};
    // A wrong count has to stop the test here, because the loops below run over the expected
    // headers and would miss a surplus column.
    ASSERT_EQ(certificates.columnCount(), certificateHeaders.size());
    ASSERT_EQ(lists.columnCount(), listHeaders.size());
    for (int i = 0; i < certificateHeaders.size(); ++i)
        EXPECT_EQ(certificates.headerData(i, Qt::Horizontal).toString(), certificateHeaders[i]);
    for (int i = 0; i < listHeaders.size(); ++i)
        EXPECT_EQ(lists.headerData(i, Qt::Horizontal).toString(), listHeaders[i]);
    EXPECT_FALSE(certificates.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(certificates.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(lists.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(lists.listKind(), int(QvelCertificateModel::IssuerList));

    // A server trust list gives no file names; the bytes and thumbprint still come back.
    const UaPkiCertificate server = certificateOf("server/server.der");
    certificates.addCertificate(server, QString(), QvelCertificateModel::StateTrusted);
    // The custom roles are read from a plain text column, which shows that they are not tied to
    // the status or file name column.
    const QModelIndex row = certificates.index(0, 5);
    QFile der(testPki + QStringLiteral("/server/server.der"));
    ASSERT_TRUE(der.open(QIODevice::ReadOnly));
    const QByteArray bytes = der.readAll();
    EXPECT_EQ(certificates.data(row, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(certificates.data(row, Qt::UserRole + 1).toByteArray(), bytes);
    // The expected thumbprint is worked out by Qt from the file's bytes, independently of the SDK:
    // SHA-1 in upper-case hex without separators.
    EXPECT_EQ(certificates.data(row, Qt::UserRole + 2).toString(),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper()));
    EXPECT_EQ(certificates.data(certificates.index(0, 12)).toString(), QString());
    EXPECT_EQ(certificates.data(certificates.index(0, 9)).toString(), QStringLiteral("urn:quenvale:test:server"));
    EXPECT_EQ(certificates.data(certificates.index(0, 10)).toString(), QStringLiteral("localhost"));
    EXPECT_EQ(certificates.data(certificates.index(0, 11)).toString(), QStringLiteral("127.0.0.1"));
    // The cell must hold a real date in local time, not a text. Comparing seconds since the epoch
    // keeps the check independent of the time zone of the machine.
    const QVariant validTo = certificates.data(certificates.index(0, 3));
    EXPECT_EQ(validTo.type(), QVariant::DateTime);
    EXPECT_EQ(validTo.toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(validTo.toDateTime().toSecsSinceEpoch(), qint64(server.validTo().toTime_t()));
    EXPECT_FALSE(certificates.data(certificates.index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(certificates.data(row, Qt::EditRole).isValid());
    // The comparison is exact, so an added flag, such as one that makes cells editable, fails here
    // too.
    EXPECT_EQ(certificates.flags(row), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(certificates.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(CertificateModels, JoinedNamesReadAsAList)
{
    UaPkiNameParts subject;
    subject.commonName = "joined";
    UaPkiExtensionData info;
    info.uri = "urn:joined";
    info.validTime = 3600;
    const char* const names[] = {"a", "b", "c"};
    // The array holds raw OpcUa_String elements. Each UaString in the loop is a temporary, so
    // copyTo has to leave a deep copy that the array owns.
    info.dnsNames.create(3);
    for (int i = 0; i < 3; ++i)
        UaString(names[i]).copyTo(&info.dnsNames[i]);
    // Being static, the key pair is generated only once per process; its small size is enough as
    // only the names are examined.
    static const UaPkiRsaKeyPair key(1024);
    clock.at = UaDateTime::now();
    QvelCertificateModel model(QvelCertificateModel::TrustedList);
    model.addCertificate(UaPkiCertificate(info, subject, key), QString(), 1);
    EXPECT_EQ(model.data(model.index(0, 10)).toString(), QStringLiteral("a, b, c"));
    // No IP address was given, so the cell must be empty and hold no leftover separator.
    EXPECT_EQ(model.data(model.index(0, 11)).toString(), QString());
}

// A model keeps one row for the own certificate, state 2. An issuer list is used here, where state
// 2 reads "Known Issuer" like the others, so the replacement must go by the state and not by the
// text shown.
TEST_F(CertificateModels, SecondOwnCertificateReplacesTheFirstInPlace)
{
    clock.at = UaDateTime::now();
    QvelCertificateModel model(QvelCertificateModel::IssuerList);
    model.addCertificate(certificateOf("client/client.der"), QStringLiteral("/own1.der"), 2);
    model.addCertificate(certificateOf("certs/untrusted.der"), QStringLiteral("/other.der"), 1);
    // The spies start after the first two rows are in, so they count only what the third call
    // emits.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.addCertificate(certificateOf("server/server.der"), QStringLiteral("/own2.der"), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 0));
    // The change must span columns 0 to 12, since another certificate can differ in each cell; a
    // narrower range would leave old text in a view.
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(0, 12));
    EXPECT_EQ(model.data(model.index(0, 12)).toString(), QStringLiteral("/own2.der"));
    EXPECT_EQ(model.data(model.index(0, 9)).toString(), QStringLiteral("urn:quenvale:test:server"));
}

TEST_F(CertificateModels, StatusTextFollowsTheListKindAndTheIconTheState)
{
    clock.at = UaDateTime::now();
    QPixmap own(16, 16);
    own.fill(Qt::blue);
    struct Case
    {
        // Kind and state are plain integers so that the table can hold values outside the known
        // ones, kind 5 and state 7.
        int kind;
        int state;
        QVariant text;
    };
    // In the trusted list the text depends on the state, and an unknown state gives no text. Both
    // issuer kinds show one fixed text whatever the state, and an unknown kind shows nothing.
    const Case cases[] = {
        {QvelCertificateModel::TrustedList, 0, QStringLiteral("Untrusted")},
        {QvelCertificateModel::TrustedList, 1, QStringLiteral("Trusted")},
        {QvelCertificateModel::TrustedList, 2, QStringLiteral("Own Certificate")},
        {QvelCertificateModel::TrustedList, 7, QVariant()},
        {QvelCertificateModel::IssuerList, 0, QStringLiteral("Known Issuer")},
        {QvelCertificateModel::IssuerList, 2, QStringLiteral("Known Issuer")},
        {QvelCertificateModel::TlsIssuerList, 0, QStringLiteral("Trusted")},
        {QvelCertificateModel::TlsIssuerList, 2, QStringLiteral("Trusted")},
        {5, 1, QVariant()},
    };
    const QIcon ownIcon(own);
    for (const Case& c : cases) {
        QvelCertificateModel model(c.kind);
        model.setOwnCertificateIcon(ownIcon);
        model.addCertificate(certificateOf("client/client.der"), QString(), c.state);
        EXPECT_EQ(model.data(model.index(0, 0)), c.text) << c.kind << "/" << c.state;
        const QIcon icon = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>();
        // Copies of a QIcon share their cache key, so an equal key proves that the model returned
        // the very icon it was given. This needs client.der to be comfortably within its dates at
        // present, as a validity overlay would produce a different icon.
        EXPECT_EQ(icon.cacheKey() == ownIcon.cacheKey(), c.state == 2) << c.kind << "/" << c.state;
        // The icon goes by the state alone: kind 5 with state 1 has no text but still an icon,
        // while state 7 has none in a list that is otherwise known.
        EXPECT_EQ(icon.isNull(), c.state == 7) << c.kind << "/" << c.state;
    }
}

TEST_F(CertificateModels, ValidityBordersByTheClock)
{
    const UaPkiCertificate certificate = certificateOf("client/client.der");
    QPixmap own(64, 64);
    own.fill(Qt::blue);
    const QIcon ownIcon(own);
    QvelCertificateModel model(QvelCertificateModel::TrustedList);
    model.setOwnCertificateIcon(ownIcon);
    // One row serves all cases. It is never added again, so the model has to work out validity at
    // each read instead of storing it on insertion.
    model.addCertificate(certificate, QString(), 2);
    const OpcUa_Int64 day = 86400;
    struct Case
    {
        UaDateTime at;
        int state;
        QVariant tip;
    };
    // The warning starts when less than 15 days remain: exactly 15 days is still valid, 14 days
    // and 23 hours is not. The end date itself still counts as expiring soon, and one second later
    // the certificate has expired. One second before the start it is not yet valid.
    const Case cases[] = {
        {shifted(certificate.validTo(), -(15 * day)), QvelCertificateModel::Valid, QVariant()},
        {shifted(certificate.validTo(), -(14 * day + 23 * 3600)), QvelCertificateModel::ExpiresSoon,
         QStringLiteral("The certificate will expire soon")},
        {certificate.validTo(), QvelCertificateModel::ExpiresSoon, QStringLiteral("The certificate will expire soon")},
        {shifted(certificate.validTo(), 1), QvelCertificateModel::Expired, QStringLiteral("The certificate has expired")},
        {shifted(certificate.validFrom(), -1), QvelCertificateModel::NotYetValid,
         QStringLiteral("The certificate is not yet valid")},
    };
    for (const Case& c : cases) {
        clock.at = c.at;
        EXPECT_EQ(QvelCertificateModel::validityState(certificate), c.state) << c.state;
        EXPECT_EQ(model.data(model.index(0, 4), Qt::ToolTipRole), c.tip) << c.state;
        const QIcon icon = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>();
        // A valid row keeps its icon; any other gets a copy under its overlay.
        EXPECT_EQ(icon.cacheKey() == ownIcon.cacheKey(), c.state == QvelCertificateModel::Valid) << c.state;
        // The overlay must not shrink the icon. Using value(0) yields an invalid size for an icon
        // without sizes, so the check fails cleanly instead of reading past the list.
        EXPECT_EQ(icon.availableSizes().value(0), QSize(64, 64)) << c.state;
    }
}

TEST_F(CertificateModels, RevocationListNumberDatesAndValidity)
{
    const time_t last = 1893456000; // 2030-01-01
    const OpcUa_Int64 day = 86400;
    // The two lists differ in what they leave out: the first has a number and ends after 30 days,
    // the second has neither a number nor a next update.
    const UaPkiRevocationList numbered = listOf(last, last + 30 * day, 4711);
    const UaPkiRevocationList open = listOf(last, 0, -1);
    ASSERT_FALSE(numbered.isNull());
    ASSERT_FALSE(open.isNull());
    QvelCRLModel model(QvelCertificateModel::TrustedList);
    model.addRevocationList(numbered, QStringLiteral("/n.crl"));
    model.addRevocationList(open, QString());
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("4711"));
    // A list without a number shows as -1, which no numbered list made here can have.
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("-1"));
    EXPECT_EQ(model.data(model.index(0, 1)).toDateTime().toSecsSinceEpoch(), qint64(last));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Tarrowind Test"));
    EXPECT_EQ(model.data(model.index(0, 8)).toString(), QStringLiteral("/n.crl"));
    EXPECT_EQ(model.data(model.index(0, 5), Qt::UserRole).toByteArray(), qvelpki::toBytes(numbered.toDER()));
    const UaDateTime lastUpdate = UaDateTime::fromTime_t(last);
    struct Case
    {
        OpcUa_Int64 seconds; // from the last update
        QVariant numberedTip;
        QVariant openTip;
    };
    // With 30 days between the updates, day 15 leaves exactly 15 days and gives no warning; one
    // second more does. One second past day 30 the list has expired. The open list has no end, so
    // even after ten years it gets no tip, but before its last update it is not yet valid either.
    const Case cases[] = {
        {-1, QStringLiteral("The CRL is not yet valid"), QStringLiteral("The CRL is not yet valid")},
        {0, QVariant(), QVariant()},
        {15 * day, QVariant(), QVariant()},
        {15 * day + 1, QStringLiteral("The CRL will expire soon"), QVariant()},
        {30 * day + 1, QStringLiteral("The CRL has expired"), QVariant()},
        {3650 * day, QStringLiteral("The CRL has expired"), QVariant()},
    };
    for (const Case& c : cases) {
        clock.at = shifted(lastUpdate, c.seconds);
        EXPECT_EQ(model.data(model.index(0, 2), Qt::ToolTipRole), c.numberedTip) << c.seconds;
        EXPECT_EQ(model.data(model.index(1, 2), Qt::ToolTipRole), c.openTip) << c.seconds;
    }
}

// An empty model has no valid range of rows to remove: it would run from 0 to -1, which
// beginRemoveRows does not accept. So clear must return before announcing anything.
TEST_F(CertificateModels, ClearOnAnEmptyModelEmitsNothing)
{
    QvelCertificateModel certificates(QvelCertificateModel::TrustedList);
    QvelCRLModel lists(QvelCertificateModel::TrustedList);
    QSignalSpy removing(&certificates, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy listRemoving(&lists, &QAbstractItemModel::rowsAboutToBeRemoved);
    certificates.clear();
    lists.clear();
    EXPECT_EQ(removing.count(), 0);
    EXPECT_EQ(listRemoving.count(), 0);
}

} // namespace
