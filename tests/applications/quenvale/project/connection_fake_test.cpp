// The server node and its connection state machine on the scripted fake stack: a
// disconnect while the endpoint look-up runs, endpoints that come without a server
// certificate; connecting, interruption, reconnect, retry and cancel without a
// window; and reports that arrive after the connection went.
#include <QCoreApplication>
#include <qvtest/disconnectwait.h>
#include <qvtest/gate.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include "certificatetesting.h"
#include "connectionsupport.h"
#include "fakeendpoint.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qvellogmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelserverconnection.h"
#include "virtualclock.h"

namespace {
// The node's setting and the scripted endpoint both use this address, so the look-up's channel and
// the session's channel go to the same place.
const char* const url = "opc.tcp://fake:4840";
const char* const policyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char* const policyBasic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";

// One endpoint at url, without a server certificate.
uafake::Responder endpointWithoutCertificate(const char* policy, OpcUa_MessageSecurityMode mode)
{
    // The lambda keeps the policy pointer and not a copy of the text, so the text must live as
    // long as the responder is installed; the callers pass constants. Each request gets a newly
    // built response.
    return [policy, mode](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        response->NoOfEndpoints = 1;
        // The array comes from the stack's own allocator because the stack's clean-up of a
        // response frees its members with the matching function; memory from new would not fit.
        response->Endpoints =
            static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription)));
        // The allocated memory holds nothing defined. Initialising it empties each field, so what
        // is not set below, the server certificate among them, stays empty.
        OpcUa_EndpointDescription_Initialize(response->Endpoints);
        OpcUa_String_AttachCopy(&response->Endpoints->EndpointUrl, url);
        OpcUa_String_AttachCopy(&response->Endpoints->SecurityPolicyUri, policy);
        OpcUa_String_AttachCopy(&response->Endpoints->Server.ApplicationUri, "urn:fake:server");
        response->Endpoints->SecurityMode = mode;
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, response);
    };
}

// The platform and the application certificate are set up once for the suite; a test gets a reset
// fake and a new main window. A node uses the window's services and its log, so it has to be gone
// before the window is.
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
        qvtest::endStackAsTheProgramDoes();
    }
    void SetUp() override
    {
        // The tests count requests and channels from zero, so the fake is reset before anything in
        // the new test can use it.
        uafake::reset();
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    }
    void TearDown() override
    {
        window.reset();
        // A deleted node's session ends on a step thread, its channel with it.
        QvelServerConnection::waitForEndedSessions();
        // Holds only after the wait above: counted earlier, a channel that the step thread is
        // still closing could be included.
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
        // The model lives in the calling thread, so invokeMethod runs the slot at once and does
        // not queue it. What the slot adds is therefore in the entries read below.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList messages;
        for (const QvelLogEntry& e : window->logModel()->entries())
            messages << e.message;
        return messages;
    }

    std::unique_ptr<QvelQuenvale> window;
};
} // namespace

// The look-up is held, the disconnect completes, and only then does the fault arrive. It must
// cause no further state, no CreateSession and no error message.
TEST_F(FakeServerConnection, ADisconnectDuringTheEndpointLookUpEndsDisconnected)
{
    // hold() keeps the answer back until release(), so the look-up is certain to be still running
    // when the disconnect comes.
    uafake::push(&OpcUa_GetEndpointsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout).hold());
    QvelProjectNodeServer node(setting(policyNone, OpcUa_MessageSecurityMode_None), window->services());
    qvtest::StateRecord record(&node);
    node.connectServer(false);
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The disconnect waits for nothing: the look-up's answer, when it comes, is left
    // unused, and the node's end waits for its worker.
    EXPECT_TRUE(qvtest::disconnectAndWait(node));
    EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
    uafake::release();
    // The condition never holds, so this simply serves events for 100 ms. A late result queued for
    // the GUI thread would be delivered here and show in the checks below.
    qvtest::waitFor([] { return false; }, 100);

    EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
    EXPECT_EQ(record.states, std::vector<QvelConnectionStatus>(
                                 {QvelConnectionStatus::Connecting, QvelConnectionStatus::Disconnected}));
    EXPECT_TRUE(uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType).empty());
    EXPECT_FALSE(log().filter("Disconnecting failed").size());
    EXPECT_FALSE(log().filter("Could not connect to server").size());
}

