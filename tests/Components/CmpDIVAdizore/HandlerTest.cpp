// The handler object over the real runtime: states, accessors, construction and destruction.
#include "HandlerRuntime.h"

#include <SysSem.h>

#include "rtstest/ManualClock.h"

#include <string>

namespace {

using plchtest::HandlerRuntime;

// One row of the transition table: the handler is brought to from, asked for to, and must then
// report expected. In a refused row expected equals from, so disconnect_refuses_running ends where
// it began.
struct StateCase
{
    const char *name;
    DIVADIZORE_STATE from;
    DIVADIZORE_STATE to;
    DIVADIZORE_STATE expected;
    const char *line;  // written whether or not the change is taken
};

// Only the pairs listed here are pinned down. STATE_DISCONNECT gives way to STATE_TERMINATE but
// not to the two connection states tried, and 42, which is no known state, is refused yet still
// logged as UNKNOWN.
const StateCase kStates[] = {
    {"connect_to_running", STATE_PLC_NOT_CONNECTED, STATE_RUNNING, STATE_RUNNING, "SetState=STATE_RUNNING"},
    {"running_to_no_symbols", STATE_RUNNING, STATE_NO_SYMBOLS, STATE_NO_SYMBOLS, "SetState=STATE_NO_SYMBOLS"},
    {"running_to_disconnect", STATE_RUNNING, STATE_DISCONNECT, STATE_DISCONNECT, "SetState=STATE_DISCONNECT"},
    {"disconnect_refuses_running", STATE_DISCONNECT, STATE_RUNNING, STATE_DISCONNECT, "SetState=STATE_RUNNING"},
    {"disconnect_refuses_not_connected", STATE_DISCONNECT, STATE_PLC_NOT_CONNECTED, STATE_DISCONNECT,
     "SetState=STATE_PLC_NOT_CONNECTED"},
    {"disconnect_to_terminate", STATE_DISCONNECT, STATE_TERMINATE, STATE_TERMINATE, "SetState=STATE_TERMINATE"},
    {"terminate_refuses_disconnect", STATE_TERMINATE, STATE_DISCONNECT, STATE_TERMINATE, "SetState=STATE_DISCONNECT"},
    {"terminate_refuses_running", STATE_TERMINATE, STATE_RUNNING, STATE_TERMINATE, "SetState=STATE_RUNNING"},
    {"no_configuration_to_disconnect", STATE_NO_CONFIGURATION, STATE_DISCONNECT, STATE_DISCONNECT,
     "SetState=STATE_DISCONNECT"},
    {"connect_error_to_config_error", STATE_PLC_CONNECT_ERROR, STATE_PLC_CONFIG_ERROR, STATE_PLC_CONFIG_ERROR,
     "SetState=STATE_PLC_CONFIG_ERROR"},
    {"unknown_value_refused", STATE_RUNNING, 42, STATE_RUNNING, "SetState=UNKNOWN"},
};

class StateChange : public HandlerRuntime, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateChange, GuardAndLogLine)
{
    const StateCase &c = GetParam();
    auto h = loggingHandler("PLC1");
    ASSERT_EQ(h->SetLogFile(dir.file("PLC1.log").c_str()), RESULT_OK);
    h->SetState(c.from);
    // The first SetState passes through the same guard as the one under test, so a row whose start
    // was not reached stops here instead of giving a misleading result.
    ASSERT_EQ(h->GetState(), c.from);
    // Drops the line the first SetState wrote, so the count below belongs to the second call
    // alone.
    log.clear();
    h->SetState(c.to);
    EXPECT_EQ(h->GetState(), c.expected);
    EXPECT_EQ(log.count(std::string("[PLC1]: CDIVAdizore: ") + c.line), 1u);
}
// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Handler, StateChange, ::testing::ValuesIn(kStates),
                         [](const auto &info) { return std::string(info.param.name); });

// SetState refuses STATE_PLC_NOT_CONNECTED from STATE_DISCONNECT, as the table shows; InitState is
// the way back, and even it leaves STATE_TERMINATE in place.
TEST_F(HandlerRuntime, InitStateLeadsOutOfDisconnectButNotOutOfTerminate)
{
    auto h = handler();
    h->SetState(STATE_DISCONNECT);
    h->InitState();
    EXPECT_EQ(h->GetState(), STATE_PLC_NOT_CONNECTED);
    h->SetState(STATE_TERMINATE);
    h->InitState();
    EXPECT_EQ(h->GetState(), STATE_TERMINATE);
}

TEST_F(HandlerRuntime, InstanceNumbersCountUpAndAreNotReused)
{
    auto a = handler();
    auto b = handler();
    EXPECT_EQ(b->GetInstanceNumber(), a->GetInstanceNumber() + 1);
    // Kept before the handlers go, as b can't be asked afterwards. If a and b got 5 and 6, c must
    // get 7 although both are gone.
    const int32_t last = b->GetInstanceNumber();
    a.reset();
    b.reset();
    auto c = handler();
    EXPECT_EQ(c->GetInstanceNumber(), last + 1);
}

