// The sale-number browser against a real MariaDB server with tickets put in
// the ticket table by the mariadb client, the QR-code texts from the
// delivery's QR-code file, and the database server's version.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_database.h"
#include "gui/bridge/sale_number_natives.h"
#include "gui/bridge/worker_jobs.h"
#include "tests/foundation/db/db_server.h"

namespace {

// Runs the sale-number window natives, the one-sale lookup, the version query and the QR text
// reader against real data and checks the globals and buffers they fill. The window lives in
// shared globals: the entry count, the row arrays, the selected row and the two "more" flags.
// EWSaleNumberInit loads it, the scroll and page calls move it, and each test reads the globals
// back. A SaleWindow test therefore stores its tickets first, then calls Init, then moves. QRText
// needs no database, only a file below a sandbox root.
class SaleWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a database
        // that did not open.
        ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
        ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
    }
    // The result is dropped because some tests have already stopped the database themselves.
    void TearDown() override { (void)StopDatabase(); }

    // Inserts one ticket line for each number from first to last, both included, in a single
    // statement. first must not exceed last: an empty VALUES list is a syntax error. The assertion
    // returns only from this helper, so after a failed insert the test body still goes on.
    void store(int first, int last)
    {
        std::string rows;
        for (int sale = first; sale <= last; ++sale)
            rows += (rows.empty() ? "" : ",") + std::string("(") + std::to_string(sale)
                + ", 82, '24/06/15', '10:00:00', 'SALE " + std::to_string(sale) + "')";
        ASSERT_EQ(server.sql("INSERT INTO DLTicket (saleNumber, lineNum, date, time, lineText1) VALUES " + rows + ";"),
                  "");
    }
    // The window as numbers.
    static std::vector<int32_t> rows()
    {
        // Copies only the filled rows. Entries past the count may be left over from an earlier
        // window.
        return std::vector<int32_t>(EWSaleNumber, EWSaleNumber + EWNumSaleNumberEntries);
    }
    // Both ends are included, so range(106, 120) is 15 numbers, one full window.
    static std::vector<int32_t> range(int32_t first, int32_t last)
    {
        std::vector<int32_t> numbers;
        for (int32_t n = first; n <= last; ++n)
            numbers.push_back(n);
        return numbers;
    }

    // As a member it is built before SetUp connects and destroyed after TearDown has stopped the
    // database.
    qvtest::DbServer server;
};

}  // namespace

TEST_F(SaleWindow, AnEmptyTableGivesAnEmptyWindow)
{
    // Set to true beforehand, so that false afterwards proves Init cleared them.
    EWSaleNumberMoreAbove = EWSaleNumberMoreBelow = true;
    EXPECT_EQ(EWSaleNumberInit(100), 0);
    EXPECT_EQ(EWNumSaleNumberEntries, 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 0);
    EXPECT_FALSE(EWSaleNumberMoreAbove);
    EXPECT_FALSE(EWSaleNumberMoreBelow);
    // Every move keeps the selection on row 0.
    for (auto move : {EWSaleNumberScrollUp, EWSaleNumberScrollDown, EWSaleNumberPageUp, EWSaleNumberPageDown}) {
        EXPECT_EQ(move(), 0);
        EXPECT_EQ(EWSaleNumberSelectIX, 0);
    }
}

TEST_F(SaleWindow, AMissingTableGivesItsCodeAndAnEmptyWindow)
{
    store(1, 3);
    ASSERT_EQ(EWSaleNumberInit(1), 0);
    // A row other than 0, so that the 0 expected below can only come from the failing Init.
    EWSaleNumberSelectIX = 2;
    EWSaleNumberMoreAbove = EWSaleNumberMoreBelow = true;
    ASSERT_EQ(server.sql("DROP TABLE DLTicket;"), "");
    EXPECT_EQ(EWSaleNumberInit(1), 4);
    EXPECT_EQ(EWNumSaleNumberEntries, 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 0);
    EXPECT_TRUE(EWSaleNumberMoreAbove && EWSaleNumberMoreBelow) << "the flags are left as they were";
}

