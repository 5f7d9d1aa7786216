// From a key on the keypad's line to the frame that shows what it did, as a
// driver sees it:
//
// BM_KeyToFrame (key_to_frame_median_vs_pass_period,
// key_to_frame_worst_vs_pass_period): the register's GUI as the program runs
// it (EwInit on the sandbox's frame-buffer file, the keypad driver reading a
// pseudo-terminal at the keypad's node, and a main loop that runs EwProcess
// and then waits its 50 ms) over the rig's cleared records with the seal
// closed. The benchmark plays the keypad controller: it opens the main menu
// with F3 and then writes one Down stroke (press and release frames) at a
// time, at a random moment of the main loop's period, and times from the
// write to the first presented frame whose menu rows differ from the frame
// before the key (the selection moved; the menu wraps, so every Down moves
// it). 200 keys; the median and the worst time each as a ratio to the GUI
// pass period, the main loop's 50 ms. A key waits for the next pass (up to
// one period) and acts on its release, which the same pass takes, so the
// median lies near half a period plus the pass itself and the worst near one
// period plus the pass: the goal (<= 2 for both) leaves a whole period for
// the pass on a board slower than this PC.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/gui_main_loop.h"
#include "gui/screens/gui_modules.h"
#include "platform/root_prefix.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeys = 200;
constexpr int kSmokeKeys = 5;
constexpr double kPassPeriodMs = 50;
constexpr unsigned kMainLoopDelayMs = 50;
// The menu's rows: below its title bar (the status icons and the clock),
// above its soft keys.
constexpr int kRowsTop = 60;
constexpr int kRowsBottom = 430;
constexpr int kWidth = 800;
constexpr int kHeight = 480;
// A key that shows nothing for this long is a fault, not a time.
constexpr auto kMostWait = std::chrono::seconds(10);

bool Failed = false;

// The keypad controller's side of its line: a pseudo-terminal whose other
// end is linked at the keypad's node, where the driver opens it.
class KeypadLine {
public:
    bool Open()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return false;
        const char* slave = ptsname(master_);
        if (!slave)
            return false;
        const std::string node = qv_path(BoardNodes::kKeypadSerial);
        ::unlink(node.c_str());
        return ::symlink(slave, node.c_str()) == 0;
    }
    ~KeypadLine()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    // A press and its release, each a value and its complement.
    bool Stroke(uint8_t code) const
    {
        const uint8_t bytes[4] = {code, uint8_t(code ^ 0xFF), uint8_t(code | 0x80), uint8_t((code | 0x80) ^ 0xFF)};
        return ::write(master_, bytes, sizeof bytes) == ssize_t(sizeof bytes);
    }

private:
    int master_ = -1;
};

// The frame-buffer file as the display presents into it.
class Frame {
public:
    bool Map()
    {
        const int fd = ::open(qv_path(BoardNodes::kFrameBuffer).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        void* p = ::mmap(nullptr, kBytes, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (p == MAP_FAILED)
            return false;
        pixels_ = static_cast<const uint8_t*>(p);
        return true;
    }
    ~Frame()
    {
        if (pixels_)
            ::munmap(const_cast<uint8_t*>(pixels_), kBytes);
    }
    // The menu's rows as shown now.
    void Take(std::vector<uint8_t>& rows) const
    {
        rows.assign(pixels_ + kRowsOffset, pixels_ + kRowsOffset + kRowsBytes);
    }
    bool RowsDiffer(const std::vector<uint8_t>& rows) const
    {
        return std::memcmp(rows.data(), pixels_ + kRowsOffset, kRowsBytes) != 0;
    }

private:
    static constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;
    static constexpr size_t kRowsOffset = size_t(kRowsTop) * kWidth * 4;
    static constexpr size_t kRowsBytes = size_t(kRowsBottom - kRowsTop) * kWidth * 4;
    const uint8_t* pixels_ = nullptr;
};

// The main loop's GUI side: a pass, then the loop's delay.
class MainLoop {
public:
    void Start()
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                (void)EwProcess();
                qv_ticks_delay_msec(kMainLoopDelayMs);
            }
        });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    ~MainLoop() { Stop(); }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The register's GUI over the rig's records, the keypad driver on its line
// and the main loop running.
struct Register {
    guitest::RigRecords records;
    KeypadLine keypad;
    Frame frame;
    MainLoop loop;
    bool started = false;

    Register()
    {
        {
            // The seal closed: in calibration mode the ready screen would
            // open the main menu over itself.
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
        }
        if (!keypad.Open() || keypad_start() != 0) {
            std::fprintf(stderr, "bench_key_to_frame: the keypad's line cannot be opened\n");
            return;
        }
        Gui::InstallModules();
        if (EwInit() != 1 || !frame.Map()) {
            std::fprintf(stderr, "bench_key_to_frame: the GUI did not start on the frame buffer\n");
            return;
        }
        (void)ew_hide();
        loop.Start();
        started = true;
    }
    ~Register()
    {
        loop.Stop();
        keypad_shutdown();
        if (started)
            EwDone();
    }
};

Register* TheRegister = nullptr;

// Writes one stroke and waits for a frame whose rows differ from those
// before it: the time in ms, or a negative number when none came.
double TimeStroke(Register& r, uint8_t code)
{
    std::vector<uint8_t> before;
    r.frame.Take(before);
    const auto start = Clock::now();
    if (!r.keypad.Stroke(code))
        return -1;
    while (!r.frame.RowsDiffer(before)) {
        if (Clock::now() - start > kMostWait)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_KeyToFrame(benchmark::State& state)
{
    Register& r = *TheRegister;
    if (!r.started) {
        Failed = true;
        state.SkipWithError("the register's GUI did not start");
        return;
    }
    const int keys = QvBench::SmokeRun() ? kSmokeKeys : kKeys;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, int(kPassPeriodMs * 1000));
    std::vector<double> times;
    for (auto _ : state) {
        // The main menu, once the ready screen has settled.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (TimeStroke(r, KEYPAD_KEY_FN1 + 2) < 0) {
            Failed = true;
            state.SkipWithError("F3 did not open the main menu");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int i = 0; i < keys; ++i) {
            // At a random moment of the loop's period.
            std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
            const double ms = TimeStroke(r, KEYPAD_KEY_DOWN);
            if (ms < 0) {
                Failed = true;
                state.SkipWithError("a Down key showed nothing on the main menu");
                return;
            }
            times.push_back(ms);
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["keys"] = double(times.size());
    QvBench::RecordRatio("key_to_frame_median_vs_pass_period", median / kPassPeriodMs, "<=2", 1);
    QvBench::RecordRatio("key_to_frame_worst_vs_pass_period", worst / kPassPeriodMs, "<=2", 1);
}
BENCHMARK(BM_KeyToFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The rig's records are made from the sandbox of the source tree.
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    TheRegister = new Register;
    const int status = QvBench::RunAndReport(argc, argv);
    delete TheRegister;
    return status != 0 || Failed ? 1 : 0;
}
