// Field access through the program's own interface (GetFieldValue,
// SetFieldValue, GetFieldString, ValidateFieldString and the catalogue
// queries) on records freshly rebuilt from their defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/pseudo_fields.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/access/log_capture.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

// Drives the field functions by field number and checks three things: the answer code, the value
// or text that comes back, and what a write leaves in the live record, the stored image and the
// logs. Most tests go through the fixture's Read, Write and Text helpers, whose extra argument is
// an expected code, a write flag or a buffer size. Others call the functions directly to control
// the pointer, the buffer or the host form. Several tests set record members such as crcError,
// decimals or numSDXBoards by hand before asking, so they depend on each test starting from
// rebuilt records. The codes recur throughout: 0 is success, 113 a refused value, 118 a number not
// in use and 50 a damaged record.
struct NumberCase {
    uint16_t number;
    uint8_t get;   // GetFieldValue, GetFieldString, GetFieldName
    uint8_t rest;  // SetFieldValue and the catalogue queries
};

}  // namespace

using FieldAccess = ClearedRecords;

TEST_F(FieldAccess, NumbersOutsideTheCataloguesAnswer33And65535Answers118OnReads)
{
    // The numbers probe the edges of both catalogues: 444 is the last register field and 32661 to
    // 32766 are the pseudo fields, so 445, 32660 and 32767 each miss by one. 65535 stands for "no
    // field", which the three read functions answer with 118 while the others still answer 33.
    const NumberCase cases[] = {{445, 33, 33}, {32660, 33, 33}, {32767, 33, 33}, {1000, 33, 33}, {65535, 118, 33}};
    for (const auto& c : cases) {
        unsigned char value[72] = {};
        char text[65];
        uint8_t byte = 0;
        int8_t security = 0;
        bool log = false;
        EXPECT_EQ(GetFieldValue(c.number, value, false), c.get) << c.number;
        EXPECT_EQ(GetFieldString(c.number, text, sizeof text), c.get) << c.number;
        EXPECT_EQ(GetFieldName(c.number, text, sizeof text), c.get) << c.number;
        EXPECT_EQ(SetFieldValue(c.number, value, true, false), c.rest) << c.number;
        EXPECT_EQ(GetFieldType(c.number, &byte), c.rest) << c.number;
        EXPECT_EQ(GetFieldSize(c.number, &byte), c.rest) << c.number;
        EXPECT_EQ(GetFieldSecurity(c.number, &security), c.rest) << c.number;
        EXPECT_EQ(GetFieldLog(c.number, &log), c.rest) << c.number;
        EXPECT_EQ(GetDefaultFieldValue(c.number, value), c.rest) << c.number;
        EXPECT_EQ(GetMaximumFieldValue(c.number, value), c.rest) << c.number;
        EXPECT_EQ(ValidateFieldString(c.number, "1", nullptr), c.rest) << c.number;
        EXPECT_EQ(ValidateFieldNumber(c.number), 33) << c.number;
    }
    EXPECT_EQ(ValidateFieldNumber(0), 0);
    EXPECT_EQ(ValidateFieldNumber(32766), 0);
}

// Field 32756 exists and is readable and writable, so the 208 can only come from the null pointer.
TEST_F(FieldAccess, NullPointersAnswer208)
{
    EXPECT_EQ(GetFieldValue(32756, nullptr, false), 208);
    EXPECT_EQ(SetFieldValue(32756, nullptr, true, false), 208);
    EXPECT_EQ(GetFieldString(32756, nullptr, 10), 208);
    EXPECT_EQ(GetFieldName(32756, nullptr, 10), 208);
    EXPECT_EQ(ValidateFieldString(32756, nullptr, nullptr), 208);
    EXPECT_EQ(GetFieldType(32756, nullptr), 208);
    EXPECT_EQ(GetFieldSize(32756, nullptr), 208);
    EXPECT_EQ(GetFieldSecurity(32756, nullptr), 208);
    EXPECT_EQ(GetFieldLog(32756, nullptr), 208);
    EXPECT_EQ(GetDefaultFieldValue(32756, nullptr), 208);
    EXPECT_EQ(GetMinimumFieldValue(32756, nullptr), 208);
    EXPECT_EQ(GetMaximumFieldValue(32756, nullptr), 208);
}

