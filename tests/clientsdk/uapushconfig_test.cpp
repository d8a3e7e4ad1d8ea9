// The trust list and server configuration proxies against the test server's push
// certificate management: the default group's trust list read whole and equal to
// the server's folders, a certificate added and removed by thumbprint, a trust list
// written in chunks of 1000 bytes and applied with CloseAndUpdate, and a signing
// request that openssl verifies.

#include <clientsdk/uaserverconfigurationobject.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uatrustlistobject.h>

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include "pkitesting.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace UaClientSdk;
namespace fs = std::filesystem;

namespace {

using qvtest::readAll;
using qvtest::run;
using qvtest::sha1Of;

// Runs the proxies over a live session and checks each result against something other than the
// proxy itself: the server's folders on disk, its service log or openssl. SetUp opens a secured
// administrator session, the tests wrap it in a proxy, and the helpers turn files, proxy arrays
// and log lines into values that compare directly. The log keeps growing, so tests count its lines
// before a call and look at what was added. The tests share one server, so a written trust list
// must keep the client's own certificate or later connections would be refused.
const UaNodeId kTrustList(12642, 0);

// The DER of every file of a server folder; PEM files through openssl.
std::multiset<std::string> folderDer(const std::string& folder, bool crls)
{
    // A multiset makes the order of the directory irrelevant while a duplicate file still shows as
    // a difference.
    std::multiset<std::string> items;
    std::error_code error;
    // The error_code forms don't throw: a folder that can't be opened gives an empty set, which
    // the caller then sees as a mismatch with a list that has entries.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string bytes = readAll(it->path().string());
        // DER certificates and CRLs start with the SEQUENCE tag 0x30, PEM text with a dash (0x2D),
        // so the first byte tells which files need converting before a byte comparison.
        if (!bytes.empty() && bytes[0] == 0x30)
            items.insert(bytes);
        else
            items.insert(run(std::string("openssl ") + (crls ? "crl" : "x509") + " -in '" + it->path().string() +
                             "' -outform DER"));
    }
    return items;
}

std::multiset<std::string> itemsOf(const UaByteStringArray& array)
{
    std::multiset<std::string> items;
    // Each item is built from pointer and length, since DER holds zero bytes that would cut a C
    // string short.
    for (OpcUa_UInt32 i = 0; i < array.length(); ++i)
        items.insert(std::string(reinterpret_cast<const char*>(array[i].Data), size_t(array[i].Length)));
    return items;
}

UaByteStringArray arrayOf(const std::vector<std::string>& items)
{
    UaByteStringArray array;
    array.create(OpcUa_UInt32(items.size()));
    // The array needs its slots before this loop, and copyTo has to fill each one within the
    // statement, as the temporary byte string ends with it.
    for (size_t i = 0; i < items.size(); ++i)
        UaByteString(OpcUa_Int32(items[i].size()), reinterpret_cast<const OpcUa_Byte*>(items[i].data()))
            .copyTo(&array[OpcUa_UInt32(i)]);
    return array;
}

