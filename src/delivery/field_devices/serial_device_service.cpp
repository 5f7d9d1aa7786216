/*
 * Carries a serial device's port and threads from lookup to shutdown. Received bytes go from
 * reader_thread into the ring and on to on_byte, while event bits report arrivals and thread ends
 * to whoever waits. Every wait for a thread's end runs through one stepped loop that keeps the
 * watchdog credited. The port has to be open before reader_thread starts, and stop closes it only
 * once the end bits it waits for have come.
 */
#include "delivery/field_devices/serial_device_service.h"

#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "link/services/port_services.h"

#include <mutex>

namespace field_device {

namespace {

constexpr unsigned kPortEntries = 10;
constexpr uint16_t kNoBound = 65535;
constexpr uint16_t kSecond = 10;
constexpr long kStepMs = 100;
constexpr uint32_t kWatchdogCreditMs = 5000;
constexpr unsigned kStartPauseMs = 50;

// Indexed by the baud code stored in the port entry, so the order here is part of the record's
// meaning.
constexpr serial_baud_rate_enum kBaudOfCode[] = {SERIAL_BAUD_115200, SERIAL_BAUD_57600, SERIAL_BAUD_19200,
                                                 SERIAL_BAUD_9600,   SERIAL_BAUD_4800,  SERIAL_BAUD_2400,
                                                 SERIAL_BAUD_38400};

uint16_t steps_of(Bound limit)
{
    switch (limit) {
    case Bound::None: return kNoBound;
    case Bound::Second: return kSecond;
    case Bound::ShutdownDelay: break;
    }
    return SerialPortShutdownDelay;
}

// Runs step before each wait, so a bound of 10 gives ten waits of 100 ms, about a second, and a
// bound of 0 returns false without looking at the bits. The wait does not ask to consume the bits,
// so an end that was reported stays visible to later waits.
template <typename Step>
bool bounded_wait(qv_event_t* events, qv_flag_value_t bits, Bound limit, Step step)
{
    const uint16_t bound = steps_of(limit);
    for (unsigned n = 0; bound == kNoBound || n < bound; ++n) {
        step();
        (void)WDTkick(kWatchdogCreditMs);
        if (qv_event_timed_wait(events, bits, QV_EVENT_WAIT_ALL, kStepMs) != 0)
            return true;
    }
    return false;
}

}  // namespace

std::optional<PortEntry> find_port(uint16_t service, uint16_t otherService)
{
    std::lock_guard lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return std::nullopt;
    // The lowest matching index wins, and the entry is returned as a copy that stays usable after
    // the lock is released.
    for (unsigned i = 0; i < kPortEntries; ++i) {
        const PortDefinitionStructure& port = SystemDataRW.Port[i];
        if (port.serviceIX == service || port.serviceIX == otherService)
            return PortEntry{i, port};
    }
    return std::nullopt;
}

serial_baud_rate_enum baud_of(uint8_t code)
{
    return code < std::size(kBaudOfCode) ? kBaudOfCode[code] : SERIAL_BAUD_115200;
}

serial_mode_enum mode_of(const PortDefinitionStructure& port)
{
    return port.type == 0 ? SERIAL_MODE_RS232_NO_HANDSHAKE : SERIAL_MODE_RS485_2_WIRE;
}

serial_port_handle_struct* open_port(const PortDefinitionStructure& port, serial_data_bits_enum dataBits,
                                     serial_parity_enum parity, serial_mode_enum mode)
{
    if (port.number >= std::size(QVPPortNumber))
        return nullptr;
    return serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, QVPPortNumber[port.number], baud_of(port.baud),
                               dataBits, parity, SERIAL_STOP_BITS_1, mode);
}

bool wait_for(qv_event_t* events, qv_flag_value_t bits, Bound bound)
{
    return bounded_wait(events, bits, bound, [] {});
}

