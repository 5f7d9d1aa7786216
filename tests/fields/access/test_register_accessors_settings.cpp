// The accessors of the register's settings (fields 100-306 and the behaviour
// fields), through GetFieldValue and SetFieldValue on records freshly rebuilt
// from their defaults: limits, read-only fields, damaged records, counters,
// and what some fields do beyond storing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

// Checks setting fields from end to end: values go in through SetFieldValue and come back through
// GetFieldValue, and the return codes and the global records behind them are compared with what is
// expected. The table from Settings() drives the limit test, where WriteAs and ReadAs turn a row's
// double into the field's own type and back. The other tests are written out for text fields, for
// writes that also change something else, and for values or limits that are calculated. The
// records are global, so the order of writes inside a test matters: an earlier write often decides
// what a later one may do.
enum class Kind { Byte, Short, Long, Real };
enum class Count { None, Configuration };

// One row of the limit test. A double holds every int32_t exactly, so good and bad can carry
// whole-number limits such as 999999001 as well as fractions. The record pointer names the header
// whose crcError the test raises to provoke 50.
struct Setting {
    uint16_t field;
    Kind kind;
    double good;  // accepted and read back
    double bad;   // refused with 113 (NAN: no value outside the type's range)
    Count counter;
    RecordHeaderStructure* record;
};

// These helpers hand out the address of a live global header, so rows that name the same record
// also share its crcError.
RecordHeaderStructure* RW() { return &SystemDataRW.Header; }
RecordHeaderStructure* WM() { return &SystemDataWM.Header; }
RecordHeaderStructure* IOWM() { return &IOBoardDataWM.Header; }
RecordHeaderStructure* IORW() { return &IOBoardDataRW.Header; }
RecordHeaderStructure* CalRW() { return &CalibrationDataRW.Header; }

// Good is mostly the last value accepted and bad the next one beyond it, as with 999999000 and
// 999999001. Some rows test the lower end instead: 121 accepts 0 and refuses -1. Rows run in this
// order on the same records, so a value stored by one row is still there for the next.
std::vector<Setting> Settings()
{
    const Count C = Count::Configuration;
    const Count N = Count::None;
    return {
        {107, Kind::Byte, 2, 3, N, RW()},          {108, Kind::Byte, 1, 2, N, RW()},
        {111, Kind::Real, 59.9, 60, C, IOWM()},    {120, Kind::Long, 1000 * 1000, 1000 * 1000 + 1, N, CalRW()},
        {121, Kind::Long, 0, -1, N, CalRW()},      {132, Kind::Real, 9999.99, 10000, C, IOWM()},
        {260, Kind::Byte, 4, 5, C, IOWM()},        {261, Kind::Byte, 1, 2, N, IORW()},
        {265, Kind::Byte, 1, 2, N, RW()},          {267, Kind::Long, 999999000, 999999001, C, IOWM()},
        {268, Kind::Long, 5, -1, C, IOWM()},       {269, Kind::Byte, 3, 4, C, WM()},
        {271, Kind::Byte, 3, 4, C, IOWM()},        {272, Kind::Byte, 15, 16, N, CalRW()},
        {273, Kind::Short, 15, 16, C, IOWM()},     {274, Kind::Short, 0, -1, C, IOWM()},
        {275, Kind::Byte, 2, 3, N, RW()},          {276, Kind::Byte, 12, 13, N, WM()},
        {277, Kind::Byte, 1, 2, C, WM()},          {278, Kind::Byte, 1, 2, C, WM()},
        {279, Kind::Byte, 1, 2, C, WM()},          {280, Kind::Byte, 20, 21, C, RW()},
        {281, Kind::Byte, 20, 21, C, RW()},        {282, Kind::Byte, 1, 2, C, WM()},
        {284, Kind::Byte, 2, 3, C, IOWM()},        {285, Kind::Byte, 1, 2, C, WM()},
        {286, Kind::Byte, 1, 2, C, WM()},          {288, Kind::Byte, 1, 2, N, IORW()},
        {289, Kind::Byte, 5, 8, N, IORW()},        {292, Kind::Long, 999998, 999999, C, IOWM()},
        {294, Kind::Byte, 1, 2, C, WM()},          {295, Kind::Byte, 1, 2, C, WM()},
        {306, Kind::Byte, 1, 2, C, IOWM()},        {102, Kind::Short, 250, 251, N, RW()},
        {259, Kind::Byte, 250, 251, N, WM()},      {266, Kind::Byte, 4, 5, C, WM()},
        {293, Kind::Real, -0.8, -0.81, N, IOWM()}, {290, Kind::Real, 999.999, 1000, N, IORW()},
    };
}

