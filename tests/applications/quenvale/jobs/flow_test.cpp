// Flows beside the window: dones run on the GUI thread in the order their answers
// come, only while their owner is there; an owner that goes cancels its flows and
// waits for none; one-at-a-time owners queue their next flow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <qvtest/eventloopprobe.h>
#include <qvtest/gate.h>
#include <qvtest/waitfor.h>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelguiqueue.h>

namespace {

using qvtest::Gate;

// Serves the test's own loop (not inside any event) until done holds.
bool serveUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return qvtest::waitFor(done, milliseconds);
}

using Events = std::vector<std::string>;

} // namespace

TEST(Flow, DonesRunOnTheGuiThreadInTheOrderAnswersCome)
{
    QvelFlows flows;
    Events events;
    Gate slow;
    auto slowDone = std::make_shared<std::atomic<bool>>(false);
    QThread* gui = QThread::currentThread();
    // The older flow waits for a stopped server; the newer one's answer is there first.
    flows.step([&slow] { slow.wait(); }, [&] {
        EXPECT_EQ(gui, QThread::currentThread());
        events.push_back("slow");
    });
    flows.step([] {}, [&] {
        EXPECT_EQ(gui, QThread::currentThread());
        events.push_back("fast");
    });
    EXPECT_TRUE(events.empty()); // nothing runs in place
    ASSERT_TRUE(serveUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(Events{"fast"}, events);
    EXPECT_TRUE(flows.busy());
    slow.open();
    ASSERT_TRUE(serveUntil([&] { return events.size() == 2; }));
    EXPECT_EQ((Events{"fast", "slow"}), events);
    EXPECT_TRUE(serveUntil([&] { return !flows.busy(); }));
}

TEST(Flow, StepsChainAndCountAsSessionWorkWhileTheyRun)
{
    QvelFlows flows;
    Events events;
    Gate gate;
    auto answer = std::make_shared<int>(0);
    flows.start([&, answer](QvelFlow& flow) {
        flow.step([answer, &gate] {
            gate.wait();
            *answer = 41;
        }, [&, answer, flow]() mutable {
            events.push_back("first " + std::to_string(*answer));
            flow.step([answer] { ++*answer; }, [&, answer] { events.push_back("second " + std::to_string(*answer)); });
        });
    });
    EXPECT_TRUE(QvelGuiQueue::servingWorkRunning());
    gate.open();
    ASSERT_TRUE(serveUntil([&] { return events.size() == 2; }));
    EXPECT_EQ((Events{"first 41", "second 42"}), events);
    EXPECT_TRUE(serveUntil([&] { return !QvelGuiQueue::servingWorkRunning() && !flows.busy(); }));
}

TEST(Flow, AnOwnerThatGoesCancelsItsFlowsAndWaitsForNone)
{
    Events events;
    Gate gate;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> heldByDone = held;
    qvtest::OwnClock timer;
    {
        QvelFlows flows;
        flows.step([&gate, finished] {
            gate.wait();
            finished->store(true);
        }, [&events, held] { events.push_back("late"); });
        held.reset();
        timer.start();
    } // the work still waits at the gate
    EXPECT_LT(timer.elapsed(), 100);
    // What the done held went with the owner, on this thread.
    EXPECT_TRUE(heldByDone.expired());
    gate.open();
    ASSERT_TRUE(serveUntil([&] { return finished->load() && !QvelGuiQueue::servingWorkRunning(); }));
    serveUntil([] { return false; }, 50);
    EXPECT_TRUE(events.empty());
}

TEST(Flow, AHandedOffWorkRunsBesideTheWindowAsSessionWork)
{
    Gate gate;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QvelFlows::handOff([&gate, finished] {
        gate.wait();
        finished->store(true);
    });
    EXPECT_TRUE(QvelGuiQueue::servingWorkRunning());
    gate.open();
    ASSERT_TRUE(serveUntil([&] { return finished->load() && !QvelGuiQueue::servingWorkRunning(); }));
}

TEST(Flow, ADoneThatEndsItsOwnerEndsItsOtherFlowsToo)
{
    Events events;
    auto flows = std::make_unique<QvelFlows>();
    Gate gate;
    flows->step([] {}, [&] {
        events.push_back("first");
        flows.reset();
    });
    flows->step([&gate] { gate.wait(); }, [&] { events.push_back("second"); });
    ASSERT_TRUE(serveUntil([&] { return !flows; }));
    gate.open();
    ASSERT_TRUE(serveUntil([] { return !QvelGuiQueue::servingWorkRunning(); }));
    serveUntil([] { return false; }, 50);
    EXPECT_EQ(Events{"first"}, events);
}

TEST(Flow, OneAtATimeQueuesTheNextFlowAndCancelDropsWhatWaits)
{
    QvelFlows flows(QvelFlows::Order::OneAtATime);
    Events events;
    Gate gate;
    for (const char* name : {"A", "B"})
        flows.start([&, name](QvelFlow& flow) {
            events.push_back(std::string("begin ") + name);
            flow.step([&gate] { gate.wait(); }, [&, name] { events.push_back(std::string("end ") + name); });
        });
    EXPECT_EQ(Events{"begin A"}, events);
    gate.open();
    ASSERT_TRUE(serveUntil([&] { return events.size() == 4; }));
    EXPECT_EQ((Events{"begin A", "end A", "begin B", "end B"}), events);

    // A cancel drops the running flow's done and the flows behind it; the next one
    // begins at once.
    events.clear();
    Gate held;
    flows.start([&](QvelFlow& flow) { flow.step([&held] { held.wait(); }, [&] { events.push_back("held"); }); });
    flows.start([&](QvelFlow&) { events.push_back("queued"); });
    flows.cancel();
    EXPECT_FALSE(flows.busy());
    flows.start([&](QvelFlow& flow) { flow.then([&] { events.push_back("after"); }); });
    held.open();
    ASSERT_TRUE(serveUntil([&] { return !flows.busy() && !QvelGuiQueue::servingWorkRunning(); }));
    serveUntil([] { return false; }, 50);
    EXPECT_EQ(Events{"after"}, events);
}
