// The access library against a real server, on a small catalogue of its own:
// a keyed parent table with a sub-table, a table without keys, and a table
// keyed by texts (with a sub-table keyed by the same text).
#include "foundation/db/mariadb.h"
#include "tests/foundation/db/db_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// One element of the parent's Items array. ItemRecord begins with the same struct, so an element
// has the same layout in both places.
struct ItemElement {
    int16_t qty;
    char note[11];
    uint8_t ok;
};
// One row of the sub-table: the element, then the parent's id and the element's position, which
// together identify the row.
struct ItemRecord {
    ItemElement e;
    int32_t id;
    uint8_t ix0;
};
// The label takes 41 bytes for a varchar(40) and its terminator.
struct ParentRecord {
    int32_t id;
    uint8_t grp;
    char label[41];
    double amount;
    ItemElement Items[3];
};
struct SingleRecord {
    uint32_t value;
};
struct TagPartElement {
    char what[11];
};
// Repeats the parent's text key in each part row, where ItemRecord repeats a number.
struct TagPartRecord {
    TagPartElement e;
    char tag[21];
    uint8_t ix0;
};
struct TagRecord {
    char tag[21];
    char owner[11];
    uint16_t n;
    TagPartElement Parts[2];
};

// In the Items row, 1 is the sub-table's position in Catalogue and 3 the number of array elements.
const TableFieldDefinition ParentFields[] = {
    {"id", offsetof(ParentRecord, id), QVMDB_INT_S, 11, 0, 0, false},
    {"grp", offsetof(ParentRecord, grp), QVMDB_TINYINT_U, 3, 0, 0, false},
    {"label", offsetof(ParentRecord, label), QVMDB_VARCHAR, 40, 0, 0, false},
    {"amount", offsetof(ParentRecord, amount), QVMDB_DOUBLE, 32, 16, 0, false},
    {"Items", offsetof(ParentRecord, Items), QVMDB_SUBTABLE, 1, 3, sizeof(ItemElement), false},
};
// The first number of a key member is a column index: key 0 is on id, key 1 on grp.
const TableKeyMemberDefinition ParentKey0[] = {{0, 0x40}};
const TableKeyMemberDefinition ParentKey1[] = {{1, 0x40}};
// The position here is the key number that the keyed reads take.
const TableKeyDefinition ParentKeys[] = {{QVMDB_KEY_UNIQUE, 1, ParentKey0}, {QVMDB_KEY_DUPLICATES, 1, ParentKey1}};

const TableFieldDefinition ItemFields[] = {
    {"qty", offsetof(ItemRecord, e.qty), QVMDB_SMALLINT_S, 6, 0, 0, false},
    {"note", offsetof(ItemRecord, e.note), QVMDB_VARCHAR, 10, 0, 0, false},
    {"ok", offsetof(ItemRecord, e.ok), QVMDB_BIT, 1, 0, 0, false},
    {"id", offsetof(ItemRecord, id), QVMDB_INT_S, 11, 0, 0, false},
    {"ix0", offsetof(ItemRecord, ix0), QVMDB_TINYINT_U, 3, 0, 0, false},
};
// Columns 3 and 4 are id and ix0: neither is unique alone, only the pair is.
const TableKeyMemberDefinition ItemKey0[] = {{3, 0x40}, {4, 0x40}};
const TableKeyDefinition ItemKeys[] = {{QVMDB_KEY_UNIQUE, 2, ItemKey0}};

const TableFieldDefinition SingleFields[] = {{"value", 0, QVMDB_INT_U, 10, 0, 0, false}};
// This table and the next three differ only in the column's name, for the test of refused names.
const TableFieldDefinition OrderFields[] = {{"Order", 0, QVMDB_INT_U, 10, 0, 0, false}};
const TableFieldDefinition RecixFields[] = {{"recix", 0, QVMDB_INT_U, 10, 0, 0, false}};
const TableFieldDefinition SpacedFields[] = {{"bad name", 0, QVMDB_INT_U, 10, 0, 0, false}};
const TableFieldDefinition StatusFields[] = {{"status", 0, QVMDB_INT_U, 10, 0, 0, false}};

