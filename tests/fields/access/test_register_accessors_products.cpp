// The accessors of the product, its presets and totals and the register's
// own settings among fields 0-99, through GetFieldValue and SetFieldValue on
// records rebuilt from their defaults: every field answers (no "no
// accessor"), read-only fields refuse writes, limits hold at both ends,
// damaged records refuse, and the fields that do more than store a value do
// it.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fields/access/field_catalogue.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

// Every field of this module (20, 21 and 80 are tested with the clock).
const std::vector<uint16_t> Fields = {0,  1,  2,  3,  4,  5,  6,  7,  8,  11, 13,  14,  15,  17,  18,  19, 22, 23, 24,
                                      25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,  36,  37,  38,  40,  41, 42, 43, 44,
                                      45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56,  57,  58,  59,  60,  61, 62, 63, 64,
                                      65, 66, 68, 69, 70, 71, 74, 75, 76, 78, 79,  81,  83,  84,  85,  86, 87, 88, 89,
                                      90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 192, 287, 296, 390, 391, 401};

// Each number here also stands in Fields, so these fields are read and written once there and
// asked for their refusal of writes once here. A field that becomes writable has to leave this
// list and, if it has a range, gain a row in LimitsHoldAtBothEnds.
const std::vector<uint16_t> ReadOnly = {2,  3,  4,  7,  13, 14, 15, 42, 43, 44, 45, 50, 60, 65, 66,  68, 69,
                                        70, 71, 83, 84, 89, 90, 91, 92, 93, 95, 96, 97, 98, 99, 287, 401};

// The I/O board is on line: a new product is told to it (the fake board
// accepts every request).
class RegisterAccessors : public ClearedRecords {
protected:
    void SetUp() override
    {
        // The records must be set up first: the node number that picks the entry of QVP02IOStatus
        // is read from SystemDataWM.
        ClearedRecords::SetUp();
        QVP02IOStatus[SystemDataWM.ioNode] = QVP02IO_NODE_ONLINE;
    }
};

// One row of LimitsHoldAtBothEnds. The kind must match the width in which the field is stored,
// because WriteAs copies just that many bytes and IntegerAs reads the catalogue's maximum back in
// the same width.
struct Limit {
    uint16_t field;
    double low, high;  // accepted at both ends, refused one step beyond
    double step;
    char kind;  // 'b' byte, 'h' 16-bit, 'l' 32-bit, 'r' real
};

// Converts the value to the width of the kind, writes it with SetFieldValue and returns that
// call's code. The value must fit the kind: converting a double that is out of range for the
// integer type is undefined in C++, so -1 must not be passed as a 'b'.
uint8_t WriteAs(char kind, uint16_t field, double value)
{
    // SetFieldValue takes an untyped pointer and cannot tell the size behind it. The zeroed buffer
    // is wider than the widest number written here, so the bytes after the value are defined.
    unsigned char buffer[72] = {};
    switch (kind) {
    case 'b': {
        const auto v = static_cast<uint8_t>(value);
        std::memcpy(buffer, &v, sizeof v);
        break;
    }
    case 'h': {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(buffer, &v, sizeof v);
        break;
    }
    case 'l': {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(buffer, &v, sizeof v);
        break;
    }
    // A real goes in as the full 8-byte double. A kind other than 'b', 'h' or 'l' lands here too,
    // so a text field must not be sent through this function.
    default: std::memcpy(buffer, &value, sizeof value);
    }
    // The last argument is false for the register's own form, in which a real is a double; with
    // true the same call would expect a 4-byte float.
    return SetFieldValue(field, buffer, true, false);
}

// An integer field's value of the kind given, as stored in a buffer.
double IntegerAs(char kind, const unsigned char* buffer)
{
    // The values are copied out with memcpy because a byte buffer need not be aligned for a wider
    // integer. Everything but 'b' and 'h' is read as 32 bits, so a real must not be passed.
    switch (kind) {
    case 'b': return buffer[0];
    case 'h': {
        int16_t v = 0;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    }
    default: {
        int32_t v = 0;
        std::memcpy(&v, buffer, sizeof v);
        return v;
    }
    }
}

}  // namespace