TEST_F(SaleWindow, ANumberAboveAllShowsTheLastStoredOnTheLastRow)
{
    store(101, 120);
    EXPECT_EQ(EWSaleNumberInit(500), 0);
    // No ticket is at or after 500, so the window is filled from the end: the last 15 of 101 to
    // 120 start at 106.
    EXPECT_EQ(rows(), range(106, 120));
    EXPECT_EQ(EWSaleNumberSelectIX, 14);
    EXPECT_TRUE(EWSaleNumberMoreAbove);
    EXPECT_FALSE(EWSaleNumberMoreBelow);
    EXPECT_STREQ(EWSaleNumberStr[0], "106        ");
    EXPECT_STREQ(EWDateTimeStr[0], "06/15/24 10:00:00") << "the ticket's date in the register's date format";
}

TEST_F(SaleWindow, WithFewerStoredTheSelectionStaysOnARow)
{
    store(1, 3);
    EXPECT_EQ(EWSaleNumberInit(100), 0);
    EXPECT_EQ(rows(), range(1, 3));
    EXPECT_EQ(EWSaleNumberSelectIX, 2) << "the last row, never the place after it";
    EXPECT_EQ(EWSaleNumberScrollDown(), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 2);
    EXPECT_EQ(EWSaleNumberPageUp(), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 0);
    EXPECT_EQ(EWSaleNumberPageDown(), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 2);
    // Only 2 and 3 lie at or after the request, so the window also takes in 1, and sale 2 is on
    // row 1.
    EXPECT_EQ(EWSaleNumberInit(2), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 1) << "on the requested delivery";
}

TEST_F(SaleWindow, AWindowFromARequestedNumberScrollsAtItsEdges)
{
    store(101, 120);
    EXPECT_EQ(EWSaleNumberInit(103), 0);
    EXPECT_EQ(rows(), range(103, 117));
    EXPECT_EQ(EWSaleNumberSelectIX, 0);
    EXPECT_TRUE(EWSaleNumberMoreAbove);
    EXPECT_TRUE(EWSaleNumberMoreBelow);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(EWSaleNumberScrollDown(), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 14);
    EXPECT_EQ(rows(), range(103, 117)) << "inside the window nothing is read";
    // Sales 118, 119 and 120 are still below the window. Each step at the bottom edge shifts it by
    // one, from 103..117 to 106..120, while the selection stays on row 14.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EWSaleNumberScrollDown(), 0);
    EXPECT_EQ(rows(), range(106, 120));
    EXPECT_EQ(EWSaleNumberSelectIX, 14);
    EXPECT_FALSE(EWSaleNumberMoreBelow);
    EXPECT_EQ(EWSaleNumberScrollDown(), 0);
    EXPECT_EQ(rows(), range(106, 120)) << "no later ticket: nothing changes";
    EXPECT_FALSE(EWSaleNumberMoreBelow);
    // Fourteen steps bring the selection from row 14 to row 0 without moving the window. Only the
    // next step up reads an earlier ticket, 105, and drops 120.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(EWSaleNumberScrollUp(), 0);
    EXPECT_EQ(EWSaleNumberScrollUp(), 0);
    EXPECT_EQ(rows(), range(105, 119));
    EXPECT_EQ(EWSaleNumberSelectIX, 0);
}

TEST_F(SaleWindow, APageUpKeepsTheSelectionOnItsDeliveryWhileItIsShown)
{
    store(1, 22);
    // Each pair is the row before the page up and the row expected after it. Row 5 of 8..22 is
    // sale 13, which is row 12 of 1..15. Row 9 is sale 17, which 1..15 no longer shows, so the row
    // number stays 9.
    for (const auto& c : {std::pair{5, 12}, std::pair{9, 9}}) {
        // Loads 8..22 with row 0 selected again, because the pass before left the window at 1..15.
        ASSERT_EQ(EWSaleNumberInit(8), 0);
        ASSERT_EQ(rows(), range(8, 22));
        for (int i = 0; i < c.first; ++i)
            ASSERT_EQ(EWSaleNumberScrollDown(), 0);
        EXPECT_EQ(EWSaleNumberPageUp(), 0);
        EXPECT_EQ(rows(), range(1, 15)) << "seven earlier tickets";
        EXPECT_EQ(EWSaleNumberSelectIX, c.second) << "from row " << c.first;
        EXPECT_FALSE(EWSaleNumberMoreAbove);
        EXPECT_TRUE(EWSaleNumberMoreBelow);
    }
    // Goes on from the last pass, with window 1..15 and row 9 selected.
    EXPECT_EQ(EWSaleNumberPageUp(), 0);
    EXPECT_EQ(EWSaleNumberSelectIX, 0) << "no earlier ticket: the first row";
    EXPECT_EQ(EWSaleNumberPageDown(), 0);
    EXPECT_EQ(rows(), range(8, 22));
    EXPECT_EQ(EWSaleNumberSelectIX, 0) << "moved up with its window, past the top: kept";
}