TEST_F(FakeServerConnection, WithoutServerCertificateOnlyAnUnsecuredConnectGoesOn)
{
    // The offered pair is what the fake endpoint announces, the other pair is what the node is
    // configured with. goesOn says whether a second channel, the one for the session, is opened.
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
        // The window and the fake outlive a single case. Both are emptied here so that the counts
        // of 1 and 2 below belong to the current case alone.
        uafake::reset();
        window->logModel()->sltClear();
        uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType,
                        endpointWithoutCertificate(c.offeredPolicy, c.offeredMode));
        QStringList asked;
        // Each prompt is answered with Ignore and its title is kept. The "policy ignored" case can
        // so show that the question came up and that ignoring it still did not let the connect go
        // on.
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            asked << r.title;
            return QMessageBox::Ignore;
        });
        {
            QvelProjectNodeServer node(setting(c.policy, c.mode), window->services());
            node.connectServer(false);
            // There are two ways out. A refused connect leaves Connecting with one channel opened;
            // one that goes on opens its second channel while its state may still be Connecting,
            // so the state alone would not tell.
            ASSERT_TRUE(qvtest::waitFor([&] {
                // The first channel is the endpoint look-up's.
                return node.state() != QvelConnectionStatus::Connecting || uafake::connectCalls().size() >= 2;
            }));
            // This compares pointers, not text. It works because both members are taken from the
            // same named constants; a case that spelled out an equal literal could count as not
            // offered.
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
            // The result is not checked because it depends on the case: a refused connect is
            // already Disconnected, the other may still be under way and has to be ended before
            // the node goes.
            qvtest::disconnectAndWait(node);
        }
    }
    // The script of the last case refers to a variable of the loop body, which is gone now, so it
    // is replaced by one that turns a prompt into a failure.
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
        return QMessageBox::Cancel;
    });
}

// Two connects meet the same untrusted TLS certificate. The first opens the dialog, stores the
// certificate and answers BadContinue; the second finds the stored file, only reports it and
// answers Good.
TEST_F(FakeServerConnection, ATlsCertificateTrustedOnceIsStoredAndNotAskedForAgain)
{
    // The application's own certificate, put on disk by the suite's set-up, plays the server's TLS
    // certificate.
    const QString own = applicationDataPath() + "/tarrowind/quenvale/PKI/own/certs/quenvale.der";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray der = file.readAll();
    const QString folder = applicationDataPath() + "/tarrowind/quenvale/PKI/tls_issuers/certs";
    // The folder is emptied first, since a file left there by an earlier run would make the
    // certificate already trusted and the dialog would not appear.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess openssl;
    // OpenSSL finds an issuer in a folder by its file name: the hash of the subject name, a dot
    // and a number that starts at 0 and tells equal hashes apart. The openssl tool computes the
    // expected hash independently of the code under test, so it must be on the path.
    openssl.start("openssl", {"x509", "-inform", "DER", "-in", own, "-noout", "-subject_hash"});
    ASSERT_TRUE(openssl.waitForFinished());
    const QString hash = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();

    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType,
                    endpointWithoutCertificate(policyNone, OpcUa_MessageSecurityMode_None));
    uafake::ConnectScript script;
    // Makes the fake put the certificate to the client with the status below. What the client
    // replies is collected in verifyAnswers().
    script.verifyCertificate = true;
    script.verifyStatus = OpcUa_BadCertificateUntrusted;
    script.certificate.assign(der.begin(), der.end());
    uafake::scriptConnect(script);

    QStringList shown;
    // The real dialog is used and not replaced: the script clicks its Ok button and returns the
    // result which that click left in the dialog.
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
        // This test scripts no session, so the wait ends on whatever state follows Connecting.
        // Only what became of the certificate matters here.
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() != QvelConnectionStatus::Connecting; }));
        qvtest::disconnectAndWait(node);
    }
    EXPECT_EQ(shown, QStringList({"Certificate Validation"}));
    // Accepted: the transport was told to go on.
    ASSERT_FALSE(uafake::verifyAnswers().empty());
    EXPECT_EQ(uafake::verifyAnswers().back(), static_cast<OpcUa_StatusCode>(OpcUa_BadContinue));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({hash + ".0"}));
    // The fake supplied DER and the store holds PEM. Comparing the parsed certificates leaves the
    // encoding out of it.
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
        // The box alone is not enough to wait for: the reply to the transport is read below, so
        // the attempt has to be over as well.
        ASSERT_TRUE(qvtest::waitFor([&] { return !boxes.isEmpty() && node.state() != QvelConnectionStatus::Connecting; }));
        qvtest::disconnectAndWait(node);
    }
    EXPECT_EQ(boxes.value(0), "TLS Certificate Already Trusted");
    EXPECT_EQ(uafake::verifyAnswers().back(), static_cast<OpcUa_StatusCode>(OpcUa_Good));
    // Still the one title from the first connect, so the second opened no trust dialog.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    // The script set last refers to `boxes`, a local of this test, and so must not stay installed
    // after it.
    qvtest::failOnUnscriptedPrompts();
}

