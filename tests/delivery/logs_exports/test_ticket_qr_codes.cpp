// The ticket QR-code files against a real MariaDB server: the stored ticket's
// rows put there by the mariadb client, the text file compared with them and
// the image read back by zbarimg, its size from its PNG header; the
// strapping-table files from the tank records; and the removal at a new
// delivery's start, as delivery control calls it.
#include "delivery/logs_exports/ticket_qr_codes.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "tests/foundation/db/db_server.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string kText = "/var/lib/KD7000/general/DTQRCode.txt";
const std::string kImage = "/var/lib/KD7000/general/DTQRCode.png";
const std::string kBitmap = "/var/lib/KD7000/general/DTQRCode.bmp";

class TicketQRCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        message_log_startup();
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        ASSERT_EQ(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable), 0);
        ASSERT_TRUE(QVMDBUpdateTableDescription(nullptr));
    }
    void TearDown() override
    {
        (void)StopDatabase();
        message_log_shutdown();
    }

    // Stores a ticket of the given lines (each ending in CR LF, as tickets do).
    void Store(int sale, const std::vector<std::string>& lines)
    {
        std::string columns = "saleNumber, lineNum, date, time";
        std::string values = std::to_string(sale) + ", " + std::to_string(lines.size()) + ", '24/06/15', '10:00:00'";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            columns += ", lineText" + std::to_string(i + 1);
            values += ", '" + lines[i] + "\\r\\n'";  // SQL's escapes of CR LF
        }
        ASSERT_EQ(server.sql("INSERT INTO DLTicket (" + columns + ") VALUES (" + values + ");"), "");
    }
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    std::string at(const std::string& logical) const { return server.root().at(logical); }
    bool exists(const std::string& logical) const
    {
        struct stat st { };
        return ::stat(at(logical).c_str(), &st) == 0;
    }
    // The text zbarimg reads from the image, without the line end it adds.
    std::string Decoded(const std::string& logical) const
    {
        int status = 0;
        std::string text = qvtest::run_capture("zbarimg --raw -q " + at(logical) + " 2>/dev/null", &status);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // The image's width from its PNG header, 0 when it has none.
    uint32_t Width(const std::string& logical) const
    {
        const std::string bytes = qvtest::read_file(at(logical));
        if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
            return 0;
        uint32_t width = 0;
        for (int i = 16; i < 20; ++i)
            width = width << 8 | static_cast<unsigned char>(bytes[i]);
        return width;
    }

    qvtest::DbServer server;
};

TEST_F(TicketQRCodes, TicketTextAndItsImageCarryTheStoredLines)
{
    const std::vector<std::string> lines = {"      QUICK FUEL DELIVERY", "SALE NUMBER:             000042",
                                            "GROSS GALLONS:          123.45", "DRIVER:  Ann \"Quote\" O'Neil",
                                            "      THANK YOU"};
    std::vector<std::string> stored = lines;
    stored[3] = "DRIVER:  Ann \"Quote\" O''Neil";  // the SQL text of the quote
    Store(42, stored);
    Store(43, {"ANOTHER TICKET"});
    ASSERT_EQ(CreateDTQRCode(42), 0);
    EXPECT_EQ(qvtest::read_file(at(kText)), Joined(lines));
    EXPECT_EQ(Decoded(kImage), Joined(lines));
    // As large as whole modules allow: one more pixel a module would pass 160.
    EXPECT_GT(Width(kImage), 80U);
    EXPECT_LE(Width(kImage), 160U);
    EXPECT_FALSE(exists("/tmp/Temp.png"));

    FieldStorage path{};
    ASSERT_EQ(GetFieldValue(QVRF_DeliveryQRCode, &path, false), 0);
    EXPECT_STREQ(path._Text, kText.c_str());
}

// A code 37 pixels wide at one pixel a module is drawn again with modules
// of 160 / 37 = 4 pixels.
TEST_F(TicketQRCodes, SmallCodeIsDrawnAgainAtModuleFour)
{
    const std::vector<std::string> lines = {"delivery ticket", "thank you, drive safe"};
    Store(7, lines);
    ASSERT_EQ(CreateDTQRCode(7), 0);
    EXPECT_EQ(Width(kImage), 37U * 4U);
    EXPECT_EQ(Decoded(kImage), Joined(lines));
}

