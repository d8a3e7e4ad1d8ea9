#pragma once

#include <functional>

#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelsessionlives.h>

class QObject;

// The GUI thread's end of the one call queue: results of workers and batches of SDK
// callbacks reach models here, never through a queue, notifier or future of their own.
namespace QvelGuiQueue {

// Drained on the GUI thread; a wake posts one Qt event to the application object.
QvelCallQueue& queue();
// GUI thread: a guard that closes when receiver is destroyed, shared by all its calls.
QvelCallGuard guardOf(QObject* receiver);
// Any thread: queues call for the GUI thread; it is dropped when guard closed first.
void post(const QvelCallGuard& guard, std::function<void()> call);
// Debug builds stop unless called on the GUI thread; for functions that change models.
void assertGuiThread();
// Any thread: true while a session work begun below (a flow's step, say) still runs;
// a session must not go away under it. The GUI thread never waits for a server: what
// it asks of one runs as a flow's step (qvelflow.h).
bool servingWorkRunning();
// Any thread: a job that uses a session off the GUI thread counts from begin to end as
// such work, so the session is not deleted under it. A job that knows its session
// names it: that session's connection waits for it before it ends. A job that does not
// (a flow's step) may use any session, and holds only the deletion of the sessions
// that end while it runs.
using SessionWork = unsigned long long;
SessionWork beginSessionWork(const void* session = nullptr);
void endSessionWork(SessionWork work);
// Any thread: a work that named session still runs.
bool sessionWorkRunning(const void* session);
// Any thread: the works begun from now on are not before the mark.
SessionWork sessionWorkMark();
// Any thread but the GUI thread, which never waits for a server: returns once no work
// that named session runs, and every work that named none and began before the mark
// has ended.
void waitForSessionWork(const void* session, SessionWork mark);

// The check that no service call holds the window: the SDK tells of each synchronous
// call as it starts, and one made on the thread that installed the check (the GUI
// thread) goes to report, or without one is logged once per service (Qt's debug
// level, category "quenvale.guithread"). The calls of jobs and of flows' steps run on
// threads of their own and pass. Installing again replaces the report;
// the one replaced is returned.
using GuiThreadCallReport = std::function<void(const char* object, const char* method)>;
GuiThreadCallReport watchGuiThreadCalls(GuiThreadCallReport report = {});
// GUI thread, as a local, where a model builds or answers for its rows (its data(), the
// insertion of browse results): a type look-up made while one lives, or while a widget
// paints, answers what is known at once and fetches the rest beside the window, and the
// windows are repainted once it has come. Elsewhere on the GUI thread a look-up answers
// what is known too; a flow that needs more fetches it in a step first.
class RowLookUps
{
public:
    RowLookUps();
    ~RowLookUps();
    RowLookUps(const RowLookUps&) = delete;
    RowLookUps& operator=(const RowLookUps&) = delete;
};
// How a type look-up on this thread may wait for the server: in place on any thread
// but the GUI thread, never on it (what is missing is fetched beside the window, and
// a flow that needs it first runs a step of QvelApplicationInterface::typeInfoFetch);
// NotYet inside answerFromWhatIsKnown below.
enum class LookUpWait { InPlace, NotAtAll, NotYet };
LookUpWait lookUpWait();
// A look-up that could not wait notes what it lacked.
void noteLookUpMiss();
// GUI thread: lookUp answered from what is known (NotYet: nothing is fetched); false
// when something was missing, which the caller may then ask beside the window.
bool answerFromWhatIsKnown(const std::function<void()>& lookUp);
// GUI thread: every visible window paints again, so rows show what was fetched for them.
void repaintWindows();
// Whether the check is installed; stopping it lets every call pass unseen.
bool watchingGuiThreadCalls();
void stopWatchingGuiThreadCalls();

} // namespace QvelGuiQueue
