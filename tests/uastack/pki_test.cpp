// PKI provider: validation verdicts agree with "openssl verify" over the same
// folders, the verify callback sees each problem once, and key and certificate
// files load as openssl writes them.
#include "security_support.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace sectest;

namespace {

// Drives the PKI provider's function table against the test PKI's folders and compares the results
// with what the openssl command reports. Store points a configuration at those folders, creates
// the provider and opens its certificate store on the first validation, so a test can still change
// the configuration in between. The verdict tests pair each status with the error number parsed
// from "openssl verify", and CallbackLog records what the verify callback is told. The remaining
// tests cover chain splitting, key and certificate files, and the provider of type None.
struct Store {
    OpcUa_CertificateStoreConfiguration cfg{};
    OpcUa_PKIProvider pki{};
    OpcUa_Void* store = nullptr;
    explicit Store(OpcUa_UInt32 flags = 0, const std::string& trusted = pkiPath("store/trusted"))
    {
        // The configuration holds raw pointers into these three strings, so they are filled before
        // their addresses are taken. Assigning to one later may move its buffer, and the matching
        // cfg pointer must then be set again.
        trustedPath = trusted;
        issuersPath = pkiPath("store/issuers");
        crlPath = pkiPath("store/crl");
        cfg.strPkiType = const_cast<char*>(OpcUa_PKI_Type_OpenSSL);
        cfg.strTrustedCertificateLocation = &trustedPath[0];
        cfg.strTrustedRevocationListLocation = &crlPath[0];
        cfg.strIssuerCertificateLocation = &issuersPath[0];
        cfg.uFlags = flags;
        EXPECT_EQ(OpcUa_Good, OpcUa_PKIProvider_Create(&cfg, &pki));
    }
    ~Store()
    {
        // The store is closed while its provider still exists. A test that never validated has a
        // null store and skips this step. The path strings outlive both calls, since members are
        // destroyed after the destructor body.
        if (store)
            pki.CloseCertificateStore(&pki, &store);
        OpcUa_PKIProvider_Delete(&pki);
    }
    // Takes the certificate by value because view() needs a modifiable vector, which also lets
    // callers pass the result of readBytes directly. The status is the provider's verdict, and
    // code receives the openssl error number behind it.
    OpcUa_StatusCode validate(std::vector<unsigned char> der, OpcUa_Int32* code)
    {
        // Later calls reuse the open store, so several certificates can be judged against one
        // opening.
        if (!store) {
            EXPECT_EQ(OpcUa_Good, pki.OpenCertificateStore(&pki, &store));
        }
        OpcUa_ByteString b = view(der);
        return pki.ValidateCertificate(&pki, &b, store, code);
    }
    std::string trustedPath, issuersPath, crlPath;
};

// "openssl verify" over the store's material: 0 for OK, else its error number.
int opensslVerdict(const std::string& certPem, bool crlCheck)
{
    std::string out;
    // The "2>&1" matters twice: it brings the error lines into the parsed text, and it stops run()
    // from sending them to /dev/null. With -partial_chain a trusted certificate may end the chain
    // without being self-signed. The revocation lists are loaded in both modes but consulted only
    // with -crl_check_all, which covers the whole chain.
    run("openssl verify -partial_chain -CAfile " + pkiPath("store/trusted-bundle.pem") + " -untrusted "
            + pkiPath("store/issuers/inter.pem") + " -CRLfile " + pkiPath("store/crl/ca.crl.pem") + " -CRLfile "
            + pkiPath("store/crl/inter.crl.pem") + (crlCheck ? " -crl_check_all " : " ") + certPem + " 2>&1",
        &out);
    // Only the first "error " is looked at. For "error 10 at 0 depth lookup" the digit test sees
    // '1' six characters on, and atoi stops at the space and gives 10.
    size_t at = out.find("error ");
    if (at != std::string::npos && std::isdigit(static_cast<unsigned char>(out[at + 6])))
        return std::atoi(out.c_str() + at + 6);
    // -1 means the output held neither a numbered error nor an OK.
    return out.find(": OK") != std::string::npos ? 0 : -1;
}

// cert is a base name under certs/, where the test expects both a .der file for the provider and a
// .pem file for openssl. name becomes part of the test's name, so it must be unique and free of
// spaces.
struct VerdictRow {
    const char* name;
    const char* cert;
    OpcUa_UInt32 flags;
    OpcUa_StatusCode expected;
};

// The pairs with and without the flag show what it governs. A certificate named in a revocation
// list is refused either way, while a missing list is a problem only when the flag is set.
const VerdictRow kVerdicts[] = {
    {"Trusted", "client", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_Good},
    {"Untrusted", "untrusted", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_BadCertificateUntrusted},
    {"Expired", "expired", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_BadCertificateTimeInvalid},
    {"Revoked", "revoked", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_BadCertificateRevoked},
    {"RevokedWithoutFlag", "revoked", 0, OpcUa_BadCertificateRevoked},
    {"CrlMissing", "nocrl", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_BadCertificateRevocationUnknown},
    {"CrlMissingWithoutFlag", "nocrl", 0, OpcUa_Good},
    {"ChainThroughIssuers", "chained", OPCUA_PKI_FLAG_CHECK_REVOCATION, OpcUa_Good},
};

class PkiVerdictTest : public ::testing::TestWithParam<VerdictRow>
{
};

TEST_P(PkiVerdictTest, AgreesWithOpensslVerify)
{
    const VerdictRow& row = GetParam();
    Store s(row.flags);
    // Starts at -1 so that a provider that leaves it unwritten cannot match openssl's 0 for an
    // accepted certificate.
    OpcUa_Int32 code = -1;
    EXPECT_EQ(row.expected, s.validate(readBytes(pkiPath(std::string("certs/") + row.cert + ".der")), &code));
    // openssl must consult the lists whenever the provider's verdict rests on them.
    // RevokedWithoutFlag has flags 0 but expects BadCertificateRevoked, so the check is on;
    // CrlMissingWithoutFlag has flags 0 and expects Good, so it stays off and openssl does not
    // complain about the absent list.
    const bool crlCheck = row.flags & OPCUA_PKI_FLAG_CHECK_REVOCATION || row.expected == OpcUa_BadCertificateRevoked;
    EXPECT_EQ(opensslVerdict(pkiPath(std::string("certs/") + row.cert + ".pem"), crlCheck), code);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PkiVerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const ::testing::TestParamInfo<VerdictRow>& info) { return std::string(info.param.name); });

