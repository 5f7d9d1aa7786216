// The mass meter's service: the thread "MassMeter" (and, for the ASCII
// protocol, the byte reader "MassMeterInput"), its Modbus cycle and the
// supervision after every cycle.
//
// Modbus register map (slave address = product + 1; 32-bit values are two
// registers holding an IEEE single in DCBA order, read as hundredths):
//   0x5000  holding, 4  error status group; all 0 = no error
//   0x6104  holding, 2  mass unit: second register 0x0440 kg, 0x0446 lb
//   0x6B00  write, 2    0x0000, 0x0002 at every new delivery (totals reset)
//   0x4900  input, 2    flow rate
//   0x4B00  input, 2    total mass forward
//   0x4B08  input, 2    total mass reverse
//
// Each cycle ends with the supervision: between deliveries a transmitter that
// failed more than five exchanges in a row starts the scan over the sixteen
// addresses, one a cycle; during a delivery it ends the delivery, as do more
// than three cycles with an error status (after the first 50 cycles of a
// Modbus delivery).
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/mass_meter_internal.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

int32_t MassMeterQty = 0;
int32_t MassMeterFlowRate = 0;
uint8_t MassMeterDecimals = 0;
bool MassMeterConnected = false;
bool MassMeterPresent = false;
bool MassMeterInstalled = false;
bool MassMeterSelected = false;
bool NewMassMeterProduct = false;
bool NewMassMeterDelivery = false;

