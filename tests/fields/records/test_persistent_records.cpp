// The record CRC against CRCs worked apart from it, the commit, the
// start-up repair of interrupted commits, damage handling, instance selection
// and Clear All / Rebuild, in process, in a sandbox root.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fields/access/record_reset.h"
#include "fields/access/record_selection.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "tests/fields/field_neighbour_fakes.h"
#include "tests/support/sandbox_root.h"

namespace {

// The record CRC worked apart from the program, one bit at a time: the bytes
// after the 12-byte header, taken as little-endian words fed most significant
// byte first, a last partial word completed with 0xA5; polynomial 0x04C11DB7,
// initial value 0xFFFFFFFF, no reflection, no final XOR.
uint32_t CrcWorkedApart(const void* record, std::size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    if (record == nullptr || size <= 12)
        return crc;
    const auto* data = static_cast<const uint8_t*>(record) + 12;
    const std::size_t len = size - 12;
    for (std::size_t i = 0; i < (len + 3) / 4 * 4; ++i) {
        const uint8_t b = (i ^ 3) < len ? data[i ^ 3] : 0xA5;
        crc ^= static_cast<uint32_t>(b) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// A record of a 12-byte header (filled with fill) followed by data.
std::vector<uint8_t> Record(const std::string& data, uint8_t fill = 0)
{
    std::vector<uint8_t> r(12, fill);
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

TEST(RecordCrc, KnownVectorsOverTheBytesAfterTheHeader)
{
    // The CRC's worked examples: abc gives 0x0DB72BC9, abcd 0xA62F1C36, no
    // bytes leave the initial 0xFFFFFFFF. They pin the reference too.
    const struct {
        const char* label;
        std::vector<uint8_t> record;
        uint32_t crc;
    } cases[] = {
        {"abc", Record("abc"), 0x0DB72BC9u},
        {"abcd", Record("abcd"), 0xA62F1C36u},
        {"abc after another header", Record("abc", 0xC3), 0x0DB72BC9u},
        {"abcd after another header", Record("abcd", 0xFF), 0xA62F1C36u},
        {"header only", Record(""), 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CrcWorkedApart(c.record.data(), c.record.size()), c.crc);
        EXPECT_EQ(CalculateStructCRC(c.record.data(), static_cast<uint32_t>(c.record.size())), c.crc);
    }
    const std::vector<uint8_t> abcd = Record("abcd");
    EXPECT_EQ(CalculateStructCRC(nullptr, 100), 0xFFFFFFFFu);
    EXPECT_EQ(CalculateStructCRC(abcd.data(), 0), 0xFFFFFFFFu);
}

// Every record type at its default: all four lengths of the last partial
// word occur among them.
TEST(RecordCrc, EveryRecordTypeMatchesTheCrcWorkedApart)
{
    const struct {
        const char* name;
        const void* record;
        std::size_t size;
    } records[] = {
        {"CalibrationDataRO", &DefaultCalibrationDataRO, 125},
        {"CalibrationDataWM", &DefaultCalibrationDataWM, 313},
        {"CalibrationDataRW", &DefaultCalibrationDataRW, 138},
        {"SystemDataWM", &DefaultSystemDataWM, 333},
        {"SystemDataRW", &DefaultSystemDataRW, 34797},
        {"SystemDataFactory", &DefaultSystemDataFactory, 28},
        {"IOBoardDataFactory", &DefaultIOBoardDataFactory, 57},
        {"IOBoardDataRW", &DefaultIOBoardDataRW, 228},
        {"IOBoardDataWM", &DefaultIOBoardDataWM, 478},
        {"SDXDataFactory", &DefaultSDXDataFactory, 57},
        {"SDXDataRW", &DefaultSDXDataRW, 365},
        {"SDXDataWM", &DefaultSDXDataWM, 963},
        {"Service 16", &DefaultService[16], 73},
        {"Profile 9", &DefaultProfile[9], 156},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        const uint32_t crc = CalculateStructCRC(r.record, static_cast<uint32_t>(r.size));
        EXPECT_EQ(crc, CrcWorkedApart(r.record, r.size));
        // The header is left out: another header gives the same CRC.
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(r.record),
                                  static_cast<const uint8_t*>(r.record) + r.size);
        std::fill(copy.begin(), copy.begin() + 12, 0x5A);
        EXPECT_EQ(CalculateStructCRC(copy.data(), static_cast<uint32_t>(r.size)), crc);
    }
}

class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv_root_reload();
        // A fresh image with every record at its default.
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        WriteCalibrationData(0);
        FieldNeighbourCalls().clear();
    }

    // Simulates a restart: the RAM disk reaches flash, the program loads.
    bool restart()
    {
        WriteCalibrationData(0);
        return ReadActiveDataStructures();
    }

    qvtest::SandboxRoot root;
};

TEST(RecordCommit, BadArgumentsAreRefusedWithoutChange)
{
    CalibrationDataROStructure live{}, shadow{}, copy{};
    EXPECT_EQ(UpdateParameterBlock(nullptr, &shadow, &copy, sizeof live), 53);
    EXPECT_EQ(UpdateParameterBlock(&live, nullptr, &copy, sizeof live), 53);
    EXPECT_EQ(UpdateParameterBlock(&live, &shadow, nullptr, sizeof live), 53);
    EXPECT_EQ(UpdateParameterBlock(&live, &shadow, &copy, 12), 53);
    EXPECT_EQ(copy.Header.status, 0);
    CopyParameterBlock(&copy, &live, 12);  // too small: nothing
    CopyParameterBlock(nullptr, &live, sizeof live);
    ValidateParameterBlock(nullptr, &shadow, sizeof live);
    EXPECT_EQ(copy.Header.status, 0);
}

TEST(RecordCommit, CommitReachesShadowAndCopyAndMarksTheSave)
{
    CalibrationDataROStructure live = DefaultCalibrationDataRO, shadow{}, copy{};
    live.grossTotal = 1234;
    SaveDatabase = false;
    ASSERT_EQ(UpdateParameterBlock(&live, &shadow, &copy, sizeof live), 0);
    EXPECT_TRUE(SaveDatabase);
    for (const auto* r : {&live, &shadow, &copy}) {
        EXPECT_EQ(r->Header.status, RECORD_STATUS_STABLE);
        EXPECT_EQ(r->Header.crcError, 0);
        EXPECT_EQ(r->Header.crc, CrcWorkedApart(&live, sizeof live));
        EXPECT_EQ(r->grossTotal, 1234);
    }
    // The same content again changes no CRC and asks for no save.
    SaveDatabase = false;
    ASSERT_EQ(UpdateParameterBlock(&live, &shadow, &copy, sizeof live), 0);
    EXPECT_FALSE(SaveDatabase);
}

TEST(RecordCommit, ValidationFinishesACompleteShadowAndFlagsDamage)
{
    CalibrationDataROStructure live = DefaultCalibrationDataRO, shadow{}, copy{};
    live.netTotal = 77;
    ASSERT_EQ(UpdateParameterBlock(&live, &shadow, &copy, sizeof live), 0);

    // Power lost while the copy was written: shadow complete, copy torn.
    auto torn = copy;
    torn.netTotal = 0;
    torn.Header.status = RECORD_STATUS_WRITING;
    auto complete = shadow;
    complete.Header.status = RECORD_STATUS_SHADOW_COMPLETE;
    ValidateParameterBlock(&torn, &complete, sizeof torn);
    EXPECT_EQ(torn.netTotal, 77);
    EXPECT_EQ(torn.Header.crcError, 0);
    EXPECT_EQ(complete.Header.status, RECORD_STATUS_STABLE);

    // Power lost while the shadow was filled: the copy keeps its content.
    auto intact = copy;
    auto filling = shadow;
    filling.Header.status = RECORD_STATUS_WRITING;
    filling.netTotal = 99;
    ValidateParameterBlock(&intact, &filling, sizeof intact);
    EXPECT_EQ(intact.netTotal, 77);
    EXPECT_EQ(intact.Header.crcError, 0);

    // A changed byte, or a copy that is not stable, is damaged.
    auto changed = copy;
    changed.netTotal = 78;
    ValidateParameterBlock(&changed, &shadow, sizeof changed);
    EXPECT_EQ(changed.Header.crcError, 1);
    auto unstable = copy;
    unstable.Header.status = 0xFF;
    ValidateParameterBlock(&unstable, &shadow, sizeof unstable);
    EXPECT_EQ(unstable.Header.crcError, 1);
}

TEST_F(Records, ChangedValueSurvivesARestart)
{
    SystemDataRW.saleNumber = 321;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    CalibrationDataRW.pricePerUnit = 1.25;
    ASSERT_EQ(UpdateCalibrationDataRW(), 0);
    WriteCalibrationData(1);
    EXPECT_FALSE(SaveDatabase);

    std::memset(&SystemDataRW, 0, sizeof SystemDataRW);
    EXPECT_FALSE(restart());
    EXPECT_EQ(SystemDataRW.saleNumber, 321);
    EXPECT_DOUBLE_EQ(CalibrationDataRW.pricePerUnit, 1.25);
    EXPECT_FALSE(ParameterBlockCRCErrors());
}

// The saved image file read from outside at the image's own offsets: every
// instance and every shadow is stable, undamaged, of its size, and carries
// the CRC worked apart over its bytes in the file.
TEST_F(Records, TheSavedImageCarriesCrcsWorkedApart)
{
    SystemDataRW.saleNumber = 4321;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    ASSERT_EQ(UseProductNumber(5, false), 0);
    CalibrationDataWM.kFactor = 123.25;
    ASSERT_EQ(UpdateCalibrationDataWM(), 0);
    ASSERT_EQ(UseProfileIX(9), 0);
    Profile.editable ^= 1;
    ASSERT_EQ(UpdateProfile(), 0);
    WriteCalibrationData(0);

    const std::string image = qvtest::read_file(qv_path("/var/ramdisk-backup/QVRKxCal.bin"));
    ASSERT_EQ(image.size(), 144924U);
    const struct {
        const char* name;
        std::size_t offset, count, stride, size;
    } layout[] = {
        {"CalibrationDataRO", 0, 16, 128, 125},
        {"CalibrationDataWM", 2048, 16, 316, 313},
        {"CalibrationDataRW", 7104, 16, 140, 138},
        {"SystemDataWM", 9344, 1, 336, 333},
        {"SystemDataRW", 9680, 1, 34800, 34797},
        {"SystemDataFactory", 44480, 1, 28, 28},
        {"IOBoardDataFactory", 44508, 1, 60, 57},
        {"IOBoardDataRW", 44568, 1, 228, 228},
        {"IOBoardDataWM", 44796, 1, 480, 478},
        {"SDXDataFactory", 45276, 1, 60, 57},
        {"SDXDataRW", 45336, 1, 368, 365},
        {"SDXDataWM", 45704, 1, 964, 963},
        {"Service", 46668, 17, 76, 73},
        {"Profile", 47960, 16, 156, 156},
        {"shadow of CalibrationDataRO", 50456, 1, 0, 125},
        {"shadow of CalibrationDataWM", 50584, 1, 0, 313},
        {"shadow of CalibrationDataRW", 50900, 1, 0, 138},
        {"shadow of SystemDataWM", 51040, 1, 0, 333},
        {"shadow of SystemDataRW", 51376, 1, 0, 34797},
        {"shadow of SystemDataFactory", 86176, 1, 0, 28},
        {"shadow of IOBoardDataFactory", 86204, 1, 0, 57},
        {"shadow of IOBoardDataRW", 86264, 1, 0, 228},
        {"shadow of IOBoardDataWM", 86492, 1, 0, 478},
        {"shadow of SDXDataFactory", 86972, 1, 0, 57},
        {"shadow of SDXDataRW", 87032, 1, 0, 365},
        {"shadow of SDXDataWM", 87400, 1, 0, 963},
        {"shadow of Service", 88364, 1, 0, 73},
        {"shadow of Profile", 88440, 1, 0, 156},
    };
    auto u32 = [&image](std::size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(image[at + i]);
        return v;
    };
    for (const auto& l : layout) {
        for (std::size_t i = 0; i < l.count; ++i) {
            const std::size_t at = l.offset + i * l.stride;
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(i) + " at " + std::to_string(at));
            EXPECT_EQ(static_cast<uint8_t>(image[at + 4]), 187) << "stable";
            EXPECT_EQ(image[at + 5], 0) << "not damaged";
            EXPECT_EQ(u32(at + 12), l.size) << "recSize";
            EXPECT_EQ(u32(at), CrcWorkedApart(image.data() + at, l.size));
        }
    }
    // The changed values are among the bytes the CRCs cover.
    EXPECT_EQ(u32(9680 + offsetof(SystemDataRWStructure, saleNumber)), 4321U);
    EXPECT_EQ(image.substr(2048 + 5 * 316 + offsetof(CalibrationDataWMStructure, kFactor), sizeof(double)),
              std::string(reinterpret_cast<const char*>(&CalibrationDataWM.kFactor), sizeof(double)));
}

