// The trust list proxy's local side: TrustListDataType against bytes built by hand
// from the binary encoding rules, and trust lists loaded from and saved to folders of
// the test PKI (openssl gives the expected SHA-1 names and makes the odd common names).

#include <clientsdk/uatrustlistobject.h>

#include <uabase/uaatomicfile.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include "pkitesting.h"

#include <cstdio>
#include <cstdlib>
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

std::string pki(const std::string& path)
{
    return std::string(QV_TESTPKI_DIR) + "/" + path;
}

std::string bytesOf(const UaByteString& bytes)
{
    // A null byte string can report a negative length, which would turn into a huge value as
    // size_t, so anything not above zero becomes an empty string. Null and empty therefore look
    // the same to the tests.
    return std::string(reinterpret_cast<const char*>(bytes.data()), size_t(bytes.length() > 0 ? bytes.length() : 0));
}

UaByteStringArray arrayOf(const std::vector<std::string>& items)
{
    UaByteStringArray array;
    array.create(OpcUa_UInt32(items.size()));
    // Each element is built from pointer and length, so zero bytes inside DER data survive. The
    // temporary UaByteString is gone at the end of the statement, which is why the value goes into
    // the array through copyTo.
    for (size_t i = 0; i < items.size(); ++i)
        UaByteString(OpcUa_Int32(items[i].size()), reinterpret_cast<const OpcUa_Byte*>(items[i].data()))
            .copyTo(&array[OpcUa_UInt32(i)]);
    return array;
}

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    // The error_code overloads keep this from throwing filesystem errors: a missing folder gives
    // an empty set, and an error part way ends the loop with the names found so far. Subfolder
    // names are included too.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename().string());
    return names;
}

class TrustListFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qv-trustlist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The fault seam is static and outlives a test. Clearing it here covers a test that stops
        // at a fatal assertion while its seam is set, which would otherwise make saves in later
        // tests fail.
        UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
        fs::remove_all(dir);
    }
    std::string folder(const char* name)
    {
        const std::string path = dir + "/" + name;
        fs::create_directories(path);
        return path;
    }
    // A self-signed certificate with that common name, as DER.
    std::string makeCertificate(const std::string& subject, const std::string& file)
    {
        // The key file is shared and overwritten by each call, as only the certificate matters.
        // The subject goes into a single-quoted shell argument, so it must not contain a single
        // quote. openssl's error output is dropped, so callers check that the returned bytes are
        // not empty.
        const std::string key = dir + "/key.pem";
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -days 30 -subj '" + subject +
            "' -outform DER -out '" + file + "' 2>/dev/null");
        return readAll(file);
    }

    std::string dir;
};

TEST(TrustListDataTypeTest, EncodesToTheStandardBinaryFormAndBack)
{
    // This test does not use the fixture, so it has to pair init and cleanup itself.
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    // The arguments follow the encoded order: mask, trusted certificates, trusted CRLs, issuer
    // certificates, issuer CRLs. The expected size is 4 for the mask, 4+4+3 for the first array, 4
    // for the empty one, 4+5+4 for the third and 4 for the last, 36 in all. That length is passed
    // explicitly because the text contains zero bytes.
    UaTrustListDataType list(5, arrayOf({"\x01\x02\x03"}), arrayOf({}), arrayOf({"\xAA", ""}), arrayOf({}));
    // UInt32, then each array as its Int32 count and each element as Int32 length and bytes.
    const std::string golden("\x05\x00\x00\x00"
                             "\x01\x00\x00\x00" "\x03\x00\x00\x00\x01\x02\x03"
                             "\x00\x00\x00\x00"
                             "\x02\x00\x00\x00" "\x01\x00\x00\x00\xAA" "\x00\x00\x00\x00"
                             "\x00\x00\x00\x00",
                             36);
    UaExtensionObject encoded;
    list.toExtensionObject(encoded);
    // The body has to be in binary form before binaryBody can be compared with the expected bytes.
    encoded.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary);
    ASSERT_NE(encoded.binaryBody(), nullptr);
    EXPECT_EQ(bytesOf(UaByteString(*encoded.binaryBody())), golden);
    EXPECT_EQ(UaNodeId(encoded.toOpcUaExtensionObject()->TypeId.NodeId), UaNodeId(12680, 0));

    // The generic value reads the same bytes back with the proxy's definition.
    const UaGenericStructureValue back(encoded, UaTrustListObject::trustListDefinition());
    OpcUa_UInt32 specified = 0;
    ASSERT_EQ(back.value(0).toUInt32(specified), OpcUa_Good);
    EXPECT_EQ(specified, 5u);
    UaByteStringArray trusted, issuers, empty;
    // Field indexes match the constructor order, with the mask at 0. Index 2 is the empty array
    // between two filled ones, so a decoder that lost its place there would also get index 3
    // wrong.
    ASSERT_EQ(back.value(1).toByteStringArray(trusted), OpcUa_Good);
    ASSERT_EQ(back.value(3).toByteStringArray(issuers), OpcUa_Good);
    ASSERT_EQ(back.value(2).toByteStringArray(empty), OpcUa_Good);
    ASSERT_EQ(trusted.length(), 1u);
    EXPECT_EQ(bytesOf(UaByteString(trusted[0])), std::string("\x01\x02\x03"));
    ASSERT_EQ(issuers.length(), 2u);
    EXPECT_EQ(bytesOf(UaByteString(issuers[0])), std::string("\xAA"));
    EXPECT_EQ(empty.length(), 0u);
    UaPlatformSetup::cleanup();
}