// Records one entry per call in each vector, so the same index in calls, errors, texts and
// certLengths describes the same problem. The callback is static because the configuration takes a
// plain function pointer; the log itself travels through the user data pointer.
struct CallbackLog {
    OpcUa_StatusCode answer = OpcUa_BadContinue;
    std::vector<std::pair<OpcUa_StatusCode, OpcUa_Int32>> calls;
    std::vector<OpcUa_Int32> errors;
    std::vector<std::string> texts;
    std::vector<OpcUa_Int32> certLengths;
    static OpcUa_StatusCode callback(OpcUa_Void* ctx, const OpcUa_ByteString* cert, OpcUa_StatusCode problem,
                                     OpcUa_Int32 depth, OpcUa_Void* user)
    {
        auto* log = static_cast<CallbackLog*>(user);
        log->calls.emplace_back(problem, depth);
        OpcUa_Int32 error = 0;
        const OpcUa_CharA* text = nullptr;
        // The context is queried during the callback, and the text is copied into the log rather
        // than kept as a pointer.
        EXPECT_EQ(OpcUa_Good, OpcUa_P_OpenSSL_VerifyContext_GetCurrentErrorInformation(ctx, &error, &text));
        log->errors.push_back(error);
        // Building a std::string from a null pointer is undefined, so a missing text is stored as
        // empty. A missing certificate is likewise stored as length -1.
        log->texts.push_back(text ? text : "");
        log->certLengths.push_back(cert ? cert->Length : -1);
        return log->answer;
    }
};

