// A command-line door to the field layer for the checks from outside: each
// run is one start of the register's records (the start-up load, Clear All
// when the records are damaged and "clear" is asked), then field operations
// through the field functions.
//
//   fields_tool clear               start-up load, Clear All, save to flash
//   fields_tool set N TEXT [N TEXT...]
//                                   start-up load, write field N from TEXT with
//                                   commit, then save the image as an orderly
//                                   shutdown does: the RAM disk, then flash;
//                                   further pairs are written in order in the
//                                   same run, so a selection (ServiceIX,
//                                   DigitalInputIX ...) holds for the fields
//                                   after it; prints the first refusal, or 0
//   fields_tool get N [IX VALUE...] start-up load, print "<rc> <text>" of field N;
//                                   each pair first writes the number VALUE to
//                                   the index field IX (PortNumber, ServiceIX
//                                   ...) without commit, so that N is read for
//                                   that instance;
//                                   a refused selection prints "<rc> " and N is
//                                   not read
//   fields_tool byte N              start-up load, print "<rc> <value>" of a byte field
//   fields_tool service N ACTIVATED start-up load, select service N and set its
//                                   activation (0 Yes, 1 No) with commit, save
//   fields_tool mode                start-up load, print "calibration 0|1"
//   fields_tool seal                start-up load, leave calibration mode, save
//   fields_tool offset              print the image offset of the stored day
//                                   brightness (SystemDataRW.dayBrightness)
//   fields_tool poke NAME VALUE     start-up load, store a record member the
//                                   fields cannot set in one run (eth0Service:
//                                   the service of port entry 8), commit, save
//   fields_tool port E S [T] [N]    start-up load, give port entry E the
//                                   service S (type T, port number N where
//                                   given), commit, save
//   fields_tool layout              print "NAME OFFSET FORMAT" of those members
//                                   and of the ones the board polling writes
//                                   (FORMAT as Python's struct, little-endian)
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/field_text.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint8_t FLASH = 0;

uint16_t Number(const char* text) { return static_cast<uint16_t>(std::strtoul(text, nullptr, 10)); }

bool AllNumbers(int count, char** texts)
{
    for (int i = 0; i < count; ++i)
        if (texts[i][0] == '\0' || std::strspn(texts[i], "0123456789") != std::strlen(texts[i]))
            return false;
    return true;
}

// A record member by name: where it lies in the image (product 0, board 0),
// its live copy, the commit of its record and its format.
struct Member {
    const char* name;
    std::size_t offset;
    void* live;
    uint8_t (*commit)();
    char format;
};

#define IMAGE_AT(slot, record, member) (offsetof(RecordImageStructure, slot) + offsetof(record, member))