// Reads the whole log anew on each call and returns the matching calls in file order, so the size
// from an earlier call is the index of the first new line in a later one. An unreadable log gives
// an empty vector.
std::vector<std::string> serviceLines(const char* methodId)
{
    std::vector<std::string> lines;
    std::ifstream in(QV_PUSHCONFIG_SERVICE_LOG);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"CallRequest\"") != std::string::npos &&
            line.find(std::string("\"methodId\":\"ns=0;i=") + methodId + "\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The byte count of a logged Write's data (base64 in the log).
size_t writtenBytes(const std::string& line)
{
    // Matches a single ByteString argument (built-in type 15), which passes over the numeric file
    // handle in the same Write call.
    const std::string key = "\"dataType\":15,\"arrayType\":0,\"value\":\"";
    const size_t at = line.find(key);
    // Zero can't equal an expected chunk size, so a line without data fails the comparison of
    // sizes.
    if (at == std::string::npos)
        return 0;
    const size_t from = at + key.size();
    const std::string b64 = line.substr(from, line.find('"', from) - from);
    size_t padding = 0;
    while (padding < b64.size() && b64[b64.size() - 1 - padding] == '=')
        ++padding;
    // Four characters carry three bytes, less one for each '='. A chunk of 1000 bytes is logged as
    // 1336 characters ending in two '=': 1336 / 4 * 3 - 2 = 1000.
    return b64.size() / 4 * 3 - padding;
}

std::string server(const char* folder)
{
    return std::string(QV_PUSHCONFIG_PKI) + "/server/" + folder;
}

// Holds one connected administrator session per test. Proxies keep a pointer to a session, so
// tests declare them after it and they go first.
class PushConfigTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        const UaStatus status = connect(session, true, true);
        ASSERT_TRUE(status.isGood()) << std::hex << status.statusCode();
    }
    // Basic256Sha256 SignAndEncrypt or no security; the administrator or anonymous.
    UaStatus connect(UaSession& target, bool secure, bool admin)
    {
        SessionConnectInfo info;
        info.SessionName = "push config test";
        info.ApplicationUri = "urn:quenvale:test:client";
        SessionSecurityInfo security;
        if (secure) {
            security.initializePkiProviderOpenSSL(pki("store/crl").c_str(), pki("store/trusted").c_str());
            security.loadClientCertificateAndKey(pki("client/client.der").c_str(),
                                                 pki("client/client.key.enc.pem").c_str(), "test-password");
            security.sSecurityPolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
            security.messageSecurityMode = OpcUa_MessageSecurityMode_SignAndEncrypt;
            // The file is read twice, once for the length and once for the bytes. The second
            // string lives until the end of the full expression, so its pointer holds while the
            // byte string is constructed and assigned.
            security.serverCertificate = UaByteString(OpcUa_Int32(readAll(pki("server/server.der")).size()),
                                                      reinterpret_cast<const OpcUa_Byte*>(
                                                          readAll(pki("server/server.der")).data()));
        }
        if (admin)
            security.setUserPasswordUserIdentity("admin", "secret-admin");
        return target.connect(qvtest::peerUrl("QV_PEER_PUSHCONFIG_URL_FILE").c_str(), info, security, nullptr);
    }
    void TearDown() override
    {
        if (session.isConnected())
            session.disconnect(settings, OpcUa_True);
    }
    std::string pki(const std::string& path) { return std::string(QV_TESTPKI_DIR) + "/" + path; }

    UaSession session;
    ServiceSettings settings;
};

TEST_F(PushConfigTest, WrittenInChunksReadBackWholeAndEqualToTheFolders)
{
    // The client's own chain stays in the list, so later sessions still get in.
    const std::vector<std::string> trusted = {readAll(pki("client/client.der")), readAll(pki("certs/chained.der"))};
    const std::vector<std::string> issuers = {run("openssl x509 -in '" + pki("ca/ca.pem") + "' -outform DER")};
    const std::string crl = run("openssl crl -in '" + pki("ca/ca.crl.pem") + "' -outform DER");
    // The mask 15 is 1 + 2 + 4 + 8: trusted certificates, trusted CRLs, issuer certificates and
    // issuer CRLs, all four parts present.
    const UaTrustListDataType list(15, arrayOf(trusted), arrayOf({crl}), arrayOf(issuers), arrayOf({crl}));

    UaTrustListObject proxy(&session);
    const size_t writes = serviceLines("11588").size();
    const size_t updates = serviceLines("12546").size();
    // Starts as true so that the false expected below proves the call has set it.
    OpcUa_Boolean apply = OpcUa_True;
    ASSERT_TRUE(proxy.writeTrustList(settings, kTrustList, list, 1000, apply).isGood());
    EXPECT_FALSE(apply);
    const std::vector<std::string> lines = serviceLines("11588");
    // Checked before the lines are indexed; a list of more than 2500 bytes needs at least three
    // writes of 1000.
    ASSERT_GE(lines.size(), writes + 3);
    std::vector<size_t> sizes;
    for (size_t i = writes; i < lines.size(); ++i)
        sizes.push_back(writtenBytes(lines[i]));
    // The size of the list in OPC UA binary encoding: 4 bytes for the mask, 4 for the length of
    // each of the four arrays and 4 before each of the five byte strings, so 40 bytes plus the
    // contents, with the CRL counted twice.
    const size_t total = 4 + 4 + 4 + trusted[0].size() + 4 + trusted[1].size() + 4 + 4 + crl.size() + 4 + 4 +
                         issuers[0].size() + 4 + 4 + crl.size();
    ASSERT_GT(total, 2500u);
    std::vector<size_t> expected;
    // Full chunks, then the rest: 2600 bytes would give 1000, 1000 and 600. Subtracting the
    // minimum keeps the unsigned count from wrapping below zero.
    for (size_t left = total; left > 0; left -= std::min<size_t>(left, 1000))
        expected.push_back(std::min<size_t>(left, 1000));
    // Equality also rules out an additional or empty write at the end.
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(serviceLines("12546").size(), updates + 1);

    // The whole list read back, and the server's folders hold the same.
    UaTrustListDataType back;
    ASSERT_TRUE(proxy.readTrustList(settings, kTrustList, 15, back).isGood());
    EXPECT_EQ(back.getSpecifiedLists(), 15u);
    UaByteStringArray certificates, crls, issuerCertificates, issuerCrls;
    back.getTrustedCertificates(certificates);
    back.getTrustedCrls(crls);
    back.getIssuerCertificates(issuerCertificates);
    back.getIssuerCrls(issuerCrls);
    // Compared with what was sent first and with the folders next, so a server that only echoed
    // the list without storing it would still fail.
    EXPECT_EQ(itemsOf(certificates), std::multiset<std::string>(trusted.begin(), trusted.end()));
    EXPECT_EQ(itemsOf(certificates), folderDer(server("trusted/certs"), false));
    EXPECT_EQ(itemsOf(crls), folderDer(server("trusted/crl"), true));
    EXPECT_EQ(itemsOf(issuerCertificates), folderDer(server("issuers/certs"), false));
    EXPECT_EQ(itemsOf(issuerCrls), folderDer(server("issuers/crl"), true));
    // Keeps the comparison above from passing on two empty sets, which is what an unreadable
    // folder would give.
    EXPECT_EQ(itemsOf(issuerCrls).size(), 1u);

    // A mask reads only its part.
    UaTrustListDataType part;
    // Mask 4 asks for the issuer certificates alone, so the trusted ones must come back empty
    // although the server holds two.
    ASSERT_TRUE(proxy.readTrustList(settings, kTrustList, 4, part).isGood());
    EXPECT_EQ(part.getSpecifiedLists(), 4u);
    UaByteStringArray none;
    part.getTrustedCertificates(none);
    EXPECT_EQ(none.length(), 0u);
}

