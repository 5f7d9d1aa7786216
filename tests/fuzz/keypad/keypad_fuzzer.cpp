// libFuzzer target: the keypad controller's bytes to the keypad driver.
//
// The driver runs as in the register, its reader thread on /dev/ttymxc2, a
// pseudo-terminal in a temporary root; the target writes each input to the
// line in one write, then the closing frames (a press of key 127 and its
// release), and takes key events until that release. The controller's wire
// format, read apart from the driver, gives what must come out: two-byte
// frames, a value V and its complement; a byte that does not complete a
// frame is the value of the next; V 1-11 a heartbeat, 12-15 the four boot
// reports, 16-127 a press, 143-255 a release, the rest nothing. Properties:
//   - the key events are the presses and releases of the input, in order,
//     none lost, none added;
//   - the checksum errors, heartbeats and the four boot counters move by the
//     numbers of the input, and the firmware version is the last heartbeat's.
// An input longer than 96 bytes is cut there: its events then stay well
// inside the driver's ring of 64.
#include "foundation/drivers/keypad_driver.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace qvfuzz;

constexpr size_t kMaxInput = 96;
constexpr int kDeadlineMs = 20000;

// Made once and kept: the driver's threads read it until the process ends.
qvtest::PtyPeer* line = nullptr;

struct Expected {
    std::vector<int> events;
    unsigned errors = 0, heartbeats = 0, version = 0;
    unsigned boots[4] = {};
};

// The controller's format, frame by frame; returns the value of a frame
// whose complement has not come, or -1.
int model(const Bytes& bytes, Expected& out)
{
    int pending = -1;
    for (const uint8_t byte : bytes) {
        if (pending < 0) {
            pending = byte;
            continue;
        }
        if (byte != (pending ^ 0xFF)) {
            ++out.errors;
            pending = byte;
            continue;
        }
        const unsigned v = static_cast<unsigned>(pending);
        pending = -1;
        if (v >= 1 && v <= 11) {
            ++out.heartbeats;
            out.version = v;
        } else if (v >= 12 && v <= 15) {
            ++out.boots[v - 12];
        } else if ((v >= 16 && v <= 127) || v >= 143) {
            out.events.push_back(static_cast<int>(v));
        }
    }
    return pending;
}

struct Counters {
    unsigned errors, heartbeats, version, boots[4];
};

Counters counters()
{
    return {keypad_get_checksum_errors(),
            keypad_get_heartbeat_count(),
            keypad_get_firmware_version(),
            {keypad_get_por_bootup_count(), keypad_get_bor_bootup_count(), keypad_get_wdt_bootup_count(),
             keypad_get_swe_bootup_count()}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    line = new qvtest::PtyPeer(root, "/dev/ttymxc2");
    if (keypad_start() != 0)
        fail("the keypad driver did not start");
    // The threads stop before the process takes down what they use.
    std::atexit([] { keypad_shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes bytes(data, data + std::min(size, kMaxInput));
    // A half frame at the input's end is completed, so that the closing
    // frames (press 127, release 255) are read as frames.
    Expected scratch;
    if (const int half = model(bytes, scratch); half >= 0)
        bytes.push_back(static_cast<uint8_t>(half ^ 0xFF));
    const Bytes closing{0x7F, 0x80, 0xFF, 0x00};
    bytes.insert(bytes.end(), closing.begin(), closing.end());
    Expected want;
    if (model(bytes, want) >= 0 || want.events.size() < 2 || want.events.back() != 0xFF)
        fail("the model lost the closing frames");

    // The copies of the counters as they stand before the input.
    (void)keypad_get_keypress();
    const Counters before = counters();
    write_all(line->master(), bytes);
    std::vector<int> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (events.size() < want.events.size() && std::chrono::steady_clock::now() < deadline) {
        const int event = keypad_get_keypress();
        if (event != 0)
            events.push_back(event);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (events != want.events)
        fail("%zu key events came where the input gives %zu", events.size(), want.events.size());
    // Every counter the reader moved before the closing release is in the
    // copies after one more read.
    (void)keypad_get_keypress();
    const Counters after = counters();
    if (after.errors - before.errors != want.errors)
        fail("%u checksum errors counted, the input has %u", after.errors - before.errors, want.errors);
    if (after.heartbeats - before.heartbeats != want.heartbeats)
        fail("%u heartbeats counted, the input has %u", after.heartbeats - before.heartbeats, want.heartbeats);
    if (want.heartbeats > 0 && after.version != want.version)
        fail("firmware version %u, the last heartbeat says %u", after.version, want.version);
    for (int i = 0; i < 4; ++i)
        if (after.boots[i] - before.boots[i] != want.boots[i])
            fail("boot report %d counted %u times, the input has %u", i, after.boots[i] - before.boots[i],
                 want.boots[i]);
    return 0;
}
