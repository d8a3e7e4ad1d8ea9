// The server node on the scripted fake stack: a disconnect while the endpoint
// look-up runs, and endpoints that come without a server certificate.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include "certificatetesting.h"
#include "connectionsupport.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qvellogmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"

namespace {
const char* const url = "opc.tcp://fake:4840";
const char* const policyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char* const policyBasic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";

// One endpoint at url, without a server certificate.
uafake::Responder endpointWithoutCertificate(const char* policy, OpcUa_MessageSecurityMode mode)
{
    return [policy, mode](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        response->NoOfEndpoints = 1;
        response->Endpoints =
            static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription)));
        OpcUa_EndpointDescription_Initialize(response->Endpoints);
        OpcUa_String_AttachCopy(&response->Endpoints->EndpointUrl, url);
        OpcUa_String_AttachCopy(&response->Endpoints->SecurityPolicyUri, policy);
        OpcUa_String_AttachCopy(&response->Endpoints->Server.ApplicationUri, "urn:fake:server");
        response->Endpoints->SecurityMode = mode;
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, response);
    };
}

class FakeServerConnection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        ASSERT_TRUE(qvtest::seedApplicationCertificate());
        ASSERT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    }
    static void TearDownTestSuite()
    {
        QvelApplicationCertificate::destroyInstance();
        UaPlatformSetup::cleanup();
    }
    void SetUp() override
    {
        uafake::reset();
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    static QvelDiscoverySetting setting(const char* policy, OpcUa_MessageSecurityMode mode)
    {
        QvelDiscoverySetting s;
        s.setServerUrl(QLatin1String(url));
        s.setSecurityPolicy(QLatin1String(policy));
        s.setSecurityMode(mode);
        s.displayName = QStringLiteral("fake");
        return s;
    }
    QStringList log() const
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList messages;
        for (const QvelLogEntry& e : window->logModel()->entries())
            messages << e.message;
        return messages;
    }

    std::unique_ptr<QvelQuenvale> window;
};
} // namespace

TEST_F(FakeServerConnection, ADisconnectDuringTheEndpointLookUpEndsDisconnected)
{
    uafake::push(&OpcUa_GetEndpointsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout).hold());
    QvelProjectNodeServer node(setting(policyNone, OpcUa_MessageSecurityMode_None), window->services());
    qvtest::StateRecord record(&node);
    node.connectServer(false);
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The look-up ends while the disconnect waits for it.
    QTimer::singleShot(50, [] { uafake::release(); });
    EXPECT_TRUE(node.disconnectServer());

    EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
    EXPECT_EQ(record.states, std::vector<QvelConnectionStatus>(
                                 {QvelConnectionStatus::Connecting, QvelConnectionStatus::Disconnected}));
    EXPECT_TRUE(uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType).empty());
    EXPECT_FALSE(log().filter("Disconnecting failed").size());
    EXPECT_FALSE(log().filter("Could not connect to server").size());
}

TEST_F(FakeServerConnection, WithoutServerCertificateOnlyAnUnsecuredConnectGoesOn)
{
    struct Case
    {
        const char* tag;
        const char* offeredPolicy;
        OpcUa_MessageSecurityMode offeredMode;
        const char* policy;
        OpcUa_MessageSecurityMode mode;
        bool goesOn;
    };
    const Case cases[] = {
        {"encrypted endpoint", policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, policyBasic256Sha256,
         OpcUa_MessageSecurityMode_SignAndEncrypt, false},
        {"signed endpoint", policyBasic256Sha256, OpcUa_MessageSecurityMode_Sign, policyBasic256Sha256,
         OpcUa_MessageSecurityMode_Sign, false},
        // Ignore on the missing policy does not make a secured channel possible.
        {"policy ignored", policyNone, OpcUa_MessageSecurityMode_None, policyBasic256Sha256,
         OpcUa_MessageSecurityMode_SignAndEncrypt, false},
        {"unsecured endpoint", policyNone, OpcUa_MessageSecurityMode_None, policyNone,
         OpcUa_MessageSecurityMode_None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        uafake::reset();
        window->logModel()->sltClear();
        uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType,
                        endpointWithoutCertificate(c.offeredPolicy, c.offeredMode));
        QStringList asked;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            asked << r.title;
            return QMessageBox::Ignore;
        });
        {
            QvelProjectNodeServer node(setting(c.policy, c.mode), window->services());
            node.connectServer(false);
            ASSERT_TRUE(qvtest::waitFor([&] {
                // The first channel is the endpoint look-up's.
                return node.state() != QvelConnectionStatus::Connecting || uafake::connectCalls().size() >= 2;
            }));
            const bool policyOffered = c.offeredPolicy == c.policy;
            EXPECT_EQ(asked, policyOffered ? QStringList() : QStringList({"Unsupported Security Policy"}));
            if (c.goesOn) {
                EXPECT_EQ(log().filter("The server returned no certificate, all certificate checks will be skipped.")
                              .size(),
                          1);
                ASSERT_EQ(uafake::connectCalls().size(), 2u);
                EXPECT_EQ(uafake::connectCalls().back().url, url);
            } else {
                EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
                EXPECT_EQ(log().filter("The server returned no certificate, a secured connection cannot be "
                                       "established.")
                              .size(),
                          1);
                EXPECT_EQ(uafake::connectCalls().size(), 1u);
            }
            node.disconnectServer();
        }
    }
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
        return QMessageBox::Cancel;
    });
}