// The server checks client certificates against what it has read of its folders, and a
// trust list write replaces the files it read them from. New sessions keep getting in while
// the server's own watch of the folders catches up (it polls them every five seconds).
TEST_F(PushConfigTest, SessionsKeepGettingInAfterATrustListWrite)
{
    const std::string crl = run("openssl crl -in '" + pki("ca/ca.crl.pem") + "' -outform DER");
    const UaTrustListDataType list(
        15, arrayOf({readAll(pki("client/client.der")), readAll(pki("certs/chained.der"))}), arrayOf({crl}),
        arrayOf({run("openssl x509 -in '" + pki("ca/ca.pem") + "' -outform DER")}), arrayOf({crl}));
    UaTrustListObject proxy(&session);
    OpcUa_Boolean apply = OpcUa_True;
    ASSERT_TRUE(proxy.writeTrustList(settings, kTrustList, list, 0, apply).isGood());
    // Six seconds outlast the five-second poll, so the loop covers the time before and after the
    // server rereads its folders.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(6000);
    int sessions = 0;
    while (std::chrono::steady_clock::now() < until) {
        // A new session each time, because the client certificate is checked when a connection is
        // set up, not on one already open.
        UaSession other;
        const UaStatus status = connect(other, true, true);
        ASSERT_TRUE(status.isGood()) << "session " << sessions << ": " << std::hex << status.statusCode();
        other.disconnect(settings, OpcUa_True);
        ++sessions;
    }
    EXPECT_GT(sessions, 0);
}

TEST_F(PushConfigTest, AddedCertificateShowsAndGoesByThumbprint)
{
    UaTrustListObject proxy(&session);
    const std::string der = readAll(pki("certs/untrusted.der"));
    const UaByteString certificate(OpcUa_Int32(der.size()), reinterpret_cast<const OpcUa_Byte*>(der.data()));
    ASSERT_TRUE(proxy.addCertificate(settings, kTrustList, certificate, OpcUa_True).isGood());
    UaTrustListDataType list;
    ASSERT_TRUE(proxy.readTrustList(settings, kTrustList, 1, list).isGood());
    UaByteStringArray certificates;
    list.getTrustedCertificates(certificates);
    // Exactly one: the multiset would show a certificate stored twice.
    EXPECT_EQ(itemsOf(certificates).count(der), 1u);
    // The caller's bytes went out untouched.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(certificate.data()), size_t(certificate.length())), der);

    ASSERT_TRUE(proxy.removeCertificate(settings, kTrustList, sha1Of(pki("certs/untrusted.der")).c_str(), OpcUa_True)
                    .isGood());
    ASSERT_TRUE(proxy.readTrustList(settings, kTrustList, 1, list).isGood());
    // The same list and array are filled again, so entries left from the first read would make the
    // count below fail.
    list.getTrustedCertificates(certificates);
    EXPECT_EQ(itemsOf(certificates).count(der), 0u);
    // A thumbprint that matches no certificate must be reported as an error, not passed over.
    EXPECT_TRUE(proxy.removeCertificate(settings, kTrustList, "00", OpcUa_True).isBad());
}

