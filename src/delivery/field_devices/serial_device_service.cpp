#include "delivery/field_devices/serial_device_service.h"

#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "link/services/port_services.h"

#include <mutex>

namespace field_device {

namespace {

constexpr unsigned kPortEntries = 10;
constexpr uint16_t kNoBound = 65535;
constexpr long kStepMs = 100;
constexpr uint32_t kWatchdogCreditMs = 5000;

constexpr serial_baud_rate_enum kBaudOfCode[] = {SERIAL_BAUD_115200, SERIAL_BAUD_57600, SERIAL_BAUD_19200,
                                                 SERIAL_BAUD_9600,   SERIAL_BAUD_4800,  SERIAL_BAUD_2400,
                                                 SERIAL_BAUD_38400};

template <typename Step>
bool bounded_wait(qv_event_t* events, qv_flag_value_t bits, Bound limit, Step step)
{
    const uint16_t bound = limit == Bound::None ? kNoBound : SerialPortShutdownDelay;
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
    return bounded_wait(events, bits, bound, [port] { serial_port_abort(port); });
}

}  // namespace field_device