TEST_F(TrustListFilesTest, LoadSkipsExpiredCertificatesAndStaleCrls)
{
    const std::string trusted = folder("trusted"), crls = folder("crl"), issuers = folder("issuers");
    fs::copy_file(pki("client/client.der"), trusted + "/client.der");
    fs::copy_file(pki("certs/expired.der"), trusted + "/expired.der");
    fs::create_directories(trusted + "/sub"); // folders inside are skipped
    fs::copy_file(pki("ca/ca.crl.pem"), crls + "/ca.crl.pem");
    fs::copy_file(pki("certs/stale.crl.pem"), crls + "/stale.crl.pem");
    fs::copy_file(pki("ca/inter.pem"), issuers + "/inter.pem"); // not DER: left out
    UaTrustListDataType list;
    // Folders come in pairs, CRLs before certificates, first trusted and then issuer. The issuer
    // CRL folder is left empty here, and mask 7 (1+2+4) does not ask for that list.
    UaTrustListObject::loadTrustListFromFiles(crls.c_str(), trusted.c_str(), "", issuers.c_str(), 7, list);
    EXPECT_EQ(list.getSpecifiedLists(), 7u);
    UaByteStringArray certificates, revocations, issuerCertificates, issuerCrls;
    list.getTrustedCertificates(certificates);
    list.getTrustedCrls(revocations);
    list.getIssuerCertificates(issuerCertificates);
    list.getIssuerCrls(issuerCrls);
    // The folder holds three entries, client.der, expired.der and sub, and only the first may be
    // loaded.
    ASSERT_EQ(certificates.length(), 1u);
    EXPECT_EQ(bytesOf(UaByteString(certificates[0])), readAll(pki("client/client.der")));
    ASSERT_EQ(revocations.length(), 1u);
    // A CRL may be stored as PEM, unlike the certificates, but the list carries it as DER, so the
    // expected bytes come from openssl's conversion.
    EXPECT_EQ(bytesOf(UaByteString(revocations[0])),
              run("openssl crl -in '" + pki("ca/ca.crl.pem") + "' -outform DER"));
    EXPECT_EQ(issuerCertificates.length(), 0u);
    EXPECT_EQ(issuerCrls.length(), 0u);
}