// Parts points to position 8 of Catalogue and holds 2 elements.
const TableFieldDefinition TagFields[] = {
    {"tag", offsetof(TagRecord, tag), QVMDB_VARCHAR, 20, 0, 0, false},
    {"owner", offsetof(TagRecord, owner), QVMDB_VARCHAR, 10, 0, 0, false},
    {"n", offsetof(TagRecord, n), QVMDB_SMALLINT_U, 5, 0, 0, false},
    {"Parts", offsetof(TagRecord, Parts), QVMDB_SUBTABLE, 8, 2, sizeof(TagPartElement), false},
};
const TableKeyMemberDefinition TagKey0[] = {{0, 0x40}};
const TableKeyMemberDefinition TagKey1[] = {{1, 0x40}};
const TableKeyDefinition TagKeys[] = {{QVMDB_KEY_UNIQUE, 1, TagKey0}, {QVMDB_KEY_DUPLICATES, 1, TagKey1}};

const TableFieldDefinition TagPartFields[] = {
    {"what", offsetof(TagPartRecord, e.what), QVMDB_VARCHAR, 10, 0, 0, false},
    {"tag", offsetof(TagPartRecord, tag), QVMDB_VARCHAR, 20, 0, 0, false},
    {"ix0", offsetof(TagPartRecord, ix0), QVMDB_TINYINT_U, 3, 0, 0, false},
};
const TableKeyMemberDefinition TagPartKey0[] = {{1, 0x40}, {2, 0x40}};
const TableKeyDefinition TagPartKeys[] = {{QVMDB_KEY_UNIQUE, 2, TagPartKey0}};

// A table's position is its number in the library calls. The constants below and the sub-table
// columns' param1 depend on this order, so a new table belongs at the end.
const TableDefinition Catalogue[] = {
    {"Parent", 5, ParentFields, 2, ParentKeys, sizeof(ParentRecord)},
    {"ParentItem", 5, ItemFields, 1, ItemKeys, sizeof(ItemRecord)},
    {"Single", 1, SingleFields, 0, nullptr, sizeof(SingleRecord)},
    {"OrderTable", 1, OrderFields, 0, nullptr, 4},
    {"RecixTable", 1, RecixFields, 0, nullptr, 4},
    {"SpacedTable", 1, SpacedFields, 0, nullptr, 4},
    {"StatusTable", 1, StatusFields, 0, nullptr, 4},
    {"Tag", 4, TagFields, 2, TagKeys, sizeof(TagRecord)},
    {"TagPart", 3, TagPartFields, 1, TagPartKeys, sizeof(TagPartRecord)},
};
constexpr uint16_t Parent = 0, ParentItem = 1, Single = 2, Tag = 7;

// Derives each value from the id, so a test can work out what to expect. Id 40 gives the amount
// 60.0, the quantities 400 to 402, the notes n40.0 to n40.2, and ok as 0, 1, 0.
ParentRecord MakeParent(int32_t id, uint8_t grp, const char* label)
{
    ParentRecord r{};
    r.id = id;
    r.grp = grp;
    // The record was zeroed and at most 40 characters are copied, so the label stays terminated.
    std::strncpy(r.label, label, sizeof r.label - 1);
    r.amount = id * 1.5;
    for (int e = 0; e < 3; ++e) {
        r.Items[e].qty = static_cast<int16_t>(id * 10 + e);
        std::snprintf(r.Items[e].note, sizeof r.Items[e].note, "n%d.%d", id, e);
        r.Items[e].ok = e % 2;
    }
    return r;
}