TEST_F(TicketQRCodes, CodeWiderThanTheScreenFailsAndKeepsTheText)
{
    std::vector<std::string> lines;
    for (int i = 10; i < 74; ++i)
        lines.push_back("line " + std::to_string(i) + ": a long ticket, lowercase");
    Store(99, lines);
    EXPECT_EQ(CreateDTQRCode(99), 244);
    EXPECT_EQ(qvtest::read_file(at(kText)), Joined(lines));
    EXPECT_FALSE(exists(kImage));
    EXPECT_FALSE(exists("/tmp/Temp.png"));
}

TEST_F(TicketQRCodes, SaleWithoutStoredTicketGivesAnEmptyText)
{
    Store(5, {"OLD TICKET"});
    ASSERT_EQ(CreateDTQRCode(5), 0);
    ASSERT_TRUE(exists(kImage));
    EXPECT_EQ(CreateDTQRCode(6), 0);
    EXPECT_TRUE(exists(kText));
    EXPECT_EQ(qvtest::read_file(at(kText)), "");
    EXPECT_FALSE(exists(kImage)) << "the last ticket's image goes with its text";
}

TEST_F(TicketQRCodes, BitmapCopyAndTheRemoval)
{
    Store(8, {"SALE 8"});
    ASSERT_EQ(CreateDTQRText(8), 0);
    ASSERT_EQ(CreateQRCodeFile(kText.c_str(), kImage.c_str(), kBitmap.c_str(), 160), 0);
    EXPECT_EQ(qvtest::read_file(at(kBitmap)).substr(0, 2), "BM");
    EXPECT_EQ(Decoded(kImage), "SALE 8\r\n");
    DeleteDTQRCodeFiles();
    for (const std::string& file : {kText, kImage, kBitmap})
        EXPECT_FALSE(exists(file)) << file;
    DeleteDTQRCodeFiles();  // nothing to remove is no fault

    EXPECT_EQ(CreateQRCodeFile(nullptr, kImage.c_str(), nullptr, 160), 208);
    EXPECT_EQ(CreateQRCodeFile(kText.c_str(), nullptr, nullptr, 160), 208);
    EXPECT_EQ(CreateQRCodeFile("/var/lib/KD7000/general/none.txt", kImage.c_str(), nullptr, 160), 212);
}

TEST_F(TicketQRCodes, StrappingTableFilesOfEachTank)
{
    STQRCFileNames names{};
    EXPECT_EQ(CreateSTQRCFileNames(12, 0, &names), 208);
    EXPECT_EQ(CreateSTQRCFileNames(0, 4, &names), 208);
    ASSERT_EQ(CreateSTQRCFileNames(11, 3, &names), 0);
    EXPECT_STREQ(names.txt, "/var/lib/KD7000/general/STQRC113.txt");
    EXPECT_STREQ(names.png, "/var/lib/KD7000/general/STQRC113.png");

    uint8_t tanks = 2;
    ASSERT_EQ(SetFieldValue(QVRF_NumberOfTanks, &tanks, true, false), 0);
    uint8_t selected = 1;
    ASSERT_EQ(SetFieldValue(QVRF_TankIndex, &selected, true, false), 0);
    (void)AccessDB();
    SystemDataRW.Tank[1].StrapTable[120] = {2.5, 1000.25};
    SystemDataRW.Tank[1].StrapTable[160] = {10.0, 4000.0};
    (void)ReleaseDB();
    ASSERT_EQ(CreateSTQRText(), 0);
    const std::string part = qvtest::read_file(at("/var/lib/KD7000/general/STQRC013.txt"));
    EXPECT_EQ(part.substr(0, part.find('\n') + 1), "IX=120 Qty=1000.250000 Count=2.500000\n");
    EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 41);
    EXPECT_NE(part.find("IX=160 Qty=4000.000000 Count=10.000000\n"), std::string::npos);
    EXPECT_TRUE(exists("/var/lib/KD7000/general/STQRC000.txt"));
    EXPECT_FALSE(exists("/var/lib/KD7000/general/STQRC020.txt"));
    FieldStorage index{};
    ASSERT_EQ(GetFieldValue(QVRF_TankIndex, &index, false), 0);
    EXPECT_EQ(index._Byte, 1) << "the selected tank is restored";
    ASSERT_EQ(DeleteSTQRCodeFiles(), 0);
    EXPECT_FALSE(exists("/var/lib/KD7000/general/STQRC013.txt"));
}

}  // namespace
