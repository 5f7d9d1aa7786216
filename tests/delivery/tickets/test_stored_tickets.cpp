// The stored delivery tickets against a real MariaDB server: the pruning of
// the ticket table over rows put there by the mariadb client, the rows a new
// ticket replaces, the finish stamp's date and time, the load into the print
// buffer, the first print and the reprint, format 0, a server stopped in the
// middle of a ticket, and reads that fall back. Judged in the table's rows
// (the mariadb client), the print buffer and the register-state word in the
// saved image file, the job messages on the printer's queue, the message log
// and the message records of failed reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "delivery/logs_exports/transaction_record.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/sale_number_recovery.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "foundation/os/message_queue.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "foundation/util/string_helpers.h"
#include "tests/delivery/recorded_log_records.h"
#include "tests/delivery/tickets/ticket_printer_fakes.h"
#include "tests/foundation/db/db_server.h"

namespace {

constexpr uint8_t kRamDisk = 1;
constexpr uint8_t kNoRecord = 10;
constexpr std::size_t kSlots = 82;
constexpr std::size_t kSlot = 38;
constexpr std::size_t kBufferState = 88596;
constexpr std::size_t kBufferNumber = 88597;
constexpr std::size_t kBufferLines = 88635;
const std::size_t kRegisterState =
    offsetof(RecordImageStructure, IOBoardDataRW) + offsetof(IOBoardDataRWStructure, registerState);
constexpr char kFinish[] = "06/15/24 23:59:59";

// The print buffer as the saved image holds it.
struct Buffer {
    int state = -1;
    std::string number;
    std::vector<std::string> lines;  // the 82 slots, each up to its first zero byte
    bool operator==(const Buffer&) const = default;
};

std::string Slot(const std::string& image, std::size_t at)
{
    const std::string slot = image.substr(at, kSlot);
    return slot.substr(0, slot.find('\0'));
}

class StoredTickets : public ::testing::Test {
protected:
    explicit StoredTickets(bool ownServer = false)
        : server(ownServer)
    { }
    void SetUp() override
    {
        UpperLayerCalls calls{};
        calls.GetSecurityLevel = [] { return int8_t{4}; };
        calls.LoadDeliveryTicket = LoadDeliveryTicket;
        SetUpperLayerCalls(calls);
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        message_log_startup();
        ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
        ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
        Finish(kFinish);
        qvtest::QVPRecords().clear();
    }
    void TearDown() override
    {
        (void)StopDatabase();
        message_log_shutdown();
        if (PrinterQueueMH != nullptr)
            (void)qv_message_close(PrinterQueueMH);
        PrinterQueueMH = nullptr;
    }

    static void Set(uint16_t field, const char* text)
    {
        FieldStorage value{};
        uint8_t rc = ValidateFieldString(field, text, &value);
        if (rc == 0)
            rc = SetFieldValue(field, &value, true, false);
        ASSERT_EQ(rc, 0) << "field " << field << " \"" << text << "\"";
    }
    static void List(uint16_t field, uint8_t option)
    {
        FieldStorage value{};
        value._List = option;
        ASSERT_EQ(SetFieldValue(field, &value, true, false), 0) << "field " << field;
    }
    static void Finish(const char* stamp)
    {
        std::lock_guard lock(DBmutex);
        (void)strncpy0(CalibrationDataRO.deliveryFinish, stamp, sizeof CalibrationDataRO.deliveryFinish);
        ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    }
    static void RegisterState(uint32_t set, uint32_t clear = 0)
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = (IOBoardDataRW.registerState & ~clear) | set;
        ASSERT_EQ(UpdateIOBoardDataRW(), 0);
    }
    // A ticket of the sale in the configured format.
    static uint8_t Ticket(int32_t sale)
    {
        const std::string text = std::to_string(sale);
        FieldStorage value{};
        EXPECT_EQ(ValidateFieldString(QVRF_SaleNumber, text.c_str(), &value), 0);
        EXPECT_EQ(SetFieldValue(QVRF_SaleNumber, &value, true, false), 0);
        return PrintDeliveryTicket();
    }