// Goes through the fields with a read and then a write of zero bytes, and asks only that the
// answer is not 118. Other refusals, such as 117 from a read-only field, pass here and are checked
// in the tests that follow.
TEST_F(RegisterAccessors, EveryFieldAnswersAndOnlyTheCompensationOfNoneHasNoValue)
{
    // The exception for 58 and 59 in the loop holds only while the compensation type is 0, so the
    // test stops here if the defaults differ.
    ASSERT_EQ(CalibrationDataWM.compType, 0);
    for (uint16_t field : Fields) {
        unsigned char value[72] = {};
        const uint8_t rc = GetFieldValue(field, value, false);
        if (field == 58 || field == 59)
            EXPECT_EQ(rc, 118) << field;
        else
            EXPECT_NE(rc, 118) << field;
        unsigned char zero[72] = {};
        // These writes may take effect, so later fields in the list are read from records that
        // earlier zeros have already changed. The read of a field therefore comes before its own
        // write.
        EXPECT_NE(SetFieldValue(field, zero, false, false), 118) << field;
    }
    // Choosing a type also fills in its parameter and base temperature: after type 3 the two
    // fields that answered 118 read 0.5 and 60.0.
    ASSERT_EQ(Write<uint8_t>(QVRF_CompensationType, 3), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_CompensationParam), 0.5) << "the type's minimum";
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_BaseTemperature), 60.0) << "the type's base temperature";
}

// The whole range the register's own accessors cover: every field in use has
// a getter and a setter, and only the compensation parameters of a product
// without compensation have no value.
TEST_F(RegisterAccessors, EveryRegisterFieldInUseHasItsAccessors)
{
    ASSERT_EQ(CalibrationDataWM.compType, 0);
    // 307 elements give the numbers 0 to 306, each equal to its own index; the three fields beyond
    // that run are appended below.
    std::vector<uint16_t> range(307);
    for (uint16_t n = 0; n < range.size(); ++n)
        range[n] = n;
    range.insert(range.end(), {390, 391, 401});
    size_t checked = 0;
    for (uint16_t n : range) {
        // The catalogue is indexed by the field number itself, so a row out of place would be
        // checked under the wrong number.
        const FieldCatalogueEntry& row = QVRFieldCatalogue[n];
        if (row.type == fieldtype::NotUsed)
            continue;
        // Without this count a row marked NotUsed by mistake would be skipped in silence and the
        // test would still pass. Adding or retiring a field in the range means changing the 174
        // below.
        ++checked;
        EXPECT_NE(row.get, nullptr) << n;
        EXPECT_NE(row.set, nullptr) << n;
        unsigned char value[72] = {};
        const uint8_t rc = GetFieldValue(n, value, false);
        if (n == 58 || n == 59)
            EXPECT_EQ(rc, 118) << n;
        else
            EXPECT_NE(rc, 118) << n;
    }
    EXPECT_EQ(checked, 174u) << "fields in use among 0-306, 390, 391 and 401";
}

TEST_F(RegisterAccessors, ReadOnlyFieldsRefuseWritesWith117)
{
    for (uint16_t field : ReadOnly) {
        unsigned char value[72] = {};
        // The value sent is zero bytes. The answer has to be 117, the refusal of the write as
        // such, and not 113, which a value out of range gets.
        EXPECT_EQ(SetFieldValue(field, value, true, false), 117) << field;
    }
}

