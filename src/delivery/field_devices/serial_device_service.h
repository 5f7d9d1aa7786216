// What the serial field-device services (densitometer, differential-pressure
// transducer, mass meter, tank-level gauge) share: finding their port in the
// port table, opening it, the stop message of their pollers, and the bounded
// wait with which a service's stop waits for its threads.
//
// A service keeps everything its threads use (port, event group, queue,
// buffers) in one object that the threads co-own: a stop that gives up
// waiting lets go of its share and the object goes with the last thread, so a
// thread that is still running never finds its port or its events freed.
#pragma once

#include "fields/records/record_substructures.h"
#include "foundation/drivers/serial_driver.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/threads.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace field_device {

// Event bits every service's group uses.
inline constexpr qv_flag_value_t kByteReceived = 0x1;
inline constexpr qv_flag_value_t kPollerEnded = 0x2;
inline constexpr qv_flag_value_t kReaderEnded = 0x4;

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
// without bound), or without bound.
enum class Bound { ShutdownDelay, None };
// Waits for all of bits in steps of 100 ms, raising the watchdog credit to
// 5000 ms before each step. True when they came.
bool wait_for(qv_event_t* events, qv_flag_value_t bits, Bound bound = Bound::ShutdownDelay);
// As wait_for, aborting the port's pending read before each step: the byte
// reader's end.
bool abort_until(serial_port_handle_struct* port, qv_event_t* events, qv_flag_value_t bits,
                 Bound bound = Bound::ShutdownDelay);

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

}  // namespace field_device