TEST_F(SaleWindow, OneDeliverysTexts)
{
    store(41, 42);
    char number[kSaleNumberTextSize] = {}, dateTime[kSaleMessageTextSize] = {};
    EXPECT_EQ(EWGetSaleNumberData(number, dateTime, 42), 0);
    EXPECT_STREQ(number, "42         ");
    EXPECT_STREQ(dateTime, "06/15/24 10:00:00");
    // For a number that is not stored both buffers are still written, with messages in place of
    // the ticket's texts.
    EXPECT_EQ(EWGetSaleNumberData(number, dateTime, 40), 10);
    EXPECT_STREQ(number, "not found");
    EXPECT_STREQ(dateTime, "Sale number 40 non-existent.\n");
}

TEST_F(SaleWindow, WithTheServerGoneTheWindowIsKept)
{
    store(1, 3);
    ASSERT_EQ(EWSaleNumberInit(2), 0);
    (void)StopDatabase();
    // The connection is closed first, so the calls below have to open one and cannot.
    server.unplug();
    // A successful Init(100) would select row 2, as with three tickets above. Row 1, left by
    // Init(2), shows that nothing was touched, unlike a missing table, which empties the window.
    EXPECT_NE(EWSaleNumberInit(100), 0);
    EXPECT_EQ(rows(), range(1, 3));
    EXPECT_EQ(EWSaleNumberSelectIX, 1);
    char version[kVersionTextSize];
    EXPECT_NE(GetMariaDBVersion(version, false), 0);
    EXPECT_STREQ(version, "Not Installed");
}

TEST_F(SaleWindow, TheServersVersionIsItsOwnUpToTheFirstDash)
{
    std::string version = server.sql("SELECT VERSION();", "");
    // The client's output ends with a newline, which is cut as well when the version has no dash.
    version = version.substr(0, version.find_first_of("-\n"));
    char text[kVersionTextSize];
    EXPECT_EQ(GetMariaDBVersion(text, false), 26) << "the thread's connection was open";
    EXPECT_EQ(text, version);
    (void)StopDatabase();
    // Without this the second comparison could pass on the text of the first call.
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(GetMariaDBVersion(text, false), 0) << "opened and closed for the call";
    EXPECT_EQ(text, version);
    EXPECT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0)
        << "the call's connection was closed again";
}

namespace {

class QRText : public ::testing::Test {
protected:
    void write(const std::string& content)
    {
        std::filesystem::create_directories(root.at("/var/lib/KD7000/general"));
        qvtest::write_file(root.at("/var/lib/KD7000/general/DTQRCode.txt"), content);
    }
    qvtest::SandboxRoot root;
    // Sixteen bytes more than the native may fill, all 'z', so that a write past its limit shows.
    std::vector<char> text = std::vector<char>(kQRTextSize + 16, 'z');
};

}  // namespace

TEST_F(QRText, CarriageReturnsBecomeBlanksAndALongTextIsCut)
{
    // No file has been written yet. The call still returns 0, so only the text tells of the
    // failure.
    EXPECT_EQ(EWGetQRCodeText(text.data()), 0);
    EXPECT_STREQ(text.data(), "Could not open file or it does not exist!\n");
    write("SALE 101\r\nTOTAL 12.5\r\n");
    EXPECT_EQ(EWGetQRCodeText(text.data()), 0);
    // Each carriage return is replaced, not removed, which leaves a blank before the line end.
    EXPECT_STREQ(text.data(), "SALE 101 \nTOTAL 12.5 \n");
    write(std::string(6000, 'q'));
    std::fill(text.begin(), text.end(), 'z');
    EXPECT_EQ(EWGetQRCodeText(text.data()), 0);
    // The last byte of the buffer is kept for the terminating null.
    EXPECT_EQ(std::strlen(text.data()), kQRTextSize - 1);
    EXPECT_EQ(text[kQRTextSize], 'z') << "nothing past the buffer";
}