TEST_F(Records, DamagedRecordReadsAsDamagedAndRefusesCommits)
{
    NVSRAM.SystemDataWM.record.ioNode = 17;  // changed behind the CRC's back
    EXPECT_TRUE(restart());
    EXPECT_EQ(SystemDataWM.Header.crcError, 1);
    EXPECT_EQ(IOBoardDataRW.registerState, REG_CALIBRATION_MODE);
    EXPECT_EQ(UpdateSystemDataWM(), 50);
    EXPECT_TRUE(ParameterBlockCRCErrors());
    EXPECT_TRUE(LiveParameterBlockCRCErrors());

    // A damaged IOBoardDataRW leaves the product unknown: no calibration
    // record may be committed.
    IOBoardDataRW.Header.crcError = 1;
    EXPECT_EQ(UpdateCalibrationDataRW(), 50);
}

// The I/O-board record is touched at every start (its active product is
// reset to the default product); a change made to it behind the CRC's back
// must still be found.
TEST_F(Records, DamagedIOBoardRecordIsFoundAtStart)
{
    NVSRAM.IOBoardDataRW.record.registerState ^= 0x10;
    EXPECT_TRUE(restart());
    EXPECT_EQ(IOBoardDataRW.Header.crcError, 1);
    EXPECT_EQ(NVSRAM.IOBoardDataRW.record.Header.crcError, 1);
    EXPECT_EQ(UpdateIOBoardDataRW(), 50);
    EXPECT_TRUE(ParameterBlockCRCErrors());
}

