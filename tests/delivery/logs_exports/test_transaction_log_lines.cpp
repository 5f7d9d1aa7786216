// The transaction log writer over a field layer the test scripts
// (scripted_fields.cpp), judged from outside: the log file of each
// transaction type against its golden lines (written from the writer's table
// of lines), the host transaction record read back with Python's struct, the
// export file of the chosen format, and the upload started or not by the
// format.
#include "delivery/logs_exports/transaction_log_writer.h"
#include "delivery/logs_exports/transaction_record.h"

#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/system/transfer_library.h"
#include "tests/delivery/delivery_neighbour_fakes.h"
#include "tests/delivery/logs_exports/scripted_fields.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs WriteTransactionLog for a delivery (0), a flushing (1) and a waste oil recovery (2) and
// compares the files it leaves in a sandbox folder with expected text. The scripted fields are
// reloaded before each test; a test body then changes or fails single fields, which must happen
// before the writer is called. Two tests derive their expected lines from kRegular, the flushing
// one by position, so inserting or moving an entry there shifts the indexes it uses. The fixture's
// helpers read the log, the binary host record and the message log back from the sandbox.
constexpr int16_t kWater = 8;

// A regular delivery of product 3 in litres with two decimals, its prompts,
// the register's water input and a sensor board whose port 2 is a water
// sensor.
void RegularDelivery()
{
    using namespace scripted;
    Clear();
    Long(QVRF_SaleNumber, 42);
    // The product number counts from 0: 2 is printed as PRODUCT # 3 in the log, while the host
    // record and the CSV keep the raw 2.
    Byte(QVRF_ProductNumber, 2);
    // Quantities are whole numbers scaled by these digits: with 2, a gross quantity of 12345 is
    // printed as 123.45.
    Byte(QVRF_DecimalDigits, 2);
    Byte(QVRF_VolumeUOM, 1);
    Byte(QVRF_TemperatureUOM, 0);
    Byte(QVRF_FlowRateBase, 1);
    Byte(QVRF_WeightUOM, 1);
    Byte(QVRF_MonetaryDecimals, 2);
    // Here 0 means yes, as it does for QVRF_PrintWeight below: the log prints USE ADDITIVE YES,
    // and the weight line is left out once QVRF_PrintWeight is 1.
    Byte(QVRF_UseAdditive, 0);
    Byte(QVRF_SecondaryUOM, 0);
    Real(QVRF_SecondaryUnitMultiplier, 0.264);
    Byte(QVRF_CompensationType, 1);
    Byte(QVRF_DateFormat, 0);
    Byte(QVRF_PrintWeight, 0);
    Long(QVRF_GrossQty, 12345);
    Long(QVRF_NetQty, 12001);
    // The totalizers agree with the quantities above: 100000 + 12345 gives the gross end of
    // 112345, and 90000 + 12001 the net end of 102001.
    Long(QVRF_PreviousGross, 100000);
    Long(QVRF_GrossTotalizer, 112345);
    Long(QVRF_PreviousNet, 90000);
    Long(QVRF_NetTotalizer, 102001);
    Long(QVRF_AvgFlowRate, 3000);
    Long(QVRF_MaxRawPressureFlowRate, 2000);
    Long(QVRF_Mass, 4400);
    Long(QVRF_AuxQty, 326);
    Long(QVRF_FlushTotal, 5000);
    Long(QVRF_FlushNumber, 7);
    // Two decimals make the log's rounding to one visible: 15.26 is printed as 15.3, 12.34 as 12.3
    // and 11.06 as 11.1, while the host record still holds 15.26.
    Real(QVRF_AverageTemperature, 15.26);
    Real(QVRF_MaxCorrectedPressure, 11.06);
    Real(QVRF_MaxRawPressure, 12.34);
    Real(QVRF_PercentTax, 5.0);
    Real(QVRF_PricePerUnit, 1.25);
    // The amounts are scripted one by one but fit together: 123.45 litres at 1.25 make 154.31, and
    // adding the total tax of 22.05 gives the total price of 176.36.
    Real(QVRF_PriceSubTot, 154.31);
    Real(QVRF_TaxPerUnit, 0.1);
    Real(QVRF_TotalTax, 22.05);
    Real(QVRF_TaxPercTot, 7.72);
    Real(QVRF_TotalPrice, 176.36);
    Real(QVRF_TaxPerTot, 0.18);
    Text(QVRF_CustomerID, "CUST-7");
    Text(QVRF_DeliveryStart, "06/15/24 10:00:00");
    Text(QVRF_DeliveryFinish, "06/15/24 10:12:34");
    Text(QVRF_MeterID, "M-7");
    Text(QVRF_MonetaryUOM, "USD");
    Text(QVRF_ProductCode, "DSL");
    Text(QVRF_ProductName, "Diesel");
    Text(QVRF_UnitID, "TRUCK 12");
    Byte(QVRF_SmartPumpState, 8);  // PERFORMED
    Text(QVRF_DeliveryPromptName, "Driver", 0);
    Text(QVRF_DeliveryPrompt, "Ann", 0);
    Text(QVRF_DeliveryPromptName, "PO", 1);  // a name without a value: no line
    Text(QVRF_DeliveryPrompt, "x", 2);       // a value without a name: no line
    Text(QVRF_EndDeliveryPromptName, "Signed", 0);
    Text(QVRF_EndDeliveryPrompt, "YES", 0);
    Integer(QVRF_AnalogPortService, kWater);
    Byte(QVRF_AnalogPortUOM, 0);
    Text(QVRF_AnalogPortName, "WATER LVL");
    // The log shows water values as whole numbers, so these become 1, 8 and 4. The host record
    // takes the unrounded high value, 7.6.
    Real(QVRF_AnalogPortValueLow, 1.4);
    Real(QVRF_AnalogPortValueHigh, 7.6);
    Real(QVRF_AnalogPortValueAverage, 3.5);
    Byte(QVRF_NumSDXBoards, 1);
    // The last argument is the port's index on the sensor board; unit 1 below prints as a
    // percentage where the register's own input, with unit 0, prints ppm.
    Integer(QVRF_SDXAnalogPortService, kWater, 2);
    Byte(QVRF_SDXAnalogPortUOM, 1, 2);
    Text(QVRF_SDXAnalogPortName, "SUMP", 2);
    Real(QVRF_SDXAnalogPortValueLow, 2.0, 2);
    Real(QVRF_SDXAnalogPortValueHigh, 20.0, 2);
    Real(QVRF_SDXAnalogPortValueAverage, 9.4, 2);
    Byte(QVRF_InventoryDecimals, 2);
    Byte(QVRF_NumberOfTanks, 2);
    // Tank volumes are scaled by QVRF_InventoryDecimals: 1000 is printed as 10.00. The tanks gain
    // 500 and 250, which is the total of 750, printed as 7.50.
    Long(QVRF_WasteOilStart, 1000, 0);
    Long(QVRF_WasteOilEnd, 1500, 0);
    Long(QVRF_WasteOilStart, 2000, 1);
    Long(QVRF_WasteOilEnd, 2250, 1);
    Long(QVRF_WasteOilTotal, 750);
    Byte(QVRF_FileFormatCompTran, 3);
}

