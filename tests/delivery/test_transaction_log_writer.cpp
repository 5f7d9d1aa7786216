// The transaction log writer's start-up purge, judged by the files left in
// the sandbox root: the transaction log files older than the transaction
// log's retain days go, a retain of 0 keeps them all, and the audit log is
// trimmed to its last 1000 lines either way; the selected log settings are
// left as they were.
#include "delivery/transaction_log_writer.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/log/audit_log.h"
#include "tests/delivery/register_files_fixture.h"

#include <ctime>
#include <string>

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

}  // namespace
