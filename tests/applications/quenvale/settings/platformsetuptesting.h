/*
 * Replaces the real platform set-up by one that turns each call into a line of text: the group's
 * name and then its arguments in order. The lines collect in calls, so comparing one list checks
 * values, order and number of calls together. The real stack is not touched.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "qvelconfiguration.h"

namespace qvtest {

// Records what the configuration hands to the stack.
struct RecordingPlatformSetup : QvelPlatformSetup
{
    void setSerializerSettings(int a, int b, int c, int d, int e) override
    {
        calls << QString("serializer %1 %2 %3 %4 %5").arg(a).arg(b).arg(c).arg(d).arg(e);
    }
    void setThreadPoolSettings(bool enabled, int minThreads, int maxThreads, int maxJobs, bool block,
                               uint timeout) override
    {
        // A bool is written as 0 or 1, so an enabled pool with blocking on reads 1 5 5 30 1
        // 4294967295.
        calls << QString("threadpool %1 %2 %3 %4 %5 %6").arg(enabled).arg(minThreads).arg(maxThreads).arg(maxJobs)
                     .arg(block).arg(timeout);
    }
    void setTcpSettings(bool clientThreads, int listenerChunk, int connectionChunk, int maxMessage,
                        int maxChunks) override
    {
        calls << QString("tcp %1 %2 %3 %4 %5").arg(clientThreads).arg(listenerChunk).arg(connectionChunk)
                     .arg(maxMessage).arg(maxChunks);
    }
    void setSecureConnectionSettings(int minLifetime, int maxLifetime) override
    {
        calls << QString("secure %1 %2").arg(minLifetime).arg(maxLifetime);
    }
    // Returns 0, as a successful start does, so the caller carries on normally.
    int reInit() override
    {
        calls << "reInit";
        return 0;
    }
    QStringList calls;
};

} // namespace qvtest
