// Stands in for the printer driver (delivery/printer_driver.h): no printer is
// driven, no driver runs and no job queue is open, but a port entry with the
// printer service counts as a printer connected, as it does for the driver
// whether or not it could start, and the printer's lock is there for the
// register network to take. The start and the stop are traced, the stop with
// the bound its threads would be given, so the port services' order can be
// checked from outside.
#include "delivery/printer_driver.h"

#include "fields/records/persistent_records.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "link/services/port_services.h"

#include <mutex>

namespace {
constexpr uint16_t kPrinterService = 2;
}  // namespace

bool PrinterConnected = false;
bool PRNInstalled = false;
qv_message_handle_t* PrinterQueueMH = nullptr;
qv_mutex PRNmutex;
uint8_t PRNaccess = 0;
uint8_t PRNmasterStatusMask = 0;
bool PauseOnError = false;
bool QueuedPauseOnError = false;

namespace {
// No driver starts to initialise the lock: it is ready from the start.
const bool lockReady = (qv_mutex_init(&PRNmutex), true);
}  // namespace

uint8_t SetupPrinter()
{
    stand_in_trace("SetupPrinter");
    std::lock_guard lock(DBmutex);
    PrinterConnected = false;
    if (SystemDataRW.Header.crcError == 0)
        for (const auto& port : SystemDataRW.Port)
            PrinterConnected = PrinterConnected || port.serviceIX == kPrinterService;
    return 0;
}

uint8_t ShutdownPrinter()
{
    stand_in_trace("ShutdownPrinter %u", unsigned(SerialPortShutdownDelay));
    return 0;
}
