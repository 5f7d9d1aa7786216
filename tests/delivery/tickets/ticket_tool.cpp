// A command-line door to the delivery tickets for the checks from outside:
// each run is one start of the register's records in the sandbox root of
// QV_ROOT, against the MariaDB server whose socket lies in that root.
//
//   ticket_tool clear            start-up load, Clear All, save the image
//   ticket_tool print FILE...    start-up load; for each scenario file, its
//                                settings, then PrintDeliveryTicket, printing
//                                "rc N"; then the image saved as an orderly
//                                shutdown does (the RAM disk, then flash)
//
// A scenario file sets what a finished delivery leaves behind, one setting a
// line (tests/delivery/scenario_settings.h; "expect" lines are the
// checker's). A setting that is refused ends the run with status 2.
#include "tests/delivery/scenario_settings.h"

#include "delivery/field_devices/mass_meter.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;

bool ApplyScenario(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "no scenario %s\n", path);
        return false;
    }
    for (std::string line; std::getline(in, line);)
        if (scenario::ApplyLine(line) == scenario::Setting::Refused)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    // The scenarios set up products and decimals as the factory would, and
    // the field layer sees the mass meter a scenario connects.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{4}; };
    calls.MassMeterConnected = &MassMeterConnected;
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    if (command == "clear") {
        ClearAll = 0;
        (void)EditQVRReset(false);
        WriteCalibrationData(kRamDisk);
        WriteCalibrationData(kFlash);
        return 0;
    }
    if (command == "print" && argc > 2) {
        message_log_startup();
        if (const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable)) {
            std::fprintf(stderr, "StartDatabase rc = %u\n", unsigned(rc));
            return 1;
        }
        int status = 0;
        for (int i = 2; i < argc && status == 0; ++i) {
            if (!ApplyScenario(argv[i])) {
                status = 2;
                break;
            }
            std::printf("rc %u\n", unsigned(PrintDeliveryTicket()));
        }
        (void)StopDatabase();
        WriteCalibrationData(kRamDisk);
        WriteCalibrationData(kFlash);
        message_log_shutdown();
        return status;
    }
    std::fprintf(stderr, "usage: ticket_tool clear | print SCENARIO...\n");
    return 2;
}
