#pragma once

#include <memory>
#include <utility>

// Without Qt, so that the ThreadSanitizer tree builds its test.
namespace QvelGuiQueue {

// Any thread: a session's disconnect deletes the subscription objects it handed out, so
// a job that keeps one keeps the life of the session it came from too: a life lasts from
// one Disconnected report of the session to the next. A job calls through such an object
// only within a use of that life, and a use of a life that has ended is refused.
using SessionLife = unsigned long long;
// A life no session reaches: what a job keeps of an object no longer its server's names it,
// and its use is refused.
constexpr SessionLife endedLife = ~SessionLife(0);
// Begins a use of life (0: of the session's current one); the life used, or 0 when that
// life has ended (nothing begun then).
SessionLife beginLifeUse(const void* session, SessionLife life = 0);
void endLifeUse(const void* session, SessionLife life);
SessionLife sessionLife(const void* session);
// The thread that disconnects, at the session's Disconnected report, before the session
// deletes its objects: the life ends, and the uses under way (whose calls end with the
// channel, closed by then) are waited for.
void endSessionLife(const void* session);
// The thread that disconnects, once the session's disconnect or deletion returned: the
// objects of every life ended so far are deleted, and nothing reports to their callbacks
// any more.
void sessionObjectsDeleted(const void* session);
// Any thread: holder (what a subscription of life reports to) stays until the session has
// deleted the objects of that life, which may report until then; let go of at once when
// they are deleted already.
void keepUntilDeleted(const void* session, SessionLife life, std::shared_ptr<void> holder);

// What a job keeps of an object a session handed out (a subscription): the object, the
// session and the life it came from. A step calls through it only by useKept.
template <typename T>
struct Kept
{
    T* object = nullptr;
    const void* session = nullptr;
    SessionLife life = endedLife;
    explicit operator bool() const { return object != nullptr; }
};

// A use of a session's life for as long as it lives: of the current one (0) or of the one
// named; nothing begun (false) without a session or once that life has ended.
class LifeUse
{
public:
    explicit LifeUse(const void* session, SessionLife life = 0)
        : m_session(session), m_life(session ? beginLifeUse(session, life) : 0)
    {
    }
    template <typename T>
    explicit LifeUse(const Kept<T>& kept) : LifeUse(kept.object ? kept.session : nullptr, kept.life)
    {
    }
    ~LifeUse()
    {
        if (m_life)
            endLifeUse(m_session, m_life);
    }
    LifeUse(const LifeUse&) = delete;
    LifeUse& operator=(const LifeUse&) = delete;
    explicit operator bool() const { return m_life != 0; }
    SessionLife life() const { return m_life; }
    // What the step made within this use, kept with its life.
    template <typename T>
    Kept<T> keep(T* object) const
    {
        return {object, m_session, m_life ? m_life : endedLife};
    }

private:
    const void* m_session;
    SessionLife m_life;
};

// Any thread: call(object) runs within a use of the kept object's life; false, and
// nothing called, when nothing is kept or that life has ended (the session deleted the
// object with it).
template <typename T, typename Call>
bool useKept(const Kept<T>& kept, Call&& call)
{
    const LifeUse use(kept);
    if (!use)
        return false;
    call(kept.object);
    return true;
}

// Any thread: as useKept; when the kept object's life has ended, the session deletes the
// object itself, and holder, the callback it reports to, stays until it has.
template <typename T, typename Call>
bool useKept(const Kept<T>& kept, const std::shared_ptr<void>& holder, Call&& call)
{
    if (useKept(kept, std::forward<Call>(call)))
        return true;
    if (kept.object)
        keepUntilDeleted(kept.session, kept.life, holder);
    return false;
}

// Any thread: the kept object is still its session's (its life has not ended).
template <typename T>
bool lives(const Kept<T>& kept)
{
    return kept.object && kept.session && sessionLife(kept.session) == kept.life;
}

} // namespace QvelGuiQueue
