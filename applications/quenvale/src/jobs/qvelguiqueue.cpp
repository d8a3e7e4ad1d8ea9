/*
 * Carries calls to the GUI thread and keeps the process-wide records of work that uses a session.
 * A posted call waits in one shared queue with a copy of its receiver's guard, and a queued Qt
 * call drains that queue on the application's thread. Work takes a number when it begins and gives
 * it back when it ends, which lets a waiter block until nothing that could concern its session is
 * left. Thread-local counters tell a look-up whether it may wait, and an SDK observer reports
 * synchronous calls made on the GUI thread.
 */
#include <quenvale/jobs/qvelguiqueue.h>

#include <QByteArray>
#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <clientsdk/uasynchronouscall.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <map>
#include <thread>
#include <utility>

namespace {
// A child of the receiver: the receiver's destructor deletes it on the GUI thread,
// where the queue is drained, so no call of the receiver can run afterwards.
class GuardObject : public QObject
{
public:
    explicit GuardObject(QObject* parent) : QObject(parent) {}
    // Copies of a guard share one flag, so closing this one also closes the copies that queued
    // calls carry.
    ~GuardObject() override { guard.close(); }
    QvelCallGuard guard;
};
} // namespace

QvelCallQueue& QvelGuiQueue::queue()
{
    // The wake runs with the queue's mutex held, so it may only queue the drain: draining directly
    // would lock the same mutex again.
    static QvelCallQueue q([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { queue().drain(); }, Qt::QueuedConnection);
    });
    return q;
}

QvelCallGuard QvelGuiQueue::guardOf(QObject* receiver)
{
    assertGuiThread();
    // The guard made by the first request is found again by later ones, so the calls of one
    // receiver share a flag. GuardObject has no Q_OBJECT macro, hence dynamic_cast.
    for (QObject* child : receiver->children())
        if (auto* found = dynamic_cast<GuardObject*>(child))
            return found->guard;
    return (new GuardObject(receiver))->guard;
}

void QvelGuiQueue::post(const QvelCallGuard& guard, std::function<void()> call)
{
    // A post that does not wait is accepted even under a closed guard; drain then drops the call
    // at its turn.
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
// Changes only with the works' mutex held, in step with the running map, so that
// servingWorkRunning can read it without the lock.
std::atomic<int> servingWorks{0};
// The works running, by the order they began in, with the session each uses (null
// when the work does not say).
struct SessionWorks
{
    std::mutex mutex;
    std::condition_variable ended;
    std::map<QvelGuiQueue::SessionWork, const void*> running;
    QvelGuiQueue::SessionWork next = 1;
};

SessionWorks& sessionWorks()
{
    static SessionWorks* works = new SessionWorks; // never destroyed: steps may outlive exit handlers
    return *works;
}

// With the works' mutex held.
bool sessionUsed(const SessionWorks& works, const void* session, QvelGuiQueue::SessionWork mark)
{
    for (const auto& work : works.running) {
        // A work that names no session might use this one, so it counts if it began before the
        // mark; later ones are left out, or a steady stream of them could hold the waiter forever.
        // With mark 5, an unnamed work 4 blocks and an unnamed work 5 does not, while a work
        // naming the session blocks at any number.
        if (work.second == session || (!work.second && work.first < mark))
            return true;
    }
    return false;
}
} // namespace

bool QvelGuiQueue::servingWorkRunning()
{
    return servingWorks.load() > 0;
}

QvelGuiQueue::SessionWork QvelGuiQueue::beginSessionWork(const void* session)
{
    SessionWorks& works = sessionWorks();
    std::lock_guard<std::mutex> lock(works.mutex);
    const SessionWork work = works.next++;
    works.running.emplace(work, session);
    servingWorks.fetch_add(1);
    return work;
}

void QvelGuiQueue::endSessionWork(SessionWork work)
{
    SessionWorks& works = sessionWorks();
    std::lock_guard<std::mutex> lock(works.mutex);
    // Ending a number twice changes nothing, so the count falls once for each work.
    if (works.running.erase(work) == 0)
        return;
    servingWorks.fetch_sub(1);
    works.ended.notify_all();
}

bool QvelGuiQueue::sessionWorkRunning(const void* session)
{
    SessionWorks& works = sessionWorks();
    std::lock_guard<std::mutex> lock(works.mutex);
    for (const auto& work : works.running) {
        if (work.second == session)
            return true;
    }
    return false;
}

QvelGuiQueue::SessionWork QvelGuiQueue::sessionWorkMark()
{
    SessionWorks& works = sessionWorks();
    std::lock_guard<std::mutex> lock(works.mutex);
    // The number the next work will get: works begun so far are below it, later ones are not.
    return works.next;
}

