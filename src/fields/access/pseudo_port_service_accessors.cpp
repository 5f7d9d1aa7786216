// The port table's fields and the selection and reading of the service
// records.
//
// Port setters: 50 on a damaged SystemDataRW, 113 for a value the entry does
// not take; a value equal to the stored one returns 0 and commits nothing;
// otherwise the value is stored and SystemDataRW committed when asked. The
// port table holds no weights-and-measures setting: no event counter moves.
#include "fields/access/pseudo_port_service_accessors.h"

#include <cstring>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_types.h"

// clang-format off
const ServicePortSettings ServiceDefaultPortSettings[17] = {
    {3, 0, 0},  // 0 Not Used
    {0, 0, 1},  // 1 I/O Boards
    {3, 0, 0},  // 2 Printer
    {2, 2, 1},  // 3 QVP
    {3, 2, 2},  // 4 dP Gauge
    {2, 2, 0},  // 5 Density
    {3, 0, 0},  // 6 FTP
    {0, 2, 1},  // 7 QVR.Kx Network
    {3, 0, 0},  // 8 Water Sensor
    {3, 0, 0},  // 9 Smart Pump
    {3, 0, 0},  // 10 Mass Meter
    {6, 0, 1},  // 11 Tank Inventory
    {0, 0, 0},  // 12 CAN Communication
    {2, 0, 0},  // 13 LPG Pressure Relief
    {0, 0, 0},  // 14 Pump Control
    {6, 0, 1},  // 15 Recovery/Non-Metered
    {0, 0, 0},  // 16 Line Flushing
};
// clang-format on
const uint16_t MinBaudRateTimeout[7] = {200, 300, 500, 700, 1300, 2500, 400};
const uint32_t QVPBaudRate[7] = {115200, 57600, 19200, 9600, 4800, 2400, 38400};
const uint8_t IOAirSolenoid[4] = {2, 3, 1, 0};

namespace {

constexpr uint16_t LastService = 16;
constexpr uint8_t LastBaud = 6;
constexpr uint8_t LastPortType = 2;
constexpr uint8_t LastTxEnable = 6;
// COM4 carries the boards' link, which runs at 115200 baud only.
constexpr uint8_t BoardLinkPort = 4;
constexpr uint32_t BoardLinkBaud = 115200;

// The selected entry, or nullptr for a selection past the table (which the
// selection's setter never stores).
PortDefinitionStructure* SelectedPort()
{
    return PortIX < std::size(SystemDataRW.Port) ? &SystemDataRW.Port[PortIX] : nullptr;
}

template <typename T>
uint8_t ReadPortMember(T PortDefinitionStructure::*member, void* v)
{
    const PortDefinitionStructure* port = SelectedPort();
    if (port == nullptr)
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &(port->*member), sizeof(T), v);
}

// The frame of every port setter: accept() judges the value for the entry,
// apply() stores it (with what a change brings).
template <typename T, typename Accept, typename Apply>
uint8_t StorePortMember(T PortDefinitionStructure::*member, const void* v, bool w, Accept accept, Apply apply)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    PortDefinitionStructure* port = SelectedPort();
    if (port == nullptr)
        return fieldrc::OutOfRange;
    const T value = Take<T>(v);
    if (!accept(*port, value))
        return fieldrc::OutOfRange;
    if (port->*member == value)
        return fieldrc::Ok;
    apply(*port, value);
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

// The services whose peers answer slowly: their ports never wait less than
// the baud rate's shortest time-out.
bool NeedsMinimumTimeout(uint16_t service) { return service == 1 || service == 3 || service == QVRKxNetService; }

}  // namespace

// --- The port table -------------------------------------------------------

uint8_t GetIOPortService(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::serviceIX, v); }
uint8_t GetIOPortType(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::type, v); }
uint8_t GetIOBaudRate(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::baud, v); }
uint8_t GetIOTimeout(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::timeout, v); }
uint8_t GetIORetries(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::retries, v); }
uint8_t GetIOTxEnable(void* v, bool) { return ReadPortMember(&PortDefinitionStructure::txEnable, v); }