    // Rows put in by the mariadb client: sales first..last, each with one
    // line and the date and time given.
    void Seed(long first, long last, const std::string& date = "24/01/01", const std::string& time = "10:00:00")
    {
        ASSERT_EQ(server.sql("INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1) SELECT seq, 82, '"
                             + date + "', '" + time + "', CONCAT('OLD ', seq, '\\r\\n') FROM seq_"
                             + std::to_string(first) + "_to_" + std::to_string(last) + ";"),
                  "");
    }
    std::string Rows(const std::string& what, const std::string& where = "TRUE")
    {
        return server.sql("SELECT " + what + " FROM DLTicket WHERE " + where + " ORDER BY saleNumber, recIX;");
    }
    long Count(const std::string& where = "TRUE") { return std::stol(Rows("COUNT(*)", where)); }

    // The print buffer and the register-state word as the register saves
    // them.
    Buffer SavedBuffer() const
    {
        WriteCalibrationData(kRamDisk);
        std::ifstream in(server.root().at("/mnt/ramdisk/QVRKxCal.bin"), std::ios::binary);
        const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Buffer b;
        if (image.size() < kBufferLines + kSlots * kSlot)
            return b;
        b.state = static_cast<unsigned char>(image[kBufferState]);
        b.number = Slot(image, kBufferNumber);
        for (std::size_t i = 0; i < kSlots; ++i)
            b.lines.push_back(Slot(image, kBufferLines + i * kSlot));
        return b;
    }
    uint32_t SavedRegisterState() const
    {
        WriteCalibrationData(kRamDisk);
        std::ifstream in(server.root().at("/mnt/ramdisk/QVRKxCal.bin"), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(kRegisterState));
        uint32_t word = 0;
        in.read(reinterpret_cast<char*>(&word), sizeof word);
        return word;
    }
    static uint32_t LiveRegisterState()
    {
        std::lock_guard lock(DBmutex);
        return IOBoardDataRW.registerState;
    }
    // A ticket of lines "PREVIOUS n" in the print buffer, with its number text.
    static void PreviousTicketInBuffer()
    {
        std::lock_guard lock(DBmutex);
        std::memset(NVSRAM.deliveryTicket, 0, sizeof NVSRAM.deliveryTicket);
        for (int i = 0; i < 10; ++i)
            (void)std::snprintf(NVSRAM.deliveryTicket[i], kSlot, "PREVIOUS %d\r\n", i);
        (void)strncpy0(NVSRAM.deliveryTicketLine, "PREVIOUS NUMBER %10ld\r\n", kSlot);
        NVSRAM.deliveryTicketStatus = 2;
    }
    std::vector<std::string> MessageLog(const std::string& text) const
    {
        std::ifstream in(server.root().at("/root/Message_Log/Message_Log.log"));
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    qvtest::DbServer server;
};

// --- Pruning -----------------------------------------------------------------------------------

TEST_F(StoredTickets, TenSaleNumbersOutsideTheLast7500ArePrunedPerTicket)
{
    ASSERT_EQ(Ticket(1), 0);  // the table made
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(1, 11999);
    ASSERT_EQ(Ticket(12000), 0);
    EXPECT_EQ(Count("saleNumber <= 10"), 0);
    EXPECT_EQ(Rows("MIN(saleNumber)"), "11\n");
    EXPECT_EQ(Count(), 11999 - 10 + 1);
    Finish("06/15/24 23:59:58");
    ASSERT_EQ(Ticket(12001), 0);
    EXPECT_EQ(Rows("MIN(saleNumber)"), "21\n");
    EXPECT_EQ(Count("saleNumber BETWEEN 4501 AND 11999"), 7499);
    EXPECT_EQ(Count("saleNumber BETWEEN 21 AND 4500"), 4480) << "ten per ticket, no more";
    EXPECT_EQ(Rows("lineNum, date, time", "saleNumber = 12001"), "82\t24/06/15\t23:59:58\n");
}

// The window at its edges: the ticket of sale 20000 keeps sales 12501 to
// 20000, the last 7500; sale 12500 just below and 20001 just above go, and
// the old row of sale 20000 gives way to the new ticket.
TEST_F(StoredTickets, TheWindowKeepsExactlyTheLast7500Sales)
{
    ASSERT_EQ(Ticket(1), 0);
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(12500, 20001);
    ASSERT_EQ(Count(), 7502);
    ASSERT_EQ(Ticket(20000), 0);
    EXPECT_EQ(Count("saleNumber = 12500"), 0) << "the 7501st sale back";
    EXPECT_EQ(Count("saleNumber = 20001"), 0) << "above the sale";
    EXPECT_EQ(Count("saleNumber = 12501"), 1) << "the 7500th sale back";
    EXPECT_EQ(Count("saleNumber BETWEEN 12501 AND 20000"), 7500);
    EXPECT_EQ(Count(), 7500);
    EXPECT_EQ(Rows("lineNum, date, time", "saleNumber = 20000"), "82\t24/06/15\t23:59:59\n");
}

TEST_F(StoredTickets, AfterTheWrapTheRowsAboveTheSaleGoFirstTenATicket)
{
    ASSERT_EQ(Ticket(1), 0);
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(5, 20);
    Seed(999980, 999999);
    struct Step {
        int32_t sale;
        long above;  // rows left above the wrap
        const char* lowest;
    };
    const Step steps[] = {{21, 10, "999990"}, {22, 0, ""}, {23, 0, ""}};
    int n = 0;
    for (const Step& s : steps) {
        const std::string stamp = "06/15/24 23:00:0" + std::to_string(n++);
        Finish(stamp.c_str());
        ASSERT_EQ(Ticket(s.sale), 0) << s.sale;
        EXPECT_EQ(Count("saleNumber >= 999980"), s.above) << s.sale;
        if (s.above != 0) {
            EXPECT_EQ(Rows("MIN(saleNumber)", "saleNumber >= 999980"), std::string(s.lowest) + "\n") << s.sale;
        }
        EXPECT_EQ(Count("saleNumber BETWEEN 5 AND 20"), 16) << s.sale << ": the rows of this cycle stay";
    }
}

TEST_F(StoredTickets, TheLargestSaleNumberSearchesFromZero)
{
    ASSERT_EQ(Ticket(1), 0);
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(1, 12);
    Seed(INT_MAX - 100, INT_MAX - 100);
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = INT_MAX;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    ASSERT_EQ(PrintDeliveryTicket(), 0);
    EXPECT_EQ(Rows("saleNumber"), "11\n12\n" + std::to_string(INT_MAX - 100) + "\n" + std::to_string(INT_MAX) + "\n");
}

TEST_F(StoredTickets, AStoredSaleAndARowWithTheSameFinishAreReplaced)
{
    ASSERT_EQ(Ticket(1), 0);
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(500, 500, "24/06/15", "08:00:00");
    Seed(300, 300, "24/06/15", "23:59:59");
    Seed(301, 301, "24/06/15", "23:59:58");
    ASSERT_EQ(Ticket(500), 0);
    EXPECT_EQ(Rows("saleNumber, date, time"), "301\t24/06/15\t23:59:58\n500\t24/06/15\t23:59:59\n");
    EXPECT_EQ(Count("lineText1 LIKE 'OLD 500%'"), 0);
}

// The row's date and time come from the finish stamp in the register's date
// and time formats, as YY/MM/DD and HH:MM:SS; a stamp that does not parse
// leaves both empty, and a new ticket without them replaces the old rows
// without them.
TEST_F(StoredTickets, TheFinishStampGivesTheRowsDateAndTime)
{
    struct Case {
        const char* stamp;
        uint8_t dateFormat;
        uint8_t timeFormat;
        const char* row;
    };
    const Case cases[] = {
        {"06/15/24 10:30:15", 0, 0, "24/06/15\t10:30:15"},
        {"15/06/24 10:30:15", 1, 0, "24/06/15\t10:30:15"},
        {"24/06/15 10:30:15", 2, 0, "24/06/15\t10:30:15"},
        {"06/15/24 10:30 PM", 0, 1, "24/06/15\t22:30:00"},
        {"06/15/24 10:30:1", 0, 0, "\t"},
        {"06/15/24-10:30:15", 0, 0, "\t"},
        {"13/45/24 10:30:15", 0, 0, "\t"},
        {"06/15/24 25:00:00", 0, 0, "\t"},
        {"06/15/24 10:30:15", 1, 0, "\t"},
        {"06/15/24 10:30 XM", 0, 1, "\t"},
    };
    int32_t sale = 100;
    for (const Case& c : cases) {
        List(QVRF_DateFormat, c.dateFormat);
        List(QVRF_TimeFormat, c.timeFormat);
        Finish(c.stamp);
        ASSERT_EQ(Ticket(++sale), 0) << c.stamp;
        EXPECT_EQ(Rows("date, time", "saleNumber = " + std::to_string(sale)), std::string(c.row) + "\n") << c.stamp;
    }
    EXPECT_EQ(Count("date = ''"), 1) << "each ticket without a date replaced the last one";
}

// --- The start-up's catch-up -------------------------------------------------------------------

// Records found behind the sales already stored (tickets, transaction log
// files) are brought up to the newest stored sale, so the next delivery
// takes the number after it; numbers wrap from 999999 to 1, and stored sales
// further ahead than the 7500 the table keeps are of an earlier run through
// the numbers. Each case starts from its own records' number, table and
// log files.
TEST_F(StoredTickets, TheStartUpCatchesUpWithTheNewestStoredSale)
{
    struct Case {
        const char* what;
        int32_t records;
        std::vector<std::pair<long, long>> tickets;  // ranges of stored sales
        std::vector<std::string> logTags;            // transaction log files' tags
        int32_t expected;
    };
    const Case cases[] = {
        {"a ticket ahead", 41, {{30, 42}}, {}, 42},
        {"up to date", 42, {{30, 42}}, {"000042"}, 42},
        {"nothing stored", 42, {}, {}, 42},
        {"an earlier run's tickets above", 42, {{1, 42}, {995000, 999999}}, {}, 42},
        {"across the wrap", 999998, {{999990, 999999}, {1, 3}}, {}, 3},
        {"just after the wrap", 999999, {{1, 2}}, {}, 2},
        {"cleared records", 0, {{1, 5}}, {}, 5},
        {"the logs alone", 100, {}, {"000101", "000103", "000099"}, 103},
        {"a log ahead of the tickets", 100, {{102, 102}}, {"000104"}, 104},
        {"a ticket ahead of the logs", 100, {{105, 105}}, {"000104"}, 105},
        {"tags that name no sale", 100, {}, {"flush", "0001011", "", "-00101"}, 100},
        {"beyond the table's window", 5000, {{12501, 12501}}, {"012600"}, 5000},
        {"at the window's end", 5000, {{12500, 12500}}, {}, 12500},
        {"the logs across the wrap", 999000, {}, {"999500", "000007"}, 7},
    };
    namespace fs = std::filesystem;
    const std::string logs = server.root().at("/root/Trans_Log");
    ASSERT_EQ(Ticket(1), 0) << "the table is made";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
        for (const auto& [first, last] : c.tickets)
            Seed(first, last);
        fs::remove_all(logs);
        fs::create_directories(logs);
        for (const std::string& tag : c.logTags)
            std::ofstream(logs + "/20240101_100000_" + tag + "_Trans_Log.log") << " SALE NUMBER " << tag << "\n";
        {
            std::lock_guard lock(DBmutex);
            SystemDataRW.saleNumber = c.records;
            ASSERT_EQ(UpdateSystemDataRW(), 0);
        }
        const size_t warned = MessageLog("The records were behind").size();

        CatchUpSaleNumber();
        std::lock_guard lock(DBmutex);
        EXPECT_EQ(SystemDataRW.saleNumber, c.expected);
        EXPECT_EQ(NVSRAM.SystemDataRW.record.saleNumber, c.expected) << "committed";
        const auto lines = MessageLog("The records were behind");
        if (c.expected == c.records) {
            EXPECT_EQ(lines.size(), warned) << "no line when nothing changes";
        } else {
            ASSERT_EQ(lines.size(), warned + 1);
            EXPECT_NE(lines.back().find("their sale number was " + std::to_string(c.records) + ", sale "
                                        + std::to_string(c.expected) + " is already stored"),
                      std::string::npos)
                << lines.back();
        }
    }
    // A damaged system record is left alone.
    ASSERT_EQ(server.sql("DELETE FROM DLTicket;"), "");
    Seed(50, 60);
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = 50;
        SystemDataRW.Header.crcError = 1;
    }
    CatchUpSaleNumber();
    std::lock_guard lock(DBmutex);
    SystemDataRW.Header.crcError = 0;
    EXPECT_EQ(SystemDataRW.saleNumber, 50);
}

