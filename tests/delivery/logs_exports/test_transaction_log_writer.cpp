// The transaction log writer's start-up purge and its data logs, in the
// register's records, judged by the files in the sandbox root: the
// transaction log files older than the transaction log's retain days go, a
// retain of 0 keeps them all, and the audit log is trimmed to its last 1000
// lines either way, the selected log settings left as they were; the water
// log gets a line for each water sensor, the smart-pump log one while its
// service is on, the differential-pressure log one while its service is on
// and a transducer is connected.
#include "delivery/logs_exports/transaction_log_writer.h"

#include "delivery/field_devices/differential_pressure.h"

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "tests/delivery/logs_exports/register_files_fixture.h"

#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

class LogPurge : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        RegisterFilesTest::SetUp();
        std::string audit;
        for (int i = 1; i <= 1500; ++i)
            audit += "audit line " + std::to_string(i) + "\n";
        write("/root/Audit_Log/Audit_Log.log", audit);
        for (const std::string& name : {Dated(-400), Dated(-31), Dated(-29), Dated(0), std::string("notes.txt"),
                                        std::string("20241399_000000_000001_Trans_Log.log")})
            write("/root/Trans_Log/" + name, "x\n");
    }
    void TearDown() override
    {
        audit_log_shutdown();
        RegisterFilesTest::TearDown();
    }
    // A transaction log file name of a day relative to today.
    static std::string Dated(int days)
    {
        const time_t then = time(nullptr) + static_cast<time_t>(days) * 86400;
        tm local{};
        localtime_r(&then, &local);
        char name[64];
        std::strftime(name, sizeof name, "%Y%m%d_120000_000042_Trans_Log.log", &local);
        return name;
    }
    static int16_t Field(uint16_t field)
    {
        FieldStorage v{};
        EXPECT_EQ(GetFieldValue(field, &v, false), 0) << field;
        return v._sInteger;
    }
    std::string AuditHead() const
    {
        const std::string audit = read("/root/Audit_Log/Audit_Log.log");
        return audit.substr(0, audit.find('\n'));
    }
};

TEST_F(LogPurge, RetainZeroKeepsEveryTransactionFileAndTheAuditLogIsTrimmed)
{
    set(QVRF_LogIX, int16_t{0});
    set(QVRF_LogRetain, int16_t{0});
    set(QVRF_LogIX, int16_t{7});
    PurgeLogFiles();
    for (const std::string& name : {Dated(-400), Dated(-31), Dated(-29), Dated(0), std::string("notes.txt")})
        EXPECT_TRUE(exists("/root/Trans_Log/" + name)) << name;
    EXPECT_EQ(AuditHead(), "audit line 501");
    EXPECT_EQ(Field(QVRF_LogIX), 7);
}

TEST_F(LogPurge, FilesOlderThanTheRetainDaysGo)
{
    set(QVRF_LogIX, int16_t{0});
    set(QVRF_LogRetain, int16_t{30});
    set(QVRF_LogIX, int16_t{12});
    set(QVRF_LogRetain, int16_t{1});  // the water log's: not the one that counts
    PurgeLogFiles();
    EXPECT_FALSE(exists("/root/Trans_Log/" + Dated(-400)));
    EXPECT_FALSE(exists("/root/Trans_Log/" + Dated(-31)));
    for (const std::string& name :
         {Dated(-29), Dated(0), std::string("notes.txt"), std::string("20241399_000000_000001_Trans_Log.log")})
        EXPECT_TRUE(exists("/root/Trans_Log/" + name)) << name;
    EXPECT_EQ(AuditHead(), "audit line 501");
    EXPECT_EQ(Field(QVRF_LogIX), 12);
    EXPECT_EQ(Field(QVRF_LogRetain), 1);
}

class DataLogs : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        RegisterFilesTest::SetUp();
        water_log_startup();
        smart_log_startup();
        dp_log_startup();
    }
    void TearDown() override
    {
        dPConnected = false;
        dp_log_shutdown();
        smart_log_shutdown();
        water_log_shutdown();
        RegisterFilesTest::TearDown();
    }
    // The lines of a rotating log after its logger tag.
    std::vector<std::string> Lines(const std::string& log) const
    {
        std::ifstream in(at("/root/" + log + "/" + log + ".log"));
        std::vector<std::string> lines;
        const std::string tag = " " + log + " - ";
        for (std::string line; std::getline(in, line);)
            if (line.find(" DEBUG ") != std::string::npos)
                lines.push_back(line.substr(line.find(tag) + tag.size()));
        return lines;
    }
};

