#pragma once

#include <functional>
#include <memory>

// Flows: what the window asks of a server, as a chain of steps beside it. The GUI
// thread never waits for a server: each step's work runs on a step thread, holding
// what it needs by value or shared ownership (never the owner), and its done runs
// on the GUI thread afterwards, only while the flow's owner is there and has not
// cancelled it. A flow is cancelled, never waited for, when its owner goes.
//
//   m_flows.start([this, session](QvelFlow& flow) {
//       auto answer = std::make_shared<UaDataValues>();
//       flow.step([session, answer] { session->read(..., *answer); },
//                 [this, answer] { show(*answer); });
//   });
//
// A step's work counts as session work (QvelGuiQueue::beginSessionWork), so a
// session is not deleted under it.

class QvelFlow;

namespace QvelFlowDetail {
struct Runner;
struct Flow;
} // namespace QvelFlowDetail

// The flows of one owner (a view, a model, a dialog): a member of it, on the GUI
// thread only. Its destructor cancels them.
class QvelFlows
{
public:
    // Together: flows run side by side. OneAtATime: a flow started while another
    // runs waits until that one has ended, for views whose calls keep an order.
    enum class Order { Together, OneAtATime };
    explicit QvelFlows(Order order = Order::Together);
    ~QvelFlows();
    QvelFlows(const QvelFlows&) = delete;
    QvelFlows& operator=(const QvelFlows&) = delete;

    // Begins a flow now, or when its turn comes; begin starts its first steps. A
    // flow ends once begin and every done have returned with no step left.
    void start(std::function<void(QvelFlow&)> begin);
    // A flow of one step.
    void step(std::function<void()> work, std::function<void()> done);
    // Drops every flow, running or waiting: no done of theirs runs afterwards.
    // The works already given run to their end beside the window.
    void cancel();
    // A flow runs or waits.
    bool busy() const;
    // Flows started, for an owner that tells a newer answer from an older one.
    unsigned started() const;
    // Any thread: work that must still be said to a server when its owner goes (the
    // deletion of its subscriptions, say) runs on a step thread and owns what it
    // needs; nobody waits for it and nothing comes back.
    static void handOff(std::function<void()> work);

private:
    std::shared_ptr<QvelFlowDetail::Runner> m_runner;
};

// One flow, handed to its begin; copies are the same flow and may be kept in a
// done to chain further steps.
class QvelFlow
{
public:
    // work runs on a step thread, then done on the GUI thread, unless the flow was
    // cancelled meanwhile. Steps of one flow may run side by side.
    void step(std::function<void()> work, std::function<void()> done);
    // done runs on the GUI thread at the next turn of its queue, as a step would;
    // for a flow that goes on after a prompt, say.
    void then(std::function<void()> done);
    bool cancelled() const;

    // Made by QvelFlows only.
    explicit QvelFlow(std::shared_ptr<QvelFlowDetail::Flow> flow) : m_flow(std::move(flow)) {}

private:
    std::shared_ptr<QvelFlowDetail::Flow> m_flow;
};