// Each test gets a fresh database with Parent and Single created and a session open. The server is
// a member, so it is there before SetUp and goes only after TearDown has closed the session.
class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QVMDBInitialize(), 0);
        // The database and user must exist before the library connects with them.
        server.sql("CREATE DATABASE KD7000; CREATE USER 'QVRdb'@'localhost' IDENTIFIED BY 'BGHst';"
                   "GRANT ALL PRIVILEGES ON KD7000.* TO 'QVRdb'@'localhost';",
                   "");
        ASSERT_EQ(QVMDBStartDB("localhost", "KD7000", "QVRdb", "BGHst", std::size(Catalogue), Catalogue), 0);
        // ParentItem is not listed because creating Parent creates its sub-table too.
        for (uint16_t tx : {Parent, Single})
            ASSERT_EQ(QVMDBCreateTable(tx), 0);
    }
    void TearDown() override
    {
        (void)QVMDBStopDB();
        (void)QVMDBShutdown();
    }
    uint16_t Open(uint16_t tx)
    {
        uint16_t th = 0;
        // An ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded and the handle comes back as 0.
        EXPECT_EQ(QVMDBOpenTable(tx, &th), 0);
        return th;
    }
    void Insert(uint16_t th, int32_t id, uint8_t grp, const char* label = "x")
    {
        ParentRecord r = MakeParent(id, grp, label);
        // The ASSERT leaves only this helper; the calling test goes on after a failed insert.
        ASSERT_EQ(QVMDBCreateRec(th, &r), 0) << id;
    }
    qvtest::DbServer server;
};

// Handles count from 1 and the lowest free one is given again: after 2 is closed, the next open
// gets 2, not 4.
TEST_F(Library, HandlesAndConnections)
{
    EXPECT_EQ(Open(Parent), 1);
    EXPECT_EQ(Open(ParentItem), 2);
    EXPECT_EQ(Open(Single), 3);
    EXPECT_EQ(QVMDBCloseTable(2), 0);
    EXPECT_EQ(Open(Single), 2);
    EXPECT_EQ(QVMDBCloseTable(0), QVMDB_BAD_ARGUMENT);
    EXPECT_EQ(QVMDBCloseTable(9), QVMDB_NO_HANDLE);
    uint16_t th = 0;
    // Table 3 is in the catalogue but was never created, while 99 is not in the catalogue at all.
    // The two give different codes.
    EXPECT_EQ(QVMDBOpenTable(3, &th), QVMDB_OPEN_NO_TABLE);
    EXPECT_EQ(QVMDBOpenTable(99, &th), QVMDB_BAD_ARGUMENT);

    EXPECT_EQ(QVMDBStartDB("localhost", "KD7000", "QVRdb", "BGHst", std::size(Catalogue), Catalogue),
              QVMDB_CONNECTION_OPEN);
    // The library cannot be shut down while a connection is open.
    EXPECT_EQ(QVMDBShutdown(), QVMDB_CONNECTION_OPEN);
    EXPECT_EQ(QVMDBEndTransaction(), QVMDB_NO_TRANSACTION);
    EXPECT_EQ(QVMDBTableExists(Single), 0);
    EXPECT_EQ(QVMDBTableExists(ParentItem), 0);
    EXPECT_EQ(QVMDBTableExists(3), QVMDB_TABLE_MISSING);
    uint8_t last = 0;
    // The last code is kept for each table, so table 3 still reports the failed existence check
    // above.
    EXPECT_EQ(QVMDBGetLastReturnCode(3, &last), 0);
    EXPECT_EQ(last, QVMDB_TABLE_MISSING);
    EXPECT_EQ(QVMDBGetLastReturnCode(6, &last), 0);
    EXPECT_EQ(last, QVMDB_NO_CURRENT) << "never touched";
    char version[32];
    EXPECT_STREQ(QVMDBGetSDKVersion(version, sizeof version), "QVMDB v1.02");
    EXPECT_STRNE(QVMDBGetMDBVersion(version, sizeof version), "");
    // MariaDB puts a dash before the suffix of its version text; the library must return the part
    // without it.
    EXPECT_EQ(std::strchr(version, '-'), nullptr);

    EXPECT_EQ(QVMDBStopDB(), 0);
    EXPECT_EQ(QVMDBStopDB(), QVMDB_NO_CONNECTION);
    // Handle 1 was still open, but stopping the database ends its use.
    EXPECT_EQ(QVMDBCloseTable(1), QVMDB_NO_CONNECTION);
}

