// The lives of sessions, without Qt: a life's end waits for its uses under way, and no use
// of a life begins once its end has begun, however the threads meet.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <qvtest/gate.h>

#include <quenvale/jobs/qvelsessionlives.h>

using qvtest::Gate;
using namespace QvelGuiQueue;

TEST(SessionLives, AnEndWaitsForTheUseUnderWayAndRefusesLaterOnes)
{
    const int session = 0;
    const SessionLife life = beginLifeUse(&session);
    ASSERT_NE(life, 0u);
    std::atomic<bool> ended{false};
    std::thread disconnect([&] {
        endSessionLife(&session);
        ended = true;
    });
    // The end has begun once the life moved on; it waits for this use.
    while (sessionLife(&session) == life)
        std::this_thread::yield();
    EXPECT_EQ(beginLifeUse(&session, life), 0u);
    EXPECT_FALSE(ended.load());
    endLifeUse(&session, life);
    disconnect.join();
    EXPECT_TRUE(ended.load());
    // The next life is used as usual, and another session's was never touched.
    const SessionLife next = beginLifeUse(&session);
    EXPECT_EQ(next, sessionLife(&session));
    EXPECT_NE(next, life);
    endLifeUse(&session, next);
    const int other = 0;
    EXPECT_EQ(beginLifeUse(&other, 1), 1u);
    endLifeUse(&other, 1);
}

// Users begin and end uses of the lives they hold while the session ends life after life:
// an object of a life is "deleted" only once its end returned, and no use ever sees its
// life's object deleted.
TEST(SessionLives, NoUseOverlapsTheDeletionAfterItsLifesEnd)
{
    const int session = 0;
    std::mutex mutex;
    std::map<SessionLife, bool> deleted; // guarded by mutex
    std::atomic<bool> stop{false};
    std::atomic<long> uses{0}, refused{0}, seenDeleted{0};
    Gate go;
    std::vector<std::thread> users;
    for (int i = 0; i < 4; ++i)
        users.emplace_back([&] {
            go.wait();
            while (!stop) {
                // A life kept from before, as a job keeps its subscription's.
                const SessionLife kept = sessionLife(&session);
                const SessionLife used = beginLifeUse(&session, kept);
                if (used == 0) {
                    ++refused;
                    continue;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    seenDeleted += deleted[used] ? 1 : 0;
                }
                std::this_thread::yield();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    seenDeleted += deleted[used] ? 1 : 0;
                }
                endLifeUse(&session, used);
                ++uses;
            }
        });
    go.open();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int ends = 0;
    while (std::chrono::steady_clock::now() < until || ends < 200) {
        const SessionLife ending = sessionLife(&session);
        endSessionLife(&session);
        std::lock_guard<std::mutex> lock(mutex);
        deleted[ending] = true;
        ++ends;
    }
    stop = true;
    for (std::thread& t : users)
        t.join();
    EXPECT_EQ(seenDeleted.load(), 0);
    EXPECT_GT(uses.load(), 0);
    std::printf("%d lives ended, %ld uses, %ld refused\n", ends, uses.load(), refused.load());
}

// What a subscription reports to stays until the session has deleted the objects of the
// life it was made in, not only until that life's end; then it goes, and a holder of a
// life whose objects are gone already is let go of at once.
TEST(SessionLives, AHolderStaysUntilTheObjectsOfItsLifeAreDeleted)
{
    const int session = 0;
    const SessionLife first = sessionLife(&session);
    auto made = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = made;
    keepUntilDeleted(&session, first, std::move(made));
    endSessionLife(&session);
    EXPECT_FALSE(watch.expired()) << "gone at the life's end, while the session still held its objects";
    // One of the next life waits for that life's deletion, not the first one's.
    auto next = std::make_shared<int>(2);
    const std::weak_ptr<int> watchNext = next;
    keepUntilDeleted(&session, sessionLife(&session), std::move(next));
    sessionObjectsDeleted(&session);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(watchNext.expired());

    auto late = std::make_shared<int>(3);
    const std::weak_ptr<int> watchLate = late;
    keepUntilDeleted(&session, first, std::move(late));
    EXPECT_TRUE(watchLate.expired());

    endSessionLife(&session);
    sessionObjectsDeleted(&session);
    EXPECT_TRUE(watchNext.expired());
}
