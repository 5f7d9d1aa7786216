// The catalogue's totals and the library's value texts, without a server.
#include "foundation/db/mariadb_internal.h"
#include "foundation/db/register_database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Gives the bytes a column's member takes in the record, for the bounds check below. A text needs
// one more than its width for the terminator, so a varchar(25) takes 26.
unsigned MemberSize(const TableFieldDefinition& f)
{
    switch (f.type) {
    case QVMDB_VARCHAR: return f.param1 + 1u;
    case QVMDB_SMALLINT_U:
    case QVMDB_SMALLINT_S: return 2;
    case QVMDB_INT_U:
    case QVMDB_INT_S: return 4;
    case QVMDB_DOUBLE: return 8;
    default: return 1;
    }
}

// Pins the catalogue's shape, so that an added or lost table, column or key shows up as a changed
// total. Sub-table columns are included in the 707, which leaves 671 ordinary columns.
TEST(Catalogue, Totals)
{
    unsigned columns = 0, subColumns = 0, keys = 0, members = 0;
    for (const auto& t : DBTable) {
        columns += t.numFields;
        keys += t.numKeys;
        for (uint16_t k = 0; k < t.numKeys; ++k)
            members += t.Key[k].numMembers;
        // The comparison adds 1 for a sub-table column and 0 for another.
        for (uint16_t i = 0; i < t.numFields; ++i)
            subColumns += t.Field[i].type == QVMDB_SUBTABLE;
    }
    EXPECT_EQ(std::size(DBTable), 57u);
    EXPECT_EQ(columns, 707u);
    EXPECT_EQ(subColumns, 36u);
    EXPECT_EQ(keys, 57u);
    EXPECT_EQ(members, 81u);
    EXPECT_EQ(DBTable[17].numFields, 72) << "SystemRW";
    EXPECT_EQ(DBTable[11].numFields, 5) << "Service";
    EXPECT_EQ(DBTable[4].numFields, 86) << "DLTicket";
    // Tables are addressed by their position, so a table inserted in the middle would shift the
    // later numbers. These pairs catch that.
    const std::pair<uint16_t, const char*> fixed[] = {
        {0, "AuditLog"}, {4, "DLTicket"},  {5, "dPLog"},     {9, "MsgLog"},    {12, "SDXFact"}, {13, "SDXRW"},
        {14, "SDXWM"},   {15, "SmartLog"}, {19, "TransLog"}, {20, "WaterLog"}, {56, "UPBefore"}};
    for (auto [tx, name] : fixed)
        EXPECT_STREQ(DBTable[tx].name, name);
}

TEST(Catalogue, EveryColumnFitsItsRecordAndEverySubTableItsParent)
{
    // Collects the table numbers that sub-table columns point to; a failed insert means that two
    // columns claim the same sub-table.
    std::set<uint16_t> reached;
    for (uint16_t tx = 0; tx < DBTableCount; ++tx) {
        const TableDefinition& t = DBTable[tx];
        std::set<std::string> names;
        for (uint16_t i = 0; i < t.numFields; ++i) {
            const TableFieldDefinition& f = t.Field[i];
            EXPECT_TRUE(names.insert(f.name).second) << t.name << "." << f.name;
            EXPECT_FALSE(f.nullField);
            if (f.type == QVMDB_SUBTABLE) {
                // This one has to stop the test, since param1 is used as an index into DBTable
                // just below.
                ASSERT_LT(f.param1, DBTableCount);
                EXPECT_GE(f.param1, 21) << "sub-tables follow the main tables";
                EXPECT_TRUE(reached.insert(f.param1).second) << "one parent per sub-table";
                // For a sub-table column param2 is the number of elements and subtableSize the
                // bytes of each, so the whole array must end inside the parent's record.
                EXPECT_LE(f.offset + f.param2 * f.subtableSize, t.recSize) << t.name << "." << f.name;
                EXPECT_LE(f.subtableSize, DBTable[f.param1].recSize);
                // A sub-table column has no SQL type of its own, so the name and type checks below
                // are for ordinary columns.
                continue;
            }
            EXPECT_FALSE(qvmdb::IsReservedWord(f.name)) << f.name;
            EXPECT_LE(f.offset + MemberSize(f), t.recSize) << t.name << "." << f.name;
            std::string type;
            EXPECT_EQ(qvmdb::GetFieldTypeString(f, type), 0) << type;
        }
        for (uint16_t k = 0; k < t.numKeys; ++k)
            for (uint16_t m = 0; m < t.Key[k].numMembers; ++m) {
                // A key member names its column by index within the same table.
                EXPECT_LT(t.Key[k].Member[m].fieldNum, t.numFields);
                EXPECT_EQ(t.Key[k].Member[m].type, QVMDB_KEY_MEMBER);
            }
    }
    // 36 different numbers, each from 21 up to 56, leave no sub-table without a parent.
    EXPECT_EQ(reached.size(), 36u) << "every sub-table hangs somewhere";
    // The stored ticket's line 50 is lineText[49].
    EXPECT_STREQ(DBTable[4].Field[53].name, "lineText50");
    // Each line takes 38 bytes, so the fiftieth starts 49 * 38 = 1862 bytes into lineText.
    EXPECT_EQ(DBTable[4].Field[53].offset, offsetof(DLTicketRecord, lineText) + 49 * 38);
}