TEST_F(Library, RefusesReservedAndInvalidColumnNames)
{
    const struct {
        uint16_t tx;
        uint8_t rc;
    } cases[] = {{3, QVMDB_BAD_VALUE}, {4, QVMDB_BAD_VALUE}, {5, QVMDB_BAD_VALUE}, {6, QVMDB_OK}};
    for (const auto& c : cases)
        EXPECT_EQ(QVMDBCreateTable(c.tx), c.rc) << Catalogue[c.tx].name;
    // The pattern matches all four table names, so one row proves that the refused creations left
    // no table behind.
    EXPECT_EQ(server.sql("SHOW TABLES LIKE '%Table'"), "StatusTable\n");
}

// Runs each read mode against ids with gaps between them, so that equal, at least, above and below
// give different records.
TEST_F(Library, KeyedReadsInEveryMode)
{
    const uint16_t th = Open(Parent);
    ParentRecord r{};
    // Reading the next record needs an earlier read on the handle to continue from.
    EXPECT_EQ(QVMDBReadRecNX(th, &r), QVMDB_NO_CURRENT) << "fresh handle";
    // ids 10..50, group 1 for 20, 30 and 50, inserted out of order.
    for (auto [id, grp] : {std::pair{30, 1}, {10, 2}, {50, 1}, {20, 1}, {40, 3}})
        Insert(th, id, static_cast<uint8_t>(grp));
    unsigned long count = 0;
    EXPECT_EQ(QVMDBNumRecords(th, &count), 0);
    EXPECT_EQ(count, 5u);

    EXPECT_EQ(QVMDBReadRecEQ(th, 0, &r, 40), 0);
    EXPECT_EQ(r.grp, 3);
    EXPECT_EQ(r.amount, 60.0);
    EXPECT_STREQ(r.Items[2].note, "n40.2");
    EXPECT_EQ(r.Items[1].qty, 401);
    EXPECT_EQ(r.Items[1].ok, 1);
    EXPECT_EQ(QVMDBReadRecEQ(th, 0, &r, 41), QVMDB_NO_RECORD);
    EXPECT_EQ(QVMDBReadRecGE(th, 0, &r, 30), 0);
    EXPECT_EQ(r.id, 30);
    EXPECT_EQ(QVMDBReadRecGE(th, 0, &r, 31), 0);
    EXPECT_EQ(r.id, 40);
    EXPECT_EQ(QVMDBReadRecGE(th, 0, &r, 51), QVMDB_NO_RECORD);
    EXPECT_EQ(QVMDBReadRecGT(th, 0, &r, 30), 0);
    EXPECT_EQ(r.id, 40);
    EXPECT_EQ(QVMDBReadRecLT(th, 0, &r, 30), 0);
    EXPECT_EQ(r.id, 20);
    EXPECT_EQ(QVMDBReadRecLT(th, 0, &r, 10), QVMDB_NO_RECORD);
    EXPECT_EQ(QVMDBReadRecHI(th, 0, &r), 0);
    EXPECT_EQ(r.id, 50);

    // The walk on the key with duplicates: group order, equal groups in insertion order.
    std::vector<int32_t> walk;
    // Starting above group 0 reaches every record, and each next read continues on the same key.
    // Insertion order was 30, 10, 50, 20, 40, so group 1 gives 30, 50, 20, then group 2 gives 10
    // and group 3 gives 40.
    for (uint8_t rc = QVMDBReadRecGT(th, 1, &r, 0); rc == 0; rc = QVMDBReadRecNX(th, &r))
        walk.push_back(r.id);
    EXPECT_EQ(walk, (std::vector<int32_t>{30, 50, 20, 10, 40}));
    uint8_t last = 0;
    EXPECT_EQ(QVMDBGetLastReturnCode(Parent, &last), 0);
    // The code that ended the walk is the one remembered for the table.
    EXPECT_EQ(last, QVMDB_NO_RECORD);

    EXPECT_EQ(QVMDBReadRec(th, &r), QVMDB_BAD_KEY) << "plain read on a keyed table";
    // Parent has keys 0 and 1 only.
    EXPECT_EQ(QVMDBReadRecEQ(th, 2, &r, 1), QVMDB_BAD_KEY);
    // The column is an unsigned tinyint, which ends at 255.
    EXPECT_EQ(QVMDBReadRecEQ(th, 1, &r, 300), QVMDB_BAD_VALUE) << "key value out of the column's range";
    EXPECT_EQ(QVMDBReadRecEQ(th, 0, nullptr, 1), QVMDB_BAD_ARGUMENT);
    EXPECT_EQ(QVMDBReadRecEQ(77, 0, &r, 1), QVMDB_BAD_ARGUMENT);
}