TEST_F(RegisterAccessors, LimitsHoldAtBothEnds)
{
    // The ends in the table belong to these settings, for example 9900000 for the presets to
    // volume unit 1, so they are fixed here instead of being left to the defaults.
    IOBoardDataWM.decimals = 2;
    SystemDataWM.monetaryPrecision = 4;
    SystemDataWM.volumeUOM = 1;
    const Limit limits[] = {
        {0, 0, 15, 1, 'b'},
        // The presets end at the largest quantity of the volume unit.
        {5, 0, 9900000, 1, 'l'},
        {6, 0, 9900000, 1, 'l'},
        {8, 0, 1, 1, 'b'},
        {17, -999999999, 999999999, 1, 'l'},
        {18, -999999999, 999999999, 1, 'l'},
        {19, 0, 2, 1, 'b'},
        {22, 0, 999999, 1, 'l'},
        {23, 0, 999999, 1, 'l'},
        {25, 0, 3600, 1, 'h'},
        {27, 0, 4, 1, 'b'},
        {28, 0, 1, 1, 'b'},
        {29, 0, 11, 1, 'b'},
        {31, 0, 1, 1, 'b'},
        {32, 0, 1, 1, 'b'},
        {35, 0, 1, 1, 'b'},
        {37, 0, 1, 1, 'b'},
        {38, 0, 8, 1, 'b'},
        {40, 0, 1, 1, 'b'},
        {41, 0, 2, 1, 'b'},
        {47, 100, 20000, 0.001, 'r'},
        {48, 0, 9999.999, 0.001, 'r'},
        {49, 0, 8, 1, 'b'},
        {51, 0, 15, 1, 'b'},
        {52, 0, 9999.99, 0.01, 'r'},
        {53, -3, 3, 0.001, 'r'},
        {56, 0, 7, 1, 'b'},
        {57, 0, 10, 1, 'b'},
        {61, -9999.9999, 9999.9999, 0.0001, 'r'},
        {62, -99.9999, 99.9999, 0.0001, 'r'},
        {63, -1000, 1000, 0.0001, 'r'},
        {85, 0, 4, 1, 'b'},
        {86, 0, 9, 1, 'b'},
        {87, 0, 10, 1, 'b'},
        {88, 0, 15, 1, 'b'},
        {94, 0, 7, 1, 'b'},
        {192, -99999.99, 99999.99, 0.01, 'r'},
        {296, 0, 10000000, 1, 'l'},
        {390, -9999.9999, 9999.9999, 0.0001, 'r'},
        {391, 0, 1, 1, 'b'},
    };
    for (const auto& l : limits) {
        // Set in each round and not once before the loop, so that no write of an earlier round can
        // leave it at 0.
        SystemDataRW.pricePresetsAllowed = 1;  // a price preset converts to no quantity
        EXPECT_EQ(WriteAs(l.kind, l.field, l.low), 0) << l.field << " at " << l.low;
        EXPECT_EQ(WriteAs(l.kind, l.field, l.high), 0) << l.field << " at " << l.high;
        // The largest value the screens and the hosts are told is the same.
        if (l.kind != 'r') {
            // The catalogue's maximum comes back in the field's own width, so it is decoded by the
            // same kind as the writes. Reals are left out because IntegerAs has no case for them.
            unsigned char high[72] = {};
            ASSERT_EQ(GetMaximumFieldValue(l.field, high), 0) << l.field;
            EXPECT_EQ(IntegerAs(l.kind, high), l.high) << l.field << ": the catalogue's maximum";
        }
        // The byte rows all start at 0, and one step below that has no byte value. For the wider
        // kinds the step still fits: field 17 is tried with -1000000000, which a 32-bit integer
        // holds.
        if (l.kind != 'b') {
            EXPECT_EQ(WriteAs(l.kind, l.field, l.low - l.step), 113) << l.field << " below";
        }
        // One step above still fits each kind as well: field 25 is tried with 3601, field 0 with
        // 16. The refusal therefore comes from the limit and not from a value that wrapped round.
        EXPECT_EQ(WriteAs(l.kind, l.field, l.high + l.step), 113) << l.field << " above";
    }
    // 0 is a k-factor too: the meter is not calibrated yet.
    EXPECT_EQ(WriteAs('r', 47, 0), 0);
    // Comparisons with a NaN are false, so a check written only as "below the low end or above the
    // high end" would let it through.
    EXPECT_EQ(WriteAs('r', 53, std::numeric_limits<double>::quiet_NaN()), 113);
}

// A real that is no number or infinite is refused with 113 and changes
// nothing, in the register's form (a double) and in the host's (a float).
TEST_F(RegisterAccessors, RealsThatAreNoNumberOrInfiniteAreRefused)
{
    ASSERT_EQ(Write<uint8_t>(QVRF_CompensationType, 1), 0);  // 58 and 59 take a value
    CalibrationDataRO.meterQty = 100.0;                      // 46 and 54 have a run to compare with
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const uint16_t reals[] = {33, 34, 46, 47, 48, 52, 53, 54, 58, 59, 61, 62, 63, 192, 390};
    for (uint16_t field : reals) {
        unsigned char before[72] = {};
        // The code is kept along with the bytes, so the comparison after the writes also works for
        // a field whose read is refused: it must then be refused in the same way.
        const uint8_t readRc = GetFieldValue(field, before, false);
        for (double v : {nan, inf, -inf})
            EXPECT_EQ(SetFieldValue(field, &v, true, false), 113) << field << " " << v;
        // These must be real floats. On a little-endian machine the first four bytes of a double
        // infinity are zero, so a double sent in the host's form would arrive as the ordinary
        // number 0.
        for (float v : {float(nan), float(inf), float(-inf)})
            EXPECT_EQ(SetFieldValue(field, &v, true, true), 113) << field << " " << v << " from the host";
        unsigned char after[72] = {};
        EXPECT_EQ(GetFieldValue(field, after, false), readRc) << field;
        // The bytes are compared and not the numbers, because a stored NaN would differ even from
        // itself.
        EXPECT_EQ(std::memcmp(before, after, sizeof(double)), 0) << field << " changed";
    }
}