namespace mass_meter {

namespace {

using namespace field_device;

constexpr uint16_t kMassMeterService = 10;
constexpr uint8_t kAsciiType = 1;
constexpr uint8_t kModbusType = 3;
constexpr long kModbusWaitMs = 25;
constexpr long kAsciiWaitMs = 250;
constexpr size_t kRingSlots = 32;
constexpr uint32_t kResponseTimeoutUs = 200000;
// The Modbus rate of each baud code; code 6 is 38400, as in the other
// services' table.
constexpr int kSerialBaudRate[] = {115200, 57600, 19200, 9600, 4800, 2400, 38400};

constexpr uint8_t kErrorLimit = 6;
constexpr uint8_t kErrorsToAct = 5;
constexpr uint8_t kStatusLimit = 4;
constexpr uint8_t kStatusCyclesToAct = 3;
constexpr uint8_t kGraceCycles = 50;
constexpr uint8_t kStatusFailed = 82;
constexpr uint8_t kProducts = 16;
constexpr uint8_t kHundredthsDecimals = 2;
constexpr uint8_t kPresenceInputUse = 10;
constexpr unsigned kDigitalInputs = 6;

constexpr uint16_t kStatusRegisters = 0x5000;
constexpr uint16_t kUnitRegisters = 0x6104;
constexpr uint16_t kResetRegisters = 0x6B00;
constexpr uint16_t kFlowRateRegisters = 0x4900;
constexpr uint16_t kForwardRegisters = 0x4B00;
constexpr uint16_t kReverseRegisters = 0x4B08;
constexpr uint16_t kKilograms = 0x0440;
constexpr uint16_t kPounds = 0x0446;
constexpr uint8_t kKGS = 4;
constexpr uint8_t kLBS = 3;
constexpr uint8_t kGallons = 0;
constexpr uint8_t kCountBoth = 3;

std::shared_ptr<MassMeterService> Installed;
qv_thread_handle_t MassMeterTH;
qv_thread_handle_t MassMeterInputTH;
bool MassMeterInUse = false;

bool delivery_active()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0;
}

void log_once(const Cycle& c, const char* text)
{
    if (c.MassMeterError == 0)
        message_log_add_system_printf("%s", text);
}

void lost(Cycle& c)
{
    CountMassMeterErrors(c);
    std::lock_guard lock(DBmutex);
    MassMeterPresent = false;
    MassMeterSelected = false;
}

// The line is emptied before each request: an answer that came after its
// request gave up is not taken for this one's.
modbus_t* fresh(Cycle& c)
{
    (void)modbus_flush(c.s.ctx);
    return c.s.ctx;
}

// Whether a Modbus call did all it was to do. A call that failed because the
// line itself went away (the adapter unplugged, the device node replaced)
// marks the link for a reconnection at the end of the cycle.
bool done(Cycle& c, int rc, int expected)
{
    if (rc == expected)
        return true;
    if (rc < 0 && (errno == EIO || errno == EBADF || errno == ENXIO || errno == ENODEV || errno == EPIPE))
        c.linkLost = true;
    return false;
}

// A line that went away is opened again (the device node may be back); a
// connection that fails is tried again after the next cycle.
void reconnect_if_lost(Cycle& c)
{
    if (!c.linkLost)
        return;
    c.linkLost = false;
    modbus_close(c.s.ctx);
    (void)modbus_connect(c.s.ctx);
}

// A float pair as hundredths; false for a failed read, and for a value that
// is no number or does not fit 32 bits in hundredths.
bool read_hundredths(Cycle& c, uint16_t address, int32_t& out)
{
    uint16_t regs[2] = {};
    if (!done(c, modbus_read_input_registers(fresh(c), address, 2, regs), 2))
        return false;
    const double hundredths = std::round(static_cast<double>(modbus_get_float_dcba(regs)) * 100.0);
    if (!std::isfinite(hundredths) || hundredths < INT32_MIN || hundredths > INT32_MAX)
        return false;
    out = static_cast<int32_t>(hundredths);
    return true;
}

uint8_t CheckMassMeterStatus(Cycle& c)
{
    uint16_t regs[4] = {};
    if (!done(c, modbus_read_registers(fresh(c), kStatusRegisters, 4, regs), 4)) {
        log_once(c, "ERROR: Reading transmitter error registers.");
        lost(c);
        return kStatusFailed;
    }
    if ((regs[0] | regs[1] | regs[2] | regs[3]) == 0) {
        if (c.MassMeterError > 0)
            --c.MassMeterError;
        if (c.MassMeterError == 0)
            c.MassMeterErrorStatus = 0;
        return 0;
    }
    {
        std::lock_guard lock(DBmutex);
        MassMeterPresent = true;
        MassMeterSelected = true;
    }
    CountMassMeterErrors(c);
    if (c.MassMeterErrorStatus == 0)
        message_log_add_system_printf("WARNING: Error status %04u%04u %04u%04u.", unsigned(regs[0]), unsigned(regs[1]),
                                      unsigned(regs[2]), unsigned(regs[3]));
    if (c.MassMeterErrorStatus < kStatusLimit)
        ++c.MassMeterErrorStatus;
    return 0;
}

// A new delivery on a Modbus transmitter: its totals are reset and its mass
// unit read; false when the thread is to end.
bool modbus_new_delivery(Cycle& c)
{
    c.MassMeterError = 0;
    c.MassMeterErrorStatus = 0;
    c.ErrorDelay = kGraceCycles;
    if (CheckMassMeterStatus(c) == 0) {
        c.reading.decimals = kHundredthsDecimals;
        const uint16_t reset[2] = {0x0000, 0x0002};
        (void)done(c, modbus_write_registers(fresh(c), kResetRegisters, 2, reset), 2);
        if (c.s.stop_asked(kModbusWaitMs))
            return false;
        uint16_t unit[2] = {};
        if (done(c, modbus_read_registers(fresh(c), kUnitRegisters, 2, unit), 2))
            set_volume_unit(unit[1] == kKilograms ? kKGS : unit[1] == kPounds ? kLBS : kGallons);
        else
            log_once(c, "ERROR: Reading transmitter mass unit register.");
        c.reading.qty = 0;
        c.forward = 0;
        c.reverse = 0;
    }
    std::lock_guard lock(DBmutex);
    NewMassMeterDelivery = false;
    return true;
}

// Whether the transmitter-presence input (an I/O-board input with use 10) is
// on; the input selection is put back.
bool presence_input_on()
{
    std::lock_guard lock(DBmutex);
    FieldStorage saved{};
    if (GetFieldValue(QVRF_DigitalInputIX, &saved, false) != 0)
        return false;
    bool on = false;
    for (uint8_t ix = 0; ix < kDigitalInputs && !on; ++ix) {
        FieldStorage value{};
        value._Byte = ix;
        if (SetFieldValue(QVRF_DigitalInputIX, &value, false, false) != 0
            || GetFieldValue(QVRF_DigitalInput, &value, false) != 0)
            break;
        on = value._List == kPresenceInputUse && (IOBoardDataRW.digitalIn & (1u << ix)) != 0;
    }
    (void)SetFieldValue(QVRF_DigitalInputIX, &saved, false, false);
    return on;
}

// Reads a total; the reading it gives, or the fault it counts. False when the
// thread is to end.
void read_total(Cycle& c, uint16_t address, int32_t& total, bool active, bool allowed, const char* failure)
{
    int32_t value = 0;
    if (!read_hundredths(c, address, value)) {
        log_once(c, failure);
        lost(c);
        return;
    }
    if (c.MassMeterErrorStatus != 0)
        return;
    {
        std::lock_guard lock(DBmutex);
        MassMeterPresent = true;
        MassMeterSelected = true;
    }
    c.MassMeterError = 0;
    if (active || allowed)
        total = value;
}

// One Modbus cycle; false when the thread is to end.
bool modbus_cycle(Cycle& c)
{
    bool selected = false;
    bool newDelivery = false;
    bool newProduct = false;
    {
        std::lock_guard lock(DBmutex);
        selected = MassMeterSelected;
        newDelivery = NewMassMeterDelivery;
        newProduct = NewMassMeterProduct;
    }
    if (!selected)
        (void)modbus_set_slave(c.s.ctx, c.currentProduct + 1);
    if (newDelivery && !modbus_new_delivery(c))
        return false;
    if (newProduct)
        return true;
    if (c.ErrorDelay > 0)
        --c.ErrorDelay;
    const bool active = delivery_active();
    FieldStorage behaviour{};
    uint8_t pulser = kCountBoth;
    if (GetFieldValue(QVRF_PulserBetweenDeliveries, &behaviour, false) == 0 && behaviour._List <= kCountBoth)
        pulser = behaviour._List;
    else if (GetDefaultFieldValue(QVRF_PulserBetweenDeliveries, &behaviour) == 0 && behaviour._List <= kCountBoth)
        pulser = behaviour._List;

    if (c.s.stop_asked(kModbusWaitMs))
        return false;
    if (CheckMassMeterStatus(c) != 0)
        return true;
    if (c.s.stop_asked(kModbusWaitMs))
        return false;
    int32_t flowRate = 0;
    if (read_hundredths(c, kFlowRateRegisters, flowRate)) {
        c.reading.flowRate = flowRate;
    } else {
        log_once(c, "ERROR: Reading transmitter flow rate register.");
        lost(c);
    }
    if (c.s.stop_asked(kModbusWaitMs))
        return false;
    read_total(c, kForwardRegisters, c.forward, active, pulser == 1 || pulser == 3,
               "ERROR: Reading transmitter total mass register.");
    if (c.s.stop_asked(kModbusWaitMs))
        return false;
    read_total(c, kReverseRegisters, c.reverse, active, pulser == 2 || pulser == 3,
               "ERROR: Reading transmitter TOTAL_MASS_REV_REG register.");
    if (c.MassMeterError == 0)
        c.reading.qty = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c.forward} - c.reverse, INT32_MIN, INT32_MAX));
    return true;
}