const Member kMembers[] = {
    {"kFactor", IMAGE_AT(CalibrationDataWM, CalibrationDataWMStructure, kFactor), &CalibrationDataWM.kFactor,
     UpdateCalibrationDataWM, 'd'},
    {"s1Close", IMAGE_AT(CalibrationDataWM, CalibrationDataWMStructure, s1Close), &CalibrationDataWM.s1Close,
     UpdateCalibrationDataWM, 'i'},
    {"decimals", IMAGE_AT(IOBoardDataWM, IOBoardDataWMStructure, decimals), &IOBoardDataWM.decimals,
     UpdateIOBoardDataWM, 'B'},
    {"numSDXBoards", IMAGE_AT(SystemDataWM, SystemDataWMStructure, numSDXBoards), &SystemDataWM.numSDXBoards,
     UpdateSystemDataWM, 'B'},
    {"sdxNode0", IMAGE_AT(SystemDataWM, SystemDataWMStructure, sdxNode), &SystemDataWM.sdxNode[0], UpdateSystemDataWM,
     'B'},
    {"tempUOM", IMAGE_AT(SystemDataWM, SystemDataWMStructure, tempUOM), &SystemDataWM.tempUOM, UpdateSystemDataWM, 'B'},
    {"sdxTemperatureOffset", IMAGE_AT(SDXDataWM, SDXDataWMStructure, temperatureOffset), &SDXDataWM.temperatureOffset,
     UpdateSDXDataWM, 'd'},
    {"grossQty", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, grossQty), &CalibrationDataRO.grossQty,
     UpdateCalibrationDataRO, 'i'},
    {"netQty", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, netQty), &CalibrationDataRO.netQty,
     UpdateCalibrationDataRO, 'i'},
    {"grossTotal", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, grossTotal), &CalibrationDataRO.grossTotal,
     UpdateCalibrationDataRO, 'i'},
    {"netTotal", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, netTotal), &CalibrationDataRO.netTotal,
     UpdateCalibrationDataRO, 'i'},
    {"status", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, status), &IOBoardDataRW.status, UpdateIOBoardDataRW,
     'I'},
    {"registerState", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, registerState), &IOBoardDataRW.registerState,
     UpdateIOBoardDataRW, 'I'},
    {"hPreset", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, hPreset), &IOBoardDataRW.hPreset, UpdateIOBoardDataRW,
     'i'},
    {"hPPreset", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, hPPreset), &IOBoardDataRW.hPPreset,
     UpdateIOBoardDataRW, 'i'},
    {"uiState", IMAGE_AT(SystemDataRW, SystemDataRWStructure, uiState), &SystemDataRW.uiState, UpdateSystemDataRW, 'I'},
    {"sdxStatus", IMAGE_AT(SDXDataRW, SDXDataRWStructure, status), &SDXDataRW.status, UpdateSDXDataRW, 'I'},
    {"featureState", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, featureState), &IOBoardDataRW.featureState,
     UpdateIOBoardDataRW, 'I'},
    {"timeWithNoFlow", IMAGE_AT(IOBoardDataRW, IOBoardDataRWStructure, timeWithNoFlow), &IOBoardDataRW.timeWithNoFlow,
     UpdateIOBoardDataRW, 'h'},
    {"lastTime", IMAGE_AT(SystemDataRW, SystemDataRWStructure, lastTime), &SystemDataRW.lastTime, UpdateSystemDataRW,
     'i'},
    {"saleNumber", IMAGE_AT(SystemDataRW, SystemDataRWStructure, saleNumber), &SystemDataRW.saleNumber,
     UpdateSystemDataRW, 'i'},
    {"noFlowTimer", IMAGE_AT(SystemDataRW, SystemDataRWStructure, noFlowTimer), &SystemDataRW.noFlowTimer,
     UpdateSystemDataRW, 'h'},
    {"grossPreset", IMAGE_AT(CalibrationDataRW, CalibrationDataRWStructure, grossPreset),
     &CalibrationDataRW.grossPreset, UpdateCalibrationDataRW, 'i'},
    {"valveLogicType", IMAGE_AT(IOBoardDataWM, IOBoardDataWMStructure, valveLogicType), &IOBoardDataWM.valveLogicType,
     UpdateIOBoardDataWM, 'B'},
    {"grossShift", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, grossShift), &CalibrationDataRO.grossShift,
     UpdateCalibrationDataRO, 'i'},
    {"netShift", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, netShift), &CalibrationDataRO.netShift,
     UpdateCalibrationDataRO, 'i'},
    {"delsThisShift", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, delsThisShift),
     &CalibrationDataRO.delsThisShift, UpdateCalibrationDataRO, 'I'},
    {"lastGrossQty", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, lastGrossQty),
     &CalibrationDataRO.lastGrossQty, UpdateCalibrationDataRO, 'i'},
    {"grossOSQty", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, grossOSQty), &CalibrationDataRO.grossOSQty,
     UpdateCalibrationDataRO, 'i'},
    {"grossOSFlowRate", IMAGE_AT(CalibrationDataRO, CalibrationDataROStructure, grossOSFlowRate),
     &CalibrationDataRO.grossOSFlowRate, UpdateCalibrationDataRO, 'i'},
    {"eth0Service", IMAGE_AT(SystemDataRW, SystemDataRWStructure, Port[8].serviceIX), &SystemDataRW.Port[8].serviceIX,
     UpdateSystemDataRW, 'H'},
    // The service of port entry 4 (COM4, the boards' port by default).
    {"port4Service", IMAGE_AT(SystemDataRW, SystemDataRWStructure, Port) + 4 * sizeof(PortDefinitionStructure),
     &SystemDataRW.Port[4].serviceIX, UpdateSystemDataRW, 'H'},
    // The services of port entries 0 (COM0, the printer's by default) and 2
    // (COM2, unused by default).
    {"port0Service", IMAGE_AT(SystemDataRW, SystemDataRWStructure, Port), &SystemDataRW.Port[0].serviceIX,
     UpdateSystemDataRW, 'H'},
    {"port2Service", IMAGE_AT(SystemDataRW, SystemDataRWStructure, Port) + 2 * sizeof(PortDefinitionStructure),
     &SystemDataRW.Port[2].serviceIX, UpdateSystemDataRW, 'H'},
};

