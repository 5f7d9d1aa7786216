// The pseudo fields that reach the register database, against a real MariaDB
// server: the sale-number look-up (32667) in the stored-ticket table, with
// the rows put there by the mariadb client and the ticket loaded into the
// print buffer by the stored tickets; and the sensor-board count (32704),
// which sets up the sensor-board tables. Judged in the table rows, the print
// buffer and the look-up's number in the record image the register saves, and
// the loads in the QR-code text file, which every load writes with the
// ticket's lines once the ticket is in the buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <unistd.h>
#include <vector>

#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "tests/fields/access/image_peek.h"
#include "tests/fields/access/log_capture.h"
#include "tests/foundation/db/db_server.h"

namespace {

constexpr uint8_t kNoTicket = 10;
const std::size_t kSaleAt =
    offsetof(RecordImageStructure, SystemDataRW) + offsetof(SystemDataRWStructure, displayedSaleNumber);
constexpr std::size_t kBufferStateAt = 88596;
constexpr std::size_t kFirstLineAt = 88635;
const std::size_t kSensorBoardsAt =
    offsetof(RecordImageStructure, SystemDataWM) + offsetof(SystemDataWMStructure, numSDXBoards);

class DatabaseFields : public ::testing::Test {
protected:
    explicit DatabaseFields(bool ownServer = false)
        : server(ownServer)
    { }
    void SetUp() override
    {
        logcapture::Start();
        UpperLayerCalls calls{};
        calls.LoadDeliveryTicket = LoadDeliveryTicket;
        SetUpperLayerCalls(calls);
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
        ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
    }
    void TearDown() override { (void)StopDatabase(); }

    void StoreTickets(const std::vector<int>& sales)
    {
        std::string rows;
        for (int sale : sales)
            rows += (rows.empty() ? "" : ",") + std::string("(") + std::to_string(sale)
                + ", 82, '24/06/15', '10:00:00', 'SALE " + std::to_string(sale) + "\\r\\n')";
        ASSERT_EQ(server.sql("INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1) VALUES " + rows + ";"),
                  "");
    }
    static uint8_t Look(int32_t sale, bool writeToDB = true)
    {
        return SetFieldValue(QVRF_DisplayedSaleNumber, &sale, writeToDB, false);
    }
    static int32_t Shown()
    {
        int32_t sale = -1;
        EXPECT_EQ(GetFieldValue(QVRF_DisplayedSaleNumber, &sale, false), 0);
        return sale;
    }
    // The text of the ticket loaded since the last call, as the QR-code text
    // file holds it ("" when none was); the file is taken away, so the next
    // load makes it anew.
    std::string TakeLoaded() const
    {
        const std::string file = server.root().at("/var/lib/KD7000/general/DTQRCode.txt");
        if (::access(file.c_str(), F_OK) != 0)
            return "";
        const std::string text = qvtest::read_file(file);
        (void)::unlink(file.c_str());
        return text;
    }
    // The print buffer's state byte and first line as the saved image holds
    // them.
    static std::string Buffer()
    {
        return imagepeek::Peek(kBufferStateAt, "B") + " " + imagepeek::PeekText(kFirstLineAt, 38);
    }
    std::string Count(const char* table) { return server.sql(std::string("SELECT COUNT(*) FROM ") + table + ";"); }