bool abort_until(serial_port_handle_struct* port, qv_event_t* events, qv_flag_value_t bits, Bound bound)
{
    // The abort is repeated each step because the reader may have been between two reads at the
    // last one and then begun another that waits forever.
    return bounded_wait(events, bits, bound, [port] { serial_port_abort(port); });
}

void pause_after_start() { qv_ticks_delay_msec(kStartPauseMs); }

SerialService::SerialService(size_t ringSlots)
    : ring(ringSlots)
{
    (void)qv_event_init(&events);
}

SerialService::~SerialService()
{
    if (queue != nullptr)
        (void)qv_message_close(queue);
    (void)qv_event_destroy(&events);
    if (port != nullptr)
        (void)serial_port_shutdown(port);
}

bool SerialService::open(const PortDefinitionStructure& entry, serial_data_bits_enum dataBits,
                         serial_parity_enum parity, serial_mode_enum mode)
{
    port = open_port(entry, dataBits, parity, mode);
    if (port == nullptr)
        return false;
    (void)serial_port_set_rts(port, false);
    return true;
}

bool SerialService::open_queue(const char* name)
{
    // Messages are pointer-sized: the address of a StopMessage travels, not the record itself.
    queue = qv_message_open(name, sizeof(StopMessage*));
    return queue != nullptr;
}

bool SerialService::stop_asked(long ms)
{
    StopMessage* message = nullptr;
    const size_t got = qv_message_timedreceive(queue, &message, sizeof message, ms);
    return got == sizeof message && message != nullptr && message->ID == 0;
}

bool SerialService::await_byte(long gapMs)
{
    // Bytes that arrive close together share one bit, so true means at least one came, not exactly
    // one.
    return qv_event_timed_wait(&events, kByteReceived, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME, gapMs) != 0;
}

bool SerialService::end_reader(Bound bound)
{
    if (port == nullptr)
        return true;
    // Set before the first abort, since the reader checks it when its read returns and would
    // otherwise start another.
    stopping = true;
    return abort_until(port, &events, kReaderEnded, bound);
}

void SerialService::poller_ended() { (void)qv_event_setbits(&events, kPollerEnded); }

bool SerialService::stop(const char* notStopped, Bound bound)
{
    // Kept in the service rather than on this stack, because the poller may read it after a stop
    // that gave up has returned.
    stopMessage = {&events, 0};
    if (queue != nullptr) {
        StopMessage* message = &stopMessage;
        (void)qv_message_send(queue, &message, sizeof message);
    }
    (void)qv_event_setbits(&events, kStopAsked);
    bool ended = false;
    if (pollerEndsReader) {
        ended = wait_for(&events, kPollerEnded, bound);
    } else {
        stopping = true;
        ended = abort_until(port, &events, kPollerEnded | kReaderEnded, bound);
    }
    if (!ended) {
        message_log_add_system_printf("%s", notStopped);
        return false;
    }
    if (queue != nullptr)
        (void)qv_message_close(queue);
    // Cleared, like the port below, so the destructor does not close it a second time.
    queue = nullptr;
    if (port != nullptr)
        (void)serial_port_shutdown(port);
    port = nullptr;
    return true;
}

void* reader_thread(void* argument)
{
    const std::shared_ptr<SerialService> s = take_share<SerialService>(argument);
    for (;;) {
        uint8_t byte = 0;
        const unsigned got = serial_port_get_rx_buffer(s->port, &byte, 1, SERIAL_WAIT_FOREVER);
        // Tested before the byte count, so an aborted read ends the loop instead of being retried
        // as a lost line.
        if (s->stopping)
            break;
        if (got == 0)
            continue;  // the line went away; the driver opens it again
        // Stored before the bit is set, so a poller woken by it finds the byte in the ring, unless
        // the ring was full.
        s->ring.put(byte);
        (void)qv_event_setbits(&s->events, kByteReceived);
        s->on_byte(byte);
    }
    (void)qv_event_setbits(&s->events, kReaderEnded);
    return nullptr;
}

}  // namespace field_device
