// Use cases: registration by component, withdrawal while a creation runs, and the choice of the
// own certificate that fits best (signed by a CA, then the later end, then the longer key).
#include "CertFixture.h"

#include <ctime>

using namespace certtest;

namespace {

class CertUseCase : public CertFixture
{
protected:
    void SetUp() override
    {
        CertFixture::SetUp();
        start();
        X509CertInfoInit(&info, sizeof info);
    }
    void TearDown() override
    {
        X509CertInfoExit(&info);
        CertFixture::TearDown();
    }
    // An own certificate (with its key filed) through a container.
    void own(X509 *cert, EVP_PKEY *key)
    {
        Bytes c = p12(key, cert, "p");
        RtsByteString s{(RTS_UI32)c.size(), (RTS_UI32)c.size(), c.data(), 0};
        RTS_RESULT r = ERR_FAILED;
        keep(X509CertStoreRestoreP12(store, RTS_INVALID_HANDLE, &s, "p", 0, &r));
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    }
    std::string chosenCn(RTS_HANDLE useCase, RTS_RESULT *pResult)
    {
        RTS_HANDLE h = keep(X509CertStoreGetRegisteredCert(store, useCase, pResult));
        if (RTS_HANDLE_IS_BAD(h))
            return "<none>";
        char cn[64] = {0};
        X509_NAME_get_text_by_NID(X509_get_subject_name(static_cast<X509 *>(X509GetCertFromHandle(h))),
                                  NID_commonName, cn, sizeof cn);
        return cn;
    }
    RtsX509CertInfo info;
};

TEST_F(CertUseCase, AReRegistrationKeepsTheHandle)
{
    Name a{{"2.5.4.3", "first"}};
    RtsX509CertInfo wanted;
    X509CertInfoInit(&wanted, sizeof wanted);
    wanted.subject = a.name;
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = X509CertStoreRegister(store, 0x3001, &wanted, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    CertApplication *u = static_cast<CertApplication *>(h);
    RTS_UI32 firstId = u->ui32ID;
    Name b{{"2.5.4.3", "second"}};
    wanted.subject = b.name;
    EXPECT_EQ(X509CertStoreRegister(store, 0x3001, &wanted, &r), h);
    EXPECT_EQ(u->ui32ID, firstId + 1);
    EXPECT_STREQ(u->certInfo.subject.entries[0].value, "second");
    RTS_HANDLE other = X509CertStoreRegister(store, 0x3002, &wanted, &r);
    EXPECT_NE(other, h);
    wanted.subject = RtsX509CertName{0, nullptr};

    // Walk in registration order.
    CertApplication *e = CertApplicationGetFirst(&r);
    EXPECT_EQ(e, u);
    EXPECT_EQ(CertApplicationGetNext(e, &r), other);
    EXPECT_EQ(CertApplicationGetNext(static_cast<CertApplication *>(other), &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);

    // Withdrawn while a creation runs: kept until the creation ends.
    u->bGeneratingSelfSigned = 1;
    EXPECT_EQ(X509CertStoreUnregister(store, h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(CertApplicationGetFirst(&r), other);
    EXPECT_EQ(u->bUseCaseUnregistered, 1);
    u->bGeneratingSelfSigned = 0;
    CertApplicationCheckRemove(u); // released now
    EXPECT_EQ(X509CertStoreUnregister(store, h), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(X509CertStoreUnregister(store, other), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(X509CertStoreRegister(store, 0, &wanted, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
}

struct SelectRow
{
    const char *name;
    int caBits, selfBits;   // 0: no such certificate
    long caDays, selfDays;  // end of validity from now (equal days: the same second)
    int secondCaBits;       // a second CA-signed certificate with the first's end
    const char *chosen;
};

const SelectRow kSelect[] = {
    {"CaSignedBeatsALaterSelfSigned", 2048, 2048, 100, 900, 0, "by ca"},
    {"LaterEndAmongSelfSigned", 0, 2048, 0, 900, 0, "self"},
    {"LongerKeyOnTheSameEnd", 2048, 0, 100, 0, 3072, "long key"},
    {"ExpiredIsNeverChosen", 2048, 0, -1, 0, 0, "<none>"},
};

class CertSelect : public CertUseCase, public ::testing::WithParamInterface<SelectRow>
{
};

EVP_PKEY *keyOf(int bits)
{
    static EVP_PKEY *k3072 = rsaKey(3072);
    return bits == 3072 ? k3072 : pki().otherKey;
}

TEST_P(CertSelect, Rows)
{
    const SelectRow &row = GetParam();
    long long end = (long long)time(nullptr) + row.caDays * 86400;
    std::vector<X509 *> made;
    if (row.caBits != 0) {
        CertSpec s{"/CN=by ca/O=Plant", {{NID_key_usage, "critical,digitalSignature"}}, -2, 0, 10, end};
        made.push_back(makeCert(s, keyOf(row.caBits), pki().inter, pki().interKey));
        own(made.back(), keyOf(row.caBits));
    }
    if (row.secondCaBits != 0) {
        CertSpec s{"/CN=long key/O=Plant", {{NID_key_usage, "critical,digitalSignature"}}, -2, 0, 11, end};
        made.push_back(makeCert(s, keyOf(row.secondCaBits), pki().inter, pki().interKey));
        own(made.back(), keyOf(row.secondCaBits));
    }
    if (row.selfBits != 0) {
        CertSpec s{"/CN=self/O=Plant", {{NID_key_usage, "critical,digitalSignature"}}, -2, row.selfDays, 12};
        made.push_back(makeCert(s, pki().leafKey, nullptr, nullptr));
        own(made.back(), pki().leafKey);
        CertSpec early{"/CN=early self/O=Plant", {{NID_key_usage, "critical,digitalSignature"}}, -2, 50, 13};
        made.push_back(makeCert(early, pki().rootKey, nullptr, nullptr));
        own(made.back(), pki().rootKey);
    }
    Name org{{"2.5.4.10", "Plant"}};
    info.subject = org.name;
    info.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE u = X509CertStoreRegister(store, 0x3001, &info, &r);
    info.subject = RtsX509CertName{0, nullptr};
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(chosenCn(u, &r), row.chosen);
    EXPECT_EQ(r, std::string(row.chosen) == "<none>" ? ERR_NO_OBJECT : ERR_OK);
    for (X509 *c : made)
        X509_free(c);
    int notAUseCase = 0;
    EXPECT_EQ(X509CertStoreGetRegisteredCert(store, &notAUseCase, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_INVALID_HANDLE);
}
INSTANTIATE_TEST_SUITE_P(Rows, CertSelect, ::testing::ValuesIn(kSelect),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertUseCase, AnEmptyUseCaseChoosesAmongAllValidOwnCertificates)
{
    CertSpec s{"/CN=plain", {}, -2, 30, 20};
    X509 *c = makeCert(s, pki().leafKey, nullptr, nullptr);
    own(c, pki().leafKey);
    X509_free(c);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE u = X509CertStoreRegister(store, 0x3001, &info, &r);
    EXPECT_EQ(chosenCn(u, &r), "plain");
}

} // namespace