// After every cycle: the scan between deliveries, the end of a delivery.
void supervise(Cycle& c)
{
    uint32_t state = 0;
    bool selected = false;
    {
        std::lock_guard lock(DBmutex);
        state = IOBoardDataRW.registerState;
        selected = MassMeterSelected;
    }
    const bool active = (state & REG_DELIVERY_ACTIVE) != 0;
    if (!active && (state & REG_CALIBRATION_MODE) == 0 && !selected && c.MassMeterError > kErrorsToAct) {
        c.currentProduct = static_cast<uint8_t>((c.currentProduct + 1) % kProducts);
        c.address = static_cast<char>('A' + c.currentProduct);
        if (c.currentProduct == 0) {
            // A full round without an answer: the link the presence input
            // names, where both are open.
            if (c.s.ctx != nullptr && c.s.port != nullptr)
                c.type = presence_input_on() ? kAsciiType : kModbusType;
        }
        if (c.currentProduct != c.selectedProduct) {
            FieldStorage product{};
            product._Byte = c.currentProduct;
            (void)SetFieldValue(QVRF_ProductNumber, &product, true, false);
            c.selectedProduct = c.currentProduct;
        }
    }
    if (active && c.ErrorDelay == 0 && (c.MassMeterError > kErrorsToAct || c.MassMeterErrorStatus > kStatusCyclesToAct)
        && (state & REG_DELIVERY_ENDING) == 0) {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_END_REQUEST;
        IOBoardDataRW.featureState |= FEAT_MASS_METER_ERROR;
    }
}

