#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <qvtest/gate.h>

#include "qveljob.h"

// What the jobs of a test did, in order, from any thread.
class JobRecord
{
public:
    void add(const std::string& event)
    {
        std::lock_guard<std::mutex> hold(mutex);
        events.push_back(event);
        changed.notify_all();
    }
    // Waits until event has happened.
    void waitFor(const std::string& event)
    {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] {
            for (const std::string& e : events) {
                if (e == event)
                    return true;
            }
            return false;
        });
    }
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return events;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
};

// Closed until opened; jobs wait on it to keep a worker busy.
using JobGate = qvtest::Gate;

// Records its run and its deletion; a gate keeps it running until opened.
class RecordedJob : public QvelJob
{
public:
    RecordedJob(const std::string& name, JobRecord& record, JobGate* gate = nullptr, bool autoDelete = true)
        : QvelJob(autoDelete), name(name), record(record), gate(gate)
    {
    }
    ~RecordedJob() override { record.add("delete " + name); }

protected:
    void run() override
    {
        record.add("run " + name);
        if (gate)
            gate->wait();
        record.add("done " + name);
    }

private:
    std::string name;
    JobRecord& record;
    JobGate* gate;
};