// A new service brings its line settings: baud, transmit enable and retries
// from its defaults, the baud's shortest time-out, and the port's own default
// kind. The whole entry changes in this one call, so a reader holding the
// lock never sees the new service with the old line.
uint8_t SetIOPortService(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::serviceIX, v, w,
        [](const PortDefinitionStructure&, uint16_t s) { return s <= LastService; },
        [](PortDefinitionStructure& port, uint16_t service) {
            const ServicePortSettings& line = ServiceDefaultPortSettings[service];
            port.serviceIX = service;
            port.baud = line.baud;
            port.txEnable = line.txEnable;
            port.retries = line.retries;
            port.timeout = MinBaudRateTimeout[line.baud];
            port.type = DefaultSystemDataRW.Port[PortIX].type;
            if (service == QVRKxNetService)
                upper_layer::ClearKxNetStatus();
        });
}

uint8_t SetIOPortType(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::type, v, w,
        [](const PortDefinitionStructure&, uint8_t t) { return t <= LastPortType; },
        [](PortDefinitionStructure& port, uint8_t type) { port.type = type; });
}

uint8_t SetIOBaudRate(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::baud, v, w,
        [](const PortDefinitionStructure&, uint8_t baud) {
            return baud <= LastBaud && (PortIX != BoardLinkPort || QVPBaudRate[baud] == BoardLinkBaud);
        },
        [](PortDefinitionStructure& port, uint8_t baud) {
            port.baud = baud;
            port.timeout = MinBaudRateTimeout[baud];
        });
}

uint8_t SetIOTimeout(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::timeout, v, w,
        [](const PortDefinitionStructure& port, uint16_t timeout) {
            return !NeedsMinimumTimeout(port.serviceIX) || port.baud > LastBaud
                || timeout >= MinBaudRateTimeout[port.baud];
        },
        [](PortDefinitionStructure& port, uint16_t timeout) { port.timeout = timeout; });
}

uint8_t SetIORetries(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::retries, v, w, [](const PortDefinitionStructure&, uint8_t) { return true; },
        [](PortDefinitionStructure& port, uint8_t retries) { port.retries = retries; });
}

uint8_t SetIOTxEnable(const void* v, bool w, bool)
{
    return StorePortMember(
        &PortDefinitionStructure::txEnable, v, w,
        [](const PortDefinitionStructure&, uint8_t tx) { return tx <= LastTxEnable; },
        [](PortDefinitionStructure& port, uint8_t tx) { port.txEnable = tx; });
}

// --- The service records --------------------------------------------------

uint8_t GetServiceIX(void* v, bool)
{
    std::memcpy(v, &ServiceIX, sizeof ServiceIX);
    return fieldrc::Ok;
}

// The stored copy of the service is loaded through the shadow, as every live
// record is. A damaged copy is loaded as it is, flag and all: the service
// fields then answer 50 rather than show what the copy holds.
uint8_t SetServiceIX(const void* v, bool, bool)
{
    const uint16_t service = Take<uint16_t>(v);
    if (service > LastService)
        return fieldrc::OutOfRange;
    std::lock_guard lock(DBmutex);
    const RecordType& type = record_type(RecordKind::ServiceType);
    std::memset(type.shadow, 0, type.stride);
    CopyParameterBlock(type.shadow, type.instance(service), type.size);
    std::memcpy(type.live, type.shadow, type.size);
    ServiceIX = service;
    return fieldrc::Ok;
}

uint8_t GetServiceActivated(void* v, bool) { return ReadMember(Service.Header, &Service.activated, 1, v); }
uint8_t GetServiceType(void* v, bool) { return ReadMember(Service.Header, &Service.type, 1, v); }
uint8_t GetServiceName(void* v, bool) { return ReadText(Service.Header, Service.name, sizeof Service.name, v); }
uint8_t GetServicePortSettings(void* v, bool) { return ReadMember(Service.Header, &Service.portSettings, 1, v); }
