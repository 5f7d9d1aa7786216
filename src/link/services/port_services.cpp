// The port assignments: stopping every port service and starting the
// assigned ones again, in a fixed order. Each service finds its own port in
// the port table of the system record; a service that fails to start is its
// own affair and the next one is started all the same. The boards' masks are
// rebuilt from their assignment fields (assignment_masks.cpp) and the
// delivery parameters sent last, so the boards work with the new masks.
#include "link/services/port_services.h"

#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/services/assignment_masks.h"
#include "link/services/board_polling.h"
#include "link/services/host_link.h"
#include "link/services/register_network.h"
#include "link/services/upper_service_calls.h"

#include <mutex>

uint16_t SerialPortShutdownDelay = 65535;

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kPollThreadRunning = 200;
constexpr uint8_t kLinkNotOpen = 215;
constexpr uint8_t kDefaultIOBoardNode = 250;
constexpr uint16_t kNoBound = 65535;
constexpr uint16_t kPowerFailDelay = 10;  // 100-ms steps
constexpr uint16_t kCANService = 12;
constexpr uint8_t kYes = 0;
constexpr uint32_t kRegTicketPending = 0x00004000u;  // REG_TICKET_PENDING
// Every output on, so that the next request for each output goes out
// whatever the board holds: the six outputs of the I/O board with its four
// solenoid outputs S1-S4 (bits 16-19), and the four of a sensor board. The
// solenoids are counted too: taken for off, a request to close the flow
// valves would never be sent.
constexpr uint32_t kAllIOOutputs = 0x000F003F;
constexpr uint32_t kAllSDXOutputs = 0x0F;

void link_error(unsigned line, const char* source, uint8_t rc)
{
    (void)message_log_add_error_printf(__FILE__, line, source, "%s error; rc = %u", source, unsigned(rc));
}

uint8_t io_board_node()
{
    FieldStorage node{};
    const uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc == kOk)
        return node._Byte;
    link_error(__LINE__, "GetIOBoardNode", rc);
    return kDefaultIOBoardNode;
}

// Without a printer of its own or on the register network, no ticket is
// owed: none can be printed, so the last one is not kept for the host either.
void forget_ticket_without_printer()
{
    if (upper_service::PrinterConnected() || upper_service::QVRKxNetPrinter())
        return;
    std::lock_guard lock(DBmutex);
    NVSRAM.deliveryTicketStatus = 0;
    if (IOBoardDataRW.Header.crcError == 0)
        IOBoardDataRW.registerState &= ~kRegTicketPending;
}

}  // namespace

uint8_t ResetPortAssignments()
{
    ClosePortAssignments(false);
    const uint8_t node = io_board_node();
    const uint8_t pollRc = StartPollIOBoardsThread();
    if (pollRc != kOk && pollRc != kPollThreadRunning)
        link_error(__LINE__, "QVP02Open", pollRc);

    (void)upper_service::SetupPrinter();
    SetupQVPHost();
    SetupQVRKxNetwork();
    upper_service::SetupdP();
    upper_service::SetupDensity();
    upper_service::SetupMassMeter();
    SetupCAN();
    upper_service::SetupTLF2();

    forget_ticket_without_printer();
    RebuildIOBoardMasks();
    RebuildSDXMasks();
    upper_service::SetLastOutputSettings(kAllIOOutputs, kAllSDXOutputs);
    return SetDeliveryParameters(node);
}

void ClosePortAssignments(bool powerFail)
{
    SerialPortShutdownDelay = powerFail ? kPowerFailDelay : kNoBound;
    (void)upper_service::ShutdownPrinter();
    ShutdownQVPHost();
    ShutdownQVRKxNetwork();
    upper_service::ShutdowndP();
    upper_service::ShutdownDensity();
    upper_service::ShutdownMassMeter();
    upper_service::ShutdownTLF2();
    // On a power failure the board link stays up: the shutdown closes it
    // last, after the records are safe.
    if (powerFail)
        return;
    const uint8_t rc = ShutdownPollIOBoardsThread();
    if (rc != kOk && rc != kLinkNotOpen)
        link_error(__LINE__, "QVP02Close", rc);
}

void ShutdownServices() { ClosePortAssignments(true); }

void SetupCAN()
{
    // The service selection is shared by every thread: it is moved and put
    // back under the field mutex. The CAN communication itself starts or
    // stops after that, outside it.
    bool known = false;
    uint8_t activated = 0;
    {
        std::lock_guard lock(DBmutex);
        FieldStorage remembered{};
        if (GetFieldValue(QVRF_ServiceIX, &remembered, false) != kOk)
            return;
        FieldStorage service{};
        service._uInteger = kCANService;
        if (SetFieldValue(QVRF_ServiceIX, &service, false, false) == kOk) {
            FieldStorage flag{};
            known = GetFieldValue(QVRF_ServiceActivated, &flag, false) == kOk;
            activated = flag._List;
        }
        (void)SetFieldValue(QVRF_ServiceIX, &remembered, false, false);
    }
    if (!known)
        return;
    if (activated == kYes)
        upper_service::SetupCANCommunication();
    else
        upper_service::ShutdownCANCommunication();
}
