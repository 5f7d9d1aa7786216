// One run of the supervisor, seen from outside.
//
// A scenario makes a sandbox root with the board's files as plain files (the
// power-good value, backlight, frame-buffer blank), binds the notify socket,
// and starts sentrel as a process with sim/fakebin and the stand-in register
// first on PATH. The test then plays the hardware (writes the power-good value
// as the kernel would), plays the register (through the stand-in's mode file)
// and checks what came out: notify datagrams, files, processes, the calls of
// the fakebin tools.
//
// Scenarios run in their own mount, PID and network namespaces (see
// scenario_main.cpp), so pgrep and pkill see only the processes of the test.
#pragma once

#include "tests/supervisor/notify_socket.h"
#include "tests/support/sandbox_root.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace supervisor_test {

using namespace std::chrono_literals;

// A line of the stand-in's log.
struct StandinEvent {
    long long ms;  // CLOCK_MONOTONIC
    std::string name;
    pid_t pid;
    std::string event;
    long long arg;
};

// Milliseconds of CLOCK_MONOTONIC, the clock of the stand-in's log.
long long monotonic_ms(Clock::time_point at);

class Scenario {
public:
    struct Options {
        std::vector<std::string> applications{"kd7000"};
        // Sets WATCHDOG_USEC, as systemd does when the unit asks for keep-alives.
        std::optional<std::chrono::microseconds> watchdog;
        // Starts sentrel without the capability to signal other users' processes.
        bool without_kill_capability = false;
    };

    Scenario();
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    const std::string& root() const { return root_.path(); }
    std::string at(const std::string& logical) const { return root_.at(logical); }

    // --- the world before and around the supervisor
    void put(const std::string& logical, const std::string& content) const;
    std::string get(const std::string& logical) const;
    bool exists(const std::string& logical) const;
    // Changes the power-good input in place, as the kernel changes the sysfs value.
    void set_power_good(char value) const;
    // The words of an application stand-in's mode file ("hang", "ignore-term").
    void set_mode(const std::string& application, const std::string& words) const;
    // Starts a stand-in under the name itself (not through the supervisor);
    // uid -1 keeps the test's user.
    pid_t spawn_application(const std::string& name, int uid = -1);

    // --- the supervisor
    void start(const Options& options);
    void start() { start(Options{}); }
    void send_signal(int sig) const;
    // The process id of the supervisor last started.
    pid_t supervisor_pid() const { return started_; }
    // The exit status, 128 + signal when killed, nullopt when still running
    // after timeout. Every deadline of a scenario is at least a minute: it
    // ends a wait for what does not come, never judges how soon it came.
    std::optional<int> wait_exit(Clock::duration timeout);
    std::string standard_output() const;

    // --- what came out
    const NotifySocket& notify() const { return *notify_; }
    // The index of the first datagram equal to text from index from on; throws
    // (failing the test with every datagram listed) when it does not come in time.
    size_t await(std::string_view text, Clock::duration timeout, size_t from = 0) const;
    Clock::time_point at_index(size_t index) const;
    std::vector<StandinEvent> standin_events() const;
    std::vector<StandinEvent> standin_events(const std::string& event) const;
    // Waits until the stand-ins have logged the event count times (the
    // applications start in the background, after the supervisor's status).
    std::vector<StandinEvent> await_standin(const std::string& event, size_t count, Clock::duration timeout) const;
    std::vector<pid_t> processes(const std::string& command_line) const;
    std::vector<std::string> fakebin_calls() const;
    // The simulated mount table of the fakebin tools holds the RAM disk.
    bool ramdisk_mounted() const;

private:
    qvtest::SandboxRoot root_;
    std::string standinDir_;
    std::optional<NotifySocket> notify_;
    pid_t sentrel_ = -1;
    pid_t started_ = -1;
    std::vector<pid_t> spawned_;
};

// Datagrams common to several scenarios.
std::string command_status(const std::string& command_line);
std::string start_status(const std::string& name);

// The start-up step from "Application Startup." to "Application Startup Done."
// for the first start of one application, with the RAM disk not mounted and
// the flash copy holding only QVRKxCal.bin.
std::vector<std::string> first_startup(const Scenario& scenario, const std::string& name = "kd7000");

// The texts of the shutdown step that do not depend on how many checks it
// took the applications to stop, in order.
std::vector<std::string> shutdown_texts(const Scenario& scenario, const std::string& name = "kd7000");

}  // namespace supervisor_test