// The first cycle, a new delivery or a new product: the product is read
// again (and with a new product the selection and its error start over).
void take_product(Cycle& c, bool first)
{
    std::lock_guard lock(DBmutex);
    if (!first && !NewMassMeterDelivery && !NewMassMeterProduct)
        return;
    MassMeterPresent = false;
    MassMeterInUse = true;
    FieldStorage product{};
    if (GetFieldValue(QVRF_ProductNumber, &product, false) == 0 && product._Byte < kProducts) {
        c.selectedProduct = c.currentProduct = product._Byte;
        c.address = static_cast<char>('A' + c.currentProduct);
    }
    if (NewMassMeterProduct) {
        MassMeterSelected = false;
        NewMassMeterProduct = false;
        IOBoardDataRW.featureState &= ~FEAT_MASS_METER_ERROR;
        IOBoardDataRW.registerState &= ~REG_END_REQUEST;
    }
}

void* MassMeterThread(void* argument)
{
    const std::shared_ptr<MassMeterService> s = take_share<MassMeterService>(argument);
    Cycle c{*s};
    c.lastCommand = 'q';
    c.type = s->ctx != nullptr ? kModbusType : kAsciiType;
    long wait = kModbusWaitMs;
    bool first = true;
    for (;;) {
        if (s->stop_asked(wait))
            break;
        {
            std::lock_guard lock(DBmutex);
            if (LiveParameterBlockCRCErrors())
                continue;
        }
        take_product(c, first);
        first = false;
        if (c.type == kAsciiType && s->port != nullptr) {
            ascii_cycle(c);
            wait = kAsciiWaitMs;
        } else if (s->ctx != nullptr) {
            if (!modbus_cycle(c))
                break;
            reconnect_if_lost(c);
            publish(c);
            wait = kModbusWaitMs;
        } else {
            wait = kAsciiWaitMs;
        }
        supervise(c);
    }
    {
        std::lock_guard lock(DBmutex);
        MassMeterSelected = false;
    }
    if (s->ctx != nullptr) {
        modbus_close(s->ctx);
        modbus_free(s->ctx);
        s->ctx = nullptr;
    }
    (void)s->end_reader(Bound::None);
    s->poller_ended();
    return nullptr;
}