void QvelGuiQueue::waitForSessionWork(const void* session, SessionWork mark)
{
    SessionWorks& works = sessionWorks();
    std::unique_lock<std::mutex> lock(works.mutex);
    // Waiting releases the mutex, which endSessionWork needs to take its work out. A work still
    // counted for this session would wait for itself here.
    works.ended.wait(lock, [&works, session, mark] { return !sessionUsed(works, session, mark); });
}

namespace {
// A look-up made while a widget paints answers at once, whatever else holds.
bool widgetPainting()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget* widget : widgets) {
        if (widget->paintingActive())
            return true;
    }
    return false;
}
// Places of the GUI thread where look-ups answer at once: see RowLookUps.
thread_local int t_rowLookUps = 0;
// Only grows; answerFromWhatIsKnown compares it before and after a look-up.
thread_local int t_lookUpMisses = 0;
thread_local int t_firstLooks = 0;
} // namespace

namespace {
Q_LOGGING_CATEGORY(guiThreadCalls, "quenvale.guithread")

struct GuiThreadWatch
{
    std::mutex mutex;
    // The thread that last called watchGuiThreadCalls, whatever thread Qt's application lives on.
    std::thread::id guiThread;
    QvelGuiQueue::GuiThreadCallReport report;
    QSet<QByteArray> logged; // the services logged already, without a report
};

GuiThreadWatch& watch()
{
    static GuiThreadWatch* w = new GuiThreadWatch; // outlives the SDK's last call
    return *w;
}


void observeCall(const char* object, const char* method)
{
    GuiThreadWatch& w = watch();
    QvelGuiQueue::GuiThreadCallReport report;
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        if (std::this_thread::get_id() != w.guiThread)
            return;
        // Copied so that it runs after the lock is released: a report may then call
        // watchGuiThreadCalls, which takes the same mutex.
        report = w.report;
        if (!report) {
            const QByteArray name = QByteArray(object) + "::" + method;
            if (w.logged.contains(name))
                return;
            w.logged.insert(name);
        }
    }
    if (report)
        report(object, method);
    else
        qCDebug(guiThreadCalls, "%s::%s called on the GUI thread", object, method);
}
} // namespace

QvelGuiQueue::RowLookUps::RowLookUps()
{
    // A count, so scopes can nest: with two alive, look-ups keep answering at once until both have
    // ended. It is thread-local, so a scope must end on the thread it began on.
    ++t_rowLookUps;
}

QvelGuiQueue::RowLookUps::~RowLookUps()
{
    --t_rowLookUps;
}

QvelGuiQueue::LookUpWait QvelGuiQueue::lookUpWait()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return LookUpWait::InPlace;
    // Comes before the first-look test, so painting or a row scope inside answerFromWhatIsKnown
    // still gives NotAtAll.
    if (t_rowLookUps > 0 || widgetPainting())
        return LookUpWait::NotAtAll;
    return t_firstLooks > 0 ? LookUpWait::NotYet : LookUpWait::NotAtAll;
}

void QvelGuiQueue::noteLookUpMiss()
{
    ++t_lookUpMisses;
}

bool QvelGuiQueue::answerFromWhatIsKnown(const std::function<void()>& lookUp)
{
    // Compared instead of reset, so a miss in a nested call also counts for the outer one: 3
    // before and 4 after gives false.
    const int before = t_lookUpMisses;
    ++t_firstLooks;
    lookUp();
    --t_firstLooks;
    return t_lookUpMisses == before;
}

void QvelGuiQueue::repaintWindows()
{
    assertGuiThread();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A window's update paints its children too, item views' viewports among them.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Only schedules a paint; repeated requests before the event loop runs are merged.
        if (window->isVisible())
            window->update();
    }
}

QvelGuiQueue::GuiThreadCallReport QvelGuiQueue::watchGuiThreadCalls(GuiThreadCallReport report)
{
    GuiThreadWatch& w = watch();
    GuiThreadCallReport replaced;
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        w.guiThread = std::this_thread::get_id();
        replaced = std::exchange(w.report, std::move(report));
    }
    // Registered after the thread and the report are stored, so the first observed call finds
    // both.
    UaClientSdk::setSynchronousCallObserver(observeCall);
    return replaced;
}

bool QvelGuiQueue::watchingGuiThreadCalls()
{
    return UaClientSdk::synchronousCallObserver() == observeCall;
}

void QvelGuiQueue::stopWatchingGuiThreadCalls()
{
    // The report stays stored, and the next watchGuiThreadCalls returns it as the replaced one.
    UaClientSdk::setSynchronousCallObserver(nullptr);
}