// A blank image (every byte 0xFF, as the first start or a lost file leaves
// it): every record is damaged, and Rebuild replaces every one of them by its
// default, the I/O-board record included.
TEST_F(Records, RebuildAfterABlankImageReplacesEveryRecord)
{
    const std::string flash = qv_path("/var/ramdisk-backup");
    ASSERT_EQ(std::system(("rm -f '" + flash + "'/QVRKxCal.*").c_str()), 0);
    EXPECT_TRUE(ReadActiveDataStructures());
    EXPECT_EQ(NVSRAM.IOBoardDataRW.record.Header.crcError, 1);
    EXPECT_EQ(IOBoardDataRW.Header.crcError, 1);

    ClearAll = 2;
    EXPECT_EQ(EditQVRReset(false), 0);
    EXPECT_FALSE(ParameterBlockCRCErrors());
    EXPECT_EQ(IOBoardDataRW.registerState, DefaultIOBoardDataRW.registerState | REG_CALIBRATION_MODE);
    EXPECT_EQ(IOBoardDataRW.defaultCalibration, DefaultIOBoardDataRW.defaultCalibration);
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 0);
    EXPECT_EQ(IOBoardDataRW.smartPumpState, DefaultIOBoardDataRW.smartPumpState);
}

TEST_F(Records, ActiveIndexOutOfRangeIs53)
{
    ServiceIX = NUM_SERVICES;
    EXPECT_EQ(UpdateService(), 53);
    ProfileIX = NUM_PROFILES;
    EXPECT_EQ(UpdateProfile(), 53);
    ActiveSDXix = 1;
    EXPECT_EQ(UpdateSDXDataWM(), 53);
    ActiveSDXix = 0;
    IOBoardDataRW.activeCalibration = NUM_PRODUCTS;
    EXPECT_EQ(UpdateCalibrationDataWM(), 53);
}