TEST_F(Library, InsertChecksKeysAndWritesSubTables)
{
    const uint16_t th = Open(Parent);
    Insert(th, 7, 1);
    ParentRecord again = MakeParent(7, 2, "other");
    // Only the id repeats; the other values differ. The counts after it show that the refused
    // insert added neither a parent nor element rows.
    EXPECT_EQ(QVMDBCreateRec(th, &again), QVMDB_KEY_EXISTS);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM Parent; SELECT COUNT(*) FROM ParentItem"), "1\n3\n");
    // Adding 0 turns the bit into a printable number; the client would otherwise write the raw
    // byte.
    EXPECT_EQ(server.sql("SELECT id, ix0, qty, note, ok + 0 FROM ParentItem ORDER BY ix0"),
              "7\t0\t70\tn7.0\t0\n7\t1\t71\tn7.1\t1\n7\t2\t72\tn7.2\t0\n");

    const uint16_t single = Open(Single);
    SingleRecord s{42};
    EXPECT_EQ(QVMDBCreateRec(single, &s), 0);
    // Single has no key to collide on, yet an equal record is refused, with a code other than
    // KEY_EXISTS.
    EXPECT_EQ(QVMDBCreateRec(single, &s), QVMDB_DUPLICATE);
    SingleRecord back{};
    EXPECT_EQ(QVMDBReadRec(single, &back), 0);
    EXPECT_EQ(back.value, 42u);
}

TEST_F(Library, BadValuesWriteNothing)
{
    const uint16_t th = Open(Parent);
    ParentRecord r = MakeParent(8, 1, "x");
    r.Items[2].ok = 5;  // a bit holds 0 or 1: the third sub-table insert fails
    EXPECT_EQ(QVMDBCreateRec(th, &r), QVMDB_BAD_VALUE);
    r = MakeParent(9, 1, "x");
    r.amount = std::nan("");
    EXPECT_EQ(QVMDBCreateRec(th, &r), QVMDB_BAD_VALUE);
    r.amount = 1e17;  // a double(32,16) holds less than 1e16
    EXPECT_EQ(QVMDBCreateRec(th, &r), QVMDB_BAD_VALUE);
    // The bad bit sits in the last element, so the parent and the first two elements must not
    // remain either.
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM Parent; SELECT COUNT(*) FROM ParentItem"), "0\n0\n");

    // A stored value that the member cannot hold fails the read.
    Insert(th, 10, 1);
    // Widens the column behind the library's back, so that the server can hold a 300 that the
    // 8-bit member cannot. The read must fail rather than deliver the cut value 44.
    server.sql("ALTER TABLE Parent MODIFY grp int NOT NULL; UPDATE Parent SET grp = 300;");
    EXPECT_EQ(QVMDBReadRecEQ(th, 0, &r, 10), QVMDB_BAD_VALUE);
}

