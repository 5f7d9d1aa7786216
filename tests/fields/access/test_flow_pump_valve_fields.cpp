// The register fields 402-415 and 418-444 through GetFieldValue and
// SetFieldValue, on records freshly rebuilt from their defaults: the digital
// valve's stages judged in the meter's decimals, the prompts and their index,
// the additive and QR-code settings, the pump timing, and the waste-oil
// interlock on either board; with the stored settings read from the saved
// image where a test says so.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_flow_pump_valve_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/board_inputs.h"
#include "tests/fields/access/log_capture.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/access/saved_image.h"

namespace {

// The yes/no fields hold 0 for yes, the reverse of a C truth value, so their values have to be
// compared with these names and not tested as booleans.
constexpr uint8_t Yes = 0;
constexpr uint8_t No = 1;
// What a digitalInput slot of either board holds while that input is the waste-oil interlock; the
// literal 9 in the expected input arrays below is this value. The 9 expected of QVRF_Aux2Out
// belongs to an output, not to this constant.
constexpr uint8_t Interlock = 9;
const uint16_t kStageVolumes[] = {QVRF_StartFlowVolume, QVRF_StageOneFlowVolume, QVRF_StageTwoFlowVolume};
// Each rate is followed by its own dead band. Both are held to the same limits, so one table of
// cases serves all eight fields.
const uint16_t kStageRates[] = {
    QVRF_StartFlowRate,    QVRF_StartFlowRateDeadBand,    QVRF_DeliveryFlowRate, QVRF_DeliveryFlowRateDeadBand,
    QVRF_StageOneFlowRate, QVRF_StageOneFlowRateDeadBand, QVRF_StageTwoFlowRate, QVRF_StageTwoFlowRateDeadBand};

// Leaves out 435 as well as 416 and 417, so 40 of the 43 numbers from 402 to 444 are checked.
bool Mine(uint16_t n) { return n >= 402 && n <= 444 && n != 416 && n != 417 && n != 435; }

using FlowPumpValveFields = ClearedRecords;

TEST_F(FlowPumpValveFields, EveryFieldHasItsAccessorsAndTheReadOnlyOnesAnswer117)
{
    for (uint16_t n = 402; n <= 444; ++n) {
        if (!Mine(n))
            continue;
        // The catalogue is indexed by the field number itself, so an entry inserted or dropped in
        // it would shift the accessors of the fields after it.
        const FieldCatalogueEntry& row = QVRFieldCatalogue[n];
        EXPECT_NE(row.get, nullptr) << n;
        EXPECT_NE(row.set, nullptr) << n;
        // GetFieldValue is given no length, so the buffer must hold the longest value of these
        // fields, texts included. It is cleared on each pass, and whatever the getter leaves in it
        // is what the setter is offered below.
        unsigned char value[72] = {};
        // 442 and 443 read the tank that field 371 selects.
        if (n != 442 && n != 443) {
            EXPECT_EQ(GetFieldValue(n, value, false), 0) << n;
        }
        // The read-only fields have a set accessor too, as checked above: the refusal is the
        // return code 117, not an empty catalogue entry.
        if (n >= 442) {
            EXPECT_EQ(SetFieldValue(n, value, true, false), 117) << n;
        }
    }
    // The total is placed in the record directly, with no update call, so the read shows that the
    // getter takes it from the record in memory.
    SystemDataRW.wasteOilTotal = 123456;
    EXPECT_EQ(Read<int32_t>(QVRF_WasteOilTotal), 123456);
}

// A stage volume, in the meter's decimals, must come to 0-9999.99 units; it
// is stored as entered.
TEST_F(FlowPumpValveFields, StageVolumesAreJudgedAtTwoDecimals)
{
    struct Case {
        uint8_t decimals;
        int32_t volume;
        uint8_t rc;
    };
    // The limit moves with the decimals: 9999.99 is 999999 at two, while at one 99999 is 9999.9
    // and 100000 is 10000.0, refused. At three, 9999999 is 9999.999 and still passes, so the
    // digits past the second are dropped, not rounded up to 10000.00. INT32_MAX at no decimals
    // would overflow 32 bits if scaled to hundredths, and must be refused all the same.
    const Case cases[] = {
        {2, 999999, 0},  {2, 1000000, 113},  {1, 99999, 0}, {1, 100000, 113}, {0, 9999, 0},        {0, 10000, 113},
        {3, 9999999, 0}, {3, 10000000, 113}, {2, -1, 113},  {2, 0, 0},        {0, INT32_MAX, 113}, {2, INT32_MIN, 113},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, c.decimals), 0);
        for (uint16_t field : kStageVolumes) {
            // Has to be read after the decimals are written, because a change of decimals rescales
            // the stored volumes; a value taken earlier would not match what a refused write
            // leaves in place.
            const int32_t before = Read<int32_t>(field);
            EXPECT_EQ(Write<int32_t>(field, c.volume), c.rc) << field << ": " << c.volume << " at " << int(c.decimals);
            EXPECT_EQ(Read<int32_t>(field), c.rc == 0 ? c.volume : before) << field;
        }
    }
    // Without the write flag an accepted volume is stored but not committed.
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
    // This write commits 1234, which gives the image a known value to keep when the next write is
    // made without the flag.
    ASSERT_EQ(Write<int32_t>(QVRF_StartFlowVolume, 1234), 0);
    EXPECT_EQ(Write<int32_t>(QVRF_StartFlowVolume, 5678, false), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_StartFlowVolume), 5678);
    // The live member passed here only tells which bytes of the image to read: it holds 5678
    // itself, while the saved value is still 1234.
    EXPECT_EQ(savedimage::Image(root).ioBoardWM(IOBoardDataWM.DigitalValve.lowFlowVolume), 1234);
}

