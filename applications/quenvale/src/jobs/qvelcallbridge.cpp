/*
 * Hands calls from other threads to the GUI thread through one shared queue, created on first use,
 * which is drained from the application's event loop.
 */
#include "qvelcallbridge.h"

#include <QCoreApplication>
#include <QThread>

#include "qvelcallqueue.h"

namespace {
QvelCallQueue& queue()
{
    // The wake is posted to the application object, so the GUI thread drains.
    static QvelCallQueue q([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { queue().drain(); }, Qt::QueuedConnection);
    });
    return q;
}
} // namespace

bool QvelCallBridge::runOnGuiThread(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // On the GUI thread the call runs at once and bypasses the queue, which this same thread has
    // to drain.
    if (QThread::currentThread() == app->thread()) {
        call();
        return true;
    }
    return queue().post(call, true);
}

void QvelCallBridge::postToGuiThread(const std::function<void()>& call)
{
    if (QCoreApplication::instance())
        queue().post(call, false);
}