// --- The load ----------------------------------------------------------------------------------

TEST_F(StoredTickets, ALoadFillsTheLinesAndLeavesTheNumberText)
{
    ASSERT_EQ(Ticket(1), 0);
    const std::string long37(35, 'L');
    ASSERT_EQ(server.sql("INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1, lineText2, lineText3,"
                         " lineText5) VALUES (77, 82, '24/06/15', '09:00:00', 'FIRST\\r\\n', '"
                         + long37 + "\\r\\n', '\\r\\n', 'AFTER THE END\\r\\n');"),
              "");
    PreviousTicketInBuffer();
    const Buffer before = SavedBuffer();

    EXPECT_EQ(LoadDeliveryTicket(78), kNoRecord);
    EXPECT_EQ(SavedBuffer(), before) << "a sale not stored leaves the buffer as it was";

    ASSERT_EQ(LoadDeliveryTicket(77), 0);
    Buffer want = before;
    want.lines.assign(kSlots, "");
    want.lines[0] = "FIRST\r\n";
    want.lines[1] = long37 + "\r\n";
    want.lines[2] = "\r\n";
    EXPECT_EQ(SavedBuffer(), want);
    EXPECT_EQ(qvtest::read_file(server.root().at("/var/lib/KD7000/general/DTQRCode.txt")),
              "FIRST\r\n" + long37 + "\r\n\r\n")
        << "the QR-code files of the loaded ticket";
}