TEST_F(RegisterAccessors, TextsAreLimitedToTheirFieldsLength)
{
    // The length counts characters without the closing zero, so field 1 takes five letters and
    // refuses six.
    struct {
        uint16_t field;
        std::size_t length;
    } const texts[] = {{1, 5}, {11, 18}, {24, 10}, {30, 35}, {36, 10}, {81, 10}};
    for (const auto& t : texts) {
        const std::string fits(t.length, 'A');
        // A different letter from the accepted text, so that a refused write which stored part of
        // its text would show up as a B in the read below.
        const std::string longer(t.length + 1, 'B');
        EXPECT_EQ(SetFieldValue(t.field, const_cast<char*>(fits.c_str()), true, false), 0) << t.field;
        EXPECT_EQ(SetFieldValue(t.field, const_cast<char*>(longer.c_str()), true, false), 113) << t.field;
        char text[72] = {};
        ASSERT_EQ(GetFieldValue(t.field, text, false), 0) << t.field;
        EXPECT_EQ(std::string(text), fits) << t.field;
    }
}

// The limit on writing and the length on reading both follow the mass meter. The 25 characters are
// refused without one and accepted with one; once it is gone the read gives the first 18 of them.
TEST_F(RegisterAccessors, AProductNameOf25CharactersNeedsAMassMeter)
{
    const std::string name(25, 'N');
    EXPECT_EQ(SetFieldValue(11, const_cast<char*>(name.c_str()), true, false), 113);
    FakeMassMeterConnected = true;
    EXPECT_EQ(SetFieldValue(11, const_cast<char*>(name.c_str()), true, false), 0);
    char text[72] = {};
    ASSERT_EQ(GetFieldValue(QVRF_ProductName, text, false), 0);
    EXPECT_EQ(std::string(text), name);
    FakeMassMeterConnected = false;
    ASSERT_EQ(GetFieldValue(QVRF_ProductName, text, false), 0);
    EXPECT_EQ(std::string(text), name.substr(0, 18)) << "read as the field is without one";
}

// Each row names a field and the record whose damage must block it. Both directions are tried,
// since a setter could check its record while the getter does not.
TEST_F(RegisterAccessors, DamagedRecordsRefuseWith50)
{
    struct {
        uint16_t field;
        RecordHeaderStructure* header;
        char kind;
    } const cases[] = {
        {1, &CalibrationDataRW.Header, 't'},   {8, &SystemDataWM.Header, 'b'},
        {17, &CalibrationDataRO.Header, 'l'},  {22, &SystemDataRW.Header, 'l'},
        {34, &IOBoardDataWM.Header, 'r'},      {47, &CalibrationDataWM.Header, 'r'},
        {5, &CalibrationDataRW.Header, 'l'},   {61, &CalibrationDataRW.Header, 'r'},
        {192, &CalibrationDataRW.Header, 'r'}, {0, &IOBoardDataRW.Header, 'b'},
        {94, &CalibrationDataWM.Header, 'b'},  {30, &SystemDataRW.Header, 't'},
    };
    for (const auto& c : cases) {
        c.header->crcError = 1;
        unsigned char value[72] = {};
        EXPECT_EQ(GetFieldValue(c.field, value, false), 50) << c.field;
        // A text takes its own call because WriteAs would treat 't' as a real and send the eight
        // bytes of a double.
        EXPECT_EQ(c.kind == 't' ? SetFieldValue(c.field, const_cast<char*>("X"), true, false)
                                : WriteAs(c.kind, c.field, 1),
                  50)
            << c.field;
        // Cleared before the next row, so that each refusal is due to the one record named in its
        // row.
        c.header->crcError = 0;
    }
}