// A commit of product 5 cut short after its shadow was complete, while the
// default product is 0: the start-up finishes it into product 5, and
// product 0 keeps its own values.
TEST_F(Records, InterruptedCommitGoesToTheInstanceTheShadowNames)
{
    ASSERT_EQ(UseProductNumber(5, false), 0);
    CalibrationDataWM.kFactor = 55.5;
    ASSERT_EQ(UpdateCalibrationDataWM(), 0);
    auto& shadow = NVSRAM.ShadowCalibrationDataWM.record;
    shadow.kFactor = 66.6;
    shadow.Header.crc = CrcWorkedApart(&shadow, sizeof shadow);
    shadow.Header.status = RECORD_STATUS_SHADOW_COMPLETE;
    NVSRAM.CalibrationDataWM[5].record.Header.status = RECORD_STATUS_WRITING;

    EXPECT_FALSE(restart());
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 0);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.kFactor, 0.0);
    EXPECT_DOUBLE_EQ(NVSRAM.CalibrationDataWM[5].record.kFactor, 66.6);
    EXPECT_EQ(NVSRAM.CalibrationDataWM[5].record.Header.crcError, 0);
    EXPECT_DOUBLE_EQ(NVSRAM.CalibrationDataWM[0].record.kFactor, 0.0);
    EXPECT_FALSE(ParameterBlockCRCErrors());
}