// A rate or dead band, in the meter's decimals: 0 to 999999 whole units.
TEST_F(FlowPumpValveFields, StageRatesGoUpTo999999WholeUnits)
{
    struct Case {
        uint8_t decimals;
        int32_t rate;
        uint8_t rc;
    };
    // Unlike the volumes, a rate is not cut to two decimals before it is judged: 999999001 at
    // three decimals is 999999.001 and is refused for its last thousandth, where 999999000 is
    // exactly the limit.
    const Case cases[] = {{0, 999999, 0},  {0, 1000000, 113}, {3, 999999000, 0}, {3, 999999001, 113},
                          {1, 9999990, 0}, {1, 9999991, 113}, {2, -1, 113},      {2, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, c.decimals), 0);
        for (uint16_t field : kStageRates) {
            // Read after the decimals for the same reason as the volumes: the rates are rescaled
            // too.
            const int32_t before = Read<int32_t>(field);
            EXPECT_EQ(Write<int32_t>(field, c.rate), c.rc) << field << ": " << c.rate << " at " << int(c.decimals);
            EXPECT_EQ(Read<int32_t>(field), c.rc == 0 ? c.rate : before) << field;
        }
    }
}

// The width the field is read and written with, uint8_t or int32_t; the wrong one would hand the
// accessors a buffer of the wrong size.
enum class Kind { Byte, Long };
// Whether an accepted write must raise SystemDataFactory.configurationEvent by one or leave it
// alone.
enum class Count { None, Configuration };