// --- Printing ----------------------------------------------------------------------------------

// A job the printer's queue received; none when it holds none.
struct Job {
    int deliveryTicket = -1;
    int id = -1;
    bool operator==(const Job&) const = default;
};

class TicketPrinting : public StoredTickets {
protected:
    void SetUp() override
    {
        StoredTickets::SetUp();
        NoPrinter();
    }
    static void NoPrinter()
    {
        PrinterConnected = PRNInstalled = QVRKxNetPrinter = QVRKxNetMasterOnline = QVRKxNetSlaveTicket = false;
        QVRKxNetStatus = 0;
        FakeTicketPrinterStatus = 0;
        if (PrinterQueueMH != nullptr)
            (void)qv_message_close(PrinterQueueMH);
        PrinterQueueMH = nullptr;
    }
    static void LocalPrinter(bool driver = true)
    {
        PrinterConnected = true;
        PRNInstalled = driver;
        if (driver)
            PrinterQueueMH = qv_message_open("/PrinterQueueMessage", sizeof(PrinterMessage));
        ASSERT_TRUE(!driver || PrinterQueueMH != nullptr);
    }
    static Job Received()
    {
        PrinterMessage m{};
        if (PrinterQueueMH == nullptr || qv_message_timedreceive(PrinterQueueMH, &m, sizeof m, 0) != sizeof m)
            return {};
        return {m.deliveryTicket, m.ID};
    }
};

