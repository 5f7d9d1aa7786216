// The date (20), time (21) and serial-number (80) fields, through
// GetFieldValue and SetFieldValue, in a sandbox root with the real board link
// thread: a date or time entry moves the register's clock, which shows in the
// sandbox's clock offset file, in the plain /dev/rtc file (UTC) and in a later
// program's reads; the board is told the format and then the text; refused
// entries change nothing. The serial number comes from an "eth0" that each
// case makes in a network namespace of its own.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/link/protocol/link_test_support.h"

namespace {

constexpr uint8_t kIO = 250;
constexpr uint8_t kBaud115200 = 5;

// A text entry as a caller hands it over, however long, in a buffer no
// shorter than a FieldStorage.
uint8_t WriteText(uint16_t field, const std::string& text)
{
    std::string entry = text;
    entry.resize(std::max<std::size_t>(text.size() + 1, sizeof(FieldStorage)), '\0');
    return SetFieldValue(field, entry.data(), true, false);
}

std::string ReadText(uint16_t field, uint8_t expectRc = 0)
{
    FieldStorage value{};
    EXPECT_EQ(GetFieldValue(field, &value, false), expectRc) << "field " << field;
    return value._Text;
}

class ClockFields : public ClearedRecords {
protected:
    void SetUp() override
    {
        // The link's queue name is fixed: each case (its own process) takes an
        // IPC namespace of its own, with queues of 16 messages.
        ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
        // Two hours east of UTC, so the hardware clock's UTC differs from
        // the local time entered.
        setenv("TZ", "XYZ-2", 1);
        tzset();
        ClearedRecords::SetUp();
        SetupQVP02IO();
        ASSERT_NE(QVP02IOmh, nullptr);
    }
    // The link is closed before its thread ends, as the register's shutdown
    // does: a port left open would go on reading while the process exits.
    void TearDown() override
    {
        (void)QVP02IOClose(QVP02IOmh);
        (void)ShutdownQVP02IOThread();
    }

    void start_board()
    {
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0");
        ASSERT_EQ(
            QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, kBaud115200, QVP02TxEnable, 250, 1, false, nullptr, kIO, kIO), 0);
        ASSERT_TRUE(QVP02IOOnline(kIO));
    }
    // The fields the board was sent, in order, as "FIELD=VALUE".
    std::vector<std::string> pushed()
    {
        std::vector<std::string> lines =
            sim->select(R"jq(select(.request == "set_field" and .to == 250) | "\(.field)=\(.value)")jq");
        for (std::string& line : lines)
            line = line.substr(1, line.size() - 2);  // jq's quotes
        return lines;
    }

    std::string rtc() const { return qvtest::read_file(root.at("/dev/rtc")); }
    std::string offset() const { return qvtest::read_file(root.at("/var/lib/wall_clock_offset")); }

    std::unique_ptr<qvtest::BoardSim> sim;
};