// The fields that store one member: the largest value taken, the smallest
// refused (none for a field that takes any byte), the counter, the record.
TEST_F(FlowPumpValveFields, PlainSettingsKeepTheirLimitsAndCountWhereTheyAreConfiguration)
{
    struct Setting {
        uint16_t field;
        Kind kind;
        int64_t good, bad;  // bad < 0: every value of the type is taken
        Count counter;
        // The record whose crcError makes both accessors of the field answer 50.
        RecordHeaderStructure* record;
    };
    const Count C = Count::Configuration;
    const Count N = Count::None;
    RecordHeaderStructure* IOWM = &IOBoardDataWM.Header;
    RecordHeaderStructure* WM = &SystemDataWM.Header;
    RecordHeaderStructure* RW = &SystemDataRW.Header;
    const Setting settings[] = {
        {413, Kind::Long, 1000, 1001, N, IOWM},
        {414, Kind::Long, 1000, 1001, N, IOWM},
        {415, Kind::Byte, 255, -1, N, IOWM},
        {424, Kind::Byte, 255, -1, N, WM},
        {425, Kind::Byte, 1, 2, C, WM},
        {426, Kind::Byte, 0, 2, C, IOWM},
        {427, Kind::Byte, 0, 2, C, IOWM},
        {428, Kind::Byte, 60, 61, C, IOWM},
        {429, Kind::Byte, 60, 61, C, IOWM},
        {430, Kind::Byte, 60, 61, C, IOWM},
        {431, Kind::Byte, 60, 61, C, IOWM},
        {432, Kind::Byte, 60, 61, C, IOWM},
        {434, Kind::Byte, 1, 2, N, RW},
        {436, Kind::Byte, 1, 2, C, WM},
        {437, Kind::Byte, 0, 2, C, WM},
        {438, Kind::Byte, 0, 2, N, RW},
        {439, Kind::Long, 999999999, 1000000000, N, RW},
        {402, Kind::Long, 500, 100000000, C, IOWM},
        {403, Kind::Long, 500, -1, N, IOWM},
    };
    // The value is narrowed to the field's type, so -1 would reach a byte field as 255, which is
    // the good value of fields 415 and 424. That is why the refusal step below skips such rows.
    auto write = [](const Setting& s, int64_t v) {
        return s.kind == Kind::Byte ? Write<uint8_t>(s.field, static_cast<uint8_t>(v))
                                    : Write<int32_t>(s.field, static_cast<int32_t>(v));
    };
    auto read = [](const Setting& s, uint8_t rc = 0) -> int64_t {
        return s.kind == Kind::Byte ? Read<uint8_t>(s.field, rc) : Read<int32_t>(s.field, rc);
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.field);
        // Cleared for each row so that an event counted for an earlier row cannot keep this one
        // from being counted; every configuration row expects its own increase of one.
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.configurationEvent;
        EXPECT_EQ(write(s, s.good), 0);
        EXPECT_EQ(read(s), s.good);
        // Checked before the refused write, so the increase is that of the accepted write alone.
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + (s.counter == C ? 1 : 0));
        // For a byte row -1 means there is nothing to refuse, but for a long row it is a real
        // value to try: field 403 takes 500 and must refuse -1.
        if (s.bad >= 0 || s.kind == Kind::Long) {
            EXPECT_EQ(write(s, s.bad), 113);
            EXPECT_EQ(read(s), s.good) << "unchanged";
        }
        // The value was accepted a moment ago, so a 50 now can only come from the damaged record.
        // The mark is taken off again afterwards because later rows use the same records.
        s.record->crcError = 1;
        EXPECT_EQ(write(s, s.good), 50);
        (void)read(s, 50);
        s.record->crcError = 0;
    }
    // The threshold is a volume with the meter's decimals on the screens.
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
    ASSERT_EQ(Write<int32_t>(QVRF_WasteOilThreshold, 12345), 0);
    EXPECT_EQ(Text(QVRF_WasteOilThreshold), "123.45");
    EXPECT_EQ(Write<int32_t>(QVRF_WasteOilThreshold, -1), 113);
}