// The callback has the form OpenSSL uses for key passwords: it gets a buffer, its size, a read or
// write flag and a user pointer, which here carries the node. It returns the length of the
// password, or 0 when there is none.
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
    // Starting from four 'x', "pw" leaves p, w, a NUL and one untouched x, and returns 2. "pass"
    // fills all four bytes, so no NUL is written, and returns 4. A password that does not fit
    // returns 0 and leaves the buffer zeroed, so no part of it stays behind. A cancelled prompt
    // returns 0 and leaves the buffer as it was.
    const Case cases[] = {
        {"fits with room", "pw", 4, 2, QByteArray("pw\0x", 4)},
        {"exactly the size", "pass", 4, 4, QByteArray("pass")},
        {"too long", "password", 4, 0, QByteArray(4, '\0')},
        {"cancelled", nullptr, 4, 0, QByteArray("xxxx")},
        // Counted in UTF-8 bytes: two characters, four bytes.
        {"non-ASCII exactly the size", "\xc3\xa4\xc3\xb6", 4, 4, QByteArray("\xc3\xa4\xc3\xb6")},
        {"non-ASCII too long", "\xc3\xa4\xc3\xb6", 3, 0, QByteArray(3, '\0')},
    };
    // A node with an empty setting and no services is enough, as the callback needs it only to put
    // the question.
    QvelProjectNodeServer node(QvelDiscoverySetting{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            if (!c.answer)
                return QMessageBox::Cancel;
            // The input goes back through the request itself: the first entry of r.values is the
            // password.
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

namespace {
// A session of the fake endpoint whose CreateSubscription answer for the model-change
// subscription is held until released; released, it is refused, so no publishing starts.
class ModelChangeSubscription : public FakeServerConnection
{
protected:
    void SetUp() override
    {
        // Has to come first, because it resets the fake and would wipe out the scripts set below.
        FakeServerConnection::SetUp();
        qvtest::scriptAnonymousSession();
        // Answers the nodes of a Read one by one, since a client matches results to its request by
        // position and number. The reads a session makes for itself are answered by the helper; a
        // node it does not know gets a bad status of its own and does not fail the whole call.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_ReadRequest>();
            auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
            out->NoOfResults = in.NoOfNodesToRead;
            out->Results = qvtest::allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
            for (int i = 0; i < in.NoOfNodesToRead; ++i) {
                OpcUa_DataValue_Initialize(&out->Results[i]);
                if (!qvtest::answerSessionRead(in.NodesToRead[i], out->Results[i]))
                    out->Results[i].StatusCode = OpcUa_BadAttributeIdInvalid;
            }
            return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
        });
        // push() scripts a single answer, which is used before a standing one set with respond().
        // So only the first CreateSubscription is held and then refused; a later one is free to be
        // answered otherwise.
        uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                     uafake::Answer::fault(OpcUa_BadTooManySubscriptions).hold());
        qvtest::failOnUnscriptedPrompts();
        // Set before the node connects: the tests wait for the CreateSubscription which this
        // setting makes part of the connect.
        window->services()->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), true);
        node.reset(new QvelProjectNodeServer(qvtest::fakeSetting(), window->services()));
        record.reset(new qvtest::StateRecord(node.get()));
    }
    void TearDown() override
    {
        // The held answer is let go before the node is deleted, so that its session is not left
        // waiting for it. The base class comes last because it deletes the window whose services
        // the node uses.
        uafake::release();
        node.reset();
        record.reset();
        FakeServerConnection::TearDown();
    }
    // Gives the position of the first message that begins with the text, or -1 if there is none.
    // Comparing two positions tells which message was logged first.
    int logIndex(const QString& start) const
    {
        const QStringList messages = log();
        for (int i = 0; i < messages.size(); ++i) {
            if (messages[i].startsWith(start))
                return i;
        }
        return -1;
    }

    std::unique_ptr<QvelProjectNodeServer> node;
    std::unique_ptr<qvtest::StateRecord> record;
};
} // namespace

// A refused subscription does not make the connect fail. The refusal is logged, the node becomes
// Connected after it, and it stays unsubscribed.
TEST_F(ModelChangeSubscription, IsMadeWhileTheGuiThreadServesEventsAndBeforeConnectedIsAnnounced)
{
    node->connectServer(false);
    // The connect goes on through the GUI thread's events until the answer is held.
    ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
    // Only the GUI thread's own timer ends the hold: it has to keep serving events.
    bool released = false;
    QTimer::singleShot(100, [&] {
        // Until the subscription attempt has ended the state stays where it was.
        EXPECT_EQ(node->state(), QvelConnectionStatus::Connecting);
        EXPECT_FALSE(record->saw(QvelConnectionStatus::Connected));
        released = true;
        uafake::release();
    });
    ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 10000));
    EXPECT_TRUE(released);
    EXPECT_EQ(record->states, std::vector<QvelConnectionStatus>(
                                  {QvelConnectionStatus::Connecting, QvelConnectionStatus::Connected}));
    const int refused = logIndex(QStringLiteral("Register for ModelChangeEvents failed: createSubscription returned"));
    const int connected = logIndex(QStringLiteral("Connection status of server 'fake' changed to 'Connected'."));
    // Has to be checked before the comparison: a missing message gives -1, and any position found
    // for the other would then be greater.
    ASSERT_GE(refused, 0) << log().join('|').toStdString();
    EXPECT_GT(connected, refused) << log().join('|').toStdString();
    EXPECT_FALSE(node->subscribedToModelChanges());
    EXPECT_TRUE(qvtest::disconnectAndWait(*node));
}

