// The default records, read as bytes at the offsets the image file uses.
// The structure layouts themselves are checked at compile time; these cases
// pin the values a Clear All writes, independently of the member names.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fields/records/record_image.h"

namespace {

// Returns a pointer into the record itself, not a copy, so the record must outlive every use of
// it. The tables below keep such pointers for the whole run. Pass the record, not a pointer to it,
// or the bytes seen would be those of the pointer.
template <typename T>
const uint8_t* bytes(const T& record)
{
    return reinterpret_cast<const uint8_t*>(&record);
}

// Joins four bytes, lowest first, and does not check that offset + 3 lies inside the record.
uint32_t u32_at(const uint8_t* p, std::size_t offset)
{
    // Each byte is widened before its shift. Unwidened, 0x80 << 24 would reach the sign bit of an
    // int. The bytes 00 00 00 80 at offset 132 of IOBoardDataRW thus give 0x80000000.
    return uint32_t(p[offset]) | uint32_t(p[offset + 1]) << 8 | uint32_t(p[offset + 2]) << 16
        | uint32_t(p[offset + 3]) << 24;
}

// No widening is needed here, because the int the bytes promote to holds the result: F4 01 gives
// 0xF4 | 0x100 = 500.
uint16_t u16_at(const uint8_t* p, std::size_t offset) { return uint16_t(p[offset] | p[offset + 1] << 8); }

double double_at(const uint8_t* p, std::size_t offset)
{
    double d;
    // Copied rather than read through a double pointer, since file offsets need not be multiples
    // of 8: Tank[0].maxReading sits at 316 + 2640 = 2956, which is 4 past one. The bytes are taken
    // in the order of the machine running the test.
    std::memcpy(&d, p + offset, sizeof d);
    return d;
}

std::string text_at(const uint8_t* p, std::size_t offset, std::size_t width)
{
    const char* s = reinterpret_cast<const char*>(p + offset);
    // Stops at the first zero byte or at width, so a field filled to its last byte is not read
    // beyond its end. Whatever follows the zero byte is not compared.
    return std::string(s, strnlen(s, width));
}

struct RecordBytes {
    const char* name;
    const uint8_t* data;
    // A literal in the table, not a sizeof, so a structure that changes size cannot carry the
    // expected value along with it.
    std::size_t size;
};

// Holds the records that exist once. Services and profiles are arrays and get their own loops in
// the test below.
const RecordBytes kDefaults[] = {
    {"CalibrationDataRO", bytes(DefaultCalibrationDataRO), 125},
    {"CalibrationDataWM", bytes(DefaultCalibrationDataWM), 313},
    {"CalibrationDataRW", bytes(DefaultCalibrationDataRW), 138},
    {"SystemDataWM", bytes(DefaultSystemDataWM), 333},
    {"SystemDataRW", bytes(DefaultSystemDataRW), 34797},
    {"SystemDataFactory", bytes(DefaultSystemDataFactory), 28},
    {"IOBoardDataFactory", bytes(DefaultIOBoardDataFactory), 57},
    {"IOBoardDataRW", bytes(DefaultIOBoardDataRW), 228},
    {"IOBoardDataWM", bytes(DefaultIOBoardDataWM), 478},
    {"SDXDataFactory", bytes(DefaultSDXDataFactory), 57},
    {"SDXDataRW", bytes(DefaultSDXDataRW), 365},
    {"SDXDataWM", bytes(DefaultSDXDataWM), 963},
};

TEST(RecordLayouts, EveryDefaultRecordHasAZeroHeaderAndItsSize)
{
    for (const auto& r : kDefaults) {
        SCOPED_TRACE(r.name);
        // The header holds the CRC, the status and the damage flag, which a commit fills in. The
        // defaults carry none of that state.
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(r.data[i], 0) << "header byte " << i;
        // The record's own size is the first field after the 12-byte header, so it is among the
        // bytes the record CRC covers.
        EXPECT_EQ(u32_at(r.data, 12), r.size);
    }
    // 73 is where the last field checked in a service ends, the name at 22 with 51 bytes. For a
    // profile it is 91 + 65 = 156.
    for (unsigned i = 0; i < NUM_SERVICES; ++i)
        EXPECT_EQ(u32_at(bytes(DefaultService[i]), 12), 73u);
    for (unsigned i = 0; i < NUM_PROFILES; ++i)
        EXPECT_EQ(u32_at(bytes(DefaultProfile[i]), 12), 156u);
}

// One row per value that differs from zero in a default record, at the
// offset the file holds it.
struct ValueAt {
    const char* what;
    const uint8_t* record;
    // Counted from the start of the record, header included.
    std::size_t offset;
    // One column serves all four kinds, because a double holds every uint32 exactly, 0xFFFFFFFF
    // included.
    double expected;
    char kind;  // 'd' double, 'w' uint32, 'h' uint16, 'b' byte
};

// Offsets of array members are written as array start + index * element size + offset in the
// element. Tank[11].minReading is 316 + 11 * 2728 + 2648 = 32972. Some rows expect 0, such as
// Log[3].checked beside the 1 of Log[4].checked, and so catch a default spread over a whole array.
const ValueAt kValues[] = {
    {"CalibrationDataWM.maxDeltaLinearError", bytes(DefaultCalibrationDataWM), 296, 0.25, 'd'},
    {"CalibrationDataWM.linearize", bytes(DefaultCalibrationDataWM), 310, 1, 'b'},
    {"CalibrationDataWM.productType", bytes(DefaultCalibrationDataWM), 311, 7, 'b'},
    {"CalibrationDataRW.pulseOutputFreq", bytes(DefaultCalibrationDataRW), 64, 1.0, 'd'},
    {"CalibrationDataRW.fuelingScreenColor", bytes(DefaultCalibrationDataRW), 104, 14, 'b'},
    {"SystemDataWM.deadmanToggleTime", bytes(DefaultSystemDataWM), 16, 0.4, 'd'},
    {"SystemDataWM.deadmanTotalTimeout", bytes(DefaultSystemDataWM), 26, 120, 'h'},
    {"SystemDataWM.deadmanWarningTimeout", bytes(DefaultSystemDataWM), 28, 90, 'h'},
    {"SystemDataWM.ioNode", bytes(DefaultSystemDataWM), 59, 250, 'b'},
    {"SystemDataWM.sdxNode[0]", bytes(DefaultSystemDataWM), 61, 249, 'b'},
    {"SystemDataWM.sdxNode[249]", bytes(DefaultSystemDataWM), 310, 249, 'b'},
    {"SystemDataWM.monetaryPrecision", bytes(DefaultSystemDataWM), 36, 2, 'b'},
    {"SystemDataWM.printerType", bytes(DefaultSystemDataWM), 43, 2, 'b'},
    {"SystemDataWM.wiFiInUse", bytes(DefaultSystemDataWM), 58, 1, 'b'},
    {"SystemDataRW.Log[0].retain", bytes(DefaultSystemDataRW), 16 + 8, 365, 'h'},
    {"SystemDataRW.Log[0].control", bytes(DefaultSystemDataRW), 16 + 11, 135, 'b'},
    {"SystemDataRW.Log[2].control", bytes(DefaultSystemDataRW), 16 + 2 * 12 + 11, 1, 'b'},
    {"SystemDataRW.Log[13].retain", bytes(DefaultSystemDataRW), 16 + 13 * 12 + 8, 45, 'h'},
    {"SystemDataRW.Log[4].checked", bytes(DefaultSystemDataRW), 16 + 4 * 12 + 10, 1, 'b'},
    {"SystemDataRW.Log[3].checked", bytes(DefaultSystemDataRW), 16 + 3 * 12 + 10, 0, 'b'},
    {"SystemDataRW.Port[1].timeout", bytes(DefaultSystemDataRW), 196 + 12 + 4, 500, 'h'},
    {"SystemDataRW.Port[4].serviceIX", bytes(DefaultSystemDataRW), 196 + 48, 1, 'h'},
    {"SystemDataRW.Port[4].baud", bytes(DefaultSystemDataRW), 196 + 48 + 6, 0, 'b'},
    {"SystemDataRW.Port[7].wiFiPort", bytes(DefaultSystemDataRW), 196 + 84 + 2, 8080, 'h'},
    {"SystemDataRW.Port[9].number", bytes(DefaultSystemDataRW), 196 + 108 + 7, 9, 'b'},
    {"SystemDataRW.Tank[0].maxReading", bytes(DefaultSystemDataRW), 316 + 2640, 20.0, 'd'},
    {"SystemDataRW.Tank[11].minReading", bytes(DefaultSystemDataRW), 316 + 11 * 2728 + 2648, 4.0, 'd'},
    {"SystemDataRW.Tank[5].stIXLow", bytes(DefaultSystemDataRW), 316 + 5 * 2728 + 2697, 161, 'b'},
    {"SystemDataRW.featuresOnline", bytes(DefaultSystemDataRW), 33064, 0xFFFFFFFFu, 'w'},
    {"SystemDataRW.splitScreenDisplay", bytes(DefaultSystemDataRW), 33104, 65535, 'h'},
    {"SystemDataRW.noFlowTimer", bytes(DefaultSystemDataRW), 33108, 180, 'h'},
    {"SystemDataRW.presetsAllowed", bytes(DefaultSystemDataRW), 33129, 3, 'b'},
    {"SystemDataRW.KxNetSlaveNode[0]", bytes(DefaultSystemDataRW), 33146, 2, 'b'},
    {"SystemDataRW.KxNetSlaveNode[248]", bytes(DefaultSystemDataRW), 33146 + 248, 250, 'b'},
    {"SystemDataRW.KxNetSlaveNode[249]", bytes(DefaultSystemDataRW), 33146 + 249, 1, 'b'},
    {"SystemDataRW.searchKey", bytes(DefaultSystemDataRW), 34795, 1, 'b'},
    {"SystemDataRW.enableLowPowerMode", bytes(DefaultSystemDataRW), 34796, 1, 'b'},
    {"SystemDataFactory.calibrationNumber", bytes(DefaultSystemDataFactory), 20, 1, 'w'},
    {"IOBoardDataFactory.RTDresist2", bytes(DefaultIOBoardDataFactory), 24, 128.6, 'd'},
    {"IOBoardDataFactory.RTDadc1", bytes(DefaultIOBoardDataFactory), 32, 1677889, 'w'},
    {"SDXDataFactory.RTDadc2", bytes(DefaultSDXDataFactory), 36, 2158028, 'w'},
    {"IOBoardDataRW.registerState", bytes(DefaultIOBoardDataRW), 132, 0x80000000u, 'w'},
    {"IOBoardDataRW.digitalIn", bytes(DefaultIOBoardDataRW), 120, 0x20000, 'w'},
    {"IOBoardDataRW.activeCalibration", bytes(DefaultIOBoardDataRW), 214, 0, 'b'},
    {"IOBoardDataRW.startNoFlowTimer", bytes(DefaultIOBoardDataRW), 227, 1, 'b'},
    {"IOBoardDataWM.AnalogPort.triggerDelay", bytes(DefaultIOBoardDataWM), 16 + 106, 10, 'b'},
    {"IOBoardDataWM.DeadmanDetail[5].warningDOUTTime", bytes(DefaultIOBoardDataWM), 136 + 80 + 4, 500, 'h'},
    {"IOBoardDataWM.DigitalValve.endFlowRate1", bytes(DefaultIOBoardDataWM), 232 + 24, 2250, 'w'},
    {"IOBoardDataWM.DigitalValve.valveTestEnable", bytes(DefaultIOBoardDataWM), 232 + 54, 1, 'b'},
    {"IOBoardDataWM.PumpControl.pumpPauseRun", bytes(DefaultIOBoardDataWM), 289, 1, 'b'},
    {"IOBoardDataWM.solenoid2", bytes(DefaultIOBoardDataWM), 396, 0x20000, 'w'},
    {"IOBoardDataWM.airShutdownValue", bytes(DefaultIOBoardDataWM), 424, 50, 'h'},
    {"IOBoardDataWM.digitalOutput[1]", bytes(DefaultIOBoardDataWM), 435, 2, 'b'},
    {"IOBoardDataWM.solenoidOutput[1]", bytes(DefaultIOBoardDataWM), 445, 2, 'b'},
    {"SDXDataWM.AnalogPort[5].maxReading", bytes(DefaultSDXDataWM), 16 + 5 * 120 + 64, 20.0, 'd'},
    {"SDXDataWM.DeadmanDetail[3].warningDOUTSetting", bytes(DefaultSDXDataWM), 736 + 48 + 8, 2, 'b'},
    {"SDXDataWM.pulserType", bytes(DefaultSDXDataWM), 929, 2, 'b'},
    {"SDXDataRW.remoteDisplayValue", bytes(DefaultSDXDataRW), 358, 2, 'b'},
    {"SDXDataRW.registerState", bytes(DefaultSDXDataRW), 252, 0x80000000u, 'w'},
};

TEST(RecordLayouts, DefaultValuesSitAtTheirFileOffsets)
{
    for (const auto& v : kValues) {
        SCOPED_TRACE(v.what);
        // The kind selects how many bytes are read. Any letter other than d, w or h falls to the
        // one-byte comparison, so a mistyped kind would check only the lowest byte of a wider
        // value.
        switch (v.kind) {
        // Allows a few units in the last place, while the integer kinds must match exactly.
        case 'd': EXPECT_DOUBLE_EQ(double_at(v.record, v.offset), v.expected); break;
        case 'w': EXPECT_EQ(u32_at(v.record, v.offset), uint32_t(v.expected)); break;
        case 'h': EXPECT_EQ(u16_at(v.record, v.offset), uint16_t(v.expected)); break;
        default: EXPECT_EQ(v.record[v.offset], uint8_t(v.expected)); break;
        }
    }
}

TEST(RecordLayouts, DefaultTextsAndTankNames)
{
    // 17 characters and the closing zero fill the 18 bytes, and the next text starts at 311 + 18 =
    // 329. Its 4 bytes end at 333, the size of the record.
    EXPECT_EQ(text_at(bytes(DefaultSystemDataWM), 311, 18), "01/01/00 00:00:00");
    EXPECT_EQ(text_at(bytes(DefaultSystemDataWM), 329, 4), "$");
    EXPECT_EQ(text_at(bytes(DefaultSystemDataRW), 33662, 16), "0.0.0.0");
    EXPECT_EQ(text_at(bytes(DefaultSystemDataRW), 34530, 16), "0.0.0.0");
    EXPECT_EQ(text_at(bytes(DefaultSystemDataRW), 34677, 18), "01/01/00 00:00:00");
    // Names count from 1 while the array counts from 0: the element at index 11 has its name at
    // 316 + 11 * 2728 + 2698 = 33022 and reads Tank 12.
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(text_at(bytes(DefaultSystemDataRW), 316 + i * 2728 + 2698, 23), "Tank " + std::to_string(i + 1));
}

TEST(RecordLayouts, DefaultServicesFollowTheServiceTable)
{
    struct Row {
        const char* name;
        uint8_t type, portSettings, activated;
    };
    // Row i is compared with DefaultService[i], so the order matters and each service needs a row.
    // A surplus row does not compile, but a missing one would leave a null name to be compared as
    // text.
    const Row rows[NUM_SERVICES] = {
        {"Not Used", 127, 0, 0},
        {"I/O Boards", 1, 7, 0},
        {"Printer", 9, 1, 0},
        {"QVP", 89, 7, 0},
        {"dP Gauge", 1, 1, 1},
        {"Density", 1, 1, 1},
        {"FTP", 80, 8, 0},
        {"QVR.Kx Network", 1, 7, 1},
        {"Water Sensor", 32, 16, 1},
        {"Smart Pump", 4, 16, 1},
        {"Mass Meter", 1, 1, 1},
        {"Tank Inventory", 33, 23, 1},
        {"CAN Communication", 32, 1, 1},
        {"LPG Pressure Relief", 4, 0, 1},
        {"Pump Control", 4, 0, 1},
        {"Recovery/Non-Metered", 33, 23, 1},
        {"Line Flushing", 4, 0, 1},
    };
    for (unsigned i = 0; i < NUM_SERVICES; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* s = bytes(DefaultService[i]);
        // The record stores its own index right after the size field, and it must equal its place
        // in the array.
        EXPECT_EQ(u16_at(s, 16), i);
        // The file order differs from the order in Row: activated at 18 comes before type at 20
        // and portSettings at 21.
        EXPECT_EQ(s[18], rows[i].activated);
        EXPECT_EQ(s[20], rows[i].type);
        EXPECT_EQ(s[21], rows[i].portSettings);
        EXPECT_EQ(text_at(s, 22, 51), rows[i].name);
    }
}

TEST(RecordLayouts, DefaultProfilesHomeAndSetupFields)
{
    const uint8_t* p1 = bytes(DefaultProfile[1]);
    EXPECT_EQ(text_at(p1, 91, 65), "QVR.Kx w/Pricing, Tax");
    // Twelve two-byte slots from 16 to 39. The profile's index follows at 40, the 24 setup slots
    // at 42 to 89, one byte at 90 and the name at 91.
    const uint16_t home1[12] = {20, 21, 5, 92, 4, 17, 61, 62, 63, 95, 96, 97};
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(u16_at(p1, 16 + 2 * i), home1[i]);
    const uint16_t setup1[6] = {0, 5, 261, 61, 62, 63};
    // Slots past the six listed hold 65535, starting with slot 6 at 42 + 12 = 54. Zero could not
    // mark an unused slot, because 0 is itself a field number and stands first in this list.
    for (unsigned i = 0; i < 24; ++i)
        EXPECT_EQ(u16_at(p1, 42 + 2 * i), i < 6 ? setup1[i] : 65535) << "setup slot " << i;

    const uint8_t* p4 = bytes(DefaultProfile[4]);  // dashes between the fields
    // 65535 may also stand between filled slots, so a reader of the list cannot take the first one
    // as its end: slot 1 at byte 18 holds it, slot 2 at byte 20 does not.
    EXPECT_EQ(u16_at(p4, 16 + 2 * 1), 65535);
    EXPECT_EQ(u16_at(p4, 16 + 2 * 2), 32753);

    for (unsigned i = 0; i < NUM_PROFILES; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* p = bytes(DefaultProfile[i]);
        // Start-up uses this index to find the profile an interrupted commit belongs to, so a
        // default with a wrong index would misdirect it.
        EXPECT_EQ(u16_at(p, 40), i);
        // The byte reads the opposite way to what one might expect: 0 belongs to Custom, the last
        // of the 16 profiles, and 1 to the other fifteen.
        EXPECT_EQ(p[90], i == 15 ? 0 : 1);  // only Custom is editable
    }
    const uint8_t* custom = bytes(DefaultProfile[15]);
    EXPECT_EQ(text_at(custom, 91, 65), "Custom");
    // Custom starts with no home field chosen, all twelve slots at 65535.
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(u16_at(custom, 16 + 2 * i), 65535);
    EXPECT_EQ(text_at(bytes(DefaultProfile[13]), 91, 65), "Mobile Fueling - w/Price Preset, Price Including Taxes");
}

}  // namespace