// One index serves two sets of prompts of different size: it runs from 0 to 5 for the delivery
// prompts, but only 0 to 3 address an end prompt. The index is therefore accepted or refused by
// the larger set, and the end-prompt accessors check it again for themselves.
TEST_F(FlowPumpValveFields, PromptsFollowTheirIndexAndTheLastEndPromptCompletesTheSet)
{
    // SetFieldValue takes a pointer to non-const data for every field, hence the cast; the text is
    // passed with its terminating zero and no length.
    auto text = [](uint16_t field, const std::string& t) {
        return SetFieldValue(field, const_cast<char*>(t.c_str()), true, false);
    };
    ASSERT_EQ(Write<uint8_t>(QVRF_DeliveryPromptIX, 5), 0);
    EXPECT_EQ(text(QVRF_DeliveryPromptName, std::string(18, 'N')), 0);
    EXPECT_EQ(text(QVRF_DeliveryPromptName, std::string(19, 'N')), 113);
    EXPECT_EQ(text(QVRF_DeliveryPrompt, std::string(16, 'P')), 0);
    EXPECT_EQ(text(QVRF_DeliveryPrompt, std::string(17, 'P')), 113);
    EXPECT_EQ(Text(QVRF_DeliveryPromptName), std::string(18, 'N'));
    EXPECT_EQ(std::string(SystemDataRW.deliveryPrompt[5]), std::string(16, 'P'));
    // The end prompts are four: index 5 addresses none of them.
    EXPECT_EQ(text(QVRF_EndDeliveryPromptName, "Odometer"), 113);
    EXPECT_EQ(text(QVRF_EndDeliveryPrompt, "12345"), 113);
    Read<uint8_t>(QVRF_EndDeliveryPrompt, 113);
    Read<uint8_t>(QVRF_EndDeliveryPromptName, 113);
    // Six is past the last delivery prompt; the refused write must leave the index at 5.
    EXPECT_EQ(Write<uint8_t>(QVRF_DeliveryPromptIX, 6), 113);
    EXPECT_EQ(Read<uint8_t>(QVRF_DeliveryPromptIX), 5);

    // The whole word starts at zero so that the comparison further down can demand the one flag
    // and no other bit.
    IOBoardDataRW.featureState = 0;
    ASSERT_EQ(Write<uint8_t>(QVRF_DeliveryPromptIX, 2), 0);
    EXPECT_EQ(text(QVRF_EndDeliveryPrompt, "12345"), 0);
    EXPECT_EQ(IOBoardDataRW.featureState & FEAT_END_PROMPTS_DONE, 0u);
    // Index 3 is the last end prompt. Its answer sets the flag although prompts 0 and 1 were not
    // answered here, so completion follows the last slot and is not a check of all four.
    ASSERT_EQ(Write<uint8_t>(QVRF_DeliveryPromptIX, 3), 0);
    EXPECT_EQ(text(QVRF_EndDeliveryPromptName, "Odometer"), 0);
    EXPECT_EQ(IOBoardDataRW.featureState & FEAT_END_PROMPTS_DONE, 0u) << "a name completes nothing";
    EXPECT_EQ(text(QVRF_EndDeliveryPrompt, "54321"), 0);
    EXPECT_EQ(IOBoardDataRW.featureState, FEAT_END_PROMPTS_DONE);
    EXPECT_EQ(Text(QVRF_EndDeliveryPrompt), "54321");
    const savedimage::Image image(root);
    // The first digit of "54321" and the eighth letter of "Odometer" show that the answer and the
    // name were both saved under index 3.
    EXPECT_EQ(image.systemRW(SystemDataRW.endDeliveryPrompt[3][0]), '5');
    EXPECT_EQ(image.systemRW(SystemDataRW.endPromptName[3][7]), 'r');
    // The mark is saved with the answer, though it lives in another record.
    EXPECT_EQ(image.ioBoardRW(IOBoardDataRW.featureState), FEAT_END_PROMPTS_DONE);
}

// The additive is dosed through the active product's auxiliary outputs.
TEST_F(FlowPumpValveFields, TheAdditiveSetsTheProductsAuxiliaryOutputs)
{
    // Lowered first, so that finding it raised afterwards can only be the work of this write.
    UseAdditiveSet = false;
    EXPECT_EQ(Write<uint8_t>(QVRF_UseAdditive, Yes), 0);
    EXPECT_TRUE(UseAdditiveSet);
    EXPECT_EQ(Read<uint8_t>(QVRF_Aux1Out), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_Aux2Out), 9);
    EXPECT_NE(IOBoardDataRW.featureState & FEAT_USE_ADDITIVE, 0u);
    // The fields above read the working record; this looks at the copy in NVSRAM that belongs to
    // the active calibration.
    EXPECT_EQ(NVSRAM.CalibrationDataRW[IOBoardDataRW.activeCalibration].record.aux2Usage, 9) << "committed";

    // Switching the additive off writes fixed usages, 1 and 2, to the two outputs and clears the
    // feature flag.
    EXPECT_EQ(Write<uint8_t>(QVRF_UseAdditive, No), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_Aux1Out), 1);
    EXPECT_EQ(Read<uint8_t>(QVRF_Aux2Out), 2);
    EXPECT_EQ(IOBoardDataRW.featureState & FEAT_USE_ADDITIVE, 0u);
    EXPECT_EQ(Write<uint8_t>(QVRF_UseAdditive, 2), 113);

    // A damaged product record keeps its outputs; the setting is stored.
    CalibrationDataRW.Header.crcError = 1;
    EXPECT_EQ(Write<uint8_t>(QVRF_UseAdditive, Yes), 0);
    EXPECT_EQ(Read<uint8_t>(QVRF_UseAdditive), Yes);
    // The 1 is what No left above; Yes would have made it 0. The feature flag stays clear as well,
    // so it follows the outputs and not the stored setting.
    EXPECT_EQ(CalibrationDataRW.aux1Usage, 1);
    EXPECT_EQ(IOBoardDataRW.featureState & FEAT_USE_ADDITIVE, 0u);
}

