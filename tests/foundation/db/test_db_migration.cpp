// The migration of stored values that a column's new type cannot hold, against
// a real server: a one-table catalogue whose value column has changed its type
// since the table was stored. A value that does not fit is replaced before the
// column is retyped (an empty text where the column is a text before and after,
// 0 otherwise), and the values that fit are kept.
#include "foundation/db/mariadb.h"
#include "tests/foundation/db/db_server.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MigrationCase {
    const char* stored;  // the value column as the table was stored
    const char* values;  // the stored values, one per row, ids 1, 2, 3 ...
    uint8_t type;        // the catalogue's type of the value column now
    uint16_t width;
    uint8_t decimals;
    const char* selected;  // how the value is read back
    const char* expected;  // the rows after the migration, "id\tvalue"
};

const MigrationCase Cases[] = {
    // A number column that becomes a narrow text: 0, not an empty text, is
    // what the number column takes before the change.
    {"int(11)", "1234567, 12", QVMDB_VARCHAR, 5, 0, "value", "1\t0\n2\t12\n"},
    {"double", "2.5, 7", QVMDB_VARCHAR, 1, 0, "value", "1\t0\n2\t7\n"},
    {"varchar(10)", "'abcdefgh', 'abc'", QVMDB_VARCHAR, 5, 0, "value", "1\t\n2\tabc\n"},
    {"int(11)", "300, -1, 200", QVMDB_TINYINT_U, 3, 0, "value", "1\t0\n2\t0\n3\t200\n"},
    {"smallint(6)", "-5, 7", QVMDB_SMALLINT_U, 5, 0, "value", "1\t0\n2\t7\n"},
    {"bigint(20)", "5000000000, 4000000000", QVMDB_INT_U, 10, 0, "value", "1\t0\n2\t4000000000\n"},
    {"double(10,2)", "2.5, 3", QVMDB_INT_S, 11, 0, "value", "1\t0\n2\t3\n"},
    {"int(11)", "2, 1", QVMDB_BIT, 1, 0, "value + 0", "1\t0\n2\t1\n"},
    // A text column that becomes a number: an empty text would fail the
    // change of type, so the replacement is 0 here too.
    {"varchar(10)", "'abc', '42'", QVMDB_INT_S, 11, 0, "value", "1\t0\n2\t42\n"},
    {"varchar(10)", "'x', '1'", QVMDB_BIT, 1, 0, "value + 0", "1\t0\n2\t1\n"},
    {"varchar(20)", "'1.5x', '2.25'", QVMDB_DOUBLE, 32, 16, "value", "1\t0.0000000000000000\n2\t2.2500000000000000\n"},
};

std::string Rows(const char* values)
{
    std::string rows, rest = values;
    int id = 1;
    for (size_t at = 0; at != std::string::npos; ++id) {
        const size_t comma = rest.find(", ", at);
        const std::string value = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        rows += (rows.empty() ? "" : ", ") + std::string("(") + std::to_string(id) + ", " + value + ")";
        at = comma == std::string::npos ? comma : comma + 2;
    }
    return rows;
}

TEST(Migration, ValuesThatDoNotFitTheNewTypeAreReplaced)
{
    qvtest::DbServer server;
    server.sql("CREATE DATABASE KD7000; CREATE USER 'QVRdb'@'localhost' IDENTIFIED BY 'BGHst';"
               "GRANT ALL PRIVILEGES ON KD7000.* TO 'QVRdb'@'localhost';",
               "");
    for (const MigrationCase& c : Cases) {
        SCOPED_TRACE(std::string(c.stored) + " holding " + c.values + " to type " + std::to_string(c.type) + "("
                     + std::to_string(c.width) + ")");
        const TableFieldDefinition fields[] = {
            {"id", 0, QVMDB_INT_S, 11, 0, 0, false},
            {"value", 8, c.type, c.width, c.decimals, 0, false},
        };
        const TableKeyMemberDefinition key0[] = {{0, QVMDB_KEY_MEMBER}};
        const TableKeyDefinition keys[] = {{QVMDB_KEY_UNIQUE, 1, key0}};
        const TableDefinition catalogue[] = {{"Migrated", 2, fields, 1, keys, 64}};
        server.sql(std::string("DROP TABLE IF EXISTS Migrated; CREATE TABLE Migrated (id int(11) NOT NULL, value ")
                   + c.stored
                   + " NOT NULL, recIX int(10) unsigned NOT NULL AUTO_INCREMENT PRIMARY KEY)"
                     " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"
                     "INSERT INTO Migrated (id, value) VALUES "
                   + Rows(c.values) + ";");

        ASSERT_EQ(QVMDBInitialize(), 0);
        ASSERT_EQ(QVMDBStartDB("localhost", "KD7000", "QVRdb", "BGHst", 1, catalogue), 0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(QVMDBValidateTableDescription());
        const bool updated = QVMDBUpdateTableDescription(nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(updated) << out;
        uint8_t last = 0;
        EXPECT_EQ(QVMDBGetLastReturnCode(0, &last), 0);
        EXPECT_EQ(last, QVMDB_OK) << out;
        EXPECT_TRUE(QVMDBValidateTableDescription());
        EXPECT_EQ(server.sql(std::string("SELECT id, ") + c.selected + " FROM Migrated ORDER BY id"), c.expected);
        EXPECT_EQ(QVMDBStopDB(), 0);
        EXPECT_EQ(QVMDBShutdown(), 0);
    }
}

}  // namespace