TEST_F(DataLogs, WaterLineForEachWaterSensor)
{
    WriteWaterLog();
    EXPECT_TRUE(Lines("Water_Log").empty()) << "no water sensor yet";
    set(QVRF_AnalogPortService, int16_t{8});
    set(QVRF_AnalogPortUOM, uint8_t{1});
    set_text(QVRF_AnalogPortName, "TANK WATER");
    {
        std::lock_guard<qv_mutex> lock(DBmutex);
        IOBoardDataRW.avgAnalogPortValue = 3.46;
        IOBoardDataRW.highAnalogPortValue = 7.6;
        SystemDataWM.numSDXBoards = 1;
        SDXDataWM.AnalogPort[4].serviceIX = 8;
        SDXDataWM.AnalogPort[4].UOM = 0;
        std::snprintf(SDXDataWM.AnalogPort[4].name, sizeof SDXDataWM.AnalogPort[4].name, "SUMP");
        SDXDataRW.avgAnalogPortValue[4] = 12.04;
        SDXDataRW.highAnalogPortValue[4] = 20.0;
    }
    set(QVRF_SDXAnalogPortIX, uint8_t{2});
    WriteWaterLog();
    EXPECT_EQ(Lines("Water_Log"),
              (std::vector<std::string>{" TANK WATER: 3.5 %%, 7.6 %%", " SUMP: 12.0 ppm, 20.0 ppm"}));
    FieldStorage port{};
    ASSERT_EQ(GetFieldValue(QVRF_SDXAnalogPortIX, &port, false), 0);
    EXPECT_EQ(port._Byte, 2) << "the selected sensor-board port is put back";
}

TEST_F(DataLogs, SmartPumpLineWhileItsServiceIsOn)
{
    set(QVRF_ServiceIX, int16_t{9});
    set(QVRF_ServiceActivated, uint8_t{1});  // No
    WriteSmartPumpLog();
    EXPECT_TRUE(Lines("Smart_Log").empty());
    set(QVRF_ServiceActivated, uint8_t{0});  // Yes
    set(QVRF_SaleNumber, int32_t{42});
    set(QVRF_DecimalDigits, uint8_t{1});
    {
        std::lock_guard<qv_mutex> lock(DBmutex);
        IOBoardDataRW.smartPumpState = 8;
    }
    set(QVRF_ServiceIX, int16_t{3});
    WriteSmartPumpLog();
    FieldStorage rate{};
    ASSERT_EQ(GetFieldValue(QVRF_AvgFlowRate, &rate, false), 0);
    EXPECT_EQ(Lines("Smart_Log"), std::vector<std::string>{"[WRNNG],  42, 1, 0.0, PERFORMED"});
    FieldStorage service{};
    ASSERT_EQ(GetFieldValue(QVRF_ServiceIX, &service, false), 0);
    EXPECT_EQ(service._sInteger, 9) << "the smart pump's service stays selected";
}

TEST_F(DataLogs, DifferentialPressureLineWhileItsServiceIsOnAndATransducerIsConnected)
{
    const auto decimals = [](uint8_t digits) {
        std::lock_guard<qv_mutex> lock(DBmutex);
        IOBoardDataWM.decimals = digits;
    };
    {
        std::lock_guard<qv_mutex> lock(DBmutex);
        LiveCorrecteddP = 12.34;
        LiveRawdP = 10.06;
        LivedPFlowRate = 4567;
        IOBoardDataRW.maxdP = 20.25;
        IOBoardDataRW.maxdPFlowRate = 98765;
    }
    decimals(2);
    set(QVRF_ServiceIX, int16_t{4});
    set(QVRF_ServiceActivated, uint8_t{0});  // Yes
    set(QVRF_ServiceIX, int16_t{9});
    WritedPLog(true);
    EXPECT_TRUE(Lines("dP_Log").empty()) << "no transducer connected";

    dPConnected = true;
    WritedPLog(true);
    WritedPLog(false);
    decimals(7);  // out of range: the field's default of 1
    WritedPLog(false);
    set(QVRF_ServiceActivated, uint8_t{1});  // No: the differential-pressure service is the selected one
    WritedPLog(true);
    // The raw maximum is the corrected one through the correction at its
    // flow rate, which is 1 without a transducer module.
    EXPECT_EQ(Lines("dP_Log"),
              (std::vector<std::string>{" Live: 12.3, 10.1, 45.67", " End : 20.2, 20.2, 987.65",
                                        " End : 20.2, 20.2, 9876.5"}));
    FieldStorage service{};
    ASSERT_EQ(GetFieldValue(QVRF_ServiceIX, &service, false), 0);
    EXPECT_EQ(service._sInteger, 4) << "the differential-pressure service stays selected";
}

}  // namespace