// A store folder is outside input: a planted pipe, a link to /dev/zero or a folder
// among the certificates is skipped (reading them waited or never ended), and the
// real certificates beside them still count.
TEST(PkiStoreTest, EntriesThatAreNoRegularFilesAreSkipped)
{
    TempDir trusted;
    // The wildcard stands outside the quotes so that the shell expands it.
    run("cp " + pkiPath("store/trusted") + "/* '" + trusted.path() + "'");
    // The planted entries carry certificate extensions, so their names alone do not set them apart
    // from real certificates. Opening a pipe for reading blocks until a writer appears, which
    // would hang the test here.
    ASSERT_EQ(0, ::mkfifo((trusted.path() + "/pipe.der").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", (trusted.path() + "/zero.pem").c_str()));
    ASSERT_EQ(0, ::mkdir((trusted.path() + "/folder.der").c_str(), 0700));
    // Declared after the folder, so the provider is torn down before TempDir removes the files.
    Store s(OPCUA_PKI_FLAG_CHECK_REVOCATION, trusted.path());
    OpcUa_Int32 code = -1;
    EXPECT_EQ(OpcUa_Good, s.validate(readBytes(pkiPath("certs/client.der")), &code));
    // The second verdict shows that the odd entries do not widen trust either.
    EXPECT_EQ(OpcUa_BadCertificateUntrusted, s.validate(readBytes(pkiPath("certs/untrusted.der")), &code));
}

TEST(PkiCallbackTest, EachProblemReachesTheCallbackOnceAndOnlyBadContinueAccepts)
{
    Store s(OPCUA_PKI_FLAG_CHECK_REVOCATION);
    CallbackLog log;
    s.cfg.pfVerifyCallback = CallbackLog::callback;  // set after Create: read at validation time
    s.cfg.pvVerifyCallbackUserData = &log;
    auto expired = readBytes(pkiPath("certs/expired.der"));
    OpcUa_Int32 code = -1;
    // The log answers BadContinue by default, which accepts the problem: the result turns Good and
    // the error number is reset to 0, although the callback did see error 10 at depth 0, the
    // certificate itself.
    EXPECT_EQ(OpcUa_Good, s.validate(expired, &code));
    EXPECT_EQ(0, code);
    ASSERT_EQ(1u, log.calls.size());
    EXPECT_EQ(OpcUa_BadCertificateTimeInvalid, log.calls[0].first);
    EXPECT_EQ(0, log.calls[0].second);
    EXPECT_EQ(10, log.errors[0]);
    EXPECT_EQ("certificate has expired", log.texts[0]);
    EXPECT_EQ(static_cast<OpcUa_Int32>(expired.size()), log.certLengths[0]);

    // Assigning a fresh log empties it in place, so the user data pointer set above stays valid.
    log = CallbackLog{};
    log.answer = OpcUa_BadCertificateUseNotAllowed;
    // Another answer, even a different bad status, does not replace the verdict: the caller gets
    // the original problem and its number back.
    EXPECT_EQ(OpcUa_BadCertificateTimeInvalid, s.validate(expired, &code));
    EXPECT_EQ(10, code);
    EXPECT_EQ(1u, log.calls.size());

    // Untrusted and missing its revocation list: two problems, both accepted.
    log = CallbackLog{};
    // The fresh log answers BadContinue again, so a certificate that is otherwise refused as
    // untrusted comes out Good.
    EXPECT_EQ(OpcUa_Good, s.validate(readBytes(pkiPath("certs/untrusted.der")), &code));
    EXPECT_EQ(1u, log.calls.size()) << "a self-signed certificate has no revocation list to miss";
}

TEST(PkiChainTest, ChainsSplitAndValidateWithTheirIntermediates)
{
    auto chain = readBytes(pkiPath("certs/chain3.der"));
    Store s(OPCUA_PKI_FLAG_CHECK_REVOCATION);
    OpcUa_ByteString chainView = view(chain);
    OpcUa_UInt32 count = 0;
    OpcUa_ByteString* parts = nullptr;
    // The call allocates only the array of parts. Their Data pointers lead into the chain, so the
    // chain must outlive them and just the array is freed.
    ASSERT_EQ(OpcUa_Good, s.pki.SplitCertificateChain(&chainView, &count, &parts));
    ASSERT_EQ(3u, count);
    EXPECT_EQ(readBytes(pkiPath("certs/chained.der")),
              std::vector<unsigned char>(parts[0].Data, parts[0].Data + parts[0].Length));
    EXPECT_EQ(chain.data(), parts[0].Data);  // points into the caller's chain
    // The last part ends exactly where the chain ends, so no trailing bytes are dropped. The leaf
    // certificate comes first.
    EXPECT_EQ(chain.data() + chain.size(), parts[2].Data + parts[2].Length);
    OpcUa_Memory_Free(parts);

    // The intermediate travels in the chain instead of the issuers folder.
    Store bare(OPCUA_PKI_FLAG_CHECK_REVOCATION);
    bare.issuersPath = "/nonexistent";
    // The assignment may have moved the string's buffer, so the pointer is taken again. This has
    // to happen before the first validate, which opens the store.
    bare.cfg.strIssuerCertificateLocation = &bare.issuersPath[0];
    OpcUa_Int32 code = 0;
    // The leaf alone leaves its issuer unknown. The same store then accepts the full chain,
    // because the intermediate comes with it.
    EXPECT_EQ(OpcUa_BadCertificateChainIncomplete, bare.validate(readBytes(pkiPath("certs/chained.der")), &code));
    EXPECT_EQ(OpcUa_Good, bare.validate(chain, &code));

    // Broken DER framing, one fault per row: a chain one byte short, a tag that is not SEQUENCE
    // (0x30), a length spread over five bytes, and a four-byte length of 0xFFFFFFFF far beyond the
    // buffer. The empty vector becomes a null view and counts as a bad argument, not a bad
    // certificate.
    struct Malformed {
        std::vector<unsigned char> bytes;
        OpcUa_StatusCode expected;
    } cases[] = {
        {std::vector<unsigned char>(chain.begin(), chain.end() - 1), OpcUa_BadCertificateInvalid},
        {{0x31, 0x00}, OpcUa_BadCertificateInvalid},
        {{0x30, 0x85, 1, 2, 3, 4, 5}, OpcUa_BadCertificateInvalid},
        {{0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, OpcUa_BadCertificateInvalid},
        {{}, OpcUa_BadInvalidArgument},
    };
    for (auto& c : cases) {
        OpcUa_ByteString b = view(c.bytes);
        EXPECT_EQ(c.expected, s.pki.SplitCertificateChain(&b, &count, &parts));
        // count still holds 3 from the good split when the loop starts, so this also proves that a
        // failure resets it.
        EXPECT_EQ(0u, count);
    }
    // The outer header is consistent, with length 3 and three bytes following, so the refusal has
    // to come from the content not being a certificate.
    EXPECT_EQ(OpcUa_BadCertificateInvalid, s.validate({0x30, 0x03, 1, 2, 3}, &code));
}

TEST(PkiFilesTest, PrivateKeysLoadAsPkcs1FromPemAndDerWithPassword)
{
    OpcUa_CertificateStoreConfiguration cfg{};
    cfg.strPkiType = const_cast<char*>(OpcUa_PKI_Type_OpenSSL);
    OpcUa_PKIProvider pki{};
    ASSERT_EQ(OpcUa_Good, OpcUa_PKIProvider_Create(&cfg, &pki));
    TempDir dir;
    // The -traditional option writes an RSA key as PKCS#1, which gives the reference bytes for the
    // rows that load.
    ASSERT_EQ(0, run("openssl pkey -in " + pkiPath("client/client.key") + " -traditional -outform DER -out "
                     + dir.file("pkcs1.der")));
    const auto expected = readBytes(dir.file("pkcs1.der"));

    std::string pw = "test-password", wrong = "wrong";
    OpcUa_ByteString pwView{static_cast<OpcUa_Int32>(pw.size()), reinterpret_cast<OpcUa_Byte*>(&pw[0])};
    OpcUa_ByteString wrongView{static_cast<OpcUa_Int32>(wrong.size()), reinterpret_cast<OpcUa_Byte*>(&wrong[0])};
    // A null password means none is supplied. For the encrypted file that gives the same status as
    // a wrong password.
    struct Row {
        std::string file;
        OpcUa_Int32 format;
        const OpcUa_ByteString* password;
        OpcUa_StatusCode expected;
    } rows[] = {
        {pkiPath("client/client.key"), OpcUa_Crypto_Encoding_PEM, nullptr, OpcUa_Good},
        {pkiPath("client/client.key.der"), OpcUa_Crypto_Encoding_DER, nullptr, OpcUa_Good},
        {pkiPath("client/client.key.enc.pem"), OpcUa_Crypto_Encoding_PEM, &pwView, OpcUa_Good},
        {pkiPath("client/client.key.enc.pem"), OpcUa_Crypto_Encoding_PEM, &wrongView, OpcUa_BadSecurityChecksFailed},
        {pkiPath("client/client.key.enc.pem"), OpcUa_Crypto_Encoding_PEM, nullptr, OpcUa_BadSecurityChecksFailed},
        {pkiPath("client/missing.key"), OpcUa_Crypto_Encoding_PEM, nullptr, OpcUa_BadFileNotFound},
        {pkiPath("client/client.key"), OpcUa_Crypto_Encoding_PKCS12, nullptr, OpcUa_BadNotSupported},
    };
    for (const Row& r : rows) {
        OpcUa_ByteString key{-1, nullptr};
        EXPECT_EQ(r.expected, pki.LoadPrivateKeyFromFile(r.file.c_str(), r.format, r.password, &key)) << r.file;
        if (r.expected == OpcUa_Good) {
            // Whatever the file's form, PEM, DER or encrypted PEM, the loaded key must be the same
            // PKCS#1 bytes.
            EXPECT_EQ(expected, std::vector<unsigned char>(key.Data, key.Data + key.Length)) << r.file;
        }
        // Runs for failed rows too, where key may still be the null string it started as.
        OpcUa_ByteString_Clear(&key);
    }

    // A non-RSA key is refused.
    ASSERT_EQ(0, run("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " + dir.file("ec.pem")));
    OpcUa_ByteString key{-1, nullptr};
    EXPECT_EQ(OpcUa_BadNotSupported,
              pki.LoadPrivateKeyFromFile(dir.file("ec.pem").c_str(), OpcUa_Crypto_Encoding_PEM, nullptr, &key));
}

TEST(PkiFilesTest, CertificatesLoadSaveAndDescribeThemselves)
{
    TempDir dir;
    // The temporary folder serves as the trusted location, so the bare file names below are saved
    // to and loaded from there. The certificate store is never opened in this test; the calls get
    // a null store handle.
    Store s(0, dir.path());
    auto client = readBytes(pkiPath("client/client.der"));
    OpcUa_ByteString clientView = view(client);
    EXPECT_EQ(OpcUa_Good, s.pki.SaveCertificate(&s.pki, &clientView, nullptr, "client.der"));
    // Saving under a taken name is refused instead of overwriting the file.
    EXPECT_EQ(OpcUa_BadFileExists, s.pki.SaveCertificate(&s.pki, &clientView, nullptr, "client.der"));

    OpcUa_ByteString loaded{-1, nullptr};
    ASSERT_EQ(OpcUa_Good, s.pki.LoadCertificate(&s.pki, "client.der", nullptr, &loaded));
    EXPECT_EQ(client, std::vector<unsigned char>(loaded.Data, loaded.Data + loaded.Length));
    // Cleared before each reuse, since loading stores a newly filled string in the same variable.
    OpcUa_ByteString_Clear(&loaded);
    // PEM by absolute path comes back as DER.
    ASSERT_EQ(OpcUa_Good, s.pki.LoadCertificate(&s.pki, pkiPath("client/client.pem").c_str(), nullptr, &loaded));
    EXPECT_EQ(client, std::vector<unsigned char>(loaded.Data, loaded.Data + loaded.Length));
    OpcUa_ByteString_Clear(&loaded);
    EXPECT_EQ(OpcUa_BadFileNotFound, s.pki.LoadCertificate(&s.pki, "absent.der", nullptr, &loaded));

    OpcUa_ByteString thumb{-1, nullptr};
    OpcUa_String uri;
    OpcUa_String_Initialize(&uri);
    OpcUa_DateTime from{}, to{};
    ASSERT_EQ(OpcUa_Good, s.pki.ExtractCertificateData(&clientView, &thumb, &uri, &from, &to));
    std::string fingerprint;
    run("openssl x509 -noout -fingerprint -sha1 -in " + pkiPath("client/client.pem"), &fingerprint);
    std::string expected;
    // Keeps only the hex digits after the '=', so "AB:CD" becomes "ABCD". openssl prints them in
    // upper case, as hex() does.
    for (char c : fingerprint.substr(fingerprint.find('=') + 1))
        if (std::isxdigit(static_cast<unsigned char>(c)))
            expected += c;
    EXPECT_EQ(expected, hex(thumb.Data, static_cast<size_t>(thumb.Length)));
    EXPECT_STREQ("urn:quenvale:test:client", OpcUa_String_GetRawString(&uri));
    // Comparing the high words is enough for ordinary validity periods: at 100 ns per tick, one
    // step of the high word is about 429 seconds.
    EXPECT_LT(from.dwHighDateTime, to.dwHighDateTime);
    OpcUa_ByteString_Clear(&thumb);
    OpcUa_String_Clear(&uri);
}

TEST(PkiProviderTest, TypeNoneSplitsOnlyAndUnknownTypesAreRefused)
{
    OpcUa_CertificateStoreConfiguration cfg{};
    OpcUa_PKIProvider pki{};
    // A zeroed configuration has a null type and is refused like an unknown name. Neither attempt
    // yields a provider that would need deleting.
    EXPECT_EQ(OpcUa_BadSecurityConfig, OpcUa_PKIProvider_Create(&cfg, &pki));
    cfg.strPkiType = const_cast<char*>("Windows");
    EXPECT_EQ(OpcUa_BadSecurityConfig, OpcUa_PKIProvider_Create(&cfg, &pki));
    cfg.strPkiType = const_cast<char*>(OpcUa_PKI_Type_None);
    ASSERT_EQ(OpcUa_Good, OpcUa_PKIProvider_Create(&cfg, &pki));
    OpcUa_Void* store = nullptr;
    EXPECT_EQ(OpcUa_Good, pki.OpenCertificateStore(&pki, &store));
    auto chain = readBytes(pkiPath("certs/chain3.der"));
    OpcUa_ByteString chainView = view(chain);
    OpcUa_Int32 code = 0;
    // Type None reports that it cannot validate rather than accepting the certificate. Opening,
    // closing and splitting still work.
    EXPECT_EQ(OpcUa_BadNotSupported, pki.ValidateCertificate(&pki, &chainView, store, &code));
    OpcUa_ByteString out{-1, nullptr};
    EXPECT_EQ(OpcUa_BadNotSupported, pki.LoadCertificate(&pki, "x.der", store, &out));
    OpcUa_UInt32 count = 0;
    OpcUa_ByteString* parts = nullptr;
    EXPECT_EQ(OpcUa_Good, pki.SplitCertificateChain(&chainView, &count, &parts));
    EXPECT_EQ(3u, count);
    OpcUa_Memory_Free(parts);
    EXPECT_EQ(OpcUa_Good, pki.CloseCertificateStore(&pki, &store));
    EXPECT_EQ(OpcUa_Good, OpcUa_PKIProvider_Delete(&pki));

    // The record's texts are freed by Clear.
    OpcUa_CertificateStoreConfiguration owned;
    OpcUa_CertificateStoreConfiguration_Initialize(&owned);
    // Clear releases the text through the stack's allocator, so it must come from
    // OpcUa_Memory_Alloc and not be a literal like those in cfg above. Eight bytes hold the seven
    // letters and the terminating zero.
    owned.strPkiType = static_cast<OpcUa_CharA*>(OpcUa_Memory_Alloc(8));
    std::memcpy(owned.strPkiType, "OpenSSL", 8);
    OpcUa_CertificateStoreConfiguration_Clear(&owned);
    EXPECT_EQ(nullptr, owned.strPkiType);
}

} // namespace