TEST_F(TicketPrinting, TheReprintAsksForWhatTheBufferHolds)
{
    struct Case {
        const char* name;
        bool port, driver, network, master, pending;
        int status;
        uint8_t rc;
        Job job;
        uint32_t netStatus;
        bool printing;
    };
    // Format 10 is in force: the duplicate banner follows the job's format.
    const Case cases[] = {
        {"no printer anywhere", false, false, false, false, false, 0, 0, {}, 0, false},
        {"a printer port without its driver", true, false, false, false, false, 0, 100, {}, 0, false},
        {"a duplicate", true, true, false, false, false, 0, 0, {10, 3}, 0, true},
        {"the original not printed yet", true, true, false, false, true, 0, 0, {10, 2}, 0, true},
        {"a delivery ticket printing", true, true, false, false, false, 0x81, 0, {}, 0, false},
        {"a duplicate on the master's printer", false, false, true, true, false, 0, 0, {}, 0x102, true},
        {"the original on the master's printer", false, false, true, true, true, 0, 0, {}, 0x001, true},
        {"the master away, no driver", false, false, true, false, false, 0, 0, {}, 0x102, true},
    };
    List(QVRF_DeliveryTicket, 10);
    for (const Case& c : cases) {
        NoPrinter();
        if (c.port)
            LocalPrinter(c.driver);
        QVRKxNetPrinter = c.network;
        QVRKxNetMasterOnline = c.master;
        QVRKxNetStatus = 0x00030300;  // printed and failed bits of both kinds
        FakeTicketPrinterStatus = c.status;
        RegisterState(c.pending ? REG_TICKET_PENDING : 0, REG_TICKET_PENDING | REG_PRINTING);
        EXPECT_EQ(PrintLastDeliveryTicket(), c.rc) << c.name;
        EXPECT_EQ(Received(), c.job) << c.name;
        if (c.network) {
            EXPECT_EQ(QVRKxNetStatus & 0x00030303, c.netStatus | (c.pending ? 0x00020200 : 0x00010100)) << c.name;
        }
        // A local job commits the word; a request to the master only marks it.
        const uint32_t word = c.network ? LiveRegisterState() : SavedRegisterState();
        EXPECT_EQ((word & REG_PRINTING) != 0, c.printing) << c.name;
    }
    EXPECT_EQ(MessageLog("PrintLastDeliveryTicket(), Begin reprinting delivery ticket.").size(), 5u)
        << "one line for each reprint asked of a printer";
}

