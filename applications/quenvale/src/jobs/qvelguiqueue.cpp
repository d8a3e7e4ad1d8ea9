#include "qvelguiqueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace {
// A child of the receiver: the receiver's destructor deletes it on the GUI thread,
// where the queue is drained, so no call of the receiver can run afterwards.
class GuardObject : public QObject
{
public:
    explicit GuardObject(QObject* parent) : QObject(parent) {}
    ~GuardObject() override { guard.close(); }
    QvelCallGuard guard;
};
} // namespace

QvelCallQueue& QvelGuiQueue::queue()
{
    static QvelCallQueue q([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { queue().drain(); }, Qt::QueuedConnection);
    });
    return q;
}

QvelCallGuard QvelGuiQueue::guardOf(QObject* receiver)
{
    assertGuiThread();
    for (QObject* child : receiver->children())
        if (auto* found = dynamic_cast<GuardObject*>(child))
            return found->guard;
    return (new GuardObject(receiver))->guard;
}

void QvelGuiQueue::post(const QvelCallGuard& guard, std::function<void()> call)
{
    queue().post(std::move(call), guard, false);
}

void QvelGuiQueue::assertGuiThread()
{
#ifndef QT_NO_DEBUG
    const QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(!app || QThread::currentThread() == app->thread(), "QvelGuiQueue", "not on the GUI thread");
#endif
}

namespace {
std::atomic<int> servingWorks{0};
} // namespace

bool QvelGuiQueue::servingWorkRunning()
{
    return servingWorks.load() > 0;
}

void QvelGuiQueue::beginSessionWork()
{
    servingWorks.fetch_add(1);
}

void QvelGuiQueue::endSessionWork()
{
    servingWorks.fetch_sub(1);
    // Wakes a connection that serves events until the work has ended.
    queue().post([] {}, false);
}

void QvelGuiQueue::runServingEvents(const std::function<void()>& work)
{
    assertGuiThread();
    std::atomic<bool> done{false};
    QvelCallGuard guard;
    servingWorks.fetch_add(1);
    std::thread worker([&] {
        work();
        servingWorks.fetch_sub(1);
        done.store(true);
        // Wakes the loop below; the empty call may run after it has returned.
        post(guard, [] {});
    });
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
}