TEST_F(Library, DeleteTakesTheSubTableRecords)
{
    const uint16_t th = Open(Parent);
    Insert(th, 1, 1);
    Insert(th, 2, 1);
    // The inserts did not make a record current; a keyed table needs a read before the delete.
    EXPECT_EQ(QVMDBDeleteRec(th), QVMDB_NO_CURRENT);
    ParentRecord r{};
    ASSERT_EQ(QVMDBReadRecEQ(th, 0, &r, 1), 0);
    EXPECT_EQ(QVMDBDeleteRec(th), 0);
    EXPECT_EQ(QVMDBDeleteRec(th), QVMDB_NO_CURRENT) << "the record is gone";
    // Only the rows of id 2 remain, in the parent and in the sub-table.
    EXPECT_EQ(server.sql("SELECT id FROM Parent; SELECT DISTINCT id FROM ParentItem"), "2\n2\n");

    const uint16_t single = Open(Single);
    SingleRecord s{5};
    ASSERT_EQ(QVMDBCreateRec(single, &s), 0);
    // Without keys no read is needed first. The second delete finds the table empty and says so
    // with a different code.
    EXPECT_EQ(QVMDBDeleteRec(single), 0);
    EXPECT_EQ(QVMDBDeleteRec(single), QVMDB_NO_RECORD);
}

// Sends texts with quotes, backslashes and a piece of SQL through an insert and a read; each must
// come back unchanged and leave the table in place.
TEST_F(Library, TextsRoundTrip)
{
    const uint16_t th = Open(Parent);
    const char* texts[] = {"it's", "say \"hi\"", "back\\slash", "x'); DROP TABLE Parent; --", "\\\"'\\'"};
    int32_t id = 1;
    for (const char* text : texts) {
        Insert(th, id, 1, text);
        ParentRecord r{};
        ASSERT_EQ(QVMDBReadRecEQ(th, 0, &r, id), 0);
        EXPECT_STREQ(r.label, text);
        ++id;
    }
    // One backslash is stored. The client doubles it in batch output, and the C++ literal doubles
    // it once more.
    EXPECT_EQ(server.sql("SELECT label FROM Parent WHERE id = 3"), "back\\\\slash\n") << "stored as written";
}