TEST_F(Records, InterruptedCommitNamingNoInstanceIsDropped)
{
    auto& shadow = NVSRAM.ShadowProfile.record;
    shadow.profileIX = 40;
    shadow.Header.status = RECORD_STATUS_SHADOW_COMPLETE;
    EXPECT_FALSE(restart());
    for (unsigned i = 0; i < NUM_PROFILES; ++i)
        EXPECT_EQ(NVSRAM.Profile[i].record.profileIX, i);
}

TEST_F(Records, StartUpMakesTheDefaultProductActive)
{
    IOBoardDataRW.defaultCalibration = 7;
    ASSERT_EQ(UpdateIOBoardDataRW(), 0);
    ASSERT_EQ(UseProductNumber(3, false), 0);
    EXPECT_FALSE(restart());
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 7);
    EXPECT_EQ(CalibrationDataRO.calibration, 7);
}

TEST_F(Records, UseProductNumberChecksAndLoads)
{
    EXPECT_EQ(UseProductNumber(16, false), 113);
    EXPECT_EQ(UseProductNumber(0, true), 0);  // already active: nothing sent
    EXPECT_TRUE(std::find(FieldNeighbourCalls().begin(), FieldNeighbourCalls().end(), "QVP02IOMustSetField(250, 87)")
                == FieldNeighbourCalls().end());

    EXPECT_EQ(UseProductNumber(2, true), 210);  // board off line
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 2);
    EXPECT_EQ(CalibrationDataRW.calibration, 2);

    QVP02IOStatus[250] = 1;
    NVSRAM.CalibrationDataRW[4].record.aux1Usage = 2;
    EXPECT_EQ(UseProductNumber(4, true), 0);
    const auto& calls = FieldNeighbourCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "QVP02IOMustSetField(250, 87)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "QVP02IOMustSetDigitalOutputs(250, 0x3, 0x1)"), calls.end());

    IOBoardDataRW.Header.crcError = 1;
    EXPECT_EQ(UseProductNumber(5, false), 50);
}