TEST_F(FieldAccess, UnusedNumbersAnswer118AndRegisterPortFieldsAnswer112)
{
    for (uint16_t n : {9, 131, 256, 32734}) {
        // The first byte is 1 because an all-zero value could equal what is already stored and
        // hide a write that went through.
        unsigned char value[72] = {1};
        EXPECT_EQ(GetFieldValue(n, value, false), 118) << n;
        EXPECT_EQ(SetFieldValue(n, value, true, false), 118) << n;
    }
    // The port entry these fields address is never selected.
    for (uint16_t n = 114; n <= 118; ++n) {
        // The port is copied before the calls and compared byte for byte afterwards, because an
        // error code alone would not show that the record was left untouched.
        const auto before = SystemDataRW.Port[0];
        unsigned char value[72] = {1};
        EXPECT_EQ(GetFieldValue(n, value, false), 112) << n;
        EXPECT_EQ(SetFieldValue(n, value, true, false), 112) << n;
        EXPECT_EQ(std::memcmp(&before, &SystemDataRW.Port[0], sizeof before), 0);
    }
    EXPECT_EQ(Read<int16_t>(67), 0);
    EXPECT_EQ(Read<int16_t>(77), 0);
    Read<int16_t>(355, 118);  // the time zone has no stored value
}

// Every field in use is read and written through an accessor of its own, so
// the host, the screens and the configuration export reach all of them: no
// row of a field in use lacks its getter or setter or borrows those of the
// unused numbers, and a read answers 118 ("not used") only where the field's
// own getter says so: the time of day, which keeps no value, and the
// volume-correction readings, which a meter without compensation does not
// have.
TEST_F(FieldAccess, EveryFieldInUseAnswersThroughItsOwnAccessor)
{
    // A row with an empty name is a number without a field; it is skipped and left out of the
    // count. The returned count guards against rows dropping out unnoticed, since a field that
    // lost its name would otherwise just be passed over.
    const auto check_rows = [](const FieldCatalogueEntry* rows, size_t count) {
        size_t used = 0;
        for (size_t i = 0; i < count; ++i) {
            const FieldCatalogueEntry& row = rows[i];
            if (row.name[0] == '\0')
                continue;
            ++used;
            // A getter that answers 118 shows in the walk below.
            EXPECT_TRUE(row.get != nullptr) << row.number << " " << row.name;
            // Being non-null is not enough for a setter: SetFieldNotUsed is a real function,
            // shared by the unused numbers, so a row that borrowed it would pass a null check and
            // still refuse its field.
            EXPECT_TRUE(row.set != nullptr && row.set != SetFieldNotUsed) << row.number << " " << row.name;
        }
        return used;
    };
    EXPECT_EQ(check_rows(QVRFieldCatalogue, QVRF_NumFields), 309u);
    EXPECT_EQ(check_rows(QVRPsuedoFieldCatalogue, QVRF_NumPsuedoFields), 105u);

    std::vector<uint16_t> answering118;
    // The row index is the number less the first number of its table, so field 32663 is row 2 of
    // the pseudo catalogue. This holds only while each row sits at its own number, which the
    // catalogue tests check.
    const auto walk = [&](uint16_t first, uint16_t last, const FieldCatalogueEntry* rows) {
        for (uint16_t n = first; n <= last; ++n) {
            if (rows[n - first].name[0] == '\0')
                continue;
            unsigned char value[72] = {};
            if (GetFieldValue(n, value, false) == fieldrc::NotUsed)
                answering118.push_back(n);
        }
    };
    walk(0, QVRF_NumFields - 1, QVRFieldCatalogue);
    walk(32661, 32661 + QVRF_NumPsuedoFields - 1, QVRPsuedoFieldCatalogue);
    // The walk goes upwards through one table and then the other, so the numbers collect in
    // ascending order and the vectors can be compared directly.
    EXPECT_EQ(answering118, (std::vector<uint16_t>{58, 59, 355}));
}