// The regular delivery's lines, each " LABEL VALUE UNIT" (the unit empty
// but its blank kept).
const std::vector<std::string> kRegular = {
    " TRANSACTION TYPE REGULAR ",
    " CUSTOMER ID CUST-7 ",
    " Driver Ann ",
    " START DATE:TIME 06/15/24 10:00:00 ",
    " FINISH DATE:TIME 06/15/24 10:12:34 ",
    " PRODUCT # 3 ",
    " PRODUCT NAME DSL Diesel",
    " USE ADDITIVE YES ",
    " GROSS DELIVERY 123.45 LITRES",
    " NET DELIVERY 120.01 LITRES",
    " START GROSS TOTALIZER 1000.00 LITRES",
    " END GROSS TOTALIZER 1123.45 LITRES",
    " START NET TOTALIZER 900.00 LITRES",
    " END NET TOTALIZER 1020.01 LITRES",
    " AUX QUANTITY 3.26 GALLONS",
    " SALE NUMBER 42 ",
    " METER NUMBER M-7 ",
    " UNIT ID TRUCK 12 ",
    " AVERAGE FLOW RATE 30.00 L/MIN",
    " AVERAGE TEMPERATURE 15.3 DEG. C",
    " WEIGHT (REF.) 44.00 KGS",
    " PRICE/LITRE USD 1.25 ",
    " SUBTOTAL USD 154.31 ",
    " TAX/LITRE USD 0.10 ",
    " TOTAL TAX PER UNIT USD 0.18 ",
    " %% TAX 5.00 ",
    " TOTAL %% TAX USD 7.72 ",
    " TOTAL COMBINED TAX USD 22.05 ",
    " TOTAL SALE USD 176.36 ",
    " MAX DP/DELIVERY 12.3 PSI",
    " MAX DP FLOW RATE/DELIVERY 20.00 L/MIN",
    " MAX CORRECTED DP/DELIVERY 11.1 PSI",
    " WATER LVL LOW 1 ppm",
    " WATER LVL HIGH 8 ppm",
    " WATER LVL AVERAGE 4 ppm",
    " SUMP LOW 2 %%",
    " SUMP HIGH 20 %%",
    " SUMP AVERAGE 9 %%",
    " SMART PUMP PERFORMED ",
    " Signed YES ",
};

class TransactionLogLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed zone, put into effect by tzset, keeps local times independent of the machine the
        // test runs on.
        setenv("TZ", "UTC", 1);
        tzset();
        message_log_startup();
        // Loading the fields for each test undoes the values an earlier test body changed, since
        // the scripted layer lives outside the fixture.
        RegularDelivery();
        // 0x0400 is the 1024 that the host record is expected to carry as its status.
        FakeDeliveryStatus = 0x0400;
        // The upload test sets this to 0 before it calls the writer; the other tests leave it at
        // -1.
        curlRC = -1;
    }
    void TearDown() override { message_log_shutdown(); }

    std::vector<std::string> Folder(const std::string& logical) const { return qvtest::folder_names(root.at(logical)); }
    // The lines of the only transaction log file, after checking its name.
    std::vector<std::string> LogLines(const std::string& tag) const
    {
        // The checks in this helper are EXPECT because ASSERT cannot be used in a function that
        // returns a value. Hence the explicit return for an empty folder, without which files[0]
        // would be read from an empty vector.
        const std::vector<std::string> files = Folder("/root/Trans_Log");
        EXPECT_EQ(files.size(), 1U) << ::testing::PrintToString(files);
        if (files.empty())
            return {};
        const std::string& name = files[0];
        // 36 characters are 15 of a leading stamp, an underscore, the six-digit tag and the 14 of
        // "_Trans_Log.log". The stamp changes from run to run, so its text is not compared.
        EXPECT_EQ(name.size(), 36U) << name;
        EXPECT_EQ(name.substr(15), "_" + tag + "_Trans_Log.log") << name;
        std::ifstream in(root.at("/root/Trans_Log/" + name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string Run(const std::string& command) const
    {
        int status = 0;
        const std::string out = qvtest::run_capture(command, &status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        return out;
    }
    // The host transaction file's records, one line each, as Python's struct
    // unpacks the 80-byte layout.
    std::string HostRecords() const
    {
        // The "<" means little-endian without padding, so the sizes add up to the record: 4 + 4 +
        // 8 + 20 + 2 + 6 + 18 + 18 = 80. The leading float is printed with two decimals because
        // 15.26 has no exact 32-bit form. The file's length comes out first, so "80" proves a
        // single record; a cut-off record makes unpack fail and the command's status non-zero.
        qvtest::write_file(root.at("/records.py"),
                           "import struct, sys\n"
                           "data = open(sys.argv[1], 'rb').read()\n"
                           "print(len(data))\n"
                           "for at in range(0, len(data), 80):\n"
                           "    r = struct.unpack('<fid5iH6B18s18s', data[at:at + 80])\n"
                           "    print('%.2f' % r[0], *r[1:15], r[15].rstrip(b'\\0').decode(), "
                           "r[16].rstrip(b'\\0').decode(), sep='|')\n");
        return Run("/usr/bin/python3 " + root.at("/records.py") + " " + root.at("/home/user/Export/QVRKxTrn.bin"));
    }
    std::vector<std::string> MessageLines(const std::string& text) const
    {
        // The file is opened anew on each call, so a caller can poll for a line that another
        // thread has yet to write; a file that does not exist yet gives an empty list.
        std::ifstream in(root.at("/root/Message_Log/Message_Log.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    // As a member it is destroyed after TearDown, so the message log is shut down while its folder
    // still exists.
    qvtest::SandboxRoot root;
};

TEST_F(TransactionLogLines, ARegularDeliveryWritesItsLinesTheHostRecordAndTheExport)
{
    WriteTransactionLog(0);
    EXPECT_EQ(LogLines("000042"), kRegular);
    // temperature, sale, water, gross, net, start and end net totalizers
    // (compensated), flow rate, status, compensation, date format, decimals,
    // product, units, temperature unit, start, finish.
    EXPECT_EQ(HostRecords(),
              "80\n15.26|42|7.6|12345|12001|90000|102001|3000|1024|1|0|2|2|1|0|06/15/24 "
              "10:00:00|06/15/24 10:12:34\n");
    const std::string csv = qvtest::read_file(root.at("/home/user/Export/KxTransaction.csv"));
    // rfind with position 0 tests for a prefix: the columns after the additive are not compared.
    EXPECT_EQ(csv.rfind("\"42\",\"06/15/24 10:00:00\",\"06/15/24 10:12:34\",\"CUST-7\",\"2\",\"Diesel\",\"YES\",", 0),
              0U)
        << csv;
    // The two files are the host record and the CSV of format 3.
    EXPECT_EQ(Folder("/home/user/Export").size(), 2U) << ::testing::PrintToString(Folder("/home/user/Export"));
}

TEST_F(TransactionLogLines, AFlushingNamesItsTotalizerAndItsNumber)
{
    WriteTransactionLog(1);
    // Positions in kRegular: 0 is the type, 11 the end gross totalizer, whose place the flush
    // total takes (5000 printed as 50.00), and 15 the sale number.
    std::vector<std::string> expected = kRegular;
    expected[0] = " TRANSACTION TYPE FLUSHING ";
    expected[11] = " FLUSH TOTALIZER 50.00 LITRES";
    expected[15] = " FLUSH NUMBER 7 ";
    EXPECT_EQ(LogLines("000042"), expected) << "the file is named by the sale number";
    const std::string csv = qvtest::read_file(root.at("/home/user/Export/KxTransaction.csv"));
    EXPECT_EQ(csv.substr(0, 5), "\"7\",\"") << "the flush number as the sale number";
    EXPECT_NE(HostRecords().find("|42|"), std::string::npos) << "the host record keeps the sale number";

    // A flush number that cannot be read gives no number line at all.
    std::filesystem::remove_all(root.at("/root/Trans_Log"));
    // The folder is emptied between the runs because LogLines accepts exactly one file.
    std::filesystem::create_directory(root.at("/root/Trans_Log"));
    scripted::Fail(QVRF_FlushNumber, 50);
    WriteTransactionLog(1);
    // Entry 15 is the flush number line; the rest of the log is still written, unlike after a
    // failed sale number.
    expected.erase(expected.begin() + 15);
    EXPECT_EQ(LogLines("000042"), expected);
}

TEST_F(TransactionLogLines, AWasteOilRecoveryListsItsTanksAndNothingOfADelivery)
{
    WriteTransactionLog(2);
    EXPECT_EQ(LogLines("000042"),
              (std::vector<std::string>{
                  " TRANSACTION TYPE WASTE OIL ",
                  " CUSTOMER ID CUST-7 ",
                  " Driver Ann ",
                  " START DATE:TIME 06/15/24 10:00:00 ",
                  " FINISH DATE:TIME 06/15/24 10:12:34 ",
                  " PRODUCT # 3 ",
                  " PRODUCT NAME DSL Diesel",
                  " TANK # 1 ",
                  " START TANK VOLUME 10.00 LITRES",
                  " END TANK VOLUME 15.00 LITRES",
                  " TANK # 2 ",
                  " START TANK VOLUME 20.00 LITRES",
                  " END TANK VOLUME 22.50 LITRES",
                  " TOTAL RECOVERY VOLUME 7.50 LITRES",
                  " SALE NUMBER 42 ",
                  " UNIT ID TRUCK 12 ",
                  " Signed YES ",
              }));
    // The delivery's figures are zero although the fields still hold them, and the temperature
    // unit is 2 instead of the scripted 0. Sale number, status and times are kept.
    EXPECT_EQ(HostRecords(), "80\n0.00|42|0.0|0|0|0|0|0|1024|1|0|2|2|1|2|06/15/24 10:00:00|06/15/24 10:12:34\n");
}

TEST_F(TransactionLogLines, OptionalLinesFollowTheirSettings)
{
    scripted::Byte(QVRF_PrintWeight, 1);                // No
    scripted::Real(QVRF_SecondaryUnitMultiplier, 0.0);  // no aux unit
    scripted::Integer(QVRF_AnalogPortService, 0);       // not a water sensor
    scripted::Byte(QVRF_NumSDXBoards, 0);
    WriteTransactionLog(0);
    std::vector<std::string> expected;
    // Filtering keeps the order of kRegular and drops eight of its 40 lines: the weight, the
    // auxiliary quantity and three for each water sensor.
    for (const std::string& line : kRegular)
        if (line.rfind(" WEIGHT", 0) != 0 && line.rfind(" AUX", 0) != 0 && line.find("WATER LVL") == std::string::npos
            && line.find("SUMP") == std::string::npos)
            expected.push_back(line);
    EXPECT_EQ(LogLines("000042"), expected);
}

TEST_F(TransactionLogLines, AFailedSaleNumberWritesNothing)
{
    scripted::Fail(QVRF_SaleNumber, 50);
    WriteTransactionLog(0);
    EXPECT_TRUE(Folder("/root/Trans_Log").empty());
    EXPECT_TRUE(Folder("/home/user/Export").empty());
}

// File format 0 writes no export and starts no upload; 4 writes no export
// but starts the upload (which then finds its settings incomplete).
TEST_F(TransactionLogLines, TheFileFormatDecidesTheExportAndTheUpload)
{
    curlRC = 0;
    {
        // The record is shared with other threads, so it is changed under its mutex; the inner
        // scope releases the lock before the writer runs.
        std::lock_guard<qv_mutex> lock(DBmutex);
        SystemDataRW.Port[8].serviceIX = 6;
    }
    scripted::Byte(QVRF_FileFormatCompTran, 0);
    WriteTransactionLog(0);
    scripted::Byte(QVRF_FileFormatCompTran, 4);
    WriteTransactionLog(0);
    // The host record is there although neither format writes an export: it does not depend on the
    // format.
    EXPECT_EQ(Folder("/home/user/Export"), std::vector<std::string>{"QVRKxTrn.bin"});
    // The upload runs on a thread of its own named FTP. The loop waits for both its message and
    // its end, so it does not outlive the test's sandbox; after the deadline the checks below
    // report what is absent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((MessageLines("FTP settings incomplete").empty() || qvtest::find_thread("FTP") != 0)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Exactly one message for two transactions shows that format 0 started no upload.
    EXPECT_EQ(MessageLines("FTP settings incomplete").size(), 1U) << "one upload, for the second transaction";
    EXPECT_EQ(qvtest::find_thread("FTP"), 0);
}

}  // namespace

// The scripted field layer's answer for the network ports: one is in use.
uint8_t GetNetworkInUse(void* value, bool)
{
    *static_cast<uint8_t*>(value) = 0;
    return 0;
}