// A registration that failed is asked for again with the next session, at the latest.
TEST_F(ModelChangeSubscription, AFailedRegistrationIsTriedAgainWithTheNextSession)
{
    node->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
    uafake::release();
    ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 10000));
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size(), 1u);
    // The session came back as a new one, as after a restart of the server.
    node->sltConnectionStatusChanged(0, UaClientSdk::UaClient::NewSessionCreated);
    // The two reports are handed straight to the node's slot, so the fake sees no real reconnect.
    // What it does see is the second CreateSubscription request, which is waited for next.
    node->sltConnectionStatusChanged(0, UaClientSdk::UaClient::Connected);
    EXPECT_TRUE(qvtest::waitFor(
        [] { return uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size() == 2u; }, 10000));
    // The one pushed refusal was used up by the first attempt and this test scripts no other. The
    // second attempt ends in the same message, hence the count of 2.
    EXPECT_TRUE(qvtest::waitFor([&] {
        return log().filter(QStringLiteral("Register for ModelChangeEvents failed: createSubscription returned")).size() == 2;
    }));
    EXPECT_TRUE(qvtest::disconnectAndWait(*node));
}

TEST_F(ModelChangeSubscription, ANodeRemovedWhileTheAttemptIsHeldHearsNothingOfIt)
{
    node->connectServer(false);
    // The connect goes on through the GUI thread's events until the answer is held.
    ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
    // The removal waits for nothing; the hold ends meanwhile, and the node goes once
    // nothing uses its session any more.
    QTimer::singleShot(50, [] { uafake::release(); });
    // The smart pointer gives up the node because a retired node deletes itself once its session
    // is no longer in use. Left in the pointer it would be deleted twice.
    node.release()->retire();
    // One right after the call shows that retire() returned while the node was still waiting for
    // its session.
    EXPECT_EQ(QvelProjectNodeServer::retiring(), 1);
    ASSERT_TRUE(qvtest::waitFor([] { return QvelProjectNodeServer::retiring() == 0; }));
    // Whatever was still on its way to the node is dropped, not run on a dead node.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The record is a separate object, so it can still be read although the node it listened to is
    // gone.
    EXPECT_FALSE(record->saw(QvelConnectionStatus::Connected));
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size(), 1u);
}

// The node is the callback of its model-change subscription: whether deleted or retired,
// it goes only after its session's disconnect deleted the subscription, so an event the
// server sent before reaches no node that went.
TEST_F(ModelChangeSubscription, AnEventOnItsWayWhenTheNodeGoesReachesNoNodeThatWent)
{
    // Both ways for a node to go are run: deleted on the spot by its owner, or retired and left to
    // delete itself.
    const struct
    {
        const char* name;
        bool retired;
    } cases[] = {{"deleted", false}, {"retired", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the body, so each case first clears that
        // state away and then builds its own. The framework's TearDown takes care of the last
        // case.
        TearDown();
        SetUp();
        qvtest::DeliveredAnswers delivered;
        node->connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
        // The first attempt is refused; the one asked for then registers.
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(9));
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, qvtest::CreatedItems(500).responder());
        // Answered by the server, each answer still on the way.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType, [](const uafake::Request&) {
            // The 9 is the same as the one given to the subscription's responder above, since a
            // client matches a publish answer to its subscription by the id.
            return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, qvtest::publishAnswer(9, 1, true))
                .hold();
        });
        // All answers for the second attempt are in place before the refusal is let go, so no
        // request of it can come before its script.
        uafake::release();
        ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 10000));
        // The refused attempt left the node connected without a subscription, so the registration
        // is asked for directly, within the same session.
        node->subscribeModelChangeEvents();
        ASSERT_TRUE(qvtest::waitFor([&] { return node->subscribedToModelChanges(); }, 10000));
        // The hold on CreateSubscription ended with the release above, so what is held now is the
        // answer to a Publish.
        ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
        // Read while the publish answers are still held. The same count is expected after they
        // have been released and the session has ended.
        const int before = delivered.count();
        if (c.retired) {
            node.release()->retire();
            ASSERT_TRUE(qvtest::waitFor([] { return QvelProjectNodeServer::retiring() == 0; }, 10000));
        } else {
            // The destructor waits for the session to be ended far enough that the subscription is
            // gone; only after it returns are the held answers released.
            node.reset();
        }
        uafake::release();
        QvelServerConnection::waitForEndedSessions();
        // The session deleted the subscription before the node went: nothing was delivered.
        EXPECT_EQ(delivered.count(), before);
    }
}

namespace {
// The owner of a connection without a window: settings, the log, the node's part
// of a report and the prompts' answers.
struct ScriptedOwner : QvelConnectionHost, QvelConnectionPrompts
{
    QVariant setting(const QString& key) const override { return settings.value(key); }
    void log(int, const QString& message) override { logged << message; }
    QString statusText(const UaStatusCode& status) const override
    {
        return QString::fromUtf8(status.toString().toUtf8());
    }
    // Keeps the status and nothing else; the tests count these entries to see whether a report got
    // through to the owner.
    void sessionStatus(UaClientSdk::UaClient::ServerStatus status, QvelConnectionStatus, NamespaceMap&) override
    {
        reported.push_back(status);
    }
    // Called once for a disconnect. It returns the work to be done on the disconnect's worker
    // thread; the function is empty unless a test sets one, which means there is nothing to do.
    std::function<void()> disconnecting() override
    {
        ++disconnects;
        return beforeDisconnect;
    }

