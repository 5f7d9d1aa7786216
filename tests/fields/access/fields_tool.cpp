// A command-line door to the field layer for the checks from outside: each
// run is one start of the register's records (the start-up load, Clear All
// when the records are damaged and "clear" is asked), then field operations
// through the field functions.
//
//   fields_tool clear               start-up load, Clear All, save to flash
//   fields_tool set N TEXT          start-up load, write field N from TEXT with
//                                   commit, then save the image as an orderly
//                                   shutdown does: the RAM disk, then flash
//   fields_tool get N               start-up load, print "<rc> <text>" of field N
//   fields_tool byte N              start-up load, print "<rc> <value>" of a byte field
//   fields_tool mode                start-up load, print "calibration 0|1"
//   fields_tool seal                start-up load, leave calibration mode, save
//   fields_tool offset              print the image offset of the stored day
//                                   brightness (SystemDataRW.dayBrightness)
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint8_t FLASH = 0;

uint16_t Number(const char* text) { return static_cast<uint16_t>(std::strtoul(text, nullptr, 10)); }

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    AccessDBInit();
    (void)ReadActiveDataStructures();
    if (command == "clear") {
        ClearAll = 0;
        (void)EditQVRReset(false);
        WriteCalibrationData(FLASH);
        return 0;
    }
    if (command == "set" && argc > 3) {
        FieldStorage value{};
        uint8_t rc = ValidateFieldString(Number(argv[2]), argv[3], &value);
        if (rc == 0)
            rc = SetFieldValue(Number(argv[2]), &value, true, false);
        WriteCalibrationData(FLASH);
        std::printf("%u\n", rc);
        return rc == 0 ? 0 : 1;
    }
    if (command == "get" && argc > 2) {
        char text[65];
        const uint8_t rc = GetFieldString(Number(argv[2]), text, sizeof text);
        std::printf("%u %s\n", rc, text);
        return 0;
    }
    if (command == "byte" && argc > 2) {
        uint8_t value[72] = {};
        const uint8_t rc = GetFieldValue(Number(argv[2]), value, false);
        std::printf("%u %u\n", rc, value[0]);
        return 0;
    }
    if (command == "seal") {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
        const uint8_t rc = UpdateIOBoardDataRW();
        WriteCalibrationData(FLASH);
        return rc;
    }
    if (command == "offset") {
        std::printf("%zu\n",
                    offsetof(RecordImageStructure, SystemDataRW) + offsetof(SystemDataRWStructure, dayBrightness));
        return 0;
    }
    if (command == "mode") {
        std::printf("calibration %d\n", (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) ? 1 : 0);
        return 0;
    }
    std::fprintf(stderr, "usage: fields_tool clear | set N TEXT | get N | byte N | mode | seal | offset\n");
    return 2;
}