uint8_t Poke(const Member& m, const char* text)
{
    std::lock_guard lock(DBmutex);
    switch (m.format) {
    case 'd': {
        const double v = std::strtod(text, nullptr);
        std::memcpy(m.live, &v, sizeof v);
        break;
    }
    case 'h': {
        const auto v = static_cast<int16_t>(std::strtol(text, nullptr, 0));
        std::memcpy(m.live, &v, sizeof v);
        break;
    }
    case 'i':
    case 'I': {
        const auto v = static_cast<uint32_t>(std::strtoll(text, nullptr, 0));
        std::memcpy(m.live, &v, sizeof v);
        break;
    }
    case 'H': {
        const auto v = static_cast<uint16_t>(std::strtoul(text, nullptr, 0));
        std::memcpy(m.live, &v, sizeof v);
        break;
    }
    default: *static_cast<uint8_t*>(m.live) = static_cast<uint8_t>(std::strtoul(text, nullptr, 0));
    }
    return m.commit();
}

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
    if (command == "set" && argc > 3 && argc % 2 == 0) {
        uint8_t rc = 0;
        for (int i = 2; rc == 0 && i + 1 < argc; i += 2) {
            FieldStorage value{};
            rc = ValidateFieldString(Number(argv[i]), argv[i + 1], &value);
            if (rc == 0)
                rc = SetFieldValue(Number(argv[i]), &value, true, false);
        }
        WriteCalibrationData(FLASH);
        std::printf("%u\n", rc);
        return rc == 0 ? 0 : 1;
    }
    if (command == "service" && argc > 3) {
        FieldStorage service{};
        service._uInteger = Number(argv[2]);
        FieldStorage activated{};
        activated._List = static_cast<uint8_t>(Number(argv[3]));
        uint8_t rc = SetFieldValue(QVRF_ServiceIX, &service, false, false);
        if (rc == 0)
            rc = SetFieldValue(QVRF_ServiceActivated, &activated, true, false);
        WriteCalibrationData(FLASH);
        std::printf("%u\n", rc);
        return rc == 0 ? 0 : 1;
    }
    if (command == "get" && argc > 2 && argc % 2 == 1 && AllNumbers(argc - 3, argv + 3)) {
        char text[65] = {};
        uint8_t rc = 0;
        for (int i = 3; rc == 0 && i + 1 < argc; i += 2) {
            // The instance's number, as the screens give it (the
            // configuration's texts name a port, not number it).
            FieldStorage value{};
            rc = FieldTextToValue(Number(argv[i]), argv[i + 1], ScreenText, &value);
            if (rc == 0)
                rc = SetFieldValue(Number(argv[i]), &value, false, false);
        }
        if (rc == 0)
            rc = GetFieldString(Number(argv[2]), text, sizeof text);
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
    if (command == "layout") {
        for (const Member& m : kMembers)
            std::printf("%s %zu %c\n", m.name, m.offset, m.format);
        return 0;
    }
    if (command == "port" && argc > 3 && Number(argv[2]) < std::size(SystemDataRW.Port)) {
        uint8_t rc = 0;
        {
            std::lock_guard lock(DBmutex);
            PortDefinitionStructure& port = SystemDataRW.Port[Number(argv[2])];
            port.serviceIX = Number(argv[3]);
            if (argc > 4)
                port.type = static_cast<uint8_t>(Number(argv[4]));
            if (argc > 5)
                port.number = static_cast<uint8_t>(Number(argv[5]));
            rc = UpdateSystemDataRW();
        }
        WriteCalibrationData(FLASH);
        return rc;
    }
    if (command == "poke" && argc > 3) {
        for (const Member& m : kMembers) {
            if (argv[2] != std::string(m.name))
                continue;
            const uint8_t rc = Poke(m, argv[3]);
            WriteCalibrationData(FLASH);
            return rc;
        }
    }
    std::fprintf(
        stderr,
        "usage: fields_tool clear | set N TEXT [N TEXT...] | service N ACTIVATED | get N [IX VALUE...] | byte N |\n"
        "       mode | seal | offset | layout | poke NAME VALUE | port ENTRY SERVICE [TYPE] [NUMBER]\n");
    return 2;
}