// A product's records are committed to the instance the product index of
// IOBoardDataRW names; with that record damaged no commit of them is made.
// Such a write is refused with 50 and leaves the live record as it was, in
// each form of member: a text, a 32-bit number, a real, a byte.
TEST_F(RegisterAccessors, AWriteTheRecordCannotKeepLeavesItAsItWas)
{
    struct {
        uint16_t field;
        const void* record;
        size_t size;
        char kind;
    } const cases[] = {
        {1, &CalibrationDataRW, sizeof CalibrationDataRW, 't'},
        {5, &CalibrationDataRW, sizeof CalibrationDataRW, 'l'},
        {61, &CalibrationDataRW, sizeof CalibrationDataRW, 'r'},
        {94, &CalibrationDataWM, sizeof CalibrationDataWM, 'b'},
    };
    // The records in the table keep intact headers, and the values written, 1 and "X1", lie within
    // the fields' limits. The 50 can therefore come only from the commit that cannot be made.
    IOBoardDataRW.Header.crcError = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const auto* bytes = static_cast<const unsigned char*>(c.record);
        // The whole record is copied, header included, so a change to another member during the
        // failed write is caught too.
        const std::vector<unsigned char> before(bytes, bytes + c.size);
        EXPECT_EQ(c.kind == 't' ? SetFieldValue(c.field, const_cast<char*>("X1"), true, false)
                                : WriteAs(c.kind, c.field, 1),
                  50);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + c.size), before) << "the live record changed";
    }
    IOBoardDataRW.Header.crcError = 0;
}

TEST_F(RegisterAccessors, ALinearisationErrorIsKeptToThreeDecimalsAndSwitchesToSetup)
{
    // Starts at 0 so that the 1 expected below can only come from writing the error.
    CalibrationDataWM.linearize = 0;
    // The error has no point number of its own: it goes to the point selected here, so the
    // selection must come first. The refused 16 at the end leaves the selection at 4.
    ASSERT_EQ(Write<uint8_t>(QVRF_LinearPoint, 4), 0);
    ASSERT_EQ(Write<double>(QVRF_LinearizationError, 1.23456), 0);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[4].error, 1.235);
    EXPECT_EQ(CalibrationDataWM.linearize, 1);
    EXPECT_EQ(Write<uint8_t>(QVRF_LinearPoint, 16), 113);
    EXPECT_EQ(Read<uint8_t>(QVRF_LinearPoint), 4);
}

// The k-factor is multiplied by the meter's quantity over the prover's. The first entry gives 1000
// x 100 / 101, about 990.10. The second starts from 1000 again and gives about 980.39; starting
// from the corrected factor would give about 970.69 and count the first correction twice.
TEST_F(RegisterAccessors, AProverEnteredTwiceCorrectsTheFirstKFactorNotTheSecond)
{
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 1000.0;
    CalibrationDataRO.meterQty = 100.0;
    ASSERT_EQ(Write<double>(QVRF_GrossCalibQty, 101.0), 0);
    EXPECT_NEAR(Read<double>(QVRF_kFactor), 1000.0 * 100.0 / 101.0, 1e-9);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_GrossCalibQty), 101.0) << "the entry is shown";
    ASSERT_EQ(Write<double>(QVRF_GrossCalibQty, 102.0), 0);
    EXPECT_NEAR(Read<double>(QVRF_kFactor), 1000.0 * 100.0 / 102.0, 1e-9);
    // A new product ends the series.
    ASSERT_EQ(Write<uint8_t>(0, 0), 0);
    // With the series ended the field shows the meter's own quantity again instead of the last
    // entry of 102. A prover quantity of 0 is refused, as it would be the divisor.
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_GrossCalibQty), 100.0);
    EXPECT_EQ(Write<double>(QVRF_GrossCalibQty, 0.0), 113);
}

// The pulse output frequency follows the k-factor: at most k-factor / 10^2
// here; a k-factor of 0 is accepted and always turns the output off.
TEST_F(RegisterAccessors, AKFactorOfZeroIsAcceptedAndTurnsThePulseOutputOff)
{
    // Two decimals make the divisor 100, so a k-factor of 1000 allows a frequency up to 10: 5 is
    // accepted and 11 refused. At 800 the limit is 8 and the 5 stays; at 0 the frequency has to
    // drop to 0 with it.
    IOBoardDataWM.decimals = 2;
    ASSERT_EQ(Write<double>(QVRF_kFactor, 1000.0), 0);
    ASSERT_EQ(Write<double>(QVRF_PulseOutputFrequency, 5.0), 0);
    EXPECT_EQ(Write<double>(QVRF_PulseOutputFrequency, 11.0), 113) << "above k-factor / 100";
    ASSERT_EQ(Write<double>(QVRF_kFactor, 800.0), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PulseOutputFrequency), 5.0) << "still within the new k-factor's limit";
    ASSERT_EQ(Write<double>(QVRF_kFactor, 0.0), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_kFactor), 0.0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PulseOutputFrequency), 0.0);
}

