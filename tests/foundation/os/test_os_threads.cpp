/*
 * Checks thread creation, the delay and the recursive mutex with real threads. The creation tests
 * pass a Probe to record_name: the creator sets bit 2 after the create call, the thread then
 * records its name, and bit 1 reports that the result is ready. The refusal test gives the same
 * go-ahead and expects nothing to run. The mutex test uses short pauses, in which a lock obtained
 * too early would show.
 */
#include "qv_event.h"
#include "qv_mutex.h"
#include "qv_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Shared by a test and the thread it creates. It lives on the test's stack, so the test waits for
// bit 1 before it destroys the event and returns.
struct Probe {
    qv_event_t done;
    char name[32];
    std::atomic<bool> ran{false};
};

void* record_name(void* arg)
{
    auto* probe = static_cast<Probe*>(arg);
    // The creator names the thread before qv_thread_create returns; it then
    // sets bit 2, so the name read here is the final one.
    qv_event_wait(&probe->done, 2, QV_EVENT_WAIT_ALL);
    pthread_getname_np(pthread_self(), probe->name, sizeof probe->name);
    // Both results are written before bit 1 is set, because the creator reads the name as soon as
    // it sees that bit.
    probe->ran = true;
    qv_event_setbits(&probe->done, 1);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

// Linux keeps a thread name in 16 bytes with its terminator, so 15 characters is the longest that
// fits.
TEST(Threads, FifteenCharacterNameIsTakenWhole)
{
    Probe probe;
    ASSERT_TRUE(qv_event_init(&probe.done));
    qv_thread_handle_t th{};
    ASSERT_EQ(qv_thread_create(&th, record_name, "abcdefghijklmno", 10, 32768, &probe), 0);
    qv_event_setbits(&probe.done, 2);
    // The limit makes a thread that never reports fail the test instead of hanging it.
    ASSERT_NE(qv_event_timed_wait(&probe.done, 1, QV_EVENT_WAIT_ALL, 5000), 0u);
    EXPECT_STREQ(probe.name, "abcdefghijklmno");
    qv_event_destroy(&probe.done);
}

TEST(Threads, NullNameBecomesUnnamed)
{
    Probe probe;
    ASSERT_TRUE(qv_event_init(&probe.done));
    qv_thread_handle_t th{};
    ASSERT_EQ(qv_thread_create(&th, record_name, nullptr, 10, 32768, &probe), 0);
    qv_event_setbits(&probe.done, 2);
    ASSERT_NE(qv_event_timed_wait(&probe.done, 1, QV_EVENT_WAIT_ALL, 5000), 0u);
    EXPECT_STREQ(probe.name, "<unnamed>");
    qv_event_destroy(&probe.done);
}

TEST(Threads, RefusedRequestsCreateNothing)
{
    // The limits come from the system, so lo - 1 and hi + 1 each miss the range by exactly one. On
    // Linux they are 1 and 99, which gives 0 and 100.
    const int lo = sched_get_priority_min(SCHED_RR);
    const int hi = sched_get_priority_max(SCHED_RR);
    // Each case spoils one argument and keeps the others at values the tests above use
    // successfully, so a refusal can be put down to that argument.
    struct Case {
        const char* what;
        ThreadFunction* entry;
        const char* name;
        int priority;
        size_t stack;
    } cases[] = {
        {"16-character name", record_name, "abcdefghijklmnop", 10, 32768},
        {"zero stack", record_name, "ok", 10, 0},
        {"priority below SCHED_RR", record_name, "ok", lo - 1, 32768},
        {"priority above SCHED_RR", record_name, "ok", hi + 1, 32768},
        {"no entry", nullptr, "ok", 10, 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Probe probe;
        ASSERT_TRUE(qv_event_init(&probe.done));
        qv_thread_handle_t th{};
        EXPECT_EQ(qv_thread_create(&th, c.entry, c.name, c.priority, c.stack, &probe), 22);
        qv_event_setbits(&probe.done, 2); // would release a thread that should not exist
        // Gives a thread running record_name time to pass the wait and set ran before the check.
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(probe.ran.load());
        qv_event_destroy(&probe.done);
    }
}

TEST(Threads, DelaySleepsAboutTheTimeAsked)
{
    const auto start = std::chrono::steady_clock::now();
    qv_thread_delay(60);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 60ms);
    // Loose enough for a busy machine, yet 60 taken as seconds would still fail.
    EXPECT_LT(took, 1000ms);
}

TEST(RecursiveMutex, OwnerLocksTwiceOthersWaitForBothUnlocks)
{
    qv_mutex m;
    qv_mutex_init(&m);
    qv_mutex_lock(&m);
    qv_mutex_lock(&m); // would deadlock on a plain mutex

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        qv_mutex_lock(&m);
        acquired = true;
        qv_mutex_unlock(&m);
    });
    std::this_thread::sleep_for(40ms);
    EXPECT_FALSE(acquired.load());
    // The hold count goes from two to one, so the other thread must still be kept out.
    qv_mutex_unlock(&m);
    std::this_thread::sleep_for(40ms);
    EXPECT_FALSE(acquired.load()) << "one unlock released a mutex locked twice";
    qv_mutex_unlock(&m);
    other.join();
    EXPECT_TRUE(acquired.load());
    qv_mutex_destroy(&m);
}

} // namespace