// The Modbus link on the USB serial adapter of port entry index.
modbus_t* connect_modbus(unsigned index, uint8_t baud)
{
    const std::string device = qv_path(BoardNodes::UsbSerial(index));
    const int rate = baud < std::size(kSerialBaudRate) ? kSerialBaudRate[baud] : kSerialBaudRate[0];
    modbus_t* ctx = modbus_new_rtu(device.c_str(), rate, 'E', 8, 1);
    if (ctx == nullptr)
        return nullptr;
    if (modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return nullptr;
    }
    (void)modbus_set_response_timeout(ctx, 0, kResponseTimeoutUs);
    (void)modbus_set_debug(ctx, FALSE);
    // RTU answers carry no request number: after a time-out or a garbled
    // answer the library waits a time-out more and empties the line, so an
    // answer that comes late is not taken for the next request's.
    (void)modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_PROTOCOL);
    return ctx;
}

}  // namespace

MassMeterService::MassMeterService()
    : SerialService(kRingSlots)
{ }

MassMeterService::~MassMeterService()
{
    if (ctx != nullptr) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
}

void CountMassMeterErrors(Cycle& c)
{
    if (c.MassMeterError < kErrorLimit)
        ++c.MassMeterError;
}

void publish(const Cycle& c)
{
    std::lock_guard lock(DBmutex);
    MassMeterQty = c.reading.qty;
    MassMeterFlowRate = c.reading.flowRate;
    MassMeterDecimals = c.reading.decimals;
}

void set_volume_unit(uint8_t unit)
{
    std::lock_guard lock(DBmutex);
    FieldStorage value{};
    if (GetFieldValue(QVRF_VolumeUOM, &value, false) == 0 && value._List == unit)
        return;
    value._List = unit;
    (void)SetFieldValue(QVRF_VolumeUOM, &value, true, false);
}

}  // namespace mass_meter

using namespace mass_meter;

bool MassMeterReading(int32_t* quantity, uint8_t* decimals)
{
    std::lock_guard lock(DBmutex);
    if (quantity != nullptr)
        *quantity = MassMeterQty;
    if (decimals != nullptr)
        *decimals = MassMeterDecimals;
    return MassMeterPresent;
}

void SetupMassMeter()
{
    if (MassMeterInstalled)
        return;
    auto s = std::make_shared<MassMeterService>();
    PortDefinitionStructure ports[10] = {};
    {
        std::lock_guard lock(DBmutex);
        if (SystemDataRW.Header.crcError == 0)
            std::memcpy(ports, SystemDataRW.Port, sizeof ports);
    }
    for (unsigned index = 0; index < std::size(ports); ++index) {
        const PortDefinitionStructure& port = ports[index];
        if (port.serviceIX != kMassMeterService)
            continue;
        if (port.type == 0 && s->port == nullptr) {
            if (s->open(port, SERIAL_DATA_BITS_7, SERIAL_PARITY_EVEN, SERIAL_MODE_RS232_NO_HANDSHAKE))
                MassMeterConnected = true;
        } else if (port.type != 0 && s->ctx == nullptr) {
            s->ctx = connect_modbus(index, port.baud);
            if (s->ctx != nullptr)
                MassMeterConnected = true;
        }
    }
    if (!MassMeterConnected)
        return;
    if (!s->open_queue("/MassMeterMessage")
        || !start_service(s, &MassMeterTH, MassMeterThread, "MassMeter", &MassMeterInputTH, "MassMeterInput")) {
        MassMeterConnected = false;
        return;
    }
    Installed = s;
    MassMeterInstalled = true;
}

void ShutdownMassMeter()
{
    if (!MassMeterInstalled)
        return;
    // The thread closes the Modbus link itself.
    const std::shared_ptr<MassMeterService> s = std::move(Installed);
    (void)s->stop("MassMeter thread did not stop; its links stay open until it ends.");
    {
        std::lock_guard lock(DBmutex);
        MassMeterPresent = false;
    }
    MassMeterConnected = false;
    MassMeterInstalled = false;
}
