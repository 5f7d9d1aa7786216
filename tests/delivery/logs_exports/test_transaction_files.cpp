// The register's files around a delivery, against the board simulator: the
// last ticket's QR-code files go when a new delivery starts (and stay for a
// calibration delivery); a finished delivery leaves its transaction log
// file, one more record in the host transaction file and its export.
#include "delivery/control/delivery_control.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/delivery_natives.h"
#include "tests/delivery/delivery_fixture.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace qvtest;

const char* const kQRFiles[] = {"/var/lib/KD7000/general/DTQRCode.txt", "/var/lib/KD7000/general/DTQRCode.png",
                                "/var/lib/KD7000/general/DTQRCode.bmp"};

class TransactionFiles : public DeliveryTest {
protected:
    bool exists(const std::string& logical) const
    {
        struct stat st { };
        return ::stat(root.at(logical).c_str(), &st) == 0;
    }
    void PutQRFiles() const
    {
        for (const char* file : kQRFiles)
            write_file(root.at(file), "last ticket");
    }
    std::vector<std::string> Folder(const std::string& logical) const { return qvtest::folder_names(root.at(logical)); }
    bool run_until(const std::function<bool()>& condition)
    {
        return passes_until([&] {
            screens();
            return condition();
        });
    }
};

TEST_F(TransactionFiles, ANewDeliveryRemovesTheLastTicketsQRCode)
{
    PutQRFiles();
    ASSERT_EQ(IOStartDelivery(0), 0);
    for (const char* file : kQRFiles)
        EXPECT_FALSE(exists(file)) << file;
}

TEST_F(TransactionFiles, ACalibrationDeliveryKeepsTheQRCode)
{
    PutQRFiles();
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    }
    ASSERT_EQ(IOStartDelivery(0), 0);
    for (const char* file : kQRFiles)
        EXPECT_TRUE(exists(file)) << file;
}

// A delivery through the register-state pass to its end: the end
// bookkeeping writes the transaction's files.
TEST_F(TransactionFiles, AFinishedDeliveryLeavesItsLogFileHostRecordAndExport)
{
    uint8_t csv = 3;
    ASSERT_EQ(SetFieldValue(QVRF_FileFormatCompTran, &csv, true, false), 0);
    board("flow 400");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    ASSERT_TRUE(run_until([&] {
        std::lock_guard lock(DBmutex);
        return CalibrationDataRO.grossQty > 50;
    }));
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_END_DELIVERY), 0);
    ASSERT_TRUE(run_until([&] { return stopped(); }));
    // The register's clock runs only when the test moves it: the quantity
    // stands still for a second of it, seen by passes on both sides.
    for (int second = 0; second < 2; ++second) {
        for (int i = 0; i < 50; ++i) {
            pass();
            screens();
        }
        advance(1000);
    }
    ASSERT_TRUE(run_until([&] { return (state() & REG_DELIVERY_ACTIVE) == 0; }));

    int32_t sale = 0;
    int32_t gross = 0;
    {
        std::lock_guard lock(DBmutex);
        sale = SystemDataRW.saleNumber;
        gross = CalibrationDataRO.lastGrossQty;
    }
    char tag[32];
    std::snprintf(tag, sizeof tag, "_%06d_Trans_Log.log", static_cast<int>(sale));
    const std::vector<std::string> logs = Folder("/root/Trans_Log");
    ASSERT_EQ(logs.size(), 1U) << ::testing::PrintToString(logs);
    EXPECT_EQ(logs[0].substr(15), tag);
    std::ifstream in(root.at("/root/Trans_Log/" + logs[0]));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " TRANSACTION TYPE REGULAR ");
    const std::string grossText =
        " GROSS DELIVERY " + std::to_string(gross / 10) + "." + std::to_string(gross % 10) + " LITRES";
    EXPECT_NE(std::find(lines.begin(), lines.end(), grossText), lines.end()) << grossText << "\n"
                                                                             << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), " SALE NUMBER " + std::to_string(sale) + " "), lines.end());

    struct stat st { };
    ASSERT_EQ(::stat(root.at("/home/user/Export/QVRKxTrn.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 80) << "one host record";
    const std::string exported = read_file(root.at("/home/user/Export/KxTransaction.csv"));
    EXPECT_EQ(exported.rfind("\"" + std::to_string(sale) + "\",", 0), 0U) << exported;
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '"'), 138) << "69 quoted fields";
}

}  // namespace
