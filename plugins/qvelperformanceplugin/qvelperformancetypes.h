#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QTime>
#include <QVector>

// The kinds of measurement, one bit each; the job's set-up keeps a bit set of them.
enum QvelPerformanceAction
{
    ActionRead = 1,
    ActionWrite = 2,
    ActionReadRegistered = 4,
    ActionWriteRegistered = 8,
    ActionMonitoredItems = 16,
    ActionSubscribe = 32,
    // Keys of the two series of ActionMonitoredItems in the view; no action returns them.
    ActionCreateMonitoredItems = 4096,
    ActionDeleteMonitoredItems = 8192
};

// What one measured series of one node count yields.
struct QvelActionResult
{
    QvelActionResult() = default;
    explicit QvelActionResult(int count) : nodeCount(count) {}

    int nodeCount = 0;
    // Cycles mode: each successful call's time in ms; duration mode: one entry, the
    // number of successful calls.
    QVector<double> values;
    // Entries of values when a cycles-mode series ended.
    int cycles = 0;
    // Duration mode: the elapsed test time, counted from midnight; null in cycles mode.
    QTime time;
};

typedef QMap<QvelPerformanceAction, QList<QvelActionResult>> QvelPerformanceResults;

Q_DECLARE_METATYPE(QvelActionResult)
Q_DECLARE_METATYPE(QvelPerformanceResults)