TEST_F(FakeServerConnection, ATlsCertificateTrustedOnceIsStoredAndNotAskedForAgain)
{
    const QString own = applicationDataPath() + "/tarrowind/quenvale/PKI/own/certs/quenvale.der";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray der = file.readAll();
    const QString folder = applicationDataPath() + "/tarrowind/quenvale/PKI/tls_issuers/certs";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess openssl;
    openssl.start("openssl", {"x509", "-inform", "DER", "-in", own, "-noout", "-subject_hash"});
    ASSERT_TRUE(openssl.waitForFinished());
    const QString hash = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();

    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType,
                    endpointWithoutCertificate(policyNone, OpcUa_MessageSecurityMode_None));
    uafake::ConnectScript script;
    script.verifyCertificate = true;
    script.verifyStatus = OpcUa_BadCertificateUntrusted;
    script.certificate.assign(der.begin(), der.end());
    uafake::scriptConnect(script);

    QStringList shown;
    QvelPrompt::setDialogScript([&](QDialog& d) {
        shown << d.windowTitle();
        QDialogButtonBox* buttons = d.findChild<QDialogButtonBox*>("buttonBox");
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "Trust TLS Certificate");
        buttons->button(QDialogButtonBox::Ok)->click();
        return d.result();
    });
    {
        QvelProjectNodeServer node(setting(policyNone, OpcUa_MessageSecurityMode_None), window->services());
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() != QvelConnectionStatus::Connecting; }));
        node.disconnectServer();
    }
    EXPECT_EQ(shown, QStringList({"Certificate Validation"}));
    // Accepted: the transport was told to go on.
    ASSERT_FALSE(uafake::verifyAnswers().empty());
    EXPECT_EQ(uafake::verifyAnswers().back(), static_cast<OpcUa_StatusCode>(OpcUa_BadContinue));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({hash + ".0"}));
    EXPECT_EQ(UaPkiCertificate::fromPEMFile((folder + "/" + hash + ".0").toUtf8().constData()),
              UaPkiCertificate::fromDER(UaByteString(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData()))));

    // The same certificate again: reported, not asked about, not stored twice.
    QStringList boxes;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.title;
        return QMessageBox::Ok;
    });
    {
        QvelProjectNodeServer node(setting(policyNone, OpcUa_MessageSecurityMode_None), window->services());
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return !boxes.isEmpty() && node.state() != QvelConnectionStatus::Connecting; }));
        node.disconnectServer();
    }
    EXPECT_EQ(boxes.value(0), "TLS Certificate Already Trusted");
    EXPECT_EQ(uafake::verifyAnswers().back(), static_cast<OpcUa_StatusCode>(OpcUa_Good));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    qvtest::failOnUnscriptedPrompts();
}

TEST(PrivateKeyPassword, FillsTheKeyReadersBufferOnlyWhenThePasswordFits)
{
    struct Case
    {
        const char* tag;
        const char* answer; // null: cancelled
        int size;
        int result;
        QByteArray buffer; // the buffer afterwards, from a fill of 'x'
    };
    const Case cases[] = {
        {"fits with room", "pw", 4, 2, QByteArray("pw\0x", 4)},
        {"exactly the size", "pass", 4, 4, QByteArray("pass")},
        {"too long", "password", 4, 0, QByteArray(4, '\0')},
        {"cancelled", nullptr, 4, 0, QByteArray("xxxx")},
        // Counted in UTF-8 bytes: two characters, four bytes.
        {"non-ASCII exactly the size", "\xc3\xa4\xc3\xb6", 4, 4, QByteArray("\xc3\xa4\xc3\xb6")},
        {"non-ASCII too long", "\xc3\xa4\xc3\xb6", 3, 0, QByteArray(3, '\0')},
    };
    QvelProjectNodeServer node(QvelDiscoverySetting{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            if (!c.answer)
                return QMessageBox::Cancel;
            EXPECT_EQ(r.title, QStringLiteral("Enter Private Key Password"));
            (*r.values)[0] = QString::fromUtf8(c.answer);
            return QMessageBox::Ok;
        });
        // Exactly the size, so the address checker sees any byte written past it.
        std::vector<char> buffer(size_t(c.size), 'x');
        EXPECT_EQ(QvelProjectNodeServer::privateKeyPasswordCallback(buffer.data(), c.size, 0, &node), c.result);
        EXPECT_EQ(QByteArray(buffer.data(), c.size), c.buffer);
    }
    // Without a node nobody is asked.
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
        return QMessageBox::Cancel;
    });
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(QvelProjectNodeServer::privateKeyPasswordCallback(buffer, 4, 0, nullptr), 0);
}