// Lays the value out in memory as the field's own type, since SetFieldValue takes an untyped
// buffer. The casts cut off fractions and do not check the range, so a row's values must fit its
// kind.
uint8_t WriteAs(uint16_t field, Kind kind, double value)
{
    unsigned char buffer[8] = {};
    switch (kind) {
    case Kind::Byte: buffer[0] = static_cast<uint8_t>(value); break;
    case Kind::Short: {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(buffer, &v, sizeof v);
        break;
    }
    case Kind::Long: {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(buffer, &v, sizeof v);
        break;
    }
    case Kind::Real: std::memcpy(buffer, &value, sizeof value); break;
    }
    return SetFieldValue(field, buffer, true, false);
}

// The buffer is far larger than any of the four kinds and starts zeroed. The value is converted
// whatever the return code, so the caller has to look at rc before relying on it.
double ReadAs(uint16_t field, Kind kind, uint8_t* rc)
{
    unsigned char buffer[72] = {};
    *rc = GetFieldValue(field, buffer, false);
    switch (kind) {
    case Kind::Byte: return buffer[0];
    case Kind::Short: {
        int16_t v = 0;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    }
    case Kind::Long: {
        int32_t v = 0;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    }
    case Kind::Real: {
        double v = 0;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    }
    }
    return 0;
}

// Selects the field numbers this test file answers for: six low ones, and 100 to 306 without 192,
// 287 and 296.
bool Mine(uint16_t n)
{
    if (n == 16 || n == 39 || n == 55 || n == 72 || n == 73 || n == 82)
        return true;
    return n >= 100 && n <= 306 && n != 192 && n != 287 && n != 296;
}

}  // namespace

using SettingsAccess = ClearedRecords;

TEST_F(SettingsAccess, EveryFieldHasItsAccessorsAndReadOnlyFieldsAnswer117)
{
    for (uint16_t n = 0; n <= 306; ++n) {
        if (!Mine(n))
            continue;
        const FieldCatalogueEntry& row = QVRFieldCatalogue[n];
        // Numbers without a field behind them need no accessors.
        if (row.type == fieldtype::NotUsed)
            continue;
        EXPECT_NE(row.get, nullptr) << n;
        EXPECT_NE(row.set, nullptr) << n;
        // For 114 to 118 only the presence of the accessors is checked; they are neither read nor
        // written here.
        if (n >= 114 && n <= 118)
            continue;
        unsigned char value[72] = {};
        const uint8_t getRc = GetFieldValue(n, value, false);
        EXPECT_NE(getRc, 118) << n;
        // The value just read is offered back, so the refusal with 117 comes from the field being
        // read-only and not from an unsuitable value.
        if (row.set == SetNotAllowed) {
            EXPECT_EQ(SetFieldValue(n, value, true, false), 117) << n;
        }
    }
}

TEST_F(SettingsAccess, SettingsKeepTheirLimitsAndCountWhereTheyAreConfiguration)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 3), 0);
    for (const Setting& s : Settings()) {
        // Cleared for each row, so that a configuration change counted for an earlier row cannot
        // influence the count expected for this one.
        IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
        const uint32_t events = SystemDataFactory.configurationEvent;
        EXPECT_EQ(WriteAs(s.field, s.kind, s.good), 0) << s.field;
        uint8_t rc = 0;
        EXPECT_NEAR(ReadAs(s.field, s.kind, &rc), s.good, 1e-9) << s.field;
        EXPECT_EQ(rc, 0) << s.field;
        // Compared after the write and the read back: a configuration field adds exactly one, any
        // other field nothing.
        EXPECT_EQ(SystemDataFactory.configurationEvent, events + (s.counter == Count::Configuration ? 1 : 0))
            << s.field;
        EXPECT_EQ(WriteAs(s.field, s.kind, s.bad), 113) << s.field;
        EXPECT_NEAR(ReadAs(s.field, s.kind, &rc), s.good, 1e-9) << s.field << ": unchanged";
        if (s.kind == Kind::Real) {
            // NaN compares false with every limit, so a plain "too small or too large" test would
            // let it through; real fields have to refuse it explicitly.
            EXPECT_EQ(WriteAs(s.field, s.kind, std::nan("")), 113) << s.field;
            EXPECT_EQ(WriteAs(s.field, s.kind, INFINITY), 113) << s.field;
        }
        // A damaged record refuses the write and reads as its default.
        s.record->crcError = 1;
        // The good value is used on purpose: it was accepted a moment ago, so 50 can only come
        // from the damaged record.
        EXPECT_EQ(WriteAs(s.field, s.kind, s.good), 50) << s.field;
        (void)ReadAs(s.field, s.kind, &rc);
        EXPECT_EQ(rc, 50) << s.field;
        // Must be undone before the next row, which may use the same record and would otherwise
        // get 50 as well.
        s.record->crcError = 0;
    }
}

