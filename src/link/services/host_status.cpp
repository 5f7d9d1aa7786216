// The status a host, the CAN messages and the screens are told: the machine
// status byte, the delivery status and delivery code words, the printer
// status, and the security level that decides which fields may be changed.
//
// All of them are worked out from the delivery-state words of IOBoardDataRW
// under the field mutex, the printer's status and a few fields; none takes
// the host module's mutex, so a field setter may ask for the security level
// while it holds the field mutex.
#include "link/services/host_link.h"

#include "fields/access/field_access.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/services/host_link_internal.h"
#include "link/services/upper_service_calls.h"

#include <mutex>

using namespace host_link_detail;

namespace {

// The three delivery-state words of the I/O-board record, read together.
struct StateWords {
    uint32_t registerState;
    uint32_t featureState;
    uint32_t status;
    bool damaged;
};

StateWords state_words()
{
    std::lock_guard lock(DBmutex);
    return {IOBoardDataRW.registerState, IOBoardDataRW.featureState, IOBoardDataRW.status,
            IOBoardDataRW.Header.crcError != 0};
}

bool compensated() { return field_or_default(QVRF_CompensationType) != 0; }

constexpr uint32_t kRegPresetReached = 0x00001800u;  // gross or net preset reached
constexpr uint32_t kRegNoFlowEnd = 0x00000100u;
constexpr uint32_t kRegEndOrEnding = 0x00002020u;  // end requested or ending
constexpr uint32_t kRegPowerLossEnd = 0x10000000u;
constexpr uint32_t kRegErrors = 0x17000000u;     // flow time-outs, reversal, power-loss end
constexpr uint32_t kFeatErrors = 0x00000438u;    // density, dP, mass meter
constexpr uint32_t kStatusFaults = 0x00000007u;  // clock, pulser, parameters
constexpr uint32_t kStatusTemperature = 0x000007F8u;
constexpr uint32_t kStatusPulserFault = 0x00000002u;
constexpr uint32_t kStatusParameterFault = 0x00000004u;
constexpr uint8_t kPrinterBusyBit = 0x80;
constexpr uint8_t kPrinterFaults = 0x70;
constexpr int8_t kDeliveryOpenBit = static_cast<int8_t>(0x80);
constexpr uint32_t kUnlocked = 1;   // field 73
constexpr uint32_t kTicketYes = 0;  // field 37

}  // namespace

namespace host_link_detail {

bool printer_icon_shown()
{
    FieldStorage icon{};
    const uint8_t rc = GetFieldValue(QVRF_DisplayPrinterIcon, &icon, false);
    if (rc == kOk && icon._List <= 1)
        return icon._List != 0;
    (void)message_log_add_error_printf(__FILE__, __LINE__, "GetDisplayPrinterIcon", "%s error; rc = %u",
                                       "GetDisplayPrinterIcon", unsigned(rc == kOk ? kOutOfRange : rc));
    FieldStorage fallback{};
    return GetDefaultFieldValue(QVRF_DisplayPrinterIcon, &fallback) == kOk && fallback._List != 0;
}

}  // namespace host_link_detail

uint8_t GetPrinterStatus(bool live) { return upper_service::ReadPrinterStatus(live); }

uint8_t GetMachineStatus(bool)
{
    const StateWords w = state_words();
    uint8_t ms = SwitchPosition & 0x07;
    if (GetPrinterStatus(false) & kPrinterBusyBit)
        ms |= 0x08;
    if (w.registerState & kRegDeliveryActive) {
        if (w.registerState & kRegDeliveryEnding)
            ms |= 0x60;
        else if (w.registerState & kRegPaused)
            ms |= 0x10;
    } else if (SwitchPosition == 5) {
        ms |= 0x50;
    } else {
        const uint8_t mode = QVRAuxPrintMode;
        ms |= mode == 3 ? 0x30 : mode == 4 ? 0x40 : 0x20;
    }
    if ((w.registerState & kRegErrors) || (w.featureState & kFeatErrors) || (w.status & kStatusFaults)
        || ((w.status & kStatusTemperature) && compensated()))
        ms |= 0x80;
    return ms;
}

uint16_t GetDeliveryStatus(bool live)
{
    const StateWords w = state_words();
    uint16_t word = 0;
    if (compensated()) {
        if (w.status & 0x70)
            word |= 0x0002;
        if (w.status & 0x100)
            word |= 0x0004;
        if (w.status & (0x400 | 0x88))
            word |= 0x0008;
        if (w.status & 0x200)
            word |= 0x0010;
    }
    if (w.status & kStatusPulserFault)
        word |= 0x0040;
    if (w.registerState & kRegPresetReached)
        word |= 0x0080;
    if (w.registerState & kRegNoFlowEnd)
        word |= 0x0100;
    if (w.registerState & kRegPauseRequest)
        word |= 0x0200;
    if ((w.registerState & kRegEndOrEnding) || !(w.registerState & kRegDeliveryActive))
        word |= 0x0400;
    if (w.registerState & kRegPowerLossEnd)
        word |= 0x0800;
    if (GetPrinterStatus(live && printer_icon_shown()) & kPrinterFaults)
        word |= 0x4000;
    if ((w.status & kStatusParameterFault) || ParameterBlockCRCErrors())
        word |= 0x8000;
    return word;
}

uint16_t GetDeliveryCode(bool live)
{
    const StateWords w = state_words();
    const uint32_t r = w.registerState;
    uint16_t word = 0;
    if (printer_present() && (r & kRegTicketPending))
        word |= 0x0001;
    if (GetPrinterStatus(live) & 0x02)
        word |= 0x0002;
    if ((r & kRegDeliveryActive) && !(r & kRegPaused))
        word |= 0x0004;
    if (r & kRegDeliveryActive)
        word |= 0x0008;
    // The preset and slow-down bits move down into the word as they are.
    struct Bit {
        uint32_t state;
        uint16_t code;
    };
    constexpr Bit kBits[] = {{0x200, 0x0010}, {0x400, 0x0020}, {0x800, 0x0040},      {0x1000, 0x0080},
                             {0x40, 0x0200},  {0x1, 0x0400},   {0x20000000, 0x2000}, {0x40000000, 0x4000}};
    for (const Bit& b : kBits)
        if (r & b.state)
            word |= b.code;
    if (compensated())
        word |= 0x0100;
    return word;
}

int8_t GetSecurityLevel()
{
    uint32_t state = 0;
    {
        std::lock_guard lock(DBmutex);
        if (IOBoardDataRW.Header.crcError != 0)
            return 3;
        state = IOBoardDataRW.registerState;
        if ((state & (kRegDeliveryActive | kRegPaused)) == (kRegDeliveryActive | kRegPaused))
            return 0;
    }
    const uint32_t ticketRequired = field_or_default(QVRF_TicketRequired);
    if ((state & (kRegDeliveryActive | kRegPaused)) == kRegPaused) {
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState &= ~kRegPaused;
        }
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "The Puase flag is set incorrectly.");
    }
    int8_t level = 1;
    if (FactoryKeyMatched)
        level = 4;
    else if (state & kRegCalibrationMode)
        level = 3;
    else if (field_or_default(QVRF_UserSecurity) == kUnlocked)
        level = 2;
    const bool ticketOwed =
        printer_present() && (level == 1 || level == 2) && ticketRequired == kTicketYes && (state & kRegTicketPending);
    if ((state & kRegDeliveryActive) || ticketOwed)
        level = static_cast<int8_t>(level | kDeliveryOpenBit);
    return level;
}
