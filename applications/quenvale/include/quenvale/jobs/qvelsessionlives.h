#pragma once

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

} // namespace QvelGuiQueue