TEST_F(SettingsAccess, TextsKeepTheirLengths)
{
    struct Case {
        uint16_t field;
        const char* good;
        const char* bad;
    };
    // The accepted texts of the first four rows fill their fields: 3, 10, 16 and 16 characters.
    // The refused ones are longer, and the read after each refusal shows that no shortened part of
    // them was stored.
    const Case cases[] = {
        {QVRF_MonetaryUOM, "EUR", "EURO"},
        {QVRF_UserSetKey, "0123456789", "0123456789A"},
        {258, "sixteen chars..!", "seventeen chars..!"},
        {105, "sixteen chars..!", "seventeen chars..!"},
        {106, "customer", "seventeen chars..!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetFieldValue(c.field, const_cast<char*>(c.good), true, false), 0) << c.field;
        EXPECT_EQ(Text(c.field), c.good) << c.field;
        EXPECT_EQ(SetFieldValue(c.field, const_cast<char*>(c.bad), true, false), 113) << c.field;
        EXPECT_EQ(Text(c.field), c.good) << c.field;
    }
    // The entered password and customer mark the screens' state word.
    EXPECT_EQ(SystemDataRW.uiState & 0x60000000u, 0x60000000u);
    // The maintenance key is cut, not refused.
    EXPECT_EQ(SetFieldValue(305, const_cast<char*>("0123456789ABC"), true, false), 0);
    EXPECT_EQ(Text(305), "0123456789");
    // The footer line follows its selector, 0-7.
    EXPECT_EQ(Write<uint8_t>(QVRF_FooterIX, 7), 0);
    // Field 303 has no line number of its own; it writes to the line chosen just before, here
    // index 7.
    EXPECT_EQ(SetFieldValue(303, const_cast<char*>("last footer line"), true, false), 0);
    EXPECT_STREQ(SystemDataRW.footerText[7], "last footer line");
    EXPECT_EQ(Write<uint8_t>(QVRF_FooterIX, 8), 113);
    // The refused 8 leaves the selector at 7, so it still points at a valid line.
    EXPECT_EQ(Read<uint8_t>(QVRF_FooterIX), 7);
}

TEST_F(SettingsAccess, PresetPermissionsSummariseAndRelease)
{
    // The permission fields use 0 for yes and 1 for no, the reverse of a C++ bool.
    const uint8_t Yes = 0;
    const uint8_t No = 1;
    // Weight and price are switched off first, so the summary below depends on gross and net
    // alone: 3 for both, 2 for net only, 0 for neither.
    ASSERT_EQ(Write<uint8_t>(QVRF_WeightPresetsAllowed, No), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_PricePresetsAllowed, No), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_GrossPresetsAllowed, Yes), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_NetPresetsAllowed, Yes), 0);
    EXPECT_EQ(SystemDataRW.presetsAllowed, 3) << "both";
    ASSERT_EQ(Write<uint8_t>(QVRF_PresetRequired, Yes), 0);
    EXPECT_EQ(SystemDataRW.presetRequired, Yes);
    ASSERT_EQ(Write<uint8_t>(QVRF_GrossPresetsAllowed, No), 0);
    EXPECT_EQ(SystemDataRW.presetsAllowed, 2) << "net only";
    ASSERT_EQ(Write<uint8_t>(QVRF_NetPresetsAllowed, No), 0);
    EXPECT_EQ(SystemDataRW.presetsAllowed, 0) << "none";
    EXPECT_EQ(SystemDataRW.presetRequired, No) << "nothing left to require";
    // The write still answers 0, but with no preset allowed the stored value stays at No. A caller
    // cannot tell from the return code that the request had no effect.
    ASSERT_EQ(Write<uint8_t>(QVRF_PresetRequired, Yes), 0);
    EXPECT_EQ(SystemDataRW.presetRequired, No);
    // The print choices and their combination.
    ASSERT_EQ(Write<uint8_t>(QVRF_PrintGross, Yes), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_PrintParam, Yes), 0);
    EXPECT_EQ(SystemDataWM.printGrossAndParam, Yes);
    // The combined flag is Yes only while both choices are; withdrawing one is enough to clear it.
    ASSERT_EQ(Write<uint8_t>(QVRF_PrintGross, No), 0);
    EXPECT_EQ(SystemDataWM.printGrossAndParam, No);
}

