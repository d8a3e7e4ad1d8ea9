#include <quenvale/jobs/qvelflow.h>

#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelsteppool.h>

namespace QvelFlowDetail {

struct Runner
{
    QvelFlows::Order order = QvelFlows::Order::Together;
    std::vector<std::shared_ptr<Flow>> active;
    std::deque<std::function<void(QvelFlow&)>> waiting;
    unsigned started = 0;
};

struct Flow
{
    std::weak_ptr<Runner> runner;
    int steps = 0; // works given or dones posted, whose done has not run
    bool cancelled = false;
};

} // namespace QvelFlowDetail

using QvelFlowDetail::Flow;
using QvelFlowDetail::Runner;

namespace {

// The dones waiting for their work, by step: the GUI thread's only, so a done and
// what it holds are made, run and dropped there, never on a step thread.
struct Pending
{
    std::shared_ptr<Flow> flow;
    std::function<void()> done;
};

std::unordered_map<unsigned long long, Pending>& pending()
{
    static std::unordered_map<unsigned long long, Pending> steps;
    return steps;
}

unsigned long long nextStep = 0;

void begin(const std::shared_ptr<Runner>& runner, std::function<void(QvelFlow&)> start);

// After begin or a done has returned: a flow with no step left has ended, and
// with OneAtATime the next one begins.
void settle(const std::shared_ptr<Flow>& flow)
{
    if (flow->cancelled || flow->steps > 0)
        return;
    const std::shared_ptr<Runner> runner = flow->runner.lock();
    if (!runner)
        return;
    for (auto it = runner->active.begin(); it != runner->active.end(); ++it) {
        if (*it == flow) {
            runner->active.erase(it);
            break;
        }
    }
    flow->cancelled = true; // ended: a late step of it has nothing to go on with
    if (runner->order == QvelFlows::Order::OneAtATime && runner->active.empty() && !runner->waiting.empty()) {
        std::function<void(QvelFlow&)> next = std::move(runner->waiting.front());
        runner->waiting.pop_front();
        begin(runner, std::move(next));
    }
}

void finishStep(unsigned long long id)
{
    auto it = pending().find(id);
    if (it == pending().end())
        return; // cancelled meanwhile
    Pending step = std::move(it->second);
    pending().erase(it);
    --step.flow->steps;
    if (step.flow->cancelled)
        return;
    step.done();
    step.done = nullptr;
    settle(step.flow);
}

unsigned long long addPending(const std::shared_ptr<Flow>& flow, std::function<void()> done)
{
    const unsigned long long id = ++nextStep;
    ++flow->steps;
    pending().emplace(id, Pending{flow, std::move(done)});
    return id;
}

void begin(const std::shared_ptr<Runner>& runner, std::function<void(QvelFlow&)> start)
{
    auto flow = std::make_shared<Flow>();
    flow->runner = runner;
    runner->active.push_back(flow);
    ++runner->started;
    QvelFlow handle(flow);
    // Holds the flow's start with the flow: a start that ends its owner ends it too.
    std::function<void(QvelFlow&)> run = std::move(start);
    // A flow with nothing to wait for ends as soon as its start has returned.
    ++flow->steps;
    run(handle);
    --flow->steps;
    settle(flow);
}

} // namespace

QvelFlows::QvelFlows(Order order) : m_runner(std::make_shared<Runner>())
{
    m_runner->order = order;
}

QvelFlows::~QvelFlows()
{
    cancel();
}

void QvelFlows::start(std::function<void(QvelFlow&)> begin)
{
    QvelGuiQueue::assertGuiThread();
    if (m_runner->order == Order::OneAtATime && !m_runner->active.empty()) {
        m_runner->waiting.push_back(std::move(begin));
        return;
    }
    ::begin(m_runner, std::move(begin));
}

void QvelFlows::step(std::function<void()> work, std::function<void()> done)
{
    start([work = std::move(work), done = std::move(done)](QvelFlow& flow) mutable {
        flow.step(std::move(work), std::move(done));
    });
}

void QvelFlows::cancel()
{
    QvelGuiQueue::assertGuiThread();
    const std::shared_ptr<Runner> runner = m_runner; // a done dropped below may end the owner
    std::vector<std::shared_ptr<Flow>> flows;
    flows.swap(runner->active);
    std::deque<std::function<void(QvelFlow&)>> waiting;
    waiting.swap(runner->waiting);
    for (const std::shared_ptr<Flow>& flow : flows)
        flow->cancelled = true;
    std::vector<std::function<void()>> dropped;
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->second.flow->cancelled && it->second.flow->runner.lock() == runner) {
            dropped.push_back(std::move(it->second.done));
            it = pending().erase(it);
        } else {
            ++it;
        }
    }
    // What the dones held goes last, when the bookkeeping is consistent again.
}

bool QvelFlows::busy() const
{
    return !m_runner->active.empty() || !m_runner->waiting.empty();
}

unsigned QvelFlows::started() const
{
    return m_runner->started;
}

void QvelFlows::handOff(std::function<void()> work)
{
    const QvelGuiQueue::SessionWork counted = QvelGuiQueue::beginSessionWork();
    QvelStepPool::instance().run([work = std::move(work), counted]() mutable {
        work();
        work = nullptr;
        QvelGuiQueue::endSessionWork(counted);
    });
}

void QvelFlow::step(std::function<void()> work, std::function<void()> done)
{
    QvelGuiQueue::assertGuiThread();
    if (m_flow->cancelled)
        return;
    const unsigned long long id = addPending(m_flow, std::move(done));
    // Counted from now: a session removed before the work begins waits for it too.
    const QvelGuiQueue::SessionWork counted = QvelGuiQueue::beginSessionWork();
    QvelStepPool::instance().run([work = std::move(work), id, counted]() mutable {
        work();
        work = nullptr;
        QvelGuiQueue::post(QvelCallGuard(), [id] { finishStep(id); });
        QvelGuiQueue::endSessionWork(counted);
    });
}

void QvelFlow::then(std::function<void()> done)
{
    QvelGuiQueue::assertGuiThread();
    if (m_flow->cancelled)
        return;
    const unsigned long long id = addPending(m_flow, std::move(done));
    QvelGuiQueue::post(QvelCallGuard(), [id] { finishStep(id); });
}

bool QvelFlow::cancelled() const
{
    return m_flow->cancelled;
}
