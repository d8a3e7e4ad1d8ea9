/*
 * Numbers the successive lives of the session at an address, so that something begun in one life
 * is not mistaken for part of the next. Uses are counted under their life, and ending a life moves
 * the number on before waiting for the uses of the old one. Holders stored for a life are let go
 * once its objects are reported deleted. One mutex guards all of it.
 */
#include <quenvale/jobs/qvelsessionlives.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {
struct SessionLives
{
    struct Life
    {
        // Starts at 1 because beginLifeUse takes 0 as "whichever life is current" and returns 0 as
        // a refusal.
        QvelGuiQueue::SessionLife number = 1;
        std::map<QvelGuiQueue::SessionLife, int> uses; // by life, those under way
        // The objects of the lives up to this one are deleted.
        QvelGuiQueue::SessionLife deletedThrough = 0;
        std::vector<std::pair<QvelGuiQueue::SessionLife, std::shared_ptr<void>>> held;
    };
    std::mutex mutex;
    std::condition_variable ended;
    // Kept after a session's deletion: a later session at its address goes on counting, so
    // no number stands for two lives.
    std::map<const void*, Life> of;
};

SessionLives& sessionLives()
{
    static SessionLives* lives = new SessionLives; // never destroyed: uses may outlive exit handlers
    return *lives;
}
} // namespace

QvelGuiQueue::SessionLife QvelGuiQueue::beginLifeUse(const void* session, SessionLife life)
{
    SessionLives& lives = sessionLives();
    std::lock_guard<std::mutex> lock(lives.mutex);
    SessionLives::Life& current = lives.of[session];
    if (life != 0 && life != current.number)
        return 0;
    ++current.uses[current.number];
    return current.number;
}

void QvelGuiQueue::endLifeUse(const void* session, SessionLife life)
{
    SessionLives& lives = sessionLives();
    std::lock_guard<std::mutex> lock(lives.mutex);
    auto found = lives.of.find(session);
    if (found == lives.of.end())
        return;
    auto uses = found->second.uses.find(life);
    if (uses == found->second.uses.end())
        return;
    // The entry must go at zero, since endSessionLife waits for its absence.
    if (--uses->second <= 0)
        found->second.uses.erase(uses);
    lives.ended.notify_all();
}

QvelGuiQueue::SessionLife QvelGuiQueue::sessionLife(const void* session)
{
    SessionLives& lives = sessionLives();
    std::lock_guard<std::mutex> lock(lives.mutex);
    return lives.of[session].number;
}

void QvelGuiQueue::endSessionLife(const void* session)
{
    SessionLives& lives = sessionLives();
    std::unique_lock<std::mutex> lock(lives.mutex);
    SessionLives::Life& life = lives.of[session];
    // Raised before the wait, so new uses count under the next life and cannot prolong it: ending
    // life 3 makes the number 4 and waits only for the uses of 3.
    const SessionLife ending = life.number++;
    lives.ended.wait(lock, [&life, ending] { return life.uses.count(ending) == 0; });
}

void QvelGuiQueue::sessionObjectsDeleted(const void* session)
{
    std::vector<std::shared_ptr<void>> released;
    {
        SessionLives& lives = sessionLives();
        std::lock_guard<std::mutex> lock(lives.mutex);
        SessionLives::Life& life = lives.of[session];
        // The current life is spared: at number 4, holders of lives up to 3 are released.
        life.deletedThrough = life.number - 1;
        auto& held = life.held;
        for (auto it = held.begin(); it != held.end();) {
            if (it->first <= life.deletedThrough) {
                released.push_back(std::move(it->second));
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Let go of outside the lock: a holder's end may do anything.
}

void QvelGuiQueue::keepUntilDeleted(const void* session, SessionLife life, std::shared_ptr<void> holder)
{
    if (!session || !holder || life == endedLife)
        return;
    SessionLives& lives = sessionLives();
    std::lock_guard<std::mutex> lock(lives.mutex);
    SessionLives::Life& current = lives.of[session];
    // A holder arriving after its life's objects were deleted is not stored; it would linger until
    // the next deletion at this address.
    if (life > current.deletedThrough)
        current.held.emplace_back(life, std::move(holder));
}
