#include <quenvale/jobs/qvelsessionlives.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace {
struct SessionLives
{
    struct Life
    {
        QvelGuiQueue::SessionLife number = 1;
        std::map<QvelGuiQueue::SessionLife, int> uses; // by life, those under way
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
    const SessionLife ending = life.number++;
    lives.ended.wait(lock, [&life, ending] { return life.uses.count(ending) == 0; });
}