    void setBusy(bool) override {}
    void urlNotFound() override { asked << "URL not found"; }
    bool ignoreUnsupportedPolicy() override
    {
        asked << "Unsupported Security Policy";
        return ignore;
    }
    // User and password are filled in even when the answer is false, so the connection has to go
    // by the returned value and not by whether the strings are empty.
    bool userPassword(const QvelDiscoverySetting&, QString& user, QString& password) override
    {
        asked << "credentials";
        user = QStringLiteral("operator");
        password = QStringLiteral("secret");
        return giveCredentials;
    }
    // Zero is the length of the password, so the key reader is told that there is none.
    int privateKeyPassword(char*, int, int) override
    {
        asked << "key password";
        return 0;
    }
    bool acceptServerCertificate(const QString&, const QString&, const QString&, const UaByteString&,
                                 UaClientSdk::SessionSecurityInfo*) override
    {
        asked << "server certificate";
        return true;
    }
    bool ignoreConnectError(const QString&, const QString& serviceText) override
    {
        asked << "Connect Error " + serviceText;
        return ignore;
    }
    void tlsCertificateAlreadyTrusted(const QString&, const QString&) override { asked << "already trusted"; }
    bool trustTlsCertificate(const QString&, const UaByteString&, const UaStatusCode&) override
    {
        asked << "trust TLS certificate";
        return ignore;
    }
    void tlsCertificateNotStored(const QString&) override { asked << "not stored"; }

    // Counts the messages that contain the text anywhere, not just at their start, because
    // filter() searches the whole string.
    int count(const QString& prefix) const { return logged.filter(prefix).size(); }

    QMap<QString, QVariant> settings;
    QStringList logged;
    QStringList asked;
    std::vector<UaClientSdk::UaClient::ServerStatus> reported;
    int disconnects = 0;
    std::function<void()> beforeDisconnect; // runs on the disconnect's worker
    // Answers three prompts at once: the unsupported policy, the connect error and the trust in a
    // TLS certificate. False refuses each of them.
    bool ignore = false;
    bool giveCredentials = true;
};

// Every state a connection went through, in order.
struct ConnectionStates
{
    // The connection is also the context object, so the handler runs in its thread and is dropped
    // together with it. The handler writes through `this`, so the recorder has to live at least as
    // long as the connection can still send the signal.
    explicit ConnectionStates(QvelServerConnection* connection)
    {
        QObject::connect(connection, &QvelServerConnection::stateChanged, connection,
                         [this](QvelConnectionStatus state, const NamespaceMap&) { states.push_back(state); });
    }
    std::vector<QvelConnectionStatus> states;
};

// The connection state machine alone, on the fake stack, without a main window.
class ConnectionStateMachine : public FakeServerConnection
{
protected:
    // The base class's SetUp is left out because it would create the main window. The reset of the
    // fake, which is needed all the same, is therefore repeated here.
    void SetUp() override
    {
        uafake::reset();
        qvtest::scriptAnonymousSession();
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
            const auto& in = request.as<OpcUa_ReadRequest>();
            auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
            out->NoOfResults = in.NoOfNodesToRead;
            out->Results = qvtest::allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
            for (int i = 0; i < in.NoOfNodesToRead; ++i) {
                OpcUa_DataValue_Initialize(&out->Results[i]);
                if (!qvtest::answerSessionRead(in.NodesToRead[i], out->Results[i]))
                    out->Results[i].StatusCode = OpcUa_BadAttributeIdInvalid;
            }
            return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
        });
        qvtest::failOnUnscriptedPrompts();
        // The one owner takes both roles, host and prompts, so a single object collects the log,
        // the questions and the session reports.
        connection.reset(new QvelServerConnection(qvtest::fakeSetting(), &owner, &owner));
        record.reset(new ConnectionStates(connection.get()));
    }
    void TearDown() override
    {
        // The connection goes before its recorder, because a state change during its destruction
        // still writes there. The base class's TearDown is not called, as there is no window to
        // delete.
        connection.reset();
        record.reset();
        // The session itself ends on a step thread.
        EXPECT_TRUE(qvtest::waitFor([] { return uafake::liveChannels() == 0; })) << uafake::liveChannels();
    }
    // The time is an upper limit: the wait returns as soon as the state is reached, so a generous
    // value costs time only in a failing test.
    bool waitForState(QvelConnectionStatus state, int ms = 20000)
    {
        return qvtest::waitFor([&] { return connection->state() == state; }, ms);
    }
    // The channel that carried the latest CreateSession, and so the one the current session runs
    // on. There must have been such a request already, as back() on an empty list is undefined.
    OpcUa_Channel sessionChannel() const
    {
        return uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType).back()->channel;
    }

    // Declared before the connection and so destroyed after it, since the connection is given
    // pointers to it.
    ScriptedOwner owner;
    std::unique_ptr<QvelServerConnection> connection;
    std::unique_ptr<ConnectionStates> record;
};

typedef std::vector<QvelConnectionStatus> States;
} // namespace