TEST_F(Records, ProfileAndSensorBoardSelection)
{
    EXPECT_EQ(UseProfileIX(16), 113);
    EXPECT_EQ(UseProfileIX(9), 0);
    EXPECT_EQ(ProfileIX, 9);
    EXPECT_STREQ(Profile.name, "LPG - Preset, Multiple Deliveries, Pricing");
    NVSRAM.Profile[3].record.Header.crcError = 1;
    EXPECT_EQ(UseProfileIX(3), 50);
    EXPECT_EQ(UseDefaultProfileIX(), 0);
    EXPECT_EQ(ProfileIX, 0);

    EXPECT_EQ(UseActiveSDXBoard(1), 113);
    EXPECT_EQ(UseActiveSDXBoard(0), 0);
}

TEST_F(Records, CalibratedProductList)
{
    uint8_t count = 99;
    uint8_t table[NUM_PRODUCTS] = {};
    EXPECT_EQ(BuildCalibratedProductList(nullptr, table), 208);
    EXPECT_EQ(BuildCalibratedProductList(&count, nullptr), 0);
    EXPECT_EQ(count, 0);
    NVSRAM.CalibrationDataWM[2].record.kFactor = 100.0;
    NVSRAM.CalibrationDataWM[9].record.kFactor = 200.0;
    NVSRAM.CalibrationDataWM[9].record.Header.crcError = 1;
    NVSRAM.CalibrationDataWM[11].record.kFactor = 300.0;
    EXPECT_EQ(BuildCalibratedProductList(&count, table), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(table[0], 2);
    EXPECT_EQ(table[1], 11);
}

TEST_F(Records, RebuildReplacesOnlyTheDamagedRecord)
{
    NVSRAM.CalibrationDataWM[3].record.kFactor = 12.0;  // damages product 3
    NVSRAM.CalibrationDataWM[4].record.kFactor = 13.0;
    auto& p4 = NVSRAM.CalibrationDataWM[4].record;
    p4.Header.crc = CrcWorkedApart(&p4, sizeof p4);  // product 4 changed soundly
    SystemDataRW.saleNumber = 9;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    // A new calibration-mode period: both counters may advance again.
    IOBoardDataRW.registerState &= ~(REG_CALIB_EVENT_COUNTED | REG_CONFIG_EVENT_COUNTED);
    const uint32_t calibrationEvents = SystemDataFactory.calibrationEvent;
    const uint32_t configurationEvents = SystemDataFactory.configurationEvent;

    ClearAll = 2;
    EXPECT_EQ(EditQVRReset(false), 0);
    EXPECT_EQ(ClearAll, 1);
    EXPECT_DOUBLE_EQ(NVSRAM.CalibrationDataWM[3].record.kFactor, 0.0);
    EXPECT_EQ(NVSRAM.CalibrationDataWM[3].record.calibration, 3);
    EXPECT_DOUBLE_EQ(NVSRAM.CalibrationDataWM[4].record.kFactor, 13.0);
    EXPECT_EQ(SystemDataRW.saleNumber, 9);
    EXPECT_FALSE(ParameterBlockCRCErrors());
    const auto& calls = FieldNeighbourCalls();
    EXPECT_EQ(SystemDataFactory.calibrationEvent, calibrationEvents + 1);
    EXPECT_EQ(SystemDataFactory.configurationEvent, configurationEvents + 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetDeliveryParameters(250)"), calls.end());
    // The displayed sale number is then written through the field layer; the
    // setter behind it belongs to the ticket code, so nothing shows here yet.
}

TEST_F(Records, ClearAllResetsEverythingButKeepsTheSealState)
{
    SystemDataRW.saleNumber = 9;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    SystemDataFactory.calibrationEvent = 41;
    ASSERT_EQ(UpdateSystemDataFactory(), 0);
    IOBoardDataRW.registerState = 0;
    IOBoardDataRW.status = IOB_WM_SEAL_OPEN;
    NVSRAM.deliveryTicketStatus = 2;
    LinearIX = 5;

    ClearAll = 0;
    EXPECT_EQ(EditQVRReset(false), 0);
    EXPECT_EQ(SystemDataRW.saleNumber, 0);
    EXPECT_EQ(SystemDataFactory.calibrationEvent, 41u);            // factory records stay
    EXPECT_EQ(IOBoardDataRW.registerState, REG_CALIBRATION_MODE);  // from the default
    EXPECT_EQ(IOBoardDataRW.status, IOB_WM_SEAL_OPEN);             // carried over
    EXPECT_EQ(NVSRAM.deliveryTicketStatus, 0);
    EXPECT_EQ(LinearIX, 0);
    EXPECT_TRUE(ResetPorts);
    EXPECT_TRUE(SaveDatabase);
    EXPECT_FALSE(ParameterBlockCRCErrors());

    // Idle: nothing happens.
    FieldNeighbourCalls().clear();
    EXPECT_EQ(EditQVRReset(false), 0);
    EXPECT_TRUE(FieldNeighbourCalls().empty());
}

TEST_F(Records, FailedSaveKeepsTheFlag)
{
    SystemDataRW.saleNumber = 5;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    ASSERT_TRUE(SaveDatabase);
    // The RAM disk is gone: the save cannot be made and is tried again later.
    const std::string ram = qv_path("/mnt/ramdisk");
    ASSERT_EQ(std::system(("rm -rf '" + ram + "'").c_str()), 0);
    WriteCalibrationData(1);
    EXPECT_TRUE(SaveDatabase);
    ASSERT_EQ(std::system(("mkdir -p '" + ram + "'").c_str()), 0);
    WriteCalibrationData(1);
    EXPECT_FALSE(SaveDatabase);
}

// The records reach the layers above them only through the calls the
// start-up hands down; a security level that is too low, or that nobody
// handed down, refuses what needs it.
TEST_F(Records, TheProductSelectionNeedsTheSecurityLevelOfTheProductField)
{
    // Field 0, the product number, is of class 1.
    FakeSecurityLevel = 1;
    ASSERT_EQ(UseProductNumber(3, false), 0);
    FakeSecurityLevel = 0;
    EXPECT_EQ(UseProductNumber(4, false), 35);
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 3);
    EXPECT_EQ(FieldNeighbourCalls(), (std::vector<std::string>{"GetSecurityLevel()", "GetSecurityLevel()"}));
}

TEST_F(Records, CallsNotHandedDownAnswerAsARegisterWithNothingAbove)
{
    SetUpperLayerCalls({});
    EXPECT_EQ(UseProductNumber(4, false), 35);
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 0);
    EXPECT_FALSE(upper_layer::MassMeterConnected());
    ClearAll = 0;
    EXPECT_EQ(EditQVRReset(true), 0);
    EXPECT_EQ(std::count(FieldNeighbourCalls().begin(), FieldNeighbourCalls().end(), "SetupRegister()"), 0);
}

TEST_F(Records, ClearAllSetsTheRegisterUpAgainAndAppliesTheNetworkSettingsWhenAsked)
{
    ClearAll = 0;
    EXPECT_EQ(EditQVRReset(true), 0);
    const auto& calls = FieldNeighbourCalls();
    const auto update = std::find(calls.begin(), calls.end(), "UpdateSSIDandWiFi()");
    ASSERT_NE(update, calls.end());
    ASSERT_NE(update + 1, calls.end());
    EXPECT_EQ(update[1], "InitializeSSIDandWiFi()");
    EXPECT_NE(std::find(update, calls.end(), "SetupRegister()"), calls.end());
}

}  // namespace
