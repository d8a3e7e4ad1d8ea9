// The handler with a communication object: state changes reach the state-changed callback, and
// the time-out and retries are the communication object's.
#include "HandlerRuntime.h"
#include "PlcComKit.h"

#include <HelperClasses.h>
#include <SysEvent.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::HandlerRuntime;
using plchtest::PlcComKit;

// These are the results of a wait with a time-out of 0, which only polls the event: ERR_OK when it
// has been signalled, ERR_TIMEOUT when it has not.
constexpr RTS_RESULT kSet = ERR_OK;
constexpr RTS_RESULT kClear = ERR_TIMEOUT;

// A kind that does not take a time-out.
class RefusingTimeoutKit : public PlcComKit
{
public:
    using PlcComKit::PlcComKit;
    long SetTimeout(uint32_t) override { return -2; }
};

// The fixture keeps the handlers and the communication object apart in ownership: tests lend a
// handler the address of an object, and TearDown takes it back before the handler is destroyed.
class HandlerWithCom : public HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        RTS_RESULT result = ERR_FAILED;
        event = SysEventCreate(nullptr, &result);
        ASSERT_EQ(result, static_cast<RTS_RESULT>(ERR_OK));
    }
    void TearDown() override
    {
        // The handler never owned the test's communication object.
        for (auto &h : handlers)
            h->comObject() = nullptr;
        // The handlers go while the runtime is still up, and only after their object pointers were
        // nulled: a handler deletes the object it holds, and kit is a member, not a heap object.
        handlers.clear();
        EXPECT_EQ(SysEventDelete(event), static_cast<RTS_RESULT>(ERR_OK));
        HandlerRuntime::TearDown();
    }
    // Takes ownership and returns a plain pointer that stays valid until TearDown. Growth of the
    // vector moves the unique_ptrs, not the handlers they point to.
    HandlerProbe *keep(std::unique_ptr<HandlerProbe> h)
    {
        handlers.push_back(std::move(h));
        return handlers.back().get();
    }

    RTS_HANDLE event = RTS_INVALID_HANDLE;
    PlcComKit kit;
    std::vector<std::unique_ptr<HandlerProbe>> handlers;
};

struct NotifyCase
{
    const char *name;
    bool withCom;
    bool withCallback;
    DIVADIZORE_STATE from;
    DIVADIZORE_STATE to;
    bool notified;
    // The state expected afterwards, independent of the notification: without a communication
    // object or callback the change still takes effect, it is just not reported.
    DIVADIZORE_STATE after;
};

const NotifyCase kNotify[] = {
    {"accepted_change", true, true, STATE_PLC_NOT_CONNECTED, STATE_RUNNING, true, STATE_RUNNING},
    {"to_terminate", true, true, STATE_RUNNING, STATE_TERMINATE, true, STATE_TERMINATE},
    {"to_disconnect", true, true, STATE_RUNNING, STATE_DISCONNECT, true, STATE_DISCONNECT},
    {"same_state", true, true, STATE_RUNNING, STATE_RUNNING, false, STATE_RUNNING},
    {"refused_after_disconnect", true, true, STATE_DISCONNECT, STATE_RUNNING, false, STATE_DISCONNECT},
    {"refused_after_terminate", true, true, STATE_TERMINATE, STATE_DISCONNECT, false, STATE_TERMINATE},
    {"no_com_object", false, true, STATE_PLC_NOT_CONNECTED, STATE_RUNNING, false, STATE_RUNNING},
    {"no_callback", true, false, STATE_PLC_NOT_CONNECTED, STATE_RUNNING, false, STATE_RUNNING},
    {"refused_above_the_table", true, true, STATE_RUNNING, STATE_PLC_CONFIG_ERROR + 1, false, STATE_RUNNING},
    {"refused_below_the_table", true, true, STATE_RUNNING, STATE_TERMINATE - 1, false, STATE_RUNNING},
};

class Notification : public HandlerWithCom, public ::testing::WithParamInterface<NotifyCase> {};

