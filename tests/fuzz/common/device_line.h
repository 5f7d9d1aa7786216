// The serial line of a field device's service, played by a fuzz target in
// the target's own thread, without a port.
//
// The services read their devices on threads: a poller sends a request and
// waits, 100 ms or more a time, for the bytes a byte reader stores. Run as
// they are, they give a few inputs a second. A device target therefore
// compiles the service's source into its own file, with the three calls that
// make up the line renamed to the ones below:
//
//   #include "tests/fuzz/common/device_line_names.h"
//
//   #include "delivery/field_devices/densitometer.cpp"
//
// (with the service's headers included before, so that they keep the real
// declarations, and a blank line between the two, so that sorting the
// includes cannot put the source first). The byte reader and the poller's
// wait for a byte are those of the shared serial service
// (delivery/field_devices/serial_device_service.cpp), which the target
// compiles on the same line (the names header given to the compiler with
// -include, so that its declarations are renamed alike). What the poller
// sends is recorded; the
// answer the target gave for it then comes in pieces: each time the poller
// waits for a byte, the service's real byte reader runs over the next piece
// (reading it through qvfuzz_line_get until the piece is read, when the
// target's stop makes its loop end), and the real wait is asked with no time
// left, so it finds the bytes the reader stored or reports the gap at once.
// The library of the service is linked as usual: its object for the source
// the target compiles is never taken, since the target defines everything in
// it.
#pragma once

#include "foundation/drivers/serial_driver.h"
#include "foundation/os/event_flags.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <deque>
#include <functional>
#include <memory>

namespace qvfuzz {

class DeviceLine {
public:
    // Runs the service's byte reader over what has come (its reads are
    // served by qvfuzz_line_get); and ends its read loop once that is read
    // (the service's stop flag set).
    std::function<void()> runReader;
    std::function<void()> stopReader;
    // Whether a request gets an answer; all do unless the target says.
    std::function<bool(const Bytes& request)> answers = [](const Bytes&) { return true; };

    // Starts afresh with a service whose byte reader ends its loop on a read
    // that brings nothing while its `stopping` flag is set: the reader runs
    // over each piece and is stopped at its end.
    template <typename Service>
    void attach(const std::shared_ptr<Service>& service, void* (*reader)(void*))
    {
        clear();
        runReader = [service, reader] {
            service->stopping = false;
            (void)reader(new std::shared_ptr<Service>(service));
        };
        stopReader = [service] { service->stopping = true; };
    }

    // The answer to the next request that gets one, coming `piece` bytes (at
    // least 1) at a time.
    void answer(Bytes bytes, size_t piece);
    // Runs the byte reader over these bytes at once, as they come without a
    // request.
    void deliver(const Bytes& bytes);
    // What the service sent since the last call.
    Bytes take_sent();
    // Forgets answers not asked for and bytes not read.
    void clear();

    // The calls the service is compiled against.
    unsigned put(const unsigned char* bytes, unsigned length);
    unsigned get(unsigned char* buffer, unsigned length);
    qv_flag_value_t wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode);

private:
    struct Answer {
        Bytes bytes;
        size_t piece;
    };
    std::deque<Answer> queued_;
    Bytes coming_;  // the answer to the last request, not yet come
    size_t piece_ = 1;
    Bytes current_;  // the piece the reader reads now
    size_t read_ = 0;
    Bytes sent_;
};

// The one line of the process.
DeviceLine& line();

}  // namespace qvfuzz

unsigned qvfuzz_line_put(serial_port_handle_struct* handle, const unsigned char* bytes, unsigned length);
unsigned qvfuzz_line_get(serial_port_handle_struct* handle, unsigned char* buffer, unsigned length, long timeout);
qv_flag_value_t qvfuzz_line_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long ms);
