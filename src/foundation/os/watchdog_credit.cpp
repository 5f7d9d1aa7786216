// Watchdog credit file, built into both the register and the supervisor.
//
// Common frame of every operation: open (creating) the lock file, take an
// exclusive non-blocking flock on it, and only with the lock held touch the
// credit file. A lock held by the other program is retried for a short while
// so that a one-shot raise of the credit before a long job is not lost to the
// supervisor's periodic update; after that the call has no effect.
#include "foundation/os/watchdog_credit.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace {

constexpr const char* WatchdogFile = "/mnt/ramdisk/Watchdog";
constexpr const char* WDTLockFile = "/mnt/ramdisk/WDTLock";
constexpr uint32_t kUnavailableCredit = 5000;

// How long a held lock is retried, and the pause between tries.
constexpr int kLockTries = 10;
constexpr long kLockPauseNs = 2 * 1000 * 1000;

// True until this process first wrote the credit, and again whenever the
// credit could not be read. Only touched with the lock held.
bool FirstTime = true;

// The lock of WDTLock for the span of one operation.
class CreditLock {
public:
    CreditLock()
        : fd_(::open(qv_path(WDTLockFile).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644))
    {
        if (!fd_)
            return;
        for (int i = 0; i < kLockTries; ++i) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            timespec pause{0, kLockPauseNs};
            nanosleep(&pause, nullptr);
        }
    }
    ~CreditLock()
    {
        if (held_)
            ::flock(fd_.get(), LOCK_UN);
    }
    CreditLock(const CreditLock&) = delete;
    CreditLock& operator=(const CreditLock&) = delete;
    bool held() const { return held_; }

private:
    UniqueFd fd_;
    bool held_ = false;
};

UniqueFd open_credit(int flags) { return UniqueFd(::open(qv_path(WatchdogFile).c_str(), flags | O_CLOEXEC, 0644)); }

bool read_credit(int fd, uint32_t* credit)
{
    return ::pread(fd, credit, sizeof *credit, 0) == static_cast<ssize_t>(sizeof *credit);
}

bool write_credit(int fd, uint32_t credit)
{
    return ::pwrite(fd, &credit, sizeof credit, 0) == static_cast<ssize_t>(sizeof credit);
}

}  // namespace

bool WDTrestart(uint32_t timeoutDelay)
{
    CreditLock lock;
    if (!lock.held())
        return false;
    UniqueFd fd = open_credit(O_RDWR | O_CREAT);
    return bool(fd) && write_credit(fd.get(), timeoutDelay);
}

bool WDTkick(uint32_t timeoutDelay)
{
    CreditLock lock;
    if (!lock.held())
        return false;
    UniqueFd fd = open_credit(O_RDWR | O_CREAT);
    if (!fd)
        return false;
    if (!FirstTime) {
        uint32_t credit = 0;
        if (!read_credit(fd.get(), &credit))
            FirstTime = true;
        else if (credit >= timeoutDelay)
            return true;
    }
    if (!write_credit(fd.get(), timeoutDelay))
        return false;
    FirstTime = false;
    return true;
}

bool WDTupdate(uint32_t timeoutDelta)
{
    CreditLock lock;
    if (!lock.held())
        return false;
    // A missing file is not created: it would start at 0 and count as a
    // time-out one window later, while a missing file reads as 5000.
    UniqueFd fd = open_credit(O_RDWR);
    if (!fd)
        return false;
    uint32_t credit = 0;
    const uint32_t next = read_credit(fd.get(), &credit) && timeoutDelta < credit ? credit - timeoutDelta : 0;
    return write_credit(fd.get(), next);
}

uint32_t WDTread()
{
    CreditLock lock;
    if (!lock.held())
        return kUnavailableCredit;
    UniqueFd fd = open_credit(O_RDONLY);
    if (!fd)
        return kUnavailableCredit;
    uint32_t credit = 0;
    return read_credit(fd.get(), &credit) ? credit : 0;
}

namespace {

constexpr auto kKeeperPeriod = std::chrono::seconds(1);
constexpr auto kKeeperLimit = std::chrono::minutes(5);

}  // namespace

WatchdogCreditKeeper::WatchdogCreditKeeper(uint32_t creditMs)
    : creditMs_(creditMs)
{
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) { }
}

WatchdogCreditKeeper::~WatchdogCreditKeeper()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void WatchdogCreditKeeper::run()
{
    const auto end = std::chrono::steady_clock::now() + kKeeperLimit;
    std::unique_lock lock(mutex_);
    do
        (void)WDTkick(creditMs_);
    while (!wake_.wait_for(lock, kKeeperPeriod, [this] { return stop_; }) && std::chrono::steady_clock::now() < end);
}
