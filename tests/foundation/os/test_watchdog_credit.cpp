#include "foundation/os/watchdog_credit.h"

#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class Watchdog : public ::testing::Test {
protected:
    qvtest::SandboxRoot root;
    std::string credit = root.at("/mnt/ramdisk/Watchdog");
    std::string lock = root.at("/mnt/ramdisk/WDTLock");

    void store(uint32_t v) { qvtest::write_file(credit, std::string(reinterpret_cast<char*>(&v), 4)); }
    uint32_t stored()
    {
        std::string bytes = qvtest::read_file(credit);
        EXPECT_EQ(bytes.size(), 4u);
        uint32_t v = 0;
        std::memcpy(&v, bytes.data(), std::min<size_t>(4, bytes.size()));
        return v;
    }
};

// Each test is its own process, so the first kick below is the process's first.
TEST_F(Watchdog, KickFollowsTheFirstCallRuleAndNeverLowersAfterIt)
{
    store(240000);
    EXPECT_TRUE(WDTkick(5000));
    EXPECT_EQ(stored(), 5000u) << "the first kick writes whatever is stored";

    struct Case {
        uint32_t before, kick, after;
    } cases[] = {
        {240000, 5000, 240000},
        {3000, 5000, 5000},
        {5000, 5000, 5000},
        {0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        store(c.before);
        EXPECT_TRUE(WDTkick(c.kick));
        EXPECT_EQ(stored(), c.after);
    }

    // An unreadable credit is written, and makes the next kick a first one.
    qvtest::write_file(credit, "ab");
    EXPECT_TRUE(WDTkick(6000));
    EXPECT_EQ(stored(), 6000u);
}

TEST_F(Watchdog, UpdateLowersButNotBelowZero)
{
    struct Case {
        uint32_t before, delta, after;
    } cases[] = {{5000, 5000, 0}, {4999, 5000, 0}, {12000, 5000, 7000}, {1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        store(c.before);
        EXPECT_TRUE(WDTupdate(c.delta));
        EXPECT_EQ(stored(), c.after);
    }
}

TEST_F(Watchdog, UpdateLeavesAMissingFileMissing)
{
    EXPECT_FALSE(WDTupdate(5000));
    EXPECT_EQ(::access(credit.c_str(), F_OK), -1) << "a created file would start at 0: a time-out";
    EXPECT_EQ(WDTread(), 5000u);
}

TEST_F(Watchdog, ReadOfShortMissingAndGoodFiles)
{
    EXPECT_EQ(WDTread(), 5000u) << "missing file";
    qvtest::write_file(credit, "xy");
    EXPECT_EQ(WDTread(), 0u) << "2-byte file";
    store(123456);
    EXPECT_EQ(WDTread(), 123456u);
}

TEST_F(Watchdog, RestartAfterKickLeavesExactlyItsValue)
{
    EXPECT_TRUE(WDTkick(240000));
    EXPECT_TRUE(WDTrestart(5000));
    EXPECT_EQ(stored(), 5000u);
}

TEST_F(Watchdog, LockHeldThroughTheRetryMeansNoEffect)
{
    store(7000);
    int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // This thread holds the lock until the end: a call that waited for it
    // would never return.
    EXPECT_FALSE(WDTkick(9000));
    EXPECT_FALSE(WDTrestart(1));
    EXPECT_FALSE(WDTupdate(5000));
    EXPECT_EQ(WDTread(), 5000u);
    ::close(fd);
    EXPECT_EQ(stored(), 7000u);
}

TEST_F(Watchdog, LockReleasedWithinTheRetryIsTaken)
{
    // The holder lets go a few milliseconds after the call began. A call that
    // gave up at once would fail every round; a busy machine may delay the
    // release past the retry now and then, so one good round of twenty is
    // enough.
    bool taken = false;
    for (int round = 0; round < 20 && !taken; ++round) {
        store(3000);
        int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        std::thread release([fd] {
            std::this_thread::sleep_for(4ms);
            ::close(fd);
        });
        taken = WDTrestart(240000);
        release.join();
        if (taken) {
            EXPECT_EQ(stored(), 240000u);
        }
    }
    EXPECT_TRUE(taken) << "a one-shot raise was lost to a briefly held lock";
}

}  // namespace