// The error is a percentage of the prover's quantity: (101 - 100) / 101 is 0.990 %, where dividing
// by the meter's 100 would give 1.000. For 110 it is about 9.09 % and is refused.
TEST_F(RegisterAccessors, AProverQuantityForAPointSetsItsError)
{
    CalibrationDataRO.meterQty = 100.0;
    ASSERT_EQ(Write<uint8_t>(QVRF_LinearPoint, 2), 0);
    ASSERT_EQ(Write<double>(QVRF_LinearProverQty, 101.0), 0);
    EXPECT_DOUBLE_EQ(CalibrationDataWM.Linear[2].error, 0.990);
    // The entry must read back as exactly 101, although working back from the rounded 0.990 gives
    // about 100.9999.
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_LinearProverQty), 101.0);
    EXPECT_EQ(Write<double>(QVRF_LinearProverQty, 110.0), 113) << "an error of 9 % is not a meter's";
    EXPECT_EQ(Write<double>(QVRF_LinearProverQty, 0.0), 113);
}

TEST_F(RegisterAccessors, TemperatureOffsetsAreKeptInCelsius)
{
    // An offset is a difference, so only the factor 1.8 applies and not the 32: 0.54 / 1.8 is 0.3.
    // That is still accepted, while 0.56 comes to about 0.311 and is refused.
    SystemDataWM.tempUOM = 1;  // Deg. F
    ASSERT_EQ(Write<double>(QVRF_TemperatureOffset, 0.54), 0);
    EXPECT_DOUBLE_EQ(IOBoardDataWM.temperatureOffset, 0.3);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_TemperatureOffset), 0.54);
    EXPECT_EQ(Write<double>(QVRF_TemperatureOffset, 0.56), 113);
    // Entering the true temperature sets the offset from the live reading.
    SystemDataWM.tempUOM = 0;
    // The new offset is 15.2 - 15.0 and replaces the 0.3 left from the step before; it is not
    // added to it.
    Temperature = 15.0;
    ASSERT_EQ(Write<double>(QVRF_Temperature_WM, 15.2), 0);
    EXPECT_NEAR(IOBoardDataWM.temperatureOffset, 0.2, 1e-12);
    // With this status set, entering a temperature and reading one are both refused, each with its
    // own code: 68 for the write and 67 for the read.
    IOBoardDataRW.status = 0x8;
    EXPECT_EQ(Write<double>(QVRF_Temperature_WM, 15.0), 68);
    Read<double>(QVRF_Temperature, 67);
}

TEST_F(RegisterAccessors, CountersShowTheLastDigitsOfTheDeliveredQuantity)
{
    // The counter has six places. 1234567 keeps its last six digits, 234567; a minus sign takes
    // one of the places, so -1234567 keeps only five, -34567. 999999 is the largest quantity shown
    // whole.
    struct {
        int32_t quantity, counter;
    } const cases[] = {{1234567, 234567}, {999999, 999999}, {-1234567, -34567}, {0, 0}};
    for (const auto& c : cases) {
        CalibrationDataRO.grossQty = c.quantity;
        CalibrationDataRO.netQty = c.quantity;
        EXPECT_EQ(Read<int32_t>(QVRF_CtrGrossDelQty), c.counter) << c.quantity;
        EXPECT_EQ(Read<int32_t>(QVRF_CtrNetDelQty), c.counter) << c.quantity;
    }
}