// The companion signals its event for a notification while no C callback is registered.
TEST_P(Notification, OnlyAcceptedChangesWithComObjectAndCallback)
{
    const NotifyCase &c = GetParam();
    CDIVADIZOREWrapperCallback companion(event, 0);
    HandlerProbe *h = keep(handler());
    // The start state is set before the object and the callback are attached, so that this change
    // cannot signal the event.
    h->SetState(c.from);
    if (c.withCom)
        h->comObject() = &kit;
    if (c.withCallback) {
        ASSERT_EQ(h->SetStateChangedCallback(&companion), RESULT_OK);
    }
    // Registering the callback must not signal anything either, otherwise the poll after the
    // change would prove nothing.
    ASSERT_EQ(SysEventWait(event, 0), kClear);

    h->SetState(c.to);
    // The poll does not wait, so the notification has to be delivered before SetState returns.
    EXPECT_EQ(SysEventWait(event, 0), c.notified ? kSet : kClear);
    EXPECT_EQ(h->GetState(), c.after);
    // The companion is a local of this test while the handler lives on until TearDown, so it is
    // unregistered before it goes out of scope.
    h->SetStateChangedCallback(nullptr);
}
INSTANTIATE_TEST_SUITE_P(Handler, Notification, ::testing::ValuesIn(kNotify),
                         [](const auto &info) { return std::string(info.param.name); });

using Seen = std::vector<std::pair<RTS_UINTPTR, RTS_I32>>;

// pData is the Seen vector handed over with the callback; entries are appended in the order of the
// calls.
RTS_I32 RecordState(RTS_UINTPTR hHandler, RTS_I32 lState, void *pData)
{
    static_cast<Seen *>(pData)->emplace_back(hHandler, lState);
    return 0;
}

TEST_F(HandlerWithCom, CallbackHearsEachNewStateFromItsHandler)
{
    Seen seen;
    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    companion.SetConnectionCallbacks(RecordState, &seen, nullptr, nullptr);
    HandlerProbe *h = keep(handler());
    h->comObject() = &kit;
    h->SetStateChangedCallback(&companion);

    // Eight calls give four entries: the repeated, refused and ineffective ones leave no trace.
    // InitState leads out of STATE_DISCONNECT, which SetState cannot, but not out of
    // STATE_TERMINATE.
    h->SetState(STATE_RUNNING);
    h->SetState(STATE_RUNNING);
    h->SetState(STATE_DISCONNECT);
    h->SetState(STATE_RUNNING);  // refused
    h->InitState();
    h->InitState();  // already not connected
    h->SetState(STATE_TERMINATE);
    h->InitState();  // terminate is final

    // The callback reports the handler as its CDIVAdizore base. Casting to that base first gives
    // the same number even if the base does not start at the probe's own address.
    const auto handle = reinterpret_cast<RTS_UINTPTR>(static_cast<CDIVAdizore *>(h));
    const Seen expected = {{handle, STATE_RUNNING},
                           {handle, STATE_DISCONNECT},
                           {handle, STATE_PLC_NOT_CONNECTED},
                           {handle, STATE_TERMINATE}};
    EXPECT_EQ(seen, expected);
    h->SetStateChangedCallback(nullptr);
}

// The handler owns its communication object: its destruction deletes it, through the virtual
// destructor of the object's own kind.
TEST_F(HandlerWithCom, DestructionDeletesTheComObject)
{
    // A local class cannot use automatic variables of its function, hence the static, set to 0
    // again for repeated runs in one process.
    static int s_deleted;
    s_deleted = 0;
    class CountedKit : public PlcComKit
    {
    public:
        ~CountedKit() override { ++s_deleted; }
    };
    // Held here and not through keep(), because TearDown would null the pointer and the deletion
    // would never be seen.
    std::unique_ptr<HandlerProbe> h = handler();
    h->comObject() = new CountedKit();
    h.reset();
    EXPECT_EQ(s_deleted, 1);
}

TEST_F(HandlerWithCom, TimeoutAndRetriesAreTheComObjects)
{
    PlcConfig config;
    config.ulTimeout = 3000;
    config.ulNumTries = 2;
    PlcComKit com(&config, nullptr);
    HandlerProbe *h = keep(handler());
    // Remembered to show below that SetTimeout changes the communication object and leaves the
    // handler's own record alone.
    const uint32_t configured = h->config()->ulTimeout;
    h->comObject() = &com;

    EXPECT_EQ(h->GetTimeout(), 3000u);
    EXPECT_EQ(h->GetRetries(), 2u);
    EXPECT_EQ(h->SetTimeout(5000), RESULT_OK);
    EXPECT_EQ(com.m_ulTimeout, 5000u);
    EXPECT_EQ(h->GetTimeout(), 5000u);
    EXPECT_EQ(h->config()->ulTimeout, configured);

    RefusingTimeoutKit refusing(&config, nullptr);
    h->comObject() = &refusing;
    EXPECT_EQ(h->SetTimeout(5000), RESULT_FAILED);
    // The new object was built from config, which still says 3000: the 5000 accepted earlier went
    // only into the first object, and the refused value is not kept anywhere.
    EXPECT_EQ(h->GetTimeout(), 3000u);
}

} // namespace
