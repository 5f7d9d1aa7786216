// The serial field-device service that the densitometer, the
// differential-pressure transducer, the mass meter and the tank-level gauge
// build on: their port found in the port table and opened, the event group
// and the stop queue of their poller, the byte reader that fills the reply
// ring, the start of both threads and the stop that waits for them. Each
// device keeps only its requests and the parsing of its answers.
//
// A service keeps everything its threads use in one object (SerialService, or a
// device's struct derived from it) that the threads co-own: a stop that gives
// up waiting lets go of its share and the object goes with the last thread,
// so a thread that is still running never finds its port or its events freed.
//
// Threads: the byte reader (reader_thread) alone reads the port, storing each
// byte in the reply ring (or handing it to the device's on_byte) and setting
// kByteReceived; the poller, the device's own thread, sends the requests and
// takes the replies out of the ring. The poller ends the byte reader before it
// ends (end_reader), except where the reader outlives it (the gauge, whose
// poller ends once the gauges report): there the stop ends the reader.
#pragma once

#include "fields/records/record_substructures.h"
#include "foundation/drivers/serial_driver.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/message_queue.h"
#include "foundation/os/threads.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace field_device {

// Event bits every service's group uses.
inline constexpr qv_flag_value_t kByteReceived = 0x1;
inline constexpr qv_flag_value_t kPollerEnded = 0x2;
inline constexpr qv_flag_value_t kReaderEnded = 0x4;
// The stop of a poller that waits on the event group rather than the queue.
inline constexpr qv_flag_value_t kStopAsked = 0x8;

inline constexpr int kThreadPriority = 10;
inline constexpr size_t kThreadStack = 32 * 1024;

// The record a poller's queue carries a pointer to; ID 0 asks it to stop.
struct StopMessage {
    qv_event_t* events;
    uint8_t ID;
};

// The first port entry whose service one of the given numbers is; none while
// SystemDataRW is damaged. Takes DBmutex.
struct PortEntry {
    unsigned index;
    PortDefinitionStructure port;
};
std::optional<PortEntry> find_port(uint16_t service, uint16_t otherService = 0xFFFF);

// The serial driver's rate for a port entry's baud code (0-6: 115200, 57600,
// 19200, 9600, 4800, 2400, 38400); 115200 for a code beyond them.
serial_baud_rate_enum baud_of(uint8_t code);
// Opens the entry's serial port with its number and baud rate; null when it
// cannot be opened (or is open already).
serial_port_handle_struct* open_port(const PortDefinitionStructure& port, serial_data_bits_enum dataBits,
                                     serial_parity_enum parity, serial_mode_enum mode);
// RS-232 without handshake for a port of type 0, RS-485 two-wire otherwise.
serial_mode_enum mode_of(const PortDefinitionStructure& port);

// How long a stop waits: at most SerialPortShutdownDelay steps (65535:
// without bound), ten steps (a second), or without bound.
enum class Bound { ShutdownDelay, Second, None };
// Waits for all of bits in steps of 100 ms, raising the watchdog credit to
// 5000 ms before each step. True when they came.
bool wait_for(qv_event_t* events, qv_flag_value_t bits, Bound bound = Bound::ShutdownDelay);
// As wait_for, aborting the port's pending read before each step: the byte
// reader's end.
bool abort_until(serial_port_handle_struct* port, qv_event_t* events, qv_flag_value_t bits,
                 Bound bound = Bound::ShutdownDelay);

// The ring the byte reader fills and the poller empties, one writer and one
// reader: `slots` places, of which one stays free, so it holds slots - 1
// bytes; a byte that finds it full is dropped. The poller empties it before
// each request.
class ReplyRing {
public:
    explicit ReplyRing(size_t slots)
        : bytes_(slots)
    { }