TEST(Values, ParseFieldType)
{
    // Code 16 marks a refused text. A missing width is accepted as 0, but 70000 does not fit the
    // 16-bit width, 300 does not fit the 8-bit decimals, and zerofill or an unclosed bracket is
    // refused as well.
    const struct {
        const char* text;
        uint8_t rc, type;
        uint16_t width;
        uint8_t decimals;
    } cases[] = {
        {"int(10) unsigned", 0, 6, 10, 0},   {"int(11)", 0, 7, 11, 0},
        {"tinyint(3) UNSIGNED", 0, 2, 3, 0}, {"varchar(25)", 0, 0, 25, 0},
        {"double(32,16)", 0, 11, 32, 16},    {"bit(1)", 0, 1, 1, 0},
        {"smallint(6)", 0, 5, 6, 0},         {"bigint(20) unsigned", 0, 8, 20, 0},
        {"int unsigned", 0, 6, 0, 0},        {"text", 16, 0, 0, 0},
        {"int(10) zerofill", 16, 0, 0, 0},   {"int(70000)", 16, 0, 0, 0},
        {"double(32,300)", 16, 0, 0, 0},     {"int(10", 16, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The parser takes a writable buffer, so the literal is copied first.
        std::string text = c.text;
        // 99 is not expected in any case, so an output that the parser leaves unset fails the
        // comparison.
        uint8_t type = 99, decimals = 99;
        uint16_t width = 99;
        ASSERT_EQ(ParseFieldType(text.data(), &type, &width, &decimals), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(type, c.type) << c.text;
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(decimals, c.decimals) << c.text;
        }
    }
    EXPECT_EQ(ParseFieldType(nullptr, nullptr, nullptr, nullptr), QVMDB_BAD_ARGUMENT);
}

// Takes values from a record to text and back through a hand-made table, with no server. The
// record is shared by all steps, so their order matters: the later reads overwrite what the
// earlier ones set.
TEST(Values, TextsOfValues)
{
    struct Rec {
        double d;
        uint8_t bit;
        char text[12];
        int16_t s16;
    } rec{1.5, 1, "a\"b'c\\d", -32768};
    const TableFieldDefinition fields[] = {
        {"d", offsetof(Rec, d), QVMDB_DOUBLE, 32, 16, 0, false},
        {"bit", offsetof(Rec, bit), QVMDB_BIT, 1, 0, 0, false},
        {"text", offsetof(Rec, text), QVMDB_VARCHAR, 5, 0, 0, false},
        {"s16", offsetof(Rec, s16), QVMDB_SMALLINT_S, 6, 0, 0, false},
    };
    const TableDefinition t{"T", 4, fields, 0, nullptr, sizeof(Rec)};
    qvmdb::Connection none;
    std::string out;
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 0, &rec, true, out), 0);
    // The column's 16 decimals are written out in full, trailing zeros included.
    EXPECT_EQ(out, "1.5000000000000000");
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 2, &rec, true, out), 0);
    EXPECT_EQ(out, "\"a\\\"b\\'c\"") << "cut to 5 characters, then escaped";
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 3, &rec, false, out), 0);
    EXPECT_EQ(out, "-32768");
    // Neither a bit of 2 nor an infinity has a column value, so both must be refused.
    rec.bit = 2;
    rec.d = INFINITY;
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 1, &rec, false, out), QVMDB_BAD_VALUE);
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 0, &rec, false, out), QVMDB_BAD_VALUE);
    // The table has columns 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(qvmdb::FieldToASCIIZ(none, t, 4, &rec, false, out), QVMDB_BAD_ARGUMENT);

    // A text that is too long is cut to the column's width and still succeeds, while a number out
    // of range is refused. The bit arrives as a raw byte 1, not as the digit. "000001" is refused
    // although its value would fit.
    const struct {
        uint16_t column;
        const char* text;
        uint8_t rc;
    } reads[] = {{3, "-32768", 0}, {3, "32768", 8}, {3, "000001", 8},        {0, "1.25", 0},
                 {0, "1e5", 8},    {0, "", 8},      {2, "too long text", 0}, {1, "\x01", 0}};
    for (const auto& r : reads)
        EXPECT_EQ(qvmdb::ASCIIZToField(t, r.column, &rec, r.text, std::strlen(r.text)), r.rc) << r.text;
    EXPECT_STREQ(rec.text, "too l");
    EXPECT_EQ(rec.bit, 1);
    EXPECT_EQ(qvmdb::ASCIIZToField(t, 0, &rec, nullptr, 0), QVMDB_BAD_VALUE) << "NULL";

    // The cases sit on the edges of each type: 128 is one above the signed tinyint, and
    // 18446744073709551616 is 2^64, one above the unsigned bigint. Leading zeros pass in the int
    // case but not in the tinyint one, and an unsigned type refuses even "-0".
    const struct {
        uint8_t type;
        const char* text;
        bool valid;
    } validators[] = {{QVMDB_TINYINT_S, "-128", true},
                      {QVMDB_TINYINT_S, "128", false},
                      {QVMDB_TINYINT_S, "0001", false},
                      {QVMDB_TINYINT_U, "-0", false},
                      {QVMDB_INT_S, "-2147483648", true},
                      {QVMDB_INT_S, "0002147483647", true},
                      {QVMDB_INT_S, "2147483648", false},
                      {QVMDB_INT_U, "4294967295", true},
                      {QVMDB_BIGINT_U, "18446744073709551616", false}};
    for (const auto& v : validators)
        EXPECT_EQ(qvmdb::ValidIntegerText(v.type, v.text), v.valid) << v.text;
}

// "recix" is no SQL keyword but is refused like one, while "status" stays usable as a column name.
TEST(Values, ReservedWords)
{
    EXPECT_EQ(qvmdb::ReservedWordCount(), 251u);
    EXPECT_TRUE(qvmdb::IsReservedWord("Order"));
    EXPECT_TRUE(qvmdb::IsReservedWord("recix"));
    EXPECT_FALSE(qvmdb::IsReservedWord("status"));
}

}  // namespace