TEST_F(HandlerRuntime, AccessorsBeforeTheFirstConnect)
{
    auto h = handler();
    EXPECT_EQ(h->GetState(), STATE_PLC_NOT_CONNECTED);
    EXPECT_EQ(h->GetLogFile(), RTS_INVALID_HANDLE);  // null logger handle
    EXPECT_EQ(h->AddLogEntry(CMPID_CmpDIVAdizore, LOG_INFO, ERR_OK, "nowhere"), DIVADIZORE_RESULT_NO_LOGGING);
    EXPECT_EQ(h->SetTimeout(5000), RESULT_FAILED);
    EXPECT_EQ(h->GetTimeout(), 0u);
    EXPECT_EQ(h->GetRetries(), 0u);
    EXPECT_EQ(h->GetPlcComObject(), nullptr);
    EXPECT_EQ(h->GetName(), nullptr);
    EXPECT_EQ(h->GetLogging(), 0);

    // Four bytes without a terminator: the version is cut to three characters and the null that
    // GetVersion adds, or EXPECT_STREQ would run past the array. The number returned is
    // 0x03051114, one byte for each part of 3.5.17.20.
    char version[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(h->GetVersion(version, sizeof(version)), 50663700);
    EXPECT_STREQ(version, "3.5");
    char full[16];
    EXPECT_EQ(h->GetVersion(full, sizeof(full)), 50663700);
    EXPECT_STREQ(full, "3.5.17.20");
    EXPECT_EQ(h->GetVersion(nullptr, 8), 50663700);
}

TEST_F(HandlerRuntime, ConfigurationRecordsAreCopied)
{
    PlcConfig config;
    config.ulId = 7;
    config.pszName = UtlStrDup("Line1");
    config.it = IT_ARTI3;
    SetSettingsFileName(settings.c_str());
    auto h = std::make_unique<plchtest::HandlerProbe>(&config, nullptr, nullptr);
    UtlDeletePlcConfig(&config);  // the handler keeps its own copy
    EXPECT_STREQ(h->GetName(), "Line1");
    EXPECT_EQ(h->GetId(), 7u);

    PlcConfig invalid;
    invalid.it = IT_INVALID;
    // A refused record must leave the earlier configuration in force, which the check of the type
    // below proves.
    EXPECT_EQ(h->SetConfig(&invalid, nullptr), DIVADIZORE_RESULT_INVALID_CONFIG);
    EXPECT_EQ(h->config()->it, IT_ARTI3);
    // The cast picks the form that takes a record, since SetConfig also has one that takes a file
    // name.
    EXPECT_EQ(h->SetConfig(static_cast<PlcConfig *>(nullptr), nullptr), DIVADIZORE_RESULT_INVALID_PARAM);
    EXPECT_EQ(h->SetConfig("DIVAdizore.ini"), RESULT_FAILED);
}

// The file forms name the runtime's settings file; reading the controller's section comes
// with the configuration file.
TEST_F(HandlerRuntime, FileFormConstructorsStartTheRuntimeWithTheirFile)
{
    auto byNumber = std::make_unique<plchtest::HandlerProbe>(3u, settings.c_str(), nullptr);
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(byNumber->GetId(), 3u);
    auto byName = std::make_unique<plchtest::HandlerProbe>("PLC1", settings.c_str(), nullptr);
    // A handler made by name has no number of its own, and its id reads as all bits set.
    EXPECT_EQ(byName->GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(byName->GetInstanceNumber(), byNumber->GetInstanceNumber() + 1);
}

TEST_F(HandlerRuntime, WithoutItsSemaphoreDisconnectAnswersFailure)
{
    auto h = handler();
    SysSemDelete(h->semConnect());
    // The handle is overwritten after the delete so the handler no longer holds one to a semaphore
    // that is gone.
    h->semConnect() = RTS_INVALID_HANDLE;
    EXPECT_EQ(h->Disconnect(), RESULT_FAILED);
    // The state changes even though the call fails, so a failed Disconnect still marks the handler
    // as disconnected.
    EXPECT_EQ(h->GetState(), STATE_DISCONNECT);
    h->InitState();
    EXPECT_EQ(h->Disconnect(), RESULT_FAILED);
}

// A scan that never reports its end holds the destruction for its time-out and 5 s, no longer.
TEST_F(HandlerRuntime, DestructionWaitsForARunningScanOnlySoLong)
{
    auto h = loggingHandler("PLC1");
    ASSERT_EQ(h->SetLogFile(dir.file("PLC1.log").c_str()), RESULT_OK);
    h->config()->ulTimeout = 3000;
    int notACallback = 0;
    // The pointer only has to be non-null to look like a running scan. It is the address of an
    // int, so nothing may be called through it.
    h->scanCallback() = reinterpret_cast<CDIVAdizoreCallback *>(&notACallback);

    rtstest::ManualClock clock;
    const uint64_t advanced = whileClockMoves(clock, 500, 7000, [&] { h.reset(); });
    // The scan's 3000 ms and the fixed 5000 ms make 8000 ms. This is the lower bound; that the
    // reset returns at all shows the wait ends.
    EXPECT_GE(advanced, 8000u);
    EXPECT_TRUE(log.contains("[PLC1]: CDIVAdizore: wait for finishing last scan..."));
}

} // namespace