// Writing 3 turns the gross and net settings off together and leaves those for mass and price as
// they were. These two are given different values beforehand so that a setter that overwrote both
// would be noticed.
TEST_F(RegisterAccessors, PresetsAllowedSetsTheGrossAndNetSettings)
{
    SystemDataRW.massPresetsAllowed = 1;
    SystemDataRW.pricePresetsAllowed = 0;
    ASSERT_EQ(Write<uint8_t>(QVRF_PresetsAllowed, 3), 0);
    EXPECT_EQ(SystemDataRW.grossPresetsAllowed, 0);
    EXPECT_EQ(SystemDataRW.netPresetsAllowed, 0);
    EXPECT_EQ(SystemDataRW.massPresetsAllowed, 1);
    EXPECT_EQ(SystemDataRW.pricePresetsAllowed, 0);
    SystemDataRW.pricePresetsAllowed = 1;
    // Cleared first, so that the 1 expected after the write can only have been set by it.
    SystemDataRW.presetRequired = 0;
    ASSERT_EQ(Write<uint8_t>(QVRF_PresetsAllowed, 0), 0);
    EXPECT_EQ(SystemDataRW.presetRequired, 1) << "nothing left to preset";
}

TEST_F(RegisterAccessors, RevisionsAndTheFactoryKey)
{
    char text[72] = {};
    ASSERT_EQ(GetFieldValue(QVRF_KD7000Revision, text, false), 0);
    EXPECT_STREQ(text, "v1.19.00");
    ASSERT_EQ(GetFieldValue(QVRF_TicketRev, text, false), 0);
    EXPECT_STREQ(text, "KG7000v0.0");
    ASSERT_EQ(GetFieldValue(QVRF_LanguageRev, text, false), 0);
    EXPECT_STREQ(text, "KF7000v0.0");

    char today[16] = {};
    // The key is worked out when the test runs and is not a fixed text, as it changes with the
    // day.
    TodaysPassword(today);
    // Blanks at the end do not count, so this is accepted. The other text ends in an extra digit;
    // it is refused and also takes back the match gained before.
    std::string padded = std::string(today) + "  ";
    EXPECT_EQ(SetFieldValue(74, padded.data(), false, false), 0);
    EXPECT_TRUE(FactoryKeyMatched);
    std::string wrong = std::string(today) + "1";
    EXPECT_EQ(SetFieldValue(74, wrong.data(), false, false), 113);
    EXPECT_FALSE(FactoryKeyMatched);
    // The buffer still holds the language revision, so the empty text must have been written by
    // the getter: the key is not given out on a read.
    ASSERT_EQ(GetFieldValue(QVRF_FactoryKey, text, false), 0);
    EXPECT_STREQ(text, "");
}

namespace {
// Kept outside the test because the lambdas handed to SetUpperLayerCalls capture nothing. They
// read these words at each call, so the test can change the state between two reads.
uint16_t DeliveryStatus = 0;
uint16_t DeliveryCode = 0;
}  // namespace

TEST_F(RegisterAccessors, TheDiagnosticWalkVisitsEverySetBitAndEndsWith29)
{
    // The calls are told apart by position alone: the ninth supplies the status word and the tenth
    // the code word. A call added before them would shift both.
    SetUpperLayerCalls({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        [](bool) { return DeliveryStatus; }, [](bool) { return DeliveryCode; }, nullptr});
    // The two words form one row of bits, with the code word as bits 0 to 15 and the status word
    // from 16 up. Bit 0 of the status is therefore 16, and 0x0022 is 2 + 32, bits 1 and 5.
    DeliveryStatus = 0x0001;  // bit 16
    DeliveryCode = 0x0022;    // bits 1 and 5
    uint8_t index = 0;
    ASSERT_EQ(GetFieldValue(QVRF_DiagnosticMsgs, &index, false), 0);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(GetFieldValue(QVRF_DiagnosticMsgs, &index, false), 0);
    EXPECT_EQ(index, 1) << "nothing changed: the condition stays";
    std::vector<int> walk;
    for (int i = 0; i < 4; ++i) {
        // The setter writes the next condition back into the caller's variable, which is why index
        // can be stored straight after the call. From 1 it moves to 5 and 16, then to 29 as the
        // end mark, and then round to 1.
        ASSERT_EQ(SetFieldValue(64, &index, false, false), 0);
        walk.push_back(index);
    }
    EXPECT_EQ(walk, (std::vector<int>{5, 16, 29, 1}));
    // 0x0008 is bit 3. The status word still has bit 16 set, so the read has to return to the
    // lowest set bit.
    DeliveryCode = 0x0008;  // a new word starts again
    ASSERT_EQ(GetFieldValue(QVRF_DiagnosticMsgs, &index, false), 0);
    EXPECT_EQ(index, 3);
}
