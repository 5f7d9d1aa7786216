// The catalogue as the register's documentation states it: which numbers are
// fields, how many per security class, which are logged, read-only, and what
// the option groups hold. Checked through the catalogue queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"

namespace {

// Checks the two catalogue tables as data, partly by walking their rows and partly through the
// query functions, against numbers written out here independently. The unassigned numbers and the
// read-only list serve as the reference, and totals per security class, logging and options catch
// a row that changes by accident. A deliberate change to the catalogue therefore needs the
// matching set, count or total changed here too. Apart from the refused writes, the tests only
// read, and they use no record fixture.
std::set<uint16_t> UnassignedRegisterNumbers()
{
    std::set<uint16_t> numbers = {9, 10, 12, 103, 104, 112, 113, 122, 123, 124, 125, 128, 130, 131};
    for (uint16_t n = 134; n <= 191; ++n)
        numbers.insert(n);
    for (uint16_t n = 193; n <= 256; ++n)
        numbers.insert(n);
    return numbers;
}

// The list has 69 numbers while 71 assigned register fields are of class 9, so the class alone
// does not tell which register fields refuse a write. That is why they are spelt out.
const std::set<uint16_t> ReadOnlyRegisterFields = {
    2,   3,   4,   7,   13,  14,  15,  42,  43,  44,  45,  50,  60,  65,  66,  67,  68,  69,  70,  71,  77,  83,  84,
    89,  90,  91,  92,  93,  95,  96,  97,  98,  99,  100, 101, 109, 110, 126, 127, 129, 133, 257, 262, 263, 264, 283,
    287, 291, 297, 309, 321, 322, 326, 332, 344, 345, 352, 353, 354, 356, 361, 362, 364, 365, 381, 401, 442, 443, 444};

// A failed query is reported as a test failure but does not stop the caller, which then goes on
// with the type left at 0 if nothing was written.
uint8_t TypeOf(uint16_t n)
{
    uint8_t type = 0;
    EXPECT_EQ(GetFieldType(n, &type), 0);
    return type;
}

}  // namespace

// The tables are indexed by number less the first number of the table, so a row inserted or
// removed without renumbering would shift every field after it. The limit of 32 characters leaves
// room for the terminator in the name[33] buffers used below.
TEST(FieldCatalogue, EveryRowSitsAtItsNumberWithANameOfAtMost32Characters)
{
    for (uint16_t n = 0; n < QVRF_NumFields; ++n) {
        EXPECT_EQ(QVRFieldCatalogue[n].number, n);
        EXPECT_LE(std::strlen(QVRFieldCatalogue[n].name), 32u);
    }
    for (uint16_t i = 0; i < QVRF_NumPsuedoFields; ++i) {
        EXPECT_EQ(QVRPsuedoFieldCatalogue[i].number, QVRF_BasePsuedoFields + i);
        EXPECT_LE(std::strlen(QVRPsuedoFieldCatalogue[i].name), 32u);
    }
}

TEST(FieldCatalogue, RegisterTotalsByClassAndLogging)
{
    const auto unassigned = UnassignedRegisterNumbers();
    // The total guards the reference set itself: 14 single numbers, 58 from 134 to 191 and 64 from
    // 193 to 256 make 136. With the 309 assigned fields that gives the 445 register rows.
    ASSERT_EQ(unassigned.size(), 136u);
    std::map<int, int> perClass;
    int assigned = 0;
    int logged = 0;
    for (uint16_t n = 0; n < QVRF_NumFields; ++n) {
        int8_t security = 0;
        bool log = false;
        char name[33];
        ASSERT_EQ(GetFieldSecurity(n, &security), 0);
        ASSERT_EQ(GetFieldLog(n, &log), 0);
        ASSERT_EQ(GetFieldName(n, name, sizeof name), 0);
        if (unassigned.count(n)) {
            EXPECT_STREQ(name, "") << n;
            EXPECT_EQ(TypeOf(n), fieldtype::NotUsed) << n;
            EXPECT_EQ(security, 9) << n;
            EXPECT_FALSE(log) << n;
            // Unassigned numbers also report class 9, so they must leave the loop before the
            // counting, or that class would show 207 instead of 71.
            continue;
        }
        EXPECT_STRNE(name, "") << n;
        ++assigned;
        ++perClass[security];
        logged += log ? 1 : 0;
    }
    EXPECT_EQ(assigned, 309);
    EXPECT_EQ(logged, 211);
    // The classes add up to the assigned total: 5 + 37 + 52 + 125 + 5 + 14 + 71 = 309. A field
    // moved from one class to another leaves that sum alone but changes two entries.
    EXPECT_EQ(perClass, (std::map<int, int>{{0, 5}, {1, 37}, {2, 52}, {3, 125}, {4, 5}, {8, 14}, {9, 71}}));
}