TEST_F(FlowPumpValveFields, AQRCodeIsPrintedOnlyWhereThePrinterCanPrintOne)
{
    // All eight printer types are accepted, but only 1, 5 and 6 allow Yes. No passes with each of
    // them, so a code can be switched off whatever the printer, and 2 is refused even by a capable
    // one.
    for (uint8_t printer = 0; printer <= 7; ++printer) {
        ASSERT_EQ(Write<uint8_t>(QVRF_PrinterType, printer), 0);
        const bool capable = printer == 1 || printer == 5 || printer == 6;
        EXPECT_EQ(Write<uint8_t>(QVRF_PrintQRcode, Yes), capable ? 0 : 113) << int(printer);
        EXPECT_EQ(Write<uint8_t>(QVRF_PrintQRcode, No), 0) << int(printer);
        EXPECT_EQ(Write<uint8_t>(QVRF_PrintQRcode, 2), 113) << int(printer);
    }
    SystemDataWM.Header.crcError = 1;
    EXPECT_EQ(Write<uint8_t>(QVRF_PrintQRcode, No), 50);
}

// --- The waste-oil interlock ----------------------------------------------

class WasteOilInterlock : public ClearedRecords {
protected:
    // Board 2 can be selected only while a sensor board is configured. An ASSERT returns from this
    // helper alone, so a failure here is reported but does not stop the test that called it.
    static void WithSensorBoard()
    {
        SystemDataWM.numSDXBoards = 1;
        ASSERT_EQ(UpdateSystemDataWM(), 0);
    }
};

TEST_F(WasteOilInterlock, MovesFromOneIOBoardInputToAnother)
{
    // The board goes first because an input number is judged against the board selected at that
    // moment. Inputs count from 0, so 2 is the third slot of the array; the 1 and 2 in front are
    // the defaults and must survive every move.
    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 1), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 2), 0);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 9, 0, 0, 0}));
    // Taking input 4 must also free input 2, or two inputs would act as the interlock.
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 4), 0);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 0, 9, 0}));
    const savedimage::Image image(root);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[2]), 0);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[4]), Interlock);
    EXPECT_EQ(image.systemRW(SystemDataRW.wasteOilInterlockIX), 4);
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 6), 113) << "six inputs";
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 2), 113) << "no sensor board";
}

TEST_F(WasteOilInterlock, OnTheSensorBoardItLeavesTheIOBoard)
{
    WithSensorBoard();
    // Planted in the record directly, as an assignment left over on the board that is not
    // selected; assigning an input of the I/O board has to clear it.
    SDXDataWM.digitalInput[0] = Interlock;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 1), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 5), 0);
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "a configured sensor board gives it up";

    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 2), 0);
    // Input 4 exists on the I/O board but not here, where the four inputs are 0 to 3.
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 4), 113) << "four inputs";
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 3), 0);
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{0, 0, 0, 9}));
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 0, 0, 0}));
    const savedimage::Image image(root);
    EXPECT_EQ(image.sdxWM(SDXDataWM.digitalInput[3]), Interlock);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[5]), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 3), 113) << "one sensor board";
}

// With no board, an input number assigns and clears nothing on either board;
// moving the interlock to no board leaves no input of either board its.
TEST_F(WasteOilInterlock, OnNoBoardItIsNoInputsAndMovingThereFreesItsInput)
{
    WithSensorBoard();
    // A 5 is some other use of the input. It stands beside the interlocks to show that only slots
    // holding 9 are cleared.
    SDXDataWM.digitalInput[0] = 5;
    // Both boards hold an interlock while the selected board is 0, a state reached only by writing
    // the records directly. It shows whether an index write touches them.
    IOBoardDataWM.digitalInput[3] = Interlock;
    SDXDataWM.digitalInput[2] = Interlock;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    ASSERT_EQ(UpdateIOBoardDataWM(), 0);
    ASSERT_EQ(Read<uint8_t>(QVRF_WasteOilInterlockBoard), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 1), 113) << "no board has input 1";
    // With no board selected 0 is the one number accepted, and it is stored without assigning
    // input 0 of either board.
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 0), 0);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 9, 0, 0})) << "untouched";
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{5, 0, 9, 0})) << "untouched";

    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 1), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 3), 0);
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{5, 0, 0, 0}));
    // Planted again because the assignment above cleared this board; the move to board 0 now has
    // an input to free on each of them.
    SDXDataWM.digitalInput[1] = Interlock;
    ASSERT_EQ(UpdateSDXDataWM(), 0);
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 0), 0);
    EXPECT_EQ(IOInputs(), (std::array<uint8_t, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(SDXInputs(), (std::array<uint8_t, 4>{5, 0, 0, 0}));
    const savedimage::Image image(root);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.digitalInput[3]), 0) << "both boards committed";
    EXPECT_EQ(image.sdxWM(SDXDataWM.digitalInput[1]), 0);
    EXPECT_EQ(image.systemRW(SystemDataRW.wasteOilInterlockBoard), 0);
}