TEST_F(FieldAccess, PlainSettingRoundTripsAndIsCommitted)
{
    EXPECT_EQ(Read<uint8_t>(32756), 95);  // the default record's day brightness
    ASSERT_EQ(Write<uint8_t>(32756, 40), 0);
    EXPECT_EQ(Read<uint8_t>(32756), 40);
    EXPECT_EQ(Text(32756), "40");
    EXPECT_EQ(NVSRAM.SystemDataRW.record.dayBrightness, 40);  // committed to the image
    EXPECT_TRUE(SaveDatabase);

    // 101 is refused with 113, and the read after it shows that a refused write leaves the earlier
    // 40 in place instead of clamping it.
    EXPECT_EQ(Write<uint8_t>(32756, 101), 113);
    EXPECT_EQ(Read<uint8_t>(32756), 40);
    // Without the write flag the live record changes and the image does not.
    ASSERT_EQ(Write<uint8_t>(32756, 50, false), 0);
    EXPECT_EQ(Read<uint8_t>(32756), 50);
    EXPECT_EQ(NVSRAM.SystemDataRW.record.dayBrightness, 40);
}

TEST_F(FieldAccess, ADamagedRecordReadsItsDefaultsWith50AndRefusesWrites)
{
    // Both fields are first moved off their defaults, 95 to 40 and 120 to 200. Without this,
    // reading a default back could not be told from reading the stored value.
    ASSERT_EQ(Write<uint8_t>(32756, 40), 0);
    ASSERT_EQ(Write<int16_t>(32696, 200), 0);
    SystemDataRW.Header.crcError = 1;
    SystemDataWM.Header.crcError = 1;

    EXPECT_EQ(Read<uint8_t>(32756, 50), 95);
    EXPECT_EQ(Write<uint8_t>(32756, 60), 50);
    char text[16];
    EXPECT_EQ(GetFieldString(32756, text, sizeof text), 50);
    // Fifteen dashes and the terminator fill the 16-byte buffer, so the placeholder takes its
    // length from the buffer size passed in.
    EXPECT_STREQ(text, "---------------");
    // The host form of a real default is a 4-byte float.
    unsigned char value[8] = {};
    // The third argument asks for the host form. Only the first four of the eight bytes are then
    // the value; taking all eight as a double would give a wrong number.
    ASSERT_EQ(GetFieldValue(32698, value, true), 50);
    float toggle = 0;
    std::memcpy(&toggle, value, sizeof toggle);
    EXPECT_FLOAT_EQ(toggle, 0.4f);
    EXPECT_EQ(Read<int16_t>(32696, 50), 120);
}

TEST_F(FieldAccess, PseudoSettersApplyTheirOwnRules)
{
    // Field 32742 selects which output the following fields address, counting from 0, so 2 leads
    // to DeadmanDetail[2]. The selection has to be written before 32678, or the time would go to
    // another output.
    ASSERT_EQ(Write<uint8_t>(32742, 2), 0);  // digital output 3
    // The write of 350 succeeds but 300 is what gets stored, so a caller that needs the real value
    // must read it back after a 0.
    EXPECT_EQ(Write<int16_t>(32678, 350), 0);
    EXPECT_EQ(Read<int16_t>(32678), 300);
    EXPECT_EQ(IOBoardDataWM.DeadmanDetail[2].goodDOUTTime, 300);
    EXPECT_EQ(Write<int16_t>(32678, 1001), 113);
    EXPECT_EQ(Write<uint8_t>(32742, 6), 113);
    EXPECT_EQ(Read<uint8_t>(32742), 2);

    const int16_t total = Read<int16_t>(32696);
    // The two fields may not hold the same value. Each one is offered the other's current value
    // and refuses it, so the rule holds whichever of them is written.
    EXPECT_EQ(Write<int16_t>(32697, total), 113);
    const int16_t warning = Read<int16_t>(32697);
    EXPECT_EQ(Write<int16_t>(32696, warning), 113);

    EXPECT_EQ(Write<double>(32698, 0.44), 0);
    // As with the time above, 0.44 is accepted and kept as 0.4. The limits refuse instead of
    // adjusting: 0.05 and 1.05 both answer 113.
    EXPECT_DOUBLE_EQ(Read<double>(32698), 0.4);
    EXPECT_EQ(Write<double>(32698, 0.05), 113);
    EXPECT_EQ(Write<double>(32698, 1.05), 113);

    // This field needs at least 8 characters: "seven77" has 7 and is refused, "eight888" has 8 and
    // is taken. The cast only removes const from a literal, so a setter must not write through the
    // pointer it is given.
    EXPECT_EQ(SetFieldValue(32711, const_cast<char*>("seven77"), true, false), 113);
    EXPECT_EQ(SetFieldValue(32711, const_cast<char*>("eight888"), true, false), 0);
    EXPECT_EQ(Text(32711), "eight888");
    EXPECT_EQ(SetFieldValue(32719, const_cast<char*>("a name longer than twenty"), true, false), 113);

    EXPECT_EQ(Write<int32_t>(32665, 300), 0);
    EXPECT_EQ(Read<int32_t>(32665), 300);
    EXPECT_EQ(Write<int32_t>(32664, -999999999), 0);
    EXPECT_EQ(Write<uint16_t>(32761, 15), 113);
    // 14 is the highest log that can be selected. The selection then decides what 32764 reads, so
    // the order of these two lines matters.
    EXPECT_EQ(Write<uint16_t>(32761, 14), 0);
    EXPECT_EQ(Read<uint16_t>(32764), 50);  // log 14 keeps 50 days
}

