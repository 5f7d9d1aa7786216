// The software-watchdog credit, shared by the register and the supervisor.
//
// The register proves it is alive by keeping a credit in milliseconds in
// /mnt/ramdisk/Watchdog (4 bytes, native byte order); the supervisor lowers it
// as time passes and restarts the register when it reaches 0. Every access of
// either program holds an exclusive lock of /mnt/ramdisk/WDTLock for its whole
// read-modify-write. The lock is never waited for: when the other side holds
// it, a call retries for about 20 ms and then gives up with no effect (the
// next periodic call does the work).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Writes the credit, whatever is stored.
bool WDTrestart(uint32_t timeoutDelay);
// Raises the credit to timeoutDelay, never lowers it, except on the process's
// first call or when the stored credit cannot be read: then it always writes.
bool WDTkick(uint32_t timeoutDelay);
// Lowers the credit by timeoutDelta, not below 0 (an unreadable credit becomes
// 0). A missing credit file is left missing: false.
bool WDTupdate(uint32_t timeoutDelta);
// The stored credit; 0 when it cannot be read, 5000 when the lock or the file
// is unavailable.
uint32_t WDTread();

// Renews the credit to creditMs every second, from a thread of its own, for
// as long as the object lives: work that runs on the thread whose pass
// renews the credit (a signature check, a configuration's save or load on
// the GUI thread) must not be taken for a hung register. Work still going
// after five minutes is taken for hung all the same: the renewals stop and
// the supervisor's count runs out as it would. Without its thread (it could
// not be made) the work goes on with the credit as it is.
class WatchdogCreditKeeper {
public:
    explicit WatchdogCreditKeeper(uint32_t creditMs);
    ~WatchdogCreditKeeper();
    WatchdogCreditKeeper(const WatchdogCreditKeeper&) = delete;
    WatchdogCreditKeeper& operator=(const WatchdogCreditKeeper&) = delete;

private:
    void run();

    const uint32_t creditMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