TEST_F(ConnectionStateMachine, ConnectsIsInterruptedReconnectsAndDisconnects)
{
    connection->connectServer(false);
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Connected)) << owner.logged.join('|').toStdString();
    EXPECT_EQ(record->states, States({QvelConnectionStatus::Connecting, QvelConnectionStatus::Connected}));
    EXPECT_EQ(uafake::requests(&OpcUa_GetEndpointsRequest_EncodeableType).size(), 1u);
    EXPECT_EQ(owner.count("Connection status of server 'fake' changed to 'Connected'."), 1);

    // The server goes away: the session reports it, and comes back by itself.
    record->states.clear();
    // Breaks the session's own channel and not the look-up's, which is why the channel is taken
    // from the CreateSession request.
    uafake::loseConnection(sessionChannel(), OpcUa_BadConnectionClosed);
    ASSERT_TRUE(qvtest::waitFor([&] { return record->states.size() >= 2; }, 30000))
        << owner.logged.join('|').toStdString();
    EXPECT_EQ(record->states, States({QvelConnectionStatus::ConnectionInterrupted, QvelConnectionStatus::Connected}));
    // A lower bound, because the reconnect may need more than one attempt before it succeeds.
    EXPECT_GE(uafake::connectCalls().size(), 3u); // look-up, first channel, the reconnect's

    EXPECT_TRUE(qvtest::disconnectAndWait(*connection));
    EXPECT_EQ(connection->state(), QvelConnectionStatus::Disconnected);
    EXPECT_EQ(owner.disconnects, 1);
    // Exactly one: the interruption closes no session, only the disconnect does.
    EXPECT_EQ(uafake::requests(&OpcUa_CloseSessionRequest_EncodeableType).size(), 1u);
    EXPECT_TRUE(owner.asked.isEmpty()) << owner.asked.join('|').toStdString();
}

TEST_F(ConnectionStateMachine, AHeldServerNeverHoldsTheGuiThread)
{
    // Each answer waits until a timer of the GUI thread lets it go, so every wait
    // for the server has to keep the event loop turning.
    int ticks = 0;
    // A timer of 0 ms fires only when the GUI thread gets back to its event loop. If a wait
    // blocked that thread, the answer would never be let go, and `ticks` shows that the release
    // did come from there.
    auto releaseLater = [&ticks] {
        QTimer::singleShot(0, [&ticks] {
            ++ticks;
            uafake::release();
        });
    };
    uafake::push(&OpcUa_GetEndpointsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout).hold());
    connection->connectServer(false);
    // The look-up has not been answered yet, so this shows that connectServer() returned without
    // waiting for it.
    EXPECT_EQ(connection->state(), QvelConnectionStatus::Connecting);
    ASSERT_TRUE(uafake::waitForHeld(1));
    releaseLater();
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Disconnected));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(owner.count("Could not connect to server: "), 1);

    // Connected, then a disconnect whose CloseSession is held.
    connection->connectServer(false);
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Connected));
    auto* closed = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
    uafake::push(&OpcUa_CloseSessionRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, closed).hold());
    // Started before the disconnect, so it fires inside the disconnect's wait. It may block the
    // GUI thread until the request is held, because CloseSession is sent from another thread; sent
    // from this one it would never arrive.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(uafake::waitForHeld(1));
        ++ticks;
        uafake::release();
    });
    EXPECT_TRUE(qvtest::disconnectAndWait(*connection));
    // One tick for the held look-up and one for the held CloseSession.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(connection->state(), QvelConnectionStatus::Disconnected);
}

// A worker whose call has ended is not waited for as it returns: the next connect
// starts beside it.
TEST_F(ConnectionStateMachine, AConnectStartsWhileTheLastWorkerIsStillReturning)
{
    connection->connectServer(false);
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Connected));
    qvtest::HeldThreadEnds ends;
    // Runs on the disconnect's worker and marks that very thread: it does its work to the end but
    // is then kept from returning until release().
    owner.beforeDisconnect = [&ends] { ends.arm(); };
    EXPECT_TRUE(qvtest::disconnectAndWait(*connection));
    // Removed again so that the disconnect at the end of the test does not arm a second thread.
    owner.beforeDisconnect = nullptr;
    ends.waitForOne();
    // Lets results which the disconnect may still have queued run first, so that they do not mix
    // with the connect that follows.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Should the connect wait for the worker after all, the test goes on after a while.
    std::atomic<bool> connected{false};
    std::atomic<bool> letGo{false};
    // Without this thread a connect that waited for the held worker would hang the test for good.
    // It looks every 5 ms whether the connect has returned, gives up after 10 seconds and then
    // frees the worker in either case. letGo becomes true only if it had to give up.
    std::thread fallback([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!connected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        letGo = !connected;
        ends.release();
    });
    connection->connectServer(false);
    // Set directly after the call returns, so it measures the call itself and not how long the
    // connection takes to be made.
    connected = true;
    // Joined before letGo is read, and before the variables the thread refers to go out of scope.
    fallback.join();
    EXPECT_FALSE(letGo) << "the connect waited for the last worker's return";
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Connected));
    EXPECT_TRUE(qvtest::disconnectAndWait(*connection));
}