TEST_F(FieldAccess, ConfigurationSettingsAdvanceTheCounterOnlyAfterACommit)
{
    IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;  // a new calibration-mode period
    const uint32_t before = SystemDataFactory.configurationEvent;
    // The live setting goes from 1 to 0 without a commit, and the counter stays. That also makes
    // the later write of 1 a real change, which is the one that moves the counter by exactly one.
    ASSERT_EQ(Write<uint8_t>(32723, 0, false), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, before);
    ASSERT_EQ(Write<uint8_t>(32756, 10), 0);  // brightness is no configuration
    EXPECT_EQ(SystemDataFactory.configurationEvent, before);
    ASSERT_EQ(Write<uint8_t>(32723, 1), 0);
    EXPECT_EQ(SystemDataFactory.configurationEvent, before + 1);
}

TEST_F(FieldAccess, LoggedChangesGoToTheMessageLogAndClass3ChangesInCalibrationModeToTheAudit)
{
    ASSERT_NE(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u);  // a cleared register is unsealed
    // Clear All has its own lines in both logs.
    const auto before = logcapture::ParamLines().size();
    const auto auditBefore = logcapture::AuditLines().size();
    // Each helper fetches the log anew and cuts off the lines that were there at the start, so
    // results are cumulative over the test: later checks expect 3 lines in total, not one new
    // line.
    auto linesSince = [before] {
        const auto lines = logcapture::ParamLines();
        return std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end());
    };
    auto auditSince = [auditBefore] {
        const auto lines = logcapture::AuditLines();
        return std::vector<std::string>(lines.begin() + static_cast<long>(auditBefore), lines.end());
    };
    ASSERT_EQ(Write<uint8_t>(32756, 40), 0);
    ASSERT_EQ(Write<uint8_t>(32756, 40), 0);  // unchanged: no line
    ASSERT_EQ(Write<uint8_t>(32723, 0), 0);   // class 3, calibration mode
    ASSERT_EQ(Write<uint8_t>(32742, 3), 0);   // not logged
    EXPECT_EQ(linesSince(), (std::vector<std::string>{"DayBrightness, 95, 40", "BluetoothInUse, 1, 0"}));
    EXPECT_EQ(auditSince(), (std::vector<std::string>{"BluetoothInUse, 1, 0"}));

    IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
    // Outside calibration mode the same class 3 change still adds its line to the message log,
    // from 2 to 3, while the audit stays at 1.
    ASSERT_EQ(Write<uint8_t>(32723, 1), 0);
    EXPECT_EQ(linesSince().size(), 3u);
    EXPECT_EQ(auditSince().size(), 1u);

    // A refused write changes no text and logs nothing, nor does a write to a
    // damaged record, which reads the same failure before and after.
    ASSERT_EQ(Write<uint8_t>(32757, 200), 113);
    SystemDataRW.Header.crcError = 1;
    ASSERT_EQ(Write<uint8_t>(32757, 20), 50);
    EXPECT_EQ(linesSince().size(), 3u);
}

