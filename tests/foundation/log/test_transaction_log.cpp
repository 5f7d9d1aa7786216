// Transaction log files in a sandbox root: the file name, the bare lines,
// the purge by the date in the name, and the listing calls.
#include "foundation/log/transaction_log.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks the transaction log through the files it leaves in its folder: their names, their
// contents, and which of them a purge removes. A delivery runs from startup with a tag, through
// the add calls, to shutdown, and ends up as one file. Purging and listing work on the folder
// alone, so those tests place files there by hand. This helper builds the date that begins a file
// name, from local time.
std::string local_date_days_ago(int days)
{
    using namespace std::chrono;
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // Whole calendar days are subtracted rather than seconds, so a clock change cannot shift the
    // date, and month ends come out right. tm counts years from 1900 and months from 0.
    const sys_days today =
        year{local.tm_year + 1900} / month(unsigned(local.tm_mon + 1)) / day(unsigned(local.tm_mday));
    const year_month_day then{today - std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", int(then.year()), unsigned(then.month()), unsigned(then.day()));
    return text;
}

TEST(TransLog, OneFilePerDeliveryWithBareLines)
{
    qvtest::SandboxRoot root;
    char tag[] = "000042";
    trans_log_startup(tag);
    // The value comes first in the call but second in the line: " Product Diesel " plus the unit.
    // An empty unit still leaves the space before the line end.
    EXPECT_EQ(trans_log_add_string("Diesel", "Product", ""), 0u);
    trans_log_add_signed_int(-3, "Temp", "C");
    trans_log_add_unsigned_int(7, "Sale", "");
    trans_log_add_list(2, "Unit", "");
    trans_log_add_double(1.23456, 3, "Factor", "");
    // The integer carries implied decimals: 123456 with 2 becomes 1234.56, and -5 with 3 below
    // becomes -0.005.
    trans_log_add_volume(123456, 2, "Gross", "L");
    trans_log_add_flow_rate(-5, 3, "Rate", "L/min");
    trans_log_shutdown();
    // After the shutdown the line is dropped; it neither reaches the finished file nor starts a
    // new one.
    trans_log_add_string("late", "Dropped", "");

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root.at("/root/Trans_Log")))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{8}_\d{6}_000042_Trans_Log\.log)"))) << name;
    EXPECT_EQ(name.substr(0, 8), local_date_days_ago(0));
    EXPECT_EQ(qvtest::read_file(files[0]),
              " Product Diesel \n Temp -3 C\n Sale 7 \n Unit 2 \n Factor 1.235 \n"
              " Gross 1234.56 L\n Rate -0.005 L/min\n");
}

TEST(TransLog, PurgeGoesByTheDateInTheName)
{
    qvtest::SandboxRoot root;
    const std::string dir = root.at("/root/Trans_Log/");
    const std::string kept = local_date_days_ago(30) + "_120000_000001_Trans_Log.log";
    // One second before the end of day 31 is less than 31 full days ago, yet the file goes: only
    // the date counts, not the time. All files are freshly written, so their modification time
    // cannot be what decides.
    const std::string gone = local_date_days_ago(31) + "_235959_000002_Trans_Log.log";
    const std::string today = local_date_days_ago(0) + "_000000_000003_Trans_Log.log";
    // February 30 is no calendar date, the second name has letters among its first eight
    // characters, and the last two are too short.
    const std::string notDates[] = {"20250230_000000_x.log", "2025ab01_x.log", "readme", "x"};
    for (const std::string& name : {kept, gone, today})
        qvtest::write_file(dir + name, " Sale 1 \n");
    for (const std::string& name : notDates)
        qvtest::write_file(dir + name, "");
    // The name holds an old date, but a folder must survive the purge.
    fs::create_directory(dir + "19990101_folder");

    EXPECT_EQ(trans_log_purge(30), 0u);
    EXPECT_TRUE(fs::exists(dir + kept));
    EXPECT_TRUE(fs::exists(dir + today));
    EXPECT_FALSE(fs::exists(dir + gone));
    for (const std::string& name : notDates)
        EXPECT_TRUE(fs::exists(dir + name)) << name;
    EXPECT_TRUE(fs::exists(dir + "19990101_folder"));
}

TEST(TransLog, ListingAndOpening)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at("/root/Trans_Log/b.log"), "B");
    qvtest::write_file(root.at("/root/Trans_Log/a.log"), "A");
    ASSERT_EQ(GetTransactionLogDir(), 0u);
    // The count includes "." and "..". b.log was made first, so finding a.log ahead of it shows
    // that the list is sorted by name.
    ASSERT_EQ(TransList.numFilesInDir, 4);
    EXPECT_STREQ(TransList.nameList[0]->d_name, ".");
    EXPECT_STREQ(TransList.nameList[2]->d_name, "a.log");
    EXPECT_STREQ(TransList.nameList[3]->d_name, "b.log");
    // The caller owns the list: each entry, then the array, then the open directory.
    for (int i = 0; i < TransList.numFilesInDir; ++i)
        free(TransList.nameList[i]);
    free(TransList.nameList);
    closedir(TransList.dirPtr);

    // A start value other than -1 shows that the failing call sets fd itself.
    int fd = 7;
    EXPECT_EQ(GetTransactionLogFile("", &fd), 1u);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(GetTransactionLogFile("missing.log", &fd), 1u);
    EXPECT_EQ(GetTransactionLogFile("../../Config/FactoryConfig", &fd), 1u);
    ASSERT_EQ(GetTransactionLogFile("a.log", &fd), 0u);
    char c = 0;
    EXPECT_EQ(read(fd, &c, 1), 1);
    EXPECT_EQ(c, 'A');
    close(fd);

    fs::remove_all(root.at("/root/Trans_Log"));
    EXPECT_EQ(GetTransactionLogDir(), 1u);
}

}  // namespace