TEST_F(ConnectionStateMachine, ACancelledConnectEndsDisconnectedWithoutASession)
{
    struct Case
    {
        const char* tag;
        OpcUa_UserTokenType user;
        const char* policy; // configured
        QStringList asked;
        const char* logged;
    };
    // The first case is stopped at the credentials, the second at the policy: the scripted
    // endpoint does not offer the configured one, and the refused question ends the attempt.
    const Case cases[] = {
        {"credentials cancelled", OpcUa_UserTokenType_UserName, qvtest::fakePolicyNone, {"credentials"},
         "Aborting connection attempt"},
        {"policy not ignored", OpcUa_UserTokenType_Anonymous, policyBasic256Sha256, {"Unsupported Security Policy"},
         "The server does not support the configured security policy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        owner.asked.clear();
        // `ignore` keeps its default of false, so whichever of the two questions comes up is
        // refused.
        owner.giveCredentials = false;
        record->states.clear();
        QvelDiscoverySetting s = qvtest::fakeSetting();
        s.userTokenType = c.user;
        s.setSecurityPolicy(QLatin1String(c.policy));
        // Both cases use the same connection, and the new setting is given while it is not
        // connected.
        connection->setDiscoverySetting(s);
        connection->connectServer(false);
        ASSERT_TRUE(waitForState(QvelConnectionStatus::Disconnected));
        EXPECT_EQ(owner.asked, c.asked);
        // The log is not cleared between the cases. The count is still 1 because each case looks
        // for a text of its own.
        EXPECT_EQ(owner.count(c.logged), 1);
        EXPECT_EQ(record->states, States({QvelConnectionStatus::Connecting, QvelConnectionStatus::Disconnected}));
        EXPECT_TRUE(uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType).empty());
        // Nothing left to close.
        EXPECT_FALSE(qvtest::disconnectAndWait(*connection));
    }
}

TEST_F(ConnectionStateMachine, RemovedWhileConnectingItClosesWhatItStarted)
{
    // The owner retires it and waits for nothing; it is deleted once nothing uses its session.
    const auto retire = [&] {
        bool finished = false;
        // The callback reports that nothing uses the session any more, and only then may the
        // connection be deleted. The wait serves events meanwhile, which also lets the timers
        // below release the held answers.
        connection->retire([&] { finished = true; });
        EXPECT_TRUE(qvtest::waitFor([&] { return finished; }));
        connection.reset();
    };
    // Removed during the look-up, which goes unused.
    uafake::push(&OpcUa_GetEndpointsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout).hold());
    connection->connectServer(false);
    ASSERT_TRUE(uafake::waitForHeld(1));
    QTimer::singleShot(20, [] { uafake::release(); });
    retire();
    EXPECT_EQ(record->states, States({QvelConnectionStatus::Connecting, QvelConnectionStatus::Disconnected}));
    // The look-up's fault did arrive during the removal, but a removed connection does not report
    // it as a failed connect.
    EXPECT_EQ(owner.count("Could not connect to server: "), 0);
    EXPECT_EQ(owner.count("Disconnect succeeded."), 1);

    // Removed while the session waits for CreateSession: the session is closed first.
    connection.reset(new QvelServerConnection(qvtest::fakeSetting(), &owner, &owner));
    record.reset(new ConnectionStates(connection.get()));
    // The look-up is answered normally this time, so the hold falls on the next stage, when a
    // channel is open and has to be closed again.
    uafake::push(&OpcUa_CreateSessionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout).hold());
    connection->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() >= 1; }));
    QTimer::singleShot(20, [] { uafake::release(); });
    // The first removal has already logged a success. Only the messages from this position on are
    // searched, so that the second one is counted by itself.
    const int logged = owner.logged.size();
    retire();
    EXPECT_TRUE(qvtest::waitFor([] { return uafake::liveChannels() == 0; })) << uafake::liveChannels();
    EXPECT_EQ(owner.logged.mid(logged).filter("Disconnect succeeded.").size(), 1)
        << owner.logged.mid(logged).join('|').toStdString();
    EXPECT_EQ(record->states.back(), QvelConnectionStatus::Disconnected);
}

TEST_F(ConnectionStateMachine, AFailedFirstConnectIsRetriedUntilDisconnected)
{
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTimeout); });
    // Given before the connect, so that the value is there when the connection asks its owner for
    // it.
    owner.settings.insert(QStringLiteral("General.WatchdogTime"), 3000u);
    qvtest::VirtualClock clock;
    // From here on the SDK takes its time from this clock, which the test can move without waiting
    // for real time to pass.
    UaClientSdk::UaClock::setCurrent(&clock);
    // True asks for retries. The other tests pass false, and there a failed look-up ends in
    // Disconnected.
    connection->connectServer(true);
    ASSERT_TRUE(qvtest::waitFor([&] { return owner.count("Could not connect to server: ") >= 3; }, 30000));
    // With retries on, the state stays Connecting across the failures and does not drop to
    // Disconnected between two attempts.
    EXPECT_EQ(connection->state(), QvelConnectionStatus::Connecting);
    EXPECT_TRUE(connection->retryPending());
    EXPECT_TRUE(qvtest::disconnectAndWait(*connection));
    EXPECT_FALSE(connection->retryPending());
    // Counted after the disconnect, so that a failure reported while it was running is already
    // included.
    const int failures = owner.count("Could not connect to server: ");
    // Moves the time far ahead, so that a retry left over from before would now be due. The 200 ms
    // of event handling after it give such a retry the chance to run and raise the count.
    clock.advance(10000);
    qvtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(owner.count("Could not connect to server: "), failures);
    EXPECT_EQ(connection->state(), QvelConnectionStatus::Disconnected);
    // The clock is a local of this test, so the SDK must stop using it before it goes; the
    // connection is deleted later, in TearDown.
    UaClientSdk::UaClock::setCurrent(nullptr);
}