TEST_F(TicketPrinting, TheFirstPrintQueuesTheOriginalOfTheFormatInForce)
{
    LocalPrinter();
    List(QVRF_DeliveryTicket, 9);
    ASSERT_EQ(Ticket(2001), 0);
    EXPECT_EQ(Received(), (Job{9, 2}));
    EXPECT_NE(SavedRegisterState() & REG_PRINTING, 0u) << "committed with the job";
    EXPECT_EQ(MessageLog("StartDeliveryTicketPrint(), Begin printing delivery ticket.").size(), 1u);

    // On the master's printer: the original's request bit.
    NoPrinter();
    Finish("06/15/24 23:59:58");
    QVRKxNetPrinter = QVRKxNetMasterOnline = true;
    QVRKxNetStatus = 0x00010100;
    ASSERT_EQ(Ticket(2002), 0);
    EXPECT_EQ(QVRKxNetStatus, 0x00000001u);
    EXPECT_NE(SavedRegisterState() & REG_PRINTING, 0u);

    // A queue that takes nothing: the ticket is stored, nothing prints.
    NoPrinter();
    Finish("06/15/24 23:59:57");
    PrinterConnected = PRNInstalled = true;
    PrinterQueueMH = nullptr;
    RegisterState(REG_PRINTING);
    ASSERT_EQ(Ticket(2003), 0);
    EXPECT_EQ(SavedRegisterState() & REG_PRINTING, 0u);
    EXPECT_EQ(Count("saleNumber = 2003"), 1);
}