TEST_F(ClockFields, ADateInEachFormatMovesTheClockAndKeepsTheTimeOfDay)
{
    ASSERT_EQ(WriteText(QVRF_Time, "12:00:00"), 0);
    struct Case {
        uint8_t format;
        const char* entry;
        const char* shown;
        const char* rtcDay;  // UTC, the local noon less two hours
    };
    const Case cases[] = {
        {0, "06/15/24", "06/15/24", "2024-06-15 10:0"}, {1, "  15/06/24 ", "15/06/24", "2024-06-15 10:0"},
        {2, "24/06/15", "24/06/15", "2024-06-15 10:0"}, {0, "01/01/17", "01/01/18", "2018-01-01 10:0"},
        {0, "12/31/36", "12/31/35", "2035-12-31 10:0"}, {0, "02/29/16", "02/28/18", "2018-02-28 10:0"},
        {1, "29/02/36", "28/02/35", "2035-02-28 10:0"}, {2, "28/02/29", "28/02/29", "2028-02-29 10:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(Write<uint8_t>(QVRF_DateFormat, c.format), 0);
        EXPECT_EQ(WriteText(QVRF_Date, c.entry), 0);
        EXPECT_EQ(ReadText(QVRF_Date), c.shown);
        EXPECT_EQ(rtc().substr(0, 15), c.rtcDay);
        EXPECT_EQ(ReadText(QVRF_Time).substr(0, 4), "12:0") << "the time of day stays";
    }
}

TEST_F(ClockFields, ATimeInEitherFormatMovesTheClockAndKeepsTheDate)
{
    ASSERT_EQ(WriteText(QVRF_Date, "06/15/24"), 0);
    struct Case {
        uint8_t format;
        const char* entry;
        const char* shownPrefix;
        const char* rtcText;
    };
    const Case cases[] = {
        {0, "23:59:00", "23:59:", "2024-06-15 21:59:00\n"},   {0, "10:20:00", "10:2", "2024-06-15 08:20:00\n"},
        {1, "01:15 pm", "01:15 PM", "2024-06-15 11:15:00\n"}, {1, "12:30 AM", "12:30 AM", "2024-06-14 22:30:00\n"},
        {1, "12:00 PM", "12:00 PM", "2024-06-15 10:00:00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(Write<uint8_t>(QVRF_TimeFormat, c.format), 0);
        EXPECT_EQ(WriteText(QVRF_Time, c.entry), 0);
        EXPECT_EQ(rtc(), c.rtcText);
        EXPECT_EQ(ReadText(QVRF_Time).substr(0, std::strlen(c.shownPrefix)), c.shownPrefix);
        EXPECT_EQ(ReadText(QVRF_Date), "06/15/24");
    }
}

TEST_F(ClockFields, TheSetClockOutlivesTheProgram)
{
    ASSERT_EQ(WriteText(QVRF_Time, "12:00:00"), 0);
    ASSERT_EQ(WriteText(QVRF_Date, "06/15/24"), 0);
    EXPECT_FALSE(offset().empty());
    // A later start of the register's records in the same root, as another
    // program: it reads the date from the same clock.
    const std::string tool = qvtest::binary_dir() + "/tests/fields/access/fields_tool";
    int status = -1;
    (void)qvtest::run_capture(tool + " clear", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(qvtest::run_capture(tool + " get 20"), "0 06/15/24\n");
}

TEST_F(ClockFields, EntriesThatAreNotADateOrATimeChangeNothing)
{
    qvtest::write_file(root.at("/dev/rtc"), "untouched\n");
    const std::string longEntry = "06/15/24" + std::string(70, ' ');
    struct Case {
        uint16_t field;
        uint8_t format;
        std::string entry;
    };
    const Case cases[] = {
        {QVRF_Date, 0, ""},         {QVRF_Date, 0, "13/01/24"},  {QVRF_Date, 0, "1/2/24"},
        {QVRF_Date, 0, "02/29/23"}, {QVRF_Date, 1, "06/15/24"},  {QVRF_Date, 2, "2024/06/15"},
        {QVRF_Date, 0, longEntry},  {QVRF_Date, 0, "06/15/24x"}, {QVRF_Time, 0, "24:00:00"},
        {QVRF_Time, 0, "12:60:00"}, {QVRF_Time, 1, "00:30 AM"},  {QVRF_Time, 1, "12:30 XM"},
        {QVRF_Time, 1, "13:00:00"}, {QVRF_Time, 0, "7:00:00"},
    };
    start_board();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(Write<uint8_t>(c.field == QVRF_Date ? QVRF_DateFormat : QVRF_TimeFormat, c.format), 0);
        EXPECT_EQ(WriteText(c.field, c.entry), 113);
    }
    EXPECT_EQ(rtc(), "untouched\n");
    EXPECT_EQ(offset(), "") << "no offset file: the clock was never set";
    for (const std::string& push : pushed())
        EXPECT_TRUE(push.rfind("19=", 0) == 0 || push.rfind("265=", 0) == 0) << push;
}

TEST_F(ClockFields, TheBoardIsToldTheFormatAndThenTheTextOfTheSetClock)
{
    start_board();
    ASSERT_EQ(Write<uint8_t>(QVRF_DateFormat, 2), 0);
    ASSERT_EQ(Write<uint8_t>(QVRF_TimeFormat, 1), 0);
    const size_t before = pushed().size();
    ASSERT_EQ(WriteText(QVRF_Date, "17/03/04"), 0);
    ASSERT_EQ(WriteText(QVRF_Time, "09:45 PM"), 0);
    const std::vector<std::string> all = pushed();
    ASSERT_EQ(all.size(), before + 4) << "two pushes for each entry";
    EXPECT_EQ(all[before + 0], "19=2");
    EXPECT_EQ(all[before + 1], "20=18/03/04") << "the date as set, in the format sent before it";
    EXPECT_EQ(all[before + 2], "265=1");
    EXPECT_EQ(all[before + 3], "21=09:45 PM");
    // The clock was set before the board was told: the year clamped to 2018.
    EXPECT_EQ(rtc(), "2018-03-04 19:45:00\n");
    EXPECT_EQ(ReadText(QVRF_Date), "18/03/04");
}

TEST_F(ClockFields, AnOffLineBoardOrARefusingHardwareClockStillLeavesTheClockSet)
{
    ASSERT_FALSE(QVP02IOOnline(kIO));
    EXPECT_EQ(WriteText(QVRF_Date, "06/15/24"), 0) << "the board's push is not the setter's result";
    EXPECT_EQ(ReadText(QVRF_Date), "06/15/24");

    ASSERT_EQ(std::remove(root.at("/dev/rtc").c_str()), 0);
    ASSERT_EQ(::mkdir(root.at("/dev/rtc").c_str(), 0755), 0);
    EXPECT_EQ(WriteText(QVRF_Date, "07/04/25"), 113) << "the hardware clock refused";
    EXPECT_EQ(ReadText(QVRF_Date), "07/04/25") << "the register's clock was set";
}

// The serial number, in a network namespace of this case's own: nothing of
// the machine's network is seen or changed.
class SerialID : public ClearedRecords {
protected:
    void SetUp() override
    {
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "the tests need to be root";
        ClearedRecords::SetUp();
    }
    static void make_eth0()
    {
        // A dummy interface where the kernel has them, else one end of a
        // virtual pair: either has the hardware address it is given.
        const int rc = std::system("{ ip link add eth0 type dummy 2>/dev/null"
                                   " || ip link add eth0 type veth peer name eth0peer; }"
                                   " && ip link set eth0 address 02:11:22:33:44:55");
        ASSERT_EQ(rc, 0);
    }
};

TEST_F(SerialID, IsTheLastFiveBytesOfTheEth0AddressAndCannotBeChanged)
{
    FieldStorage value{};
    EXPECT_EQ(GetFieldValue(QVRF_SerialID, &value, false), 112) << "no eth0 yet";

    make_eth0();
    EXPECT_EQ(ReadText(QVRF_SerialID), "1122334455");

    struct Case {
        std::string entry;
        uint8_t rc;
    };
    for (const Case& c :
         {Case{"ABCDEF0123", 0}, Case{"", 0}, Case{"ABCDEF01234", 113}, Case{std::string(64, '7'), 113}}) {
        EXPECT_EQ(WriteText(QVRF_SerialID, c.entry), c.rc) << c.entry;
        EXPECT_EQ(ReadText(QVRF_SerialID), "1122334455") << "writing never changes it";
    }
}

TEST_F(SerialID, TheClockAndSerialFieldsHaveAccessors)
{
    for (uint16_t field : {QVRF_Date, QVRF_Time, QVRF_SerialID}) {
        FieldStorage value{};
        EXPECT_NE(GetFieldValue(field, &value, false), 118) << field;
        EXPECT_NE(SetFieldValue(field, &value, false, false), 118) << field;
    }
}

}  // namespace