TEST_F(ConnectionStateMachine, ASessionReportReachesTheGuiThreadOnlyWhileTheConnectionLives)
{
    // An SDK thread waits for the GUI thread's answer; when the connection goes
    // meanwhile, it gets the default answer and nothing reaches the dead owner.
    struct Case
    {
        const char* tag;
        std::function<bool(QvelServerConnection*)> report;
        // Null marks the case in which the owner is asked nothing and only receives a report.
        const char* asked;
    };
    const Case cases[] = {
        {"connect error",
         [](QvelServerConnection* c) {
             return c->connectError(0, UaClientSdk::UaClient::OpenSecureChannel, UaStatus(OpcUa_BadTimeout), true);
         },
         "Connect Error OpenSecureChannel"},
        {"TLS certificate",
         [](QvelServerConnection* c) {
             // This runs on the thread that plays the SDK, so the certificate is read there and
             // the file has to exist before the report starts.
             QFile file(applicationDataPath() + "/tarrowind/quenvale/PKI/own/certs/quenvale.der");
             EXPECT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray der = file.readAll();
             return c->sslCertificateValidationFailed(
                 0, UaStatusCode(OpcUa_BadCertificateUntrusted),
                 UaByteString(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData())));
         },
         "trust TLS certificate"},
        {"connection status",
         [](QvelServerConnection* c) {
             c->connectionStatusChanged(0, UaClientSdk::UaClient::ServerShutdown);
             // A status report has no result, so the value says nothing here. What tells the two
             // runs apart is whether the owner's `reported` list got an entry.
             return false;
         },
         nullptr},
    };
    // Makes the owner's answer a yes. It can then be told from the default no which a report gets
    // when the connection is gone.
    owner.ignore = true;
    const QString folder = applicationDataPath() + "/tarrowind/quenvale/PKI/tls_issuers/certs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        for (const bool removed : {false, true}) {
            SCOPED_TRACE(removed ? "removed" : "alive");
            owner.asked.clear();
            owner.reported.clear();
            record->states.clear();
            // In the "alive" run the certificate is accepted and stored. Without emptying the
            // folder the next run could find it there, and the owner would not be asked to trust
            // it.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            // -1 means no answer yet, 0 a no and 1 a yes.
            std::atomic<int> answer(-1);
            std::thread sdk([&] { answer = c.report(connection.get()) ? 1 : 0; });
            if (removed) {
                // Not served: the report waits until the connection is shut down.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // The main thread has slept without serving events, so the report must still be
                // waiting; this holds for the status report too, although it returns no value.
                EXPECT_EQ(answer.load(), -1);
                connection->shutdown();
            } else {
                EXPECT_TRUE(qvtest::waitFor([&] { return answer.load() >= 0; }));
            }
            sdk.join();
            // With the connection alive, the two questions give 1 and the status report gives 0.
            // With it removed, all three give 0, because the waiting thread gets the default
            // answer.
            EXPECT_EQ(answer.load(), removed || !c.asked ? 0 : 1);
            EXPECT_EQ(owner.asked, removed || !c.asked ? QStringList() : QStringList({c.asked}));
            EXPECT_EQ(owner.reported.size(), !removed && !c.asked ? 1u : 0u);
            if (removed) {
                // Late results of the dead connection: dropped, not run.
                record->states.clear();
                qvtest::waitFor([] { return false; }, 50);
                EXPECT_TRUE(record->states.empty());
                // A connection that was shut down is of no use to the next case, so a new one
                // takes its place, with a recorder that listens to it.
                connection.reset(new QvelServerConnection(qvtest::fakeSetting(), &owner, &owner));
                record.reset(new ConnectionStates(connection.get()));
            }
        }
    }
}

TEST_F(ConnectionStateMachine, RemovedWhileDisconnectingItEndsCleanly)
{
    connection->connectServer(false);
    ASSERT_TRUE(waitForState(QvelConnectionStatus::Connected));
    auto* closed = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
    uafake::push(&OpcUa_CloseSessionRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, closed).hold());
    // The removal comes while the disconnect waits for its CloseSession; the
    // answer comes later still. Neither waits for the other.
    EXPECT_TRUE(connection->disconnectServer());
    ASSERT_TRUE(qvtest::waitFor([] { return uafake::heldCount() > 0; }, 10000));
    // The callback refers to this variable, so it has to stay in scope until the callback has run.
    bool finished = false;
    connection->retire([&] { finished = true; });
    // The CloseSession is still held, so the session is in use and the callback must not have run
    // inside retire().
    EXPECT_FALSE(finished);
    uafake::release();
    ASSERT_TRUE(qvtest::waitFor([&] { return finished; }));
    // Deleted only after the callback has come. The recorder is a separate object and can still be
    // read below.
    connection.reset();
    EXPECT_EQ(record->states.back(), QvelConnectionStatus::Disconnected);
}
