// Stands in for the register state process (delivery/register_state.h).
//
// The pass does what the rest of the program relies on already: it renews
// the watchdog credit on every pass, writes the record image to the RAM disk
// whenever a record changed, and plays the main loop's part in the shutdown
// handshake (record image saved, safe point, wait for the shutdown thread,
// database stop). No delivery exists yet, so there are no valves to close and
// no flow to wait for. It does run the host link's part of every pass (the
// host watchdog and the switch position a host is told) and applies the
// port assignments again when a port setting asked for it.
//
// Test hook: every 20 passes the pass count is written to
// /var/log/kd7000_passes, so the pace of the main loop can be checked from
// outside.
#include "delivery/register_state.h"

#include "fields/access/field_access.h"
#include "fields/access/pseudo_ticket_and_board_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "foundation/system/start_shutdown_event.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <fcntl.h>

namespace {

unsigned long passCount = 0;
constexpr unsigned kPassReportEvery = 20;
constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;

void report_passes()
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lu\n", passCount);
    const UniqueFd fd(
        ::open(qv_path("/var/log/kd7000_passes").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd)
        (void)write_all(fd.get(), text, static_cast<size_t>(n));
}

// Other threads change records under DBmutex and flag the change there.
bool records_changed()
{
    std::lock_guard lock(DBmutex);
    return SaveDatabase;
}

// A port setting changed: the ports are assigned again, and the number of
// sensor boards applied again through its setter.
void ResetPortsWhenAsked()
{
    {
        std::lock_guard lock(DBmutex);
        if (!ResetPorts)
            return;
    }
    (void)ResetPortAssignments();
    std::lock_guard lock(DBmutex);
    ResetPorts = false;
    FieldStorage boards{};
    if (GetFieldValue(QVRF_NumSDXBoards, &boards, false) == fieldrc::Ok)
        (void)SetNumSDXBoards(&boards, true, false);
}

// The main loop's side of the shutdown handshake.
void CheckForShutdown()
{
    if (!(qv_event_peek(&KD7000StateEvent) & KD7000_SHUTDOWN_REQUESTED))
        return;
    stand_in_trace("CheckForShutdown");
    // The image is saved (the RAM disk first, then flash) before the safe
    // point is announced: from then on the shutdown thread stops the logs
    // that would report a failed save, and the process may end within a few
    // seconds of it.
    WriteCalibrationData(kFlash);
    qv_event_setbits(&KD7000StateEvent, KD7000_MAIN_LOOP_SAFE);
    (void)qv_event_wait(&KD7000StateEvent, KD7000_SHUTDOWN_THREAD_DONE, QV_EVENT_WAIT_ANY);
    const uint8_t rc = StopDatabase();
    if (rc != 0)
        std::printf("%s%sStopDatabase error; rc = %u.%s\n", "\x1b[31m", "\x1b[47m", unsigned(rc), "\x1b[0m");
    qv_event_setbits(&KD7000StateEvent, KD7000_DATABASE_STOPPED);
    stand_in_wait_forever();
}

}  // namespace

void RegisterStateProcess()
{
    (void)WDTkick(5000);
    if (++passCount % kPassReportEvery == 0)
        report_passes();
    // The ports are left alone while a board takes a firmware image.
    const bool imageLoading = KD7010LoadState != 0 || KD7011LoadState != 0;
    if (!imageLoading) {
        (void)CheckSlaveTimer();
        ResetPortsWhenAsked();
    }
    // A failed write keeps the flag, so the next pass tries again.
    if (records_changed())
        WriteCalibrationData(kRamDisk);
    if (!imageLoading)
        EmulateRedSwitch();
    CheckForShutdown();
}
