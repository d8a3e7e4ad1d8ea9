#pragma once

#include <uastack/opcua.h>

#include <functional>

class UaThreadPrivate;

// A thread whose body is run(). Created stopped; start() runs it, and a finished
// thread may be started again. Owners end the body and wait() before destroying it.
class UaThread
{
public:
    UaThread();
    virtual ~UaThread();

    // False when the thread could not be started (or the seam refused it).
    virtual bool start();
    // Waits for the end of the thread (0xFFFFFFFF: no limit); true while it still runs.
    bool wait(OpcUa_UInt32 milliseconds = OPCUA_INFINITE);
    bool isRunning() const;
    bool isFinished() const { return !isRunning(); }

    static void sleep(OpcUa_UInt32 seconds);
    static void msleep(OpcUa_UInt32 milliseconds);
    static void usleep(OpcUa_UInt32 microseconds);
    static OpcUa_UInt32 currentThreadId();

    // Test seam: returning true fails the start as if no thread could be made.
    typedef std::function<bool()> StartFaultSeam;
    static void setStartFaultSeam(const StartFaultSeam& seam);

protected:
    virtual void run() = 0;

private:
    UaThread(const UaThread&) = delete;
    UaThread& operator=(const UaThread&) = delete;
    static void entry(OpcUa_Void* argument);
    UaThreadPrivate* d;
};