TEST_F(FieldAccess, TextFormsOfValues)
{
    ASSERT_EQ(Write<uint8_t>(32722, 1), 0);
    EXPECT_EQ(Text(32722), "JSON");
    // The member is set directly because the setter is not the way to get an index beyond the list
    // into the record; the text function has to cope with one without reading past its options.
    SystemDataRW.fileFormatCompTran = 7;  // beyond its list
    EXPECT_EQ(Text(32722), "?");
    EXPECT_EQ(Text(32762), "0");
    EXPECT_EQ(Text(32759), "0");
    // Field 32676 holds -1 by default, and its text shows the same 16 bits as an unsigned number:
    // 0xFFFF is 65535.
    EXPECT_EQ(Text(32676), "65535");
    EXPECT_EQ(Text(32698), std::string("0.4"));
    // A size of 1 leaves room for the terminator alone, so the text is empty yet still a success.
    // A size of 0 has no room even for that: the answer is 83 and the buffer keeps "abc".
    EXPECT_EQ(Text(32756, 1), "");
    char text[4] = "abc";
    EXPECT_EQ(GetFieldString(32756, text, 0), 83);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(Text(32756, 2), "9");  // cut to the buffer
    // A volume's text takes the register's decimal digits (field 39).
    char volume[8];
    EXPECT_EQ(GetFieldString(32664, volume, sizeof volume), 0);
    EXPECT_STREQ(volume, "0.0");
    IOBoardDataWM.decimals = 3;
    EXPECT_EQ(GetFieldString(32664, volume, sizeof volume), 0);
    EXPECT_STREQ(volume, "0.000");
}

TEST_F(FieldAccess, ValidatingTexts)
{
    // Each check reads the member of the storage that fits the field's type, such as _List for an
    // option index or _sInteger for a 16-bit number. Only a 0 answer makes that member worth
    // reading.
    FieldStorage out{};
    EXPECT_EQ(ValidateFieldString(20, "01/02/03", &out), 0);
    EXPECT_STREQ(out._Date, "01/02/03");
    EXPECT_EQ(ValidateFieldString(20, "1/2/03", &out), 113);
    // Options match regardless of case and give their index in the list. "yes" is index 0, so for
    // this field a stored 0 means yes.
    EXPECT_EQ(ValidateFieldString(32723, "yes", &out), 0);
    EXPECT_EQ(out._List, 0);
    EXPECT_EQ(ValidateFieldString(32722, "xml", &out), 0);
    EXPECT_EQ(out._List, 2);
    EXPECT_EQ(ValidateFieldString(32722, "Parquet", &out), 113);
    EXPECT_EQ(ValidateFieldString(25, "12.5", &out), 113);
    EXPECT_EQ(ValidateFieldString(25, "-32768", &out), 0);
    EXPECT_EQ(out._sInteger, -32768);
    // The number fields have their own widths: 4294967295 is the largest value of 32759 but too
    // large for 22, and 256 is one too many for 280.
    EXPECT_EQ(ValidateFieldString(32759, "4294967295", &out), 0);
    EXPECT_EQ(out._uLong, 4294967295u);
    EXPECT_EQ(ValidateFieldString(22, "4294967295", &out), 113);
    EXPECT_EQ(ValidateFieldString(280, "256", &out), 113);
    EXPECT_EQ(ValidateFieldString(58, "", &out), 0);
    EXPECT_EQ(ValidateFieldString(59, "", &out), 0);
    EXPECT_EQ(ValidateFieldString(363, "0.5x", &out), 113);
    // The length limit tested here is 64 characters, not the field's own: field 1 has a maximum of
    // 5 in the catalogue, and a text of 64 still passes.
    EXPECT_EQ(ValidateFieldString(1, std::string(65, 'x').c_str(), &out), 113);
    EXPECT_EQ(ValidateFieldString(1, std::string(64, 'x').c_str(), &out), 0);

    // Field-number lists by field name, profiles and services by name.
    EXPECT_EQ(ValidateFieldString(32748, "", &out), 0);
    EXPECT_EQ(out._uInteger, 65535);
    EXPECT_EQ(ValidateFieldString(32748, "GrossQty", &out), 0);
    EXPECT_EQ(out._uInteger, 2);
    EXPECT_EQ(ValidateFieldString(32750, "GrossQty", &out), 113);
    EXPECT_EQ(ValidateFieldString(32676, "None", &out), 0);
    EXPECT_EQ(out._uInteger, 65535);
    EXPECT_EQ(ValidateFieldString(32676, "TotalPrice", &out), 0);
    EXPECT_EQ(out._uInteger, 97);
    EXPECT_EQ(ValidateFieldString(32746, DefaultProfile[3].name, &out), 0);
    EXPECT_EQ(out._uInteger, 3);
    EXPECT_EQ(ValidateFieldString(32727, DefaultService[16].name, &out), 0);
    EXPECT_EQ(out._uInteger, 16);
    EXPECT_EQ(ValidateFieldString(32718, "65535", &out), 0);
    EXPECT_EQ(ValidateFieldString(32718, "65536", &out), 113);
}