TEST(FieldCatalogue, UnassignedNumbersKeepTheWireSizesTheHostSees)
{
    const std::map<uint16_t, uint8_t> sized = {{9, 4}, {10, 4}, {12, 4}, {130, 4}, {103, 22}, {104, 14}, {128, 1}};
    for (uint16_t n : UnassignedRegisterNumbers()) {
        // 99 is none of the expected sizes, so a query that answers 0 without writing the size is
        // caught, even where the expected size is 0.
        uint8_t size = 99;
        ASSERT_EQ(GetFieldSize(n, &size), 0);
        EXPECT_EQ(size, sized.count(n) ? sized.at(n) : 0) << n;
    }
}

TEST(FieldCatalogue, PseudoCatalogueHas105FieldsAnd32734IsNone)
{
    int assigned = 0;
    for (uint16_t n = QVRF_BasePsuedoFields; n < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields; ++n)
        assigned += TypeOf(n) != fieldtype::NotUsed ? 1 : 0;
    EXPECT_EQ(assigned, 105);
    EXPECT_EQ(TypeOf(32734), fieldtype::NotUsed);
}

TEST(FieldCatalogue, ReadOnlyFieldsRefuseEveryWriteWith117)
{
    // Register fields by the read-only list, pseudo fields by class 9.
    unsigned char value[72] = {};
    for (uint16_t n = 0; n < QVRF_NumFields; ++n) {
        if (ReadOnlyRegisterFields.count(n)) {
            EXPECT_EQ(SetFieldValue(n, value, true, false), fieldrc::NotWritable) << n;
        }
    }
    for (uint16_t n = QVRF_BasePsuedoFields; n < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields; ++n) {
        int8_t security = 0;
        ASSERT_EQ(GetFieldSecurity(n, &security), 0);
        // 32734 has no field behind it and answers a write with 118, not with 117, so it has to be
        // left out here.
        if (security == 9 && n != 32734) {
            EXPECT_EQ(SetFieldValue(n, value, true, false), fieldrc::NotWritable) << n;
        }
    }
}

TEST(FieldCatalogue, SharedMembersAndNamesAsDocumented)
{
    char name[33];
    // These three numbers share one name, so a name does not identify a field. The types do tell
    // 83 and 84 apart.
    for (uint16_t n : {57, 83, 84}) {
        ASSERT_EQ(GetFieldName(n, name, sizeof name), 0);
        EXPECT_STREQ(name, "CompensationType");
    }
    EXPECT_EQ(TypeOf(83), 67);
    EXPECT_EQ(TypeOf(84), 68);
    ASSERT_EQ(GetFieldName(7, name, sizeof name), 0);
    EXPECT_STREQ(name, "Temperature");
    EXPECT_EQ(TypeOf(7), 91);
    EXPECT_EQ(TypeOf(33), 92);
    ASSERT_EQ(GetFieldName(32691, name, sizeof name), 0);
    EXPECT_STREQ(name, "SDXD-In5 Air");
    double max132 = 0;
    ASSERT_EQ(GetMaximumFieldValue(132, &max132), 0);
    // This is 9999.99 rounded to the nearest float and widened to double. The comparison is exact,
    // so a limit held as the double 9999.99 would fail.
    EXPECT_EQ(max132, 9999.990234375);
}

