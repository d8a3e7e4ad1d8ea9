#include <uabase/uathread.h>

#include <uabase/uatrace.h>

class UaThreadPrivate
{
public:
    OpcUa_Thread handle = nullptr;
    bool neverStarted = true;
};

UaThread::UaThread() : d(new UaThreadPrivate)
{
    OpcUa_Thread_Create(&d->handle, &UaThread::entry, this);
}

UaThread::~UaThread()
{
    OpcUa_Thread_Delete(&d->handle);
    delete d;
}

void UaThread::entry(OpcUa_Void* argument)
{
    static_cast<UaThread*>(argument)->run();
}

namespace {
UaThread::StartFaultSeam& startFaultSeam()
{
    static UaThread::StartFaultSeam seam;
    return seam;
}
} // namespace

void UaThread::setStartFaultSeam(const StartFaultSeam& seam)
{
    startFaultSeam() = seam;
}

bool UaThread::start()
{
    if (OpcUa_Thread_IsRunning(d->handle))
        return true;
    if (startFaultSeam() && startFaultSeam()())
        return false;
    if (d->neverStarted) {
        d->neverStarted = false;
    } else {
        // A finished stack thread runs once: a restart takes a fresh one.
        OpcUa_Thread_Delete(&d->handle);
        OpcUa_Thread_Create(&d->handle, &UaThread::entry, this);
    }
    const OpcUa_StatusCode ret = OpcUa_Thread_Start(d->handle);
    if (!OpcUa_IsGood(ret)) {
        UaTrace::traceError("Error: OpcUa_Thread_Start returned error [ret=0x%lx]", (unsigned long)ret);
        return false;
    }
    return true;
}

bool UaThread::wait(OpcUa_UInt32 milliseconds)
{
    const OpcUa_StatusCode ret = OpcUa_Thread_WaitForShutdown(d->handle, milliseconds);
    if (!OpcUa_IsGood(ret))
        UaTrace::traceError("Error: OpcUa_Thread_WaitForShutdown returned error [ret=0x%lx]", (unsigned long)ret);
    return OpcUa_Thread_IsRunning(d->handle) != OpcUa_False;
}

bool UaThread::isRunning() const
{
    return OpcUa_Thread_IsRunning(d->handle) != OpcUa_False;
}

void UaThread::sleep(OpcUa_UInt32 seconds)
{
    OpcUa_Thread_Sleep(seconds * 1000);
}

void UaThread::msleep(OpcUa_UInt32 milliseconds)
{
    OpcUa_Thread_Sleep(milliseconds);
}

void UaThread::usleep(OpcUa_UInt32 microseconds)
{
    OpcUa_Thread_MicroSleep(microseconds, 0);
}

OpcUa_UInt32 UaThread::currentThreadId()
{
    return OpcUa_Thread_GetCurrentThreadId();
}