TEST_F(FieldAccess, BoardSelectionsNameSensorBoardsThatExist)
{
    FieldStorage out{};
    EXPECT_EQ(ValidateFieldString(392, "I/O Board", &out), 0);
    EXPECT_EQ(out._List, 1);
    EXPECT_EQ(ValidateFieldString(392, "Sondrix-1", &out), 113);  // no sensor board
    // Option 1 is the I/O board and sensor board n is option n + 1, so the highest valid option is
    // the board count plus one. With one board the maximum is 2 and "Sondrix-2", option 3, is
    // refused.
    SystemDataWM.numSDXBoards = 1;
    EXPECT_EQ(ValidateFieldString(392, "Sondrix-1", &out), 0);
    EXPECT_EQ(out._List, 2);
    EXPECT_EQ(ValidateFieldString(392, "Sondrix-2", &out), 113);
    uint8_t max = 0;
    ASSERT_EQ(GetMaximumFieldValue(392, &max), 0);
    EXPECT_EQ(max, 2);
}

TEST_F(FieldAccess, DefaultsComeFromTheDefaultRecords)
{
    char text[65];
    ASSERT_EQ(GetDefaultFieldValue(304, text), 0);
    EXPECT_STREQ(text, reinterpret_cast<const char*>(DefaultSystemDataWM.monetaryUOM));
    uint8_t productType = 0;
    ASSERT_EQ(GetDefaultFieldValue(94, &productType), 0);
    EXPECT_EQ(productType, DefaultCalibrationDataWM.productType);
    int16_t split = 0;
    ASSERT_EQ(GetDefaultFieldValue(32676, &split), 0);
    EXPECT_EQ(split, -1);
    // The default is a single byte copied into a 16-bit value, and 0x7777 fills both bytes
    // beforehand. If the copy wrote only the low byte, a default of 3 would come back as 0x7703,
    // which is 30467.
    int16_t retries = 0x7777;
    ASSERT_EQ(GetDefaultFieldValue(116, &retries), 0);
    EXPECT_EQ(retries, DefaultSystemDataRW.Port[0].retries);
}

TEST_F(FieldAccess, LimitsThatFollowOtherFields)
{
    uint8_t slaves = 0;
    SystemDataRW.KxNetNumSlaves = 3;
    ASSERT_EQ(GetMaximumFieldValue(32708, &slaves), 0);
    EXPECT_EQ(slaves, 3);
    uint16_t nameLength = 0;
    ASSERT_EQ(GetMaximumFieldValue(11, &nameLength), 0);
    EXPECT_EQ(nameLength, 18);  // no mass meter
    // The presets' maximum is the largest quantity of the volume unit.
    for (const uint16_t field : {5, 6}) {
        // The unit is changed between two calls on the same field, so the limit must be worked out
        // at each call and not taken from a fixed catalogue value. Litres allow ten times the
        // figure of cubic metres.
        SystemDataWM.volumeUOM = 1;  // Litres
        int32_t preset = 0;
        ASSERT_EQ(GetMaximumFieldValue(field, &preset), 0);
        EXPECT_EQ(preset, 9900000) << field;
        SystemDataWM.volumeUOM = 2;  // Cubic M
        ASSERT_EQ(GetMaximumFieldValue(field, &preset), 0);
        EXPECT_EQ(preset, 990000) << field;
    }
}