    void clear()
    {
        read_ = 0;
        write_ = 0;
    }
    // The byte reader's side.
    void put(uint8_t byte)
    {
        if (bytes_.empty())
            return;
        const size_t write = write_;
        const size_t next = (write + 1) % bytes_.size();
        if (next == read_)
            return;
        bytes_[write] = byte;
        write_ = next;
    }
    // The poller's side: the oldest byte; false when there is none.
    bool take(uint8_t& byte)
    {
        const size_t read = read_;
        if (read == write_)
            return false;
        byte = bytes_[read];
        read_ = (read + 1) % bytes_.size();
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
    std::atomic<size_t> read_{0};
    std::atomic<size_t> write_{0};
};

// What the threads of one run of a service use.
struct SerialService {
    serial_port_handle_struct* port = nullptr;
    qv_event_t events{};
    // The poller's queue: it waits on it between polls, and the stop sends
    // it the stop message. A poller without one watches kStopAsked.
    qv_message_handle_t* queue = nullptr;
    StopMessage stopMessage{};
    ReplyRing ring;
    // Set when the byte reader is to end: it ends after the read that finds
    // it set (a read that waits is aborted).
    std::atomic<bool> stopping{false};
    // Whether the poller ends the byte reader before it ends (end_reader);
    // otherwise the reader outlives the poller and the stop ends both.
    bool pollerEndsReader = true;

    explicit SerialService(size_t ringSlots);
    SerialService(const SerialService&) = delete;
    SerialService& operator=(const SerialService&) = delete;
    // Closes what is still open: the queue, the event group, the port.
    virtual ~SerialService();

    // A byte the reader read, after it went into the ring and kByteReceived
    // was set; for a device that parses on the reader's thread.
    virtual void on_byte(uint8_t) { }

    // Opens the entry's port (its RTS line off); false when it cannot be.
    bool open(const PortDefinitionStructure& entry, serial_data_bits_enum dataBits, serial_parity_enum parity,
              serial_mode_enum mode);
    // Opens the poller's queue by name; false when it cannot be.
    bool open_queue(const char* name);

    // The poller's wait between polls: up to ms for the stop message. True
    // when it came (the poller is to end); false when the time passed or
    // another message came.
    bool stop_asked(long ms);
    // The poller's wait for the next byte of a reply, at most gapMs; consumes
    // kByteReceived. False when none came in time.
    bool await_byte(long gapMs);

    // The poller's end of the byte reader (when there is one): it is asked
    // to end and its read aborted until it has. True when it ended.
    bool end_reader(Bound bound);
    // The poller's last word: kPollerEnded.
    void poller_ended();

    // Stops the service: the poller is sent the stop message (and
    // kStopAsked); the stop waits for it, which ends the byte reader, or,
    // where the reader outlives the poller, ends the reader too and waits for
    // both. When they ended within the bound the queue and the port close at
    // once, so that they can be opened again; otherwise notStopped is logged
    // and they stay open until the last thread ends. True when they ended.
    bool stop(const char* notStopped, Bound bound = Bound::ShutdownDelay);
};

// The byte reader's thread entry: its argument is a share of the service
// (start_thread<SerialService>). Only the stop ends it: a read that brings nothing
// because the line went away is followed by one on the line the driver opens
// again.
void* reader_thread(void* argument);

// Starts a thread that owns one share of a service's state: entry receives it
// as a heap-allocated std::shared_ptr<T>* and deletes it when it ends. False
// when the thread could not be started (nothing is left behind).
template <typename T>
bool start_thread(qv_thread_handle_t* handle, ThreadFunction* entry, const char* name, const std::shared_ptr<T>& state)
{
    auto* share = new std::shared_ptr<T>(state);
    if (qv_thread_create(handle, entry, name, kThreadPriority, kThreadStack, share) == 0)
        return true;
    delete share;
    return false;
}

// Takes the thread's share back from its argument.
template <typename T>
std::shared_ptr<T> take_share(void* argument)
{
    std::unique_ptr<std::shared_ptr<T>> share(static_cast<std::shared_ptr<T>*>(argument));
    return *share;
}

// The 50 ms a start gives the threads to begin.
void pause_after_start();

// Starts a service's threads: the byte reader (when the service has a port)
// and then its poller, whose entry takes a share of the device's own type T;
// then gives them 50 ms to begin. False when either could not be started
// (a reader already started is ended again).
template <typename T>
bool start_service(const std::shared_ptr<T>& s, qv_thread_handle_t* poller, ThreadFunction* pollerEntry,
                   const char* pollerName, qv_thread_handle_t* reader, const char* readerName)
{
    const std::shared_ptr<SerialService> base = s;
    if (s->port != nullptr && !start_thread(reader, reader_thread, readerName, base))
        return false;
    if (s->port == nullptr)
        (void)qv_event_setbits(&s->events, kReaderEnded);
    if (!start_thread(poller, pollerEntry, pollerName, s)) {
        (void)s->end_reader(Bound::ShutdownDelay);
        return false;
    }
    pause_after_start();
    return true;
}

}  // namespace field_device