    qvtest::DbServer server;
};

TEST_F(DatabaseFields, ASaleNumberShowsItsStoredTicketOrTheNewest)
{
    StoreTickets({100, 205, 317});
    IOBoardDataRW.registerState &= ~REG_CONFIG_EVENT_COUNTED;
    const uint32_t events = [] {
        uint32_t e = 0;
        EXPECT_EQ(GetFieldValue(QVRF_ConfigEvent, &e, false), 0);
        return e;
    }();
    struct Case {
        int32_t wanted;
        int32_t shown;
    };
    const Case cases[] = {{205, 205}, {1234567, 317}, {100, 100}, {206, 317}, {0, 317},
                          {-1, 317},  {999999, 317},  {317, 317}, {205, 205}};
    for (const Case& c : cases) {
        EXPECT_EQ(Look(c.wanted), 0) << c.wanted;
        EXPECT_EQ(Shown(), c.shown) << c.wanted;
        EXPECT_EQ(imagepeek::Peek(kSaleAt, "i"), std::to_string(c.shown)) << c.wanted;
        EXPECT_EQ(TakeLoaded(), "SALE " + std::to_string(c.shown) + "\r\n") << c.wanted;
        EXPECT_EQ(Buffer(), "2 SALE " + std::to_string(c.shown) + "\\r\\n") << c.wanted;
    }
    uint32_t now = 0;
    ASSERT_EQ(GetFieldValue(QVRF_ConfigEvent, &now, false), 0);
    EXPECT_EQ(now, events + 1) << "a configuration event, once in the period";

    // Without the commit the number is shown but the image keeps the last.
    EXPECT_EQ(Look(100, false), 0);
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(imagepeek::Peek(kSaleAt, "i"), "205");
}

TEST_F(DatabaseFields, AnEmptyTableLooksUpSaleZeroWhoseTicketIsNotStored)
{
    SystemDataRW.displayedSaleNumber = 77;
    ASSERT_EQ(UpdateSystemDataRW(), 0);
    const std::string buffer = Buffer();
    EXPECT_EQ(buffer.substr(0, 2), "0 ") << "Clear All empties the print buffer";
    EXPECT_EQ(Look(205), kNoTicket);
    EXPECT_EQ(Shown(), 77);
    EXPECT_EQ(imagepeek::Peek(kSaleAt, "i"), "77");
    EXPECT_EQ(TakeLoaded(), "");
    EXPECT_EQ(Buffer(), buffer) << "the print buffer is left as it was";

    // The table dropped: the look-up makes it again, still empty.
    server.sql("DROP TABLE DLTicket;");
    EXPECT_EQ(Look(1), kNoTicket);
    EXPECT_EQ(Count("DLTicket"), "0\n");
    EXPECT_EQ(Shown(), 77);
}

TEST_F(DatabaseFields, ADamagedSystemRecordAsksNothingOfTheDatabase)
{
    StoreTickets({100});
    SystemDataRW.Header.crcError = 1;
    EXPECT_EQ(Look(100), 50);
    EXPECT_EQ(TakeLoaded(), "");
}

// A sensor board's records follow the count into the database.
TEST_F(DatabaseFields, TheSensorBoardCountSetsUpTheSensorBoardTables)
{
    uint8_t boards = 1;
    ASSERT_EQ(SetFieldValue(QVRF_NumSDXBoards, &boards, true, false), 0);
    for (const char* table : {"SDXFact", "SDXRW", "SDXWM"})
        EXPECT_EQ(Count(table), "1\n") << table;
    EXPECT_EQ(imagepeek::Peek(kSensorBoardsAt, "B"), "1");
    boards = 0;
    ASSERT_EQ(SetFieldValue(QVRF_NumSDXBoards, &boards, true, false), 0);
    for (const char* table : {"SDXFact", "SDXRW", "SDXWM"})
        EXPECT_EQ(Count(table), "0\n") << table;
    boards = 2;
    EXPECT_EQ(SetFieldValue(QVRF_NumSDXBoards, &boards, true, false), 113);
    EXPECT_EQ(imagepeek::Peek(kSensorBoardsAt, "B"), "0");
}

// Tables that cannot be set up leave the count stored and committed, but the
// write reports the failure.
TEST_F(DatabaseFields, ASensorBoardTableThatCannotBeCountedIsReported)
{
    server.sql("DROP TABLE SDXFact; CREATE TABLE Gone (a INT); CREATE VIEW SDXFact AS SELECT a FROM Gone;"
               " DROP TABLE Gone;");
    uint8_t boards = 1;
    EXPECT_EQ(SetFieldValue(QVRF_NumSDXBoards, &boards, true, false), 113);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 1);
    EXPECT_EQ(imagepeek::Peek(kSensorBoardsAt, "B"), "1") << "committed all the same";
    EXPECT_EQ(Count("SDXRW"), "1\n") << "the other tables are set up";
    boards = 0;
    EXPECT_EQ(SetFieldValue(QVRF_NumSDXBoards, &boards, false, false), 113);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 0);
}

// A server of this case's own, stopped under the open connection.
class StoppedServer : public DatabaseFields {
protected:
    StoppedServer()
        : DatabaseFields(true)
    { }
};

TEST_F(StoppedServer, TheDatabasesCodeComesBackAndNothingIsStored)
{
    StoreTickets({100, 205, 317});
    ASSERT_EQ(Look(205), 0);
    server.unplug();
    // The table can no longer be seen, so the look-up tries to make it.
    EXPECT_EQ(Look(317), QVMDB_CREATE_TABLE_FAILED);
    EXPECT_EQ(Shown(), 205);
    EXPECT_EQ(imagepeek::Peek(kSaleAt, "i"), "205");
    EXPECT_EQ(TakeLoaded(), "SALE 205\r\n") << "the one ticket loaded";
    EXPECT_EQ(Buffer(), "2 SALE 205\\r\\n") << "the print buffer keeps the last ticket loaded";
}

}  // namespace
