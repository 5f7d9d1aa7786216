// The register database on the real catalogue: its start and stop, the stored
// tickets, the sensor-board tables, and a server restarted under a connection.
#include "foundation/db/register_database.h"
#include "tests/foundation/db/db_server.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// TearDown runs before the server member is destroyed, so the connection is closed while its
// server still exists.
class RegisterDatabase : public ::testing::Test {
protected:
    void StartAndCreateTables()
    {
        ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
        // Validation has to fail before the update, which shows that the later success comes from
        // the tables the update made.
        ASSERT_FALSE(QVMDBValidateTableDescription());
        ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
        ASSERT_TRUE(QVMDBValidateTableDescription());
    }
    // The result is dropped because a test may have stopped the database itself; a stop without a
    // connection also returns 0.
    void TearDown() override { (void)StopDatabase(); }
    qvtest::DbServer server;
};

TEST_F(RegisterDatabase, StartTwiceKeepsTheConnectionAndStopIsSafe)
{
    EXPECT_EQ(StopDatabase(), 0) << "no connection yet";
    StartAndCreateTables();
    // A second start is refused with its own code and must leave the open connection usable, which
    // the validation after it proves.
    EXPECT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), QVMDB_CONNECTION_OPEN);
    EXPECT_TRUE(QVMDBValidateTableDescription()) << "the first connection is still open";
    EXPECT_EQ(StopDatabase(), 0);
    EXPECT_EQ(StopDatabase(), 0);
}

TEST_F(RegisterDatabase, StoredTicketLinesAndItsKeys)
{
    StartAndCreateTables();
    uint16_t th = 0;
    ASSERT_EQ(QVMDBOpenTable(4, &th), 0);
    DLTicketRecord ticket{};
    ticket.saleNumber = 1234;
    std::strcpy(ticket.date, "24/05/01");
    std::strcpy(ticket.time, "10:11:12");
    // Array index 49 is column lineText50, since the columns count from 1. The quotes check that
    // such characters survive both the write and the read.
    std::strcpy(ticket.lineText[49], "LINE 50 \"quoted\"");
    // Both rows share sale number 1234 and differ only in lineNum. The loop leaves lineNum at 1,
    // so the create after it repeats the pair (1234, 1) and hits the unique key.
    for (uint8_t line = 0; line < 2; ++line) {
        ticket.lineNum = line;
        ASSERT_EQ(QVMDBCreateRec(th, &ticket), 0) << "key 0 allows duplicate sale numbers";
    }
    EXPECT_EQ(QVMDBCreateRec(th, &ticket), QVMDB_KEY_EXISTS) << "key 2 (saleNumber, lineNum) is unique";
    EXPECT_EQ(server.sql("SELECT lineText50 FROM DLTicket WHERE lineNum = 1"), "LINE 50 \"quoted\"\n");
    DLTicketRecord back{};
    // Sale number 1234 matches two rows, so only fields that are equal in both are compared.
    ASSERT_EQ(QVMDBReadRecEQ(th, 0, &back, 1234), 0);
    EXPECT_STREQ(back.lineText[49], "LINE 50 \"quoted\"");
    EXPECT_STREQ(back.time, "10:11:12");
    // Key 3 takes date, time and line number together, which singles out the second row.
    ASSERT_EQ(QVMDBReadRecEQ(th, 3, &back, "24/05/01", "10:11:12", 1), 0);
    EXPECT_EQ(back.lineNum, 1);
}

TEST_F(RegisterDatabase, SensorBoardTablesFollowTheNumberOfBoards)
{
    StartAndCreateTables();
    // Nine subqueries give a single row, so one string comparison covers all the tables, in the
    // order they are selected here.
    const char* counts =
        "SELECT (SELECT COUNT(*) FROM SDXFact), (SELECT COUNT(*) FROM SDXRW), (SELECT COUNT(*) FROM SDXWM),"
        " (SELECT COUNT(*) FROM SDXAna), (SELECT COUNT(*) FROM SDXAnaTr), (SELECT COUNT(*) FROM SDXDead),"
        " (SELECT COUNT(*) FROM SDXDigI), (SELECT COUNT(*) FROM SDXSolO), (SELECT COUNT(*) FROM SDXAnaA)";
    EXPECT_TRUE(PerformSetupSondrix(1));
    EXPECT_EQ(server.sql(counts), "1\t1\t1\t6\t24\t4\t4\t3\t6\n");
    EXPECT_EQ(server.sql("SELECT kxIX, rtdResist2, rtdADC1 FROM SDXFact"), "0\t128.6000000000000000\t1677889\n");
    // Repeating the setup with the same number of boards must neither add nor remove rows.
    EXPECT_TRUE(PerformSetupSondrix(1));
    EXPECT_EQ(server.sql(counts), "1\t1\t1\t6\t24\t4\t4\t3\t6\n") << "nothing to do";

    uint16_t th = 0;
    ASSERT_EQ(QVMDBOpenTable(14, &th), 0);
    SDXWMRecord wm{};
    ASSERT_EQ(QVMDBReadRecEQ(th, 0, &wm, 0), 0) << "the record with all its sub-tables";
    EXPECT_EQ(wm.kxIX, 0);

    // Going down to zero boards must empty the sub-tables as well as the three tables that hold
    // one row per board.
    EXPECT_TRUE(PerformSetupSondrix(0));
    EXPECT_EQ(server.sql(counts), "0\t0\t0\t0\t0\t0\t0\t0\t0\n");
}

TEST(RegisterDatabaseServer, RestartCostsOneReconnection)
{
    qvtest::DbServer server(true);
    ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
    ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
    // The connection was opened before the restart, so the validation is the first call to find it
    // broken and has to recover within that call.
    server.restart();
    testing::internal::CaptureStdout();
    const bool valid = QVMDBValidateTableDescription();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(valid) << out;
    size_t reconnections = 0;
    // Each search resumes one character past the last match; resuming at the match itself would
    // find it forever.
    for (size_t at = out.find("Connection with MariaDB was reestablished."); at != std::string::npos;
         at = out.find("Connection with MariaDB was reestablished.", at + 1))
        ++reconnections;
    EXPECT_EQ(reconnections, 1u) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(StopDatabase(), 0);
}

TEST(RegisterDatabaseServer, UnreachableServerGives25)
{
    qvtest::DbServer server;
    server.unplug();
    // A failed start leaves nothing open: validation reports false, and stopping still succeeds.
    EXPECT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), QVMDB_CONNECT_FAILED);
    EXPECT_FALSE(QVMDBValidateTableDescription());
    EXPECT_EQ(StopDatabase(), 0);
}

}  // namespace