TEST_F(WasteOilInterlock, ADamagedSystemRecordRefusesBoth)
{
    SystemDataRW.Header.crcError = 1;
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockBoard, 1), 50);
    // Index 0 with no board is accepted on an intact record, so the 50 is due to the damage alone.
    EXPECT_EQ(Write<uint8_t>(QVRF_WasteOilInterlockIX, 0), 50);
    Read<uint8_t>(QVRF_WasteOilInterlockBoard, 50);
}

// A change of the meter's decimals keeps the quantity each of the valve's
// values stands for, as one change the audit log records once; a stage volume
// that rounds up past its field's range is rescaled all the same.
TEST_F(FlowPumpValveFields, ADecimalChangeKeepsTheValvesQuantities)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 2), 0);
    // The largest volume a write accepts. At one decimal it is 99999.9, rounded to 100000, which
    // the same field would refuse if it were written directly.
    ASSERT_EQ(Write<int32_t>(QVRF_StartFlowVolume, 999999), 0);  // 9999.99
    // Becomes 1234.5 at one decimal and is stored as 1235, so a half is rounded up.
    ASSERT_EQ(Write<int32_t>(QVRF_StageOneFlowVolume, 12345), 0);
    ASSERT_EQ(Write<int32_t>(QVRF_DeliveryFlowRate, 99999900), 0);
    // Counted only after the values are set, since those writes may add audit lines of their own.
    const size_t audited = logcapture::AuditLines().size();
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 1), 0);
    const savedimage::Image image(root);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.DigitalValve.lowFlowVolume), 100000) << "10000.0";
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.DigitalValve.endFlowVolume1), 1235);
    EXPECT_EQ(image.ioBoardWM(IOBoardDataWM.DigitalValve.highFlowRate), 9999990);
    const std::vector<std::string> lines = logcapture::AuditLines();
    // Must stop the test on a mismatch, as back() on an empty list is undefined. One line, old
    // value then new, stands for the change although three valve values moved with it.
    ASSERT_EQ(lines.size(), audited + 1);
    EXPECT_EQ(lines.back(), "DecimalDigits, 2, 1");
}

}  // namespace

// The waste oil's start and end of a tank are read as stored, from the tank
// the screens select or, in host form, the host's own selection.
TEST_F(FlowPumpValveFields, TheWasteOilOfTheSelectedTankIsReadAsStored)
{
    // Set so that scaling would show: the values below must come back as the plain 111 and 222.
    SystemDataRW.inventoryDecimals = 1;
    SystemDataRW.Tank[0].startInventory = 333;
    SystemDataRW.Tank[0].endInventory = 444;
    SystemDataRW.Tank[4].startInventory = 111;
    SystemDataRW.Tank[4].endInventory = 222;
    uint8_t tank = 4;
    // The last argument picks the selection to change: the screens' becomes tank 4 and, two lines
    // on, the host's becomes tank 0. Each read below must follow its own.
    ASSERT_EQ(SetFieldValue(QVRF_TankIndex, &tank, false, false), 0);
    tank = 0;
    ASSERT_EQ(SetFieldValue(QVRF_TankIndex, &tank, false, true), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_WasteOilStart), 111);
    EXPECT_EQ(Read<int32_t>(QVRF_WasteOilEnd), 222);
    int32_t host = 0;
    EXPECT_EQ(GetFieldValue(QVRF_WasteOilStart, &host, true), 0);
    EXPECT_EQ(host, 333);
    EXPECT_EQ(GetFieldValue(QVRF_WasteOilEnd, &host, true), 0);
    EXPECT_EQ(host, 444);
    SystemDataRW.Header.crcError = 1;
    Read<int32_t>(QVRF_WasteOilStart, 50);
}