// Text key values with quotes and backslashes go into the statements as
// values: the keyed reads, the walk, the unique-key check of an insert, the
// sub-table records found by the parent's text key, and the delete.
TEST_F(Library, TextKeysWithQuotesAndBackslashes)
{
    // Creates TagPart along with it.
    ASSERT_EQ(QVMDBCreateTable(Tag), 0);
    const uint16_t th = Open(Tag);
    const char* const tags[] = {"a'single", "b\"double", "c\\back", "d\\'\"mix", "e\"); DROP TABLE Tag"};
    const char* const quotedOwner = "o'\"\\";
    for (uint16_t n = 0; n < std::size(tags); ++n) {
        TagRecord r{};
        std::strcpy(r.tag, tags[n]);
        // Records 0, 2 and 4 share the quoted owner and 1 and 3 the plain one, which gives the
        // walk on key 1 equal values to order.
        std::strcpy(r.owner, n % 2 ? "plain" : quotedOwner);
        r.n = n;
        for (int e = 0; e < 2; ++e)
            std::snprintf(r.Parts[e].what, sizeof r.Parts[e].what, "%u'\"\\%d", unsigned{n}, e);
        ASSERT_EQ(QVMDBCreateRec(th, &r), 0) << tags[n];
    }
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM Tag; SELECT COUNT(*) FROM TagPart"), "5\n10\n");
    // CHAR(92) is the backslash, built by the server so that no layer of escaping can blur the
    // comparison.
    EXPECT_EQ(server.sql("SELECT n FROM Tag WHERE tag = CONCAT('c', CHAR(92), 'back')"), "2\n")
        << "one backslash stored";

    TagRecord r{};
    for (uint16_t n = 0; n < std::size(tags); ++n) {
        ASSERT_EQ(QVMDBReadRecEQ(th, 0, &r, tags[n]), 0) << tags[n];
        EXPECT_EQ(r.n, n);
        EXPECT_STREQ(r.tag, tags[n]);
        char part[11];
        std::snprintf(part, sizeof part, "%u'\"\\1", unsigned{n});
        EXPECT_STREQ(r.Parts[1].what, part) << "the sub-table record found by the text key";
    }
    TagRecord again{};
    std::strcpy(again.tag, tags[3]);
    EXPECT_EQ(QVMDBCreateRec(th, &again), QVMDB_KEY_EXISTS);
    // Differs from a stored tag only by the quote at its end, so a quote lost on the way would
    // wrongly find a record.
    EXPECT_EQ(QVMDBReadRecEQ(th, 0, &r, "b\"double'"), QVMDB_NO_RECORD);
    ASSERT_EQ(QVMDBReadRecLT(th, 0, &r, tags[2]), 0);
    EXPECT_STREQ(r.tag, tags[1]);
    // This value sorts just after the second tag, so the next one up is the third.
    ASSERT_EQ(QVMDBReadRecGE(th, 0, &r, "b\"double!"), 0);
    EXPECT_STREQ(r.tag, tags[2]);

    // The walks carry the text values from one read to the next.
    std::vector<uint16_t> walk;
    // The empty text sorts before every tag, and the tags begin with a to e, so the walk follows
    // n.
    for (uint8_t rc = QVMDBReadRecGT(th, 0, &r, ""); rc == 0; rc = QVMDBReadRecNX(th, &r))
        walk.push_back(r.n);
    EXPECT_EQ(walk, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    walk.clear();
    // The quoted owner begins with o and sorts before "plain", so its three records come first.
    for (uint8_t rc = QVMDBReadRecGE(th, 1, &r, quotedOwner); rc == 0; rc = QVMDBReadRecNX(th, &r))
        walk.push_back(r.n);
    EXPECT_EQ(walk, (std::vector<uint16_t>{0, 2, 4, 1, 3})) << "equal owners in insertion order";

    ASSERT_EQ(QVMDBReadRecEQ(th, 0, &r, tags[3]), 0);
    EXPECT_EQ(QVMDBDeleteRec(th), 0);
    // The first four lines are the tags left without record 3; the 8 is the ten parts less its
    // two.
    EXPECT_EQ(server.sql("SELECT n FROM Tag ORDER BY n; SELECT COUNT(*) FROM TagPart"), "0\n1\n2\n4\n8\n");
    EXPECT_EQ(QVMDBReadRecEQ(th, 0, &r, tags[3]), QVMDB_NO_RECORD);
}

// Ends the library's session from outside in the middle of a transaction. What follows must fail
// instead of carrying on in a new session, where the earlier statements would be missing.
TEST_F(Library, LostConnectionInsideATransactionIsAnError)
{
    const uint16_t th = Open(Parent);
    ASSERT_EQ(QVMDBBeginTransaction(), 0);
    // The administrator's own connection has another user name, so the list holds only the
    // library's session.
    const std::string ids = server.sql("SELECT id FROM information_schema.processlist WHERE user = 'QVRdb'", "");
    ASSERT_FALSE(ids.empty());
    server.sql("KILL " + ids.substr(0, ids.find('\n')), "");
    ParentRecord r = MakeParent(3, 1, "x");
    EXPECT_EQ(QVMDBCreateRec(th, &r), QVMDB_QUERY_FAILED) << "its unique-key check finds the session gone";
    // The failed end still closes the transaction, as the next call shows.
    EXPECT_EQ(QVMDBEndTransaction(), QVMDB_STATEMENT_FAILED) << "never committed on a new session";
    EXPECT_EQ(QVMDBEndTransaction(), QVMDB_NO_TRANSACTION);
    // Outside a transaction the next statement reconnects.
    EXPECT_EQ(QVMDBCreateRec(th, &r), 0);
    // A count of 1 shows that the insert on the new session is stored and that the failed one left
    // nothing.
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM Parent"), "1\n");
}

}  // namespace
