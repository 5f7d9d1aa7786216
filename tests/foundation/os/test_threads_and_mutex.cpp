/*
 * Checks thread creation, the delay and the recursive mutex by looking at the state of the threads
 * instead of pausing for a fixed time. Created threads run record_name and exchange two event bits
 * with their creator through a Probe. Refused requests are checked by comparing the thread count
 * before and after the call. In the mutex test the second thread publishes its id, and the owner
 * waits to see it blocked before each check.
 */
#include "foundation/os/event_flags.h"
#include "foundation/os/recursive_mutex.h"
#include "foundation/os/threads.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One event serves both directions: the creator sets bit 2 as the go-ahead and the thread sets bit
// 1 when it has finished. The object is on the test's stack, so the thread must be done with it
// before the test returns.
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
    // Setting bit 1 has to stay after the name and the flag are written, since the creator reads
    // the name once its wait ends.
    probe->ran = true;
    qv_event_setbits(&probe->done, 1);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

TEST(Threads, FifteenCharacterNameIsTakenWhole)
{
    Probe probe;
    ASSERT_TRUE(qv_event_init(&probe.done));
    qv_thread_handle_t th{};
    ASSERT_EQ(qv_thread_create(&th, record_name, "abcdefghijklmno", 10, 32768, &probe), 0);
    qv_event_setbits(&probe.done, 2);
    // The long limit matters only when the thread never reports; otherwise the wait ends as soon
    // as bit 1 is set.
    ASSERT_NE(qv_event_timed_wait(&probe.done, 1, QV_EVENT_WAIT_ALL, 60000), 0u);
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
    ASSERT_NE(qv_event_timed_wait(&probe.done, 1, QV_EVENT_WAIT_ALL, 60000), 0u);
    // A null name is accepted and replaced, unlike the 16-character name in the next test, which
    // is refused.
    EXPECT_STREQ(probe.name, "<unnamed>");
    qv_event_destroy(&probe.done);
}

TEST(Threads, RefusedRequestsCreateNothing)
{
    const int lo = sched_get_priority_min(SCHED_RR);
    const int hi = sched_get_priority_max(SCHED_RR);
    // One argument is wrong in each row and the rest are usable, so the row's label names the
    // reason for the refusal.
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
        // Taken right before the call, so a difference afterwards points to a thread the call
        // made.
        const int threads = qvtest::thread_count();
        EXPECT_EQ(qv_thread_create(&th, c.entry, c.name, c.priority, c.stack, &probe), 22);
        // A thread made and left waiting for bit 2 would be counted here.
        EXPECT_EQ(qvtest::thread_count(), threads);
        qv_event_destroy(&probe.done);
    }
}

TEST(Threads, DelaySleepsAboutTheTimeAsked)
{
    const auto start = std::chrono::steady_clock::now();
    qv_thread_delay(60);
    // Only the lower bound is checked, so a loaded machine that wakes the thread late does not
    // fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
}

TEST(RecursiveMutex, OwnerLocksTwiceOthersWaitForBothUnlocks)
{
    qv_mutex m;
    qv_mutex_init(&m);
    qv_mutex_lock(&m);
    qv_mutex_lock(&m);  // would deadlock on a plain mutex

    std::atomic<bool> acquired{false};
    std::atomic<pid_t> tid{0};
    std::thread other([&] {
        // Stored before the lock is tried, because the thread cannot publish anything once it is
        // blocked.
        tid = qvtest::current_tid();
        qv_mutex_lock(&m);
        acquired = true;
        qv_mutex_unlock(&m);
    });
    // Until the id is stored there is no thread to watch, and 0 marks that state.
    while (tid.load() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    EXPECT_FALSE(acquired.load());
    qv_mutex_unlock(&m);
    // Had the one unlock released it, the other thread would now run and
    // finish instead of sleeping on the lock again.
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    EXPECT_FALSE(acquired.load()) << "one unlock released a mutex locked twice";
    // The second unlock matches the second lock and frees the mutex. The join must follow it, as
    // the other thread cannot finish before.
    qv_mutex_unlock(&m);
    other.join();
    EXPECT_TRUE(acquired.load());
    qv_mutex_destroy(&m);
}

}  // namespace