TEST(FieldCatalogue, RecordDefaultsHaveTheWidthOfTheirFieldType)
{
    // A default that points into a default record must have the width the
    // field's type copies out; a text member must hold the field's text.
    auto check = [](const FieldCatalogueEntry& e) {
        const CatalogueValue& d = e.defaultValue;
        // A default without a member pointer does not come from a record, so there is no width to
        // compare.
        if (d.member == nullptr)
            return;
        const uint8_t t = e.type;
        // One byte is the width for every type not named below, the list types among them. The
        // width matters because the default is copied by type: an 8-byte copy from a 4-byte member
        // would take in its neighbour's bytes.
        std::size_t width = 1;
        if (t == fieldtype::Text || t == fieldtype::Date || t == fieldtype::Time) {
            // Text members may be larger than the field but not smaller, so this is a lower bound
            // where the numeric types need an exact match.
            EXPECT_GE(d.memberSize, e.size) << e.number;
            return;
        }
        if (t == fieldtype::SInteger)
            width = 2;
        else if (t == fieldtype::SLong || t == fieldtype::Volume)
            width = 4;
        else if (t == fieldtype::Real || (t >= 80 && t < 100))
            width = 8;
        // The port's retry count is a byte behind the 16-bit field 116; the
        // default copy widens it.
        if (e.number == 116)
            width = 1;
        EXPECT_EQ(d.memberSize, width) << e.number;
    };
    for (const auto& e : QVRFieldCatalogue)
        check(e);
    for (const auto& e : QVRPsuedoFieldCatalogue)
        check(e);
}

TEST(FieldCatalogue, OptionGroupsCoverEveryListField)
{
    // Only groups with at least one option are counted, so an emptied group lowers the total even
    // though its place in the table remains.
    int groups = 0;
    for (unsigned g = 0; g < NumQVRListGroups; ++g)
        groups += NumQVRListGroupEntries[g] > 0 ? 1 : 0;
    for (unsigned g = 0; g < NumQVRKxListGroups; ++g)
        groups += NumQVRKxListGroupEntries[g] > 0 ? 1 : 0;
    EXPECT_EQ(groups, 89);  // 29 + 61, type 136 has no options

    const std::map<uint8_t, std::size_t> counts = {{52, 8},  {66, 28},  {73, 11},  {106, 13}, {129, 2},  {130, 10},
                                                   {137, 7}, {139, 14}, {142, 16}, {148, 15}, {151, 13}, {154, 16}};
    for (auto [type, count] : counts)
        EXPECT_EQ(OptionTexts(type).size(), count) << int(type);
    // A blank text still counts as an option: the last of the 8 entries of type 52 is empty.
    // Dropping it would shorten the list.
    EXPECT_STREQ(OptionTexts(52)[7], "");
    EXPECT_STREQ(OptionTexts(55)[0], "Yes");
    // The stored value is the index, which need not be the number shown: in type 111 index 4 reads
    // "4", while in type 146 index 23 reads "24".
    EXPECT_STREQ(OptionTexts(111)[4], "4");
    EXPECT_STREQ(OptionTexts(146)[23], "24");

    auto listed = [](const FieldCatalogueEntry& e) {
        // Types 50 to 78 and 100 to 160 take their values from an option list. The numbers from 80
        // to 99 between them are real numbers, as the width check above treats them, and have
        // none.
        if ((e.type >= 50 && e.type <= 78) || (e.type >= 100 && e.type <= 160)) {
            EXPECT_FALSE(OptionTexts(e.type).empty()) << e.number;
        }
    };
    for (const auto& e : QVRFieldCatalogue)
        listed(e);
    for (const auto& e : QVRPsuedoFieldCatalogue)
        listed(e);
}

TEST(FieldCatalogue, LimitsOfTextFieldsAreCharacterCounts)
{
    // The limits of a text field arrive as 16-bit counts whatever the field's size, so the caller
    // passes a uint16_t and not a text buffer. Starting at 99 shows that a minimum of 0 was really
    // written.
    uint16_t low = 99, high = 99;
    ASSERT_EQ(GetMinimumFieldValue(1, &low), 0);
    ASSERT_EQ(GetMaximumFieldValue(1, &high), 0);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5);
    ASSERT_EQ(GetMinimumFieldValue(20, &low), 0);
    ASSERT_EQ(GetMaximumFieldValue(20, &high), 0);
    // A date has one fixed length, so both limits are 8, the length of "01/02/03".
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 8);
    ASSERT_EQ(GetMinimumFieldValue(32711, &low), 0);
    EXPECT_EQ(low, 8);
}
