#pragma once

// Holds every step of the step pools at its start, as threads late under load would
// begin them, until the test lets them go: a step that starts while the hold is shut
// waits there; once open (or the hold gone) every step passes.

#include <condition_variable>
#include <memory>
#include <mutex>

#include <quenvale/jobs/qvelsteppool.h>
#include <qvtest/waitfor.h>

namespace qvtest {

class StepHold
{
public:
    StepHold()
    {
        const std::shared_ptr<State> state = m_state;
        QvelStepPool::holdStepStarts([state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->open)
                return;
            ++state->held;
            state->changed.wait(lock, [&state] { return state->open; });
            --state->held;
        });
    }
    ~StepHold()
    {
        release();
        QvelStepPool::holdStepStarts({});
    }
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    // Steps waiting at the hold now.
    int held() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->held;
    }
    // Serves this thread's events until count steps wait at the hold.
    bool waitHeld(int count = 1) const
    {
        return waitFor([this, count] { return held() >= count; });
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qvtest