TEST_F(TrustListFilesTest, SavedNamesAreThumbprintAndCommonNameInsideTheFolder)
{
    struct Case
    {
        const char* subject;
        const char* nameAfterHash;
    };
    // The backslash makes openssl take the slash as part of the name instead of the start of a new
    // field. For the common name ../x the result is the separating underscore plus one for each of
    // the two dots and the slash, giving ____x. Spaces are kept.
    const Case cases[] = {
        {"/CN=Plain Name", "_Plain Name.der"},
        {"/CN=..\\/x", "____x.der"},
        {"/CN=a\\/b", "_a_b.der"},
    };
    std::vector<std::string> ders;
    std::vector<std::string> expected;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const std::string file = dir + "/cert" + std::to_string(i) + ".der";
        ders.push_back(makeCertificate(cases[i].subject, file));
        ASSERT_FALSE(ders.back().empty());
        expected.push_back(sha1Of(file) + cases[i].nameAfterHash);
    }
    const std::string crlDer = run("openssl crl -in '" + pki("ca/ca.crl.pem") + "' -outform DER");
    const std::string trusted = folder("out/trusted"), crls = folder("out/crl");
    const std::string untouched = folder("out/issuers");
    std::ofstream(trusted + "/old.der") << "old";
    std::ofstream(untouched + "/keep.der") << "keep";

    // Mask 3 (1+2) selects the trusted certificates and trusted CRLs only. Real folders are still
    // passed for both issuer lists, so keep.der shows that a folder whose list is not selected is
    // not cleared. With the last argument false, old.der has to go.
    UaTrustListDataType list(3, arrayOf(ders), arrayOf({crlDer}), arrayOf({}), arrayOf({}));
    const UaStatus saved = UaTrustListObject::saveTrustListAsFiles(crls.c_str(), trusted.c_str(), dir.c_str(),
                                                                   untouched.c_str(), list, OpcUa_False);
    ASSERT_TRUE(saved.isGood()) << std::hex << saved.statusCode() << " " << namesIn(trusted).size() << " "
                                << namesIn(crls).size();
    EXPECT_EQ(namesIn(trusted), std::set<std::string>(expected.begin(), expected.end()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(readAll(trusted + "/" + expected[i]), ders[i]);
    // Nothing landed beside the folders.
    EXPECT_EQ(namesIn(dir + "/out"), (std::set<std::string>{"crl", "issuers", "trusted"}));
    const std::set<std::string> crlNames = namesIn(crls);
    ASSERT_EQ(crlNames.size(), 1u);
    // The first 40 characters are the SHA-1 in hex, so the comparison starts at the underscore.
    EXPECT_EQ(crlNames.begin()->substr(40), "_Quenvale Test ca.crl");
    EXPECT_EQ(readAll(crls + "/" + *crlNames.begin()), crlDer);
    EXPECT_EQ(namesIn(untouched), std::set<std::string>{"keep.der"});

    // Kept files stay beside the new ones.
    std::ofstream(trusted + "/old.der") << "old";
    // The first save removed old.der, so it was planted again before this call, which differs by
    // the true flag that keeps existing files.
    ASSERT_TRUE(UaTrustListObject::saveTrustListAsFiles(crls.c_str(), trusted.c_str(), "", "", list, OpcUa_True)
                    .isGood());
    EXPECT_EQ(namesIn(trusted).count("old.der"), 1u);
}

// A single element that cannot be saved is no failure of the whole: it is skipped with a
// trace line, the others are saved, and the old files stay, so nothing is lost.
TEST_F(TrustListFilesTest, AnElementThatCannotBeSavedIsSkippedAndTheRestSaved)
{
    const std::string trusted = folder("trusted");
    std::ofstream(trusted + "/old.der") << "old";
    const std::string der = readAll(pki("client/client.der"));
    UaTrustListDataType list(1, arrayOf({der}), arrayOf({}), arrayOf({}), arrayOf({}));
    // Returning true for the Rename step makes the write fail at its last move into place, so no
    // new file can appear under its final name.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Rename; });
    EXPECT_TRUE(UaTrustListObject::saveTrustListAsFiles("", trusted.c_str(), "", "", list, OpcUa_False).isGood());
    UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    // Comparing the whole set also shows that the failed write left no working file behind.
    EXPECT_EQ(namesIn(trusted), std::set<std::string>{"old.der"});
    EXPECT_EQ(readAll(trusted + "/old.der"), "old");

    // Bytes that are no certificate beside a good one: the good one is saved.
    UaTrustListDataType mixed(1, arrayOf({"not a certificate", der}), arrayOf({}), arrayOf({}), arrayOf({}));
    // The flag asks for old files to be removed, but one element was skipped, so old.der stays.
    // The two names are old.der and the one good certificate.
    EXPECT_TRUE(UaTrustListObject::saveTrustListAsFiles("", trusted.c_str(), "", "", mixed, OpcUa_False).isGood());
    EXPECT_EQ(namesIn(trusted).size(), 2u);
    EXPECT_EQ(namesIn(trusted).count("old.der"), 1u);
}

// A common name whose bytes would make the file name longer than a name may be is cut at a
// character's start, so the certificate is saved (64 characters of four bytes each here).
TEST_F(TrustListFilesTest, ALongCommonNameIsCutToFitAFileName)
{
    std::string name;
    // This gives 256 bytes, which is already over the usual 255-byte limit for a file name before
    // the hash and extension are added.
    for (int i = 0; i < 64; ++i)
        name += "\xF0\x9F\x98\x80";
    const std::string file = dir + "/long.der";
    const std::string key = dir + "/key.pem";
    // The -utf8 option makes openssl read the subject as UTF-8, so the name counts as 64
    // characters and not 256.
    run("openssl req -x509 -utf8 -newkey rsa:2048 -nodes -keyout '" + key + "' -days 30 -subj '/CN=" + name +
        "' -outform DER -out '" + file + "' 2>/dev/null");
    const std::string der = readAll(file);
    ASSERT_FALSE(der.empty());
    const std::string plain = readAll(pki("client/client.der"));
    const std::string trusted = folder("long");
    UaTrustListDataType list(1, arrayOf({der, plain}), arrayOf({}), arrayOf({}), arrayOf({}));
    ASSERT_TRUE(UaTrustListObject::saveTrustListAsFiles("", trusted.c_str(), "", "", list, OpcUa_False).isGood());
    const std::set<std::string> names = namesIn(trusted);
    ASSERT_EQ(names.size(), 2u) << (names.empty() ? std::string() : *names.begin());
    bool cut = false;
    for (const std::string& saved : names) {
        // The longest allowed name is 237 bytes: 40 for the hash, 1 for the underscore, 192 for 48
        // characters and 4 for the extension. A 49th character would make it 241.
        EXPECT_LE(saved.size(), 255u - 18) << saved;
        // Length tells the two files apart, since the set is ordered by hash and not by the order
        // of the list.
        if (saved.size() > 100) {
            cut = true;
            EXPECT_EQ(saved.substr(0, 40), sha1Of(file));
            EXPECT_EQ(saved.substr(saved.size() - 4), ".der");
            // Whole characters only: the cut name is 48 of them (room for the writer's working name).
            EXPECT_EQ(saved.substr(41, saved.size() - 45).size(), 48u * 4);
            EXPECT_TRUE(readAll(trusted + "/" + saved) == der);
        }
    }
    // Without this check the test would pass even if no long name had been found and the branch
    // above never ran.
    EXPECT_TRUE(cut);
}

} // namespace