TEST_F(SettingsAccess, TheIOBoardNodeIsStoredAndAnOldNodeOffLineAnswers210)
{
    const uint8_t old = SystemDataWM.ioNode;
    // Forgets calls recorded earlier, so the empty list below speaks for this write alone.
    FieldNeighbourCalls().clear();
    EXPECT_EQ(Write<uint8_t>(QVRF_IOBoardNode, old), 0);
    EXPECT_TRUE(FieldNeighbourCalls().empty()) << "the node in use: nothing sent";
    EXPECT_EQ(Write<uint8_t>(QVRF_IOBoardNode, 17), 210);
    EXPECT_EQ(SystemDataWM.ioNode, 17) << "stored all the same";
    // The new node has to reach the NVSRAM copy too, even though the write answered 210.
    EXPECT_EQ(NVSRAM.SystemDataWM.record.ioNode, 17);
    // With the node now in use marked on line, the next change can be sent to it and answers 0
    // instead of 210.
    QVP02IOStatus[17] = QVP02IO_NODE_ONLINE;
    EXPECT_EQ(Write<uint8_t>(QVRF_IOBoardNode, 18), 0);
    ASSERT_FALSE(FieldNeighbourCalls().empty());
    EXPECT_EQ(FieldNeighbourCalls().back(), "QVP02IOMustSetField(17, 102)") << "the new node told at the old one";
    // The status array is global, so the entry is put back for whatever runs later.
    QVP02IOStatus[17] = 0;
}

TEST_F(SettingsAccess, ComputedValuesNeverDivideIntoInfinity)
{
    IOBoardDataRW.maxdP = 10;
    IOBoardDataRW.maxdPFlowRate = 500;
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_MaxRawPressure), 10.0) << "no correction handed down: 1.0";
    IOBoardDataRW.avgFlowRate = 12.5;
    // 12.5 reads as 13: the half is rounded up, neither cut off nor taken to the even 12.
    EXPECT_EQ(Read<int32_t>(QVRF_AvgFlowRate), 13);
    IOBoardDataRW.avgFlowRate = std::nan("");
    // The second argument is the return code expected; a NaN cannot become an integer, so the read
    // answers 113.
    Read<int32_t>(QVRF_AvgFlowRate, 113);
    // Density in kg/L, shown in the unit of field 289.
    ASSERT_EQ(Write<uint8_t>(QVRF_DensityUOM, 6), 0);  // g/L: 0.001 kg/L each
    ASSERT_EQ(Write<double>(QVRF_Density, 850.0), 0);
    // The record keeps kg/L whatever the display unit: 850 times 0.001 gives 0.85.
    EXPECT_NEAR(IOBoardDataRW.density, 0.85, 1e-12);
    EXPECT_NEAR(Read<double>(QVRF_Density), 850.0, 1e-9);
    CalibrationDataRW.massPreset = 100;
    ASSERT_EQ(Write<double>(QVRF_Density, 0.0), 0);
    EXPECT_EQ(CalibrationDataRW.massPreset, 0) << "no mass preset without a density";

    // The raw pressure divides by the correction at the flow rate of the
    // maximum: a correction of 0, or none that is a number, gives no value.
    static double correction = 0;
    // A complete set of calls is installed, so the security level has to be supplied again beside
    // the pressure correction.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return FakeSecurityLevel; };
    calls.GetPressureCorrection = [](int32_t) { return correction; };
    SetUpperLayerCalls(calls);
    // Each value would spoil the division in its own way: 10 / 0.0 and 10 / -0.0 give infinities
    // of opposite sign, NaN stays NaN, and 10 / infinity would give a believable 0.
    for (double c : {0.0, -0.0, std::nan(""), double(INFINITY)}) {
        correction = c;
        Read<double>(QVRF_MaxRawPressure, 113);
    }
    correction = 0.5;
    // 10 / 0.5 = 20, which shows that a usable correction works again after the refused ones.
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_MaxRawPressure), 20.0);
}

TEST_F(SettingsAccess, PulseOutputFrequencyFollowsTheKFactor)
{
    // The limit depends on the decimal digits as well as on the k-factor, so the digits are set
    // first. With one digit the limit is a tenth of the k-factor: 100 gives 10.
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 1), 0);
    CalibrationDataWM.kFactor = 100;  // maximum 10
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 10.0), 0);
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 10.5), 113);
    CalibrationDataWM.kFactor = 15;  // 1.5, below 2: nothing but 0
    // 1.0 lies below the calculated 1.5 and is refused all the same, because a maximum under 2
    // leaves only 0.
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 1.0), 113);
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 0.0), 0);
    CalibrationDataWM.kFactor = 0;
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 1.0), 0) << "1 with no k-factor";
    ASSERT_EQ(Write<uint8_t>(QVRF_DecimalDigits, 0), 0);
    CalibrationDataWM.kFactor = 100;  // halved at 0 decimals: 50
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 50.0), 0);
    // At 0 decimals the k-factor is halved instead of divided by ten, so 50 passes and 51 does
    // not.
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 51.0), 113);
}
