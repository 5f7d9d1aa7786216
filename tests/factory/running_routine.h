// A factory routine running on a thread of its own, for the tests that drive
// it through keypad_sim. Should a check fail while it still runs, Backspace
// is pressed (and on_hang called, for a routine that waits on something
// else, such as a board's end of the terminal) until it returns, so the test
// ends instead of waiting on it.
#pragma once

#include "tests/foundation/drivers/sim_process.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace qvtest {

class RunningRoutine {
public:
    RunningRoutine(SimProcess& sim, std::function<uint8_t()> routine)
        : sim_(sim)
        , result_(std::async(std::launch::async, std::move(routine)))
    { }
    RunningRoutine(SimProcess& sim, uint8_t (*test)(unsigned), unsigned mode)
        : RunningRoutine(sim, [test, mode] { return test(mode); })
    { }
    RunningRoutine(const RunningRoutine&) = delete;
    RunningRoutine& operator=(const RunningRoutine&) = delete;
    ~RunningRoutine()
    {
        using namespace std::chrono_literals;
        for (int i = 0; i < 20 && result_.valid() && result_.wait_for(3s) != std::future_status::ready; ++i) {
            (void)sim_.command("key backspace");
            if (on_hang)
                on_hang();
        }
    }

    // True when the routine has not returned after `wait`.
    bool still_running(std::chrono::milliseconds wait) { return result_.wait_for(wait) != std::future_status::ready; }
    // The result, when the routine returned within 60 s.
    std::optional<uint8_t> result()
    {
        using namespace std::chrono_literals;
        if (result_.wait_for(60s) != std::future_status::ready)
            return std::nullopt;
        return result_.get();
    }

    std::function<void()> on_hang;

private:
    SimProcess& sim_;
    std::future<uint8_t> result_;
};

}  // namespace qvtest
