// A command-line door to the records, for the checks from outside: the
// scripts run it in a sandbox root and look at the image files it leaves.
//
//   records_tool start            start-up load; prints the damage flag and
//                                 the register-state word
//   records_tool clear-all        start-up load, Clear All, save to flash
//   records_tool rebuild          start-up load, Rebuild, save to flash
//   records_tool set-sale N [D]   start-up load, commit saleNumber N, save
//                                 to drive D (default 1, the RAM disk)
//   records_tool values           start-up load; prints the counters the
//                                 save loop writes
//   records_tool save-loop        start-up load (Clear All when damaged),
//                                 then commits and saves forever, printing
//                                 "saved N" after each save that completed
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "persistent_records.h"

namespace {

constexpr uint8_t FLASH = 0;
constexpr uint8_t RAM_DISK = 1;

bool start()
{
    const bool damaged = ReadActiveDataStructures();
    std::printf("damaged %d registerState 0x%08" PRIX32 " errors %d\n", damaged ? 1 : 0, IOBoardDataRW.registerState,
                ParameterBlockCRCErrors() ? 1 : 0);
    return damaged;
}

void reset(uint8_t operation)
{
    ClearAll = operation;
    (void)EditQVRReset(false);
    WriteCalibrationData(FLASH);
}

// The values the save loop writes: the same counter in one record of each
// group, so a lost or torn save shows as a mismatch between them.
void print_values()
{
    // Texts of a damaged record may lack their terminator: bounded prints.
    std::printf("sale %" PRId32 " grossTotal %" PRId32 " calibrationEvent %" PRIu32 " deliveryStart %.*s"
                " avgCount %" PRIu32 " service %.*s profile %.*s\n",
                SystemDataRW.saleNumber, CalibrationDataRO.grossTotal, SystemDataFactory.calibrationEvent,
                int(sizeof CalibrationDataRO.deliveryStart), CalibrationDataRO.deliveryStart, IOBoardDataRW.avgCount,
                int(sizeof Service.name), Service.name, int(sizeof Profile.name), Profile.name);
}

int save_loop()
{
    if (start())
        reset(0);
    int32_t n = SystemDataRW.saleNumber;
    char text[12];
    for (;;) {
        ++n;
        {
            std::lock_guard lock(DBmutex);
            std::snprintf(text, sizeof text, "%" PRId32, n);
            SystemDataRW.saleNumber = n;
            CalibrationDataRO.grossTotal = n;
            std::snprintf(CalibrationDataRO.deliveryStart, sizeof CalibrationDataRO.deliveryStart, "%s", text);
            SystemDataFactory.calibrationEvent = uint32_t(n);
            IOBoardDataRW.avgCount = uint32_t(n);
            std::snprintf(Service.name, sizeof Service.name, "service %s", text);
            std::snprintf(Profile.name, sizeof Profile.name, "profile %s", text);
            if (UpdateSystemDataRW() || UpdateCalibrationDataRO() || UpdateSystemDataFactory() ||
                UpdateIOBoardDataRW() || UpdateService() || UpdateProfile()) {
                std::printf("commit failed\n");
                return 1;
            }
        }
        // Every fourth save goes to flash as well, as at the end of a delivery.
        WriteCalibrationData(n % 4 == 0 ? FLASH : RAM_DISK);
        if (SaveDatabase) {
            std::printf("save failed\n");
            return 1;
        }
        std::printf("saved %" PRId32 "\n", n);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "start") {
        start();
        return 0;
    }
    if (command == "clear-all" || command == "rebuild") {
        start();
        reset(command == "clear-all" ? 0 : 2);
        return 0;
    }
    if (command == "set-sale" && argc > 2) {
        start();
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = int32_t(std::strtol(argv[2], nullptr, 10));
        const uint8_t rc = UpdateSystemDataRW();
        std::printf("commit %u\n", rc);
        WriteCalibrationData(argc > 3 ? uint8_t(std::atoi(argv[3])) : RAM_DISK);
        return rc == 0 ? 0 : 1;
    }
    if (command == "values") {
        start();
        print_values();
        return 0;
    }
    if (command == "save-loop")
        return save_loop();
    std::fprintf(stderr, "usage: records_tool start|clear-all|rebuild|set-sale N [drive]|values|save-loop\n");
    return 2;
}