TEST_F(PushConfigTest, ServerConfigurationGroupsTrustListAndSigningRequest)
{
    UaServerConfigurationObject configuration(&session);
    const size_t before = serviceLines("12731").size();
    // A null group id stands for the default group, so it gives the same trust list as that
    // group's own id on the next line.
    EXPECT_EQ(configuration.getTrustListNodeId(UaNodeId()), kTrustList);
    EXPECT_EQ(configuration.getTrustListNodeId(UaNodeId(14156, 0)), kTrustList);

    UaReferenceDescriptions groups;
    ASSERT_TRUE(configuration.getCertificateGroups(groups).isGood());
    bool defaultGroup = false;
    for (OpcUa_UInt32 i = 0; i < groups.length(); ++i)
        defaultGroup = defaultGroup || UaNodeId(groups[i].NodeId.NodeId) == UaNodeId(14156, 0);
    EXPECT_TRUE(defaultGroup);
    // Another group's trust list is looked up below it.
    EXPECT_EQ(configuration.getTrustListNodeId(UaNodeId(14053, 0)), UaNodeId());

    UaByteString request;
    // The server keeps its present private key (OpcUa_False), so the nonce, meant for generating a
    // new one, is left empty.
    const UaStatus created = configuration.createSigningRequest(settings, UaNodeId(14156, 0), UaNodeId(12557, 0),
                                                                "CN=Pushed/O=Quenvale", OpcUa_False, UaByteString(),
                                                                request);
    ASSERT_TRUE(created.isGood()) << std::hex << created.statusCode();
    // A null byte string has length -1, so this rules out both null and empty.
    ASSERT_GT(request.length(), 0);
    EXPECT_EQ(serviceLines("12731").size(), before + 1);
    // A writable array, as mkstemp replaces the X's in place with a unique name.
    char name[] = "/tmp/qv-csr-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, request.data(), size_t(request.length())), request.length());
    close(fd);
    // The verdict of -verify goes to stderr, hence the redirection. It holds only if the request
    // was signed with the private key belonging to the public key inside it.
    const std::string verified = run(std::string("openssl req -inform DER -in ") + name + " -noout -verify -subject 2>&1");
    std::remove(name);
    EXPECT_NE(verified.find("verify OK"), std::string::npos) << verified;
    EXPECT_NE(verified.find("CN = Pushed"), std::string::npos) << verified;

    UaByteStringArray rejected;
    EXPECT_TRUE(configuration.getRejectedList(settings, rejected).isGood());
    EXPECT_TRUE(configuration.applyChanges(settings).isGood());
}

TEST_F(PushConfigTest, OnlyTheAdministratorOverAnEncryptedChannelIsServed)
{
    struct Row
    {
        bool secure;
        OpcUa_StatusCode result;
    };
    // Both rows are anonymous and differ only in the channel. Without security the answer names
    // the channel, although the user would be refused as well.
    for (const Row& row : {Row{false, OpcUa_BadSecurityModeInsufficient}, Row{true, OpcUa_BadUserAccessDenied}}) {
        SCOPED_TRACE(row.secure);
        UaSession other;
        // Connecting succeeds in both cases; the refusal comes with the method calls.
        ASSERT_TRUE(connect(other, row.secure, false).isGood());
        UaTrustListObject proxy(&other);
        UaTrustListDataType list;
        EXPECT_EQ(proxy.readTrustList(settings, kTrustList, 15, list).statusCode(), row.result);
        UaServerConfigurationObject configuration(&other);
        EXPECT_EQ(configuration.applyChanges(settings).statusCode(), row.result);
        other.disconnect(settings, OpcUa_True);
    }
}

TEST_F(PushConfigTest, NotConnectedSendsNothing)
{
    // Never connected, unlike the fixture's own session, so the results below can only depend on
    // the session given to the proxies.
    UaSession unconnected;
    UaTrustListObject proxy(&unconnected);
    UaServerConfigurationObject configuration(&unconnected);
    UaTrustListDataType list;
    OpcUa_Boolean apply = OpcUa_True;
    EXPECT_EQ(proxy.readTrustList(settings, kTrustList, 15, list).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_EQ(proxy.writeTrustList(settings, kTrustList, list, 0, apply).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_EQ(proxy.addCertificate(settings, kTrustList, UaByteString(), OpcUa_True).statusCode(),
              OpcUa_BadConnectionClosed);
    EXPECT_EQ(configuration.applyChanges(settings).statusCode(), OpcUa_BadConnectionClosed);
    // The default group's trust list needs no connection.
    EXPECT_EQ(configuration.getTrustListNodeId(UaNodeId()), kTrustList);
}

} // namespace