TEST_F(TicketPrinting, FormatZeroStoresNothingAndClearsThePendingTicket)
{
    PreviousTicketInBuffer();
    const Buffer before = SavedBuffer();
    LocalPrinter();
    List(QVRF_DeliveryTicket, 0);
    RegisterState(REG_TICKET_PENDING | REG_PRINTING);
    ASSERT_EQ(Ticket(3001), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(SavedBuffer(), before);
    EXPECT_EQ(SavedRegisterState() & (REG_TICKET_PENDING | REG_PRINTING), 0u);
    EXPECT_EQ(Received(), Job{});
}

// --- Faults ------------------------------------------------------------------------------------

// Reads that fail take their fallbacks, and each reaches the message-record
// builder with the function that made it: a damaged system record gives the
// default format and the fallback volume unit.
TEST_F(StoredTickets, UnreadableSettingsFallBackAndAreRecorded)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.deliveryTicket = 4;
        SystemDataWM.Header.crcError = 1;
    }
    ASSERT_EQ(Ticket(4001), 0);
    EXPECT_EQ(Count("saleNumber = 4001 AND lineText4 = 'START COUNT             0.0 -------\\r\\n'"), 1)
        << Rows("lineText4");
    bool format = false;
    bool unit = false;
    for (const auto& r : qvtest::QVPRecords()) {
        format = format || (r.function == "PrintDeliveryTicket" && r.rc == 50);
        unit = unit || (r.function == "ReadSettings" && r.rc == 50);
        EXPECT_EQ(r.logSource, 425u) << r.function;
    }
    EXPECT_TRUE(format) << "the format's read";
    EXPECT_TRUE(unit) << "the format's settings";
}

class ServerStoppedMidTicket : public StoredTickets {
protected:
    ServerStoppedMidTicket()
        : StoredTickets(true)
    { }
};

// The server goes away while the ticket is composed (at the first read that
// fails, the sensor board's): its code comes back, no row of the ticket is
// stored, and the print buffer keeps the ticket it held.
TEST_F(ServerStoppedMidTicket, ItsCodeComesBackAndNothingIsHalfDone)
{
    ASSERT_EQ(Ticket(5000), 0);
    const Buffer before = SavedBuffer();
    ASSERT_EQ(before.state, 2);
    {
        std::lock_guard lock(DBmutex);
        SDXDataWM.Header.crcError = 1;
    }
    Finish("06/15/24 23:59:58");
    qvtest::OnNextQVPRecord([this] { server.halt(); });
    EXPECT_NE(Ticket(5001), 0);
    ASSERT_FALSE(qvtest::QVPRecords().empty());
    EXPECT_EQ(qvtest::QVPRecords().front().function, "PrintSDXAnalogPortValues") << "stopped mid-ticket";
    EXPECT_EQ(SavedBuffer(), before);
    server.restart();
    EXPECT_EQ(Rows("saleNumber"), "5000\n");
}

// The completed-transaction record from the register's own fields: the
// flushing's numbers and the host record beside it.
TEST_F(StoredTickets, TheTransactionRecordIsGatheredFromTheFields)
{
    Set(QVRF_SaleNumber, "321");
    Set(QVRF_FlushNumber, "17");
    Set(QVRF_FlushTotal, "4321.0");
    List(QVRF_CompensationType, 0);
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossQty = 120;
        CalibrationDataRO.grossStartQty = 1000;
        ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    }
    QVRExTransaction host{};
    ASSERT_EQ(GatherCompTran(TRANSACTION_FLUSHING, &host), 0);
    EXPECT_EQ(CompTran.saleNumber, 17);
    EXPECT_STREQ(CompTran.transactionType, "FLUSHING");
    EXPECT_EQ(CompTran.endGrossTotal, 43210);
    EXPECT_EQ(host.saleNumber, 321);
    EXPECT_EQ(host.gross, 120);
    EXPECT_EQ(host.startTotalizer, 1000);
    EXPECT_EQ(host.endTotalizer, 43210);
    EXPECT_STREQ(host.endDateTime, kFinish);
    EXPECT_EQ(CreateTransLogRecord(), 0);
}

}  // namespace
