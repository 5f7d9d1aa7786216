// Elapsed minutes since the last reset, on the steady clock.
#pragma once

#include <chrono>

class QVStopWatch {
public:
    QVStopWatch();
    void reset();
    // Whole seconds since the reset, divided by 60; 0 when not running.
    double elapsedMinutes() const;

private:
    std::chrono::steady_clock::time_point start_time;
    bool running;
};
