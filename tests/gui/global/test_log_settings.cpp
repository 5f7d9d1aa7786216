// The log-setup, storage and configuration-load pages' operations on the rig
// (gui_rig.h): a log kind's settings read from the records and their times
// split for the pages, a setting written to the page's log kind, the root
// file system's figures and the log folders' sizes shown (and their widgets
// told only of a change), and the configuration files of a folder on the
// stick (the fakebin mount tools play the USB stick in the case's root)
// offered as the configuration-file choice.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Continuous() { return Utf8(EwGetVariantOfString(QVRStringsContinuous)); }
std::string Indefinite() { return Utf8(EwGetVariantOfString(QVRStringsIndefinite)); }

// The date and the time of a register's "date time" text.
std::string DatePart(const std::string& text) { return text.substr(0, text.find(' ')); }
std::string TimePart(const std::string& text) { return text.substr(text.find(' ') + 1); }

// ---- Log settings ----

// What the log page shows of a log kind: the start and end texts, their
// types, dates and times, and the other three settings.
struct Page {
    std::string start, end, startType, endType, startDate, startTime, endDate, endTime;
    std::string retain, check, control;
    bool operator==(const Page&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Page& p)
{
    return out << "{" << p.start << " | " << p.end << " | types " << p.startType << "," << p.endType << " | "
               << p.startDate << " | " << p.startTime << " | " << p.endDate << " | " << p.endTime << " | retain "
               << p.retain << " check " << p.check << " control " << p.control << "}";
}

// Logs 1-4 with retention 11-14, the check state of even logs set, log 2 with
// a start time only, log 3 with an end time only, log 4 with both.
class LogSettings : public GuiRig {
protected:
    void PrepareRecords() override
    {
        for (int log = 1; log <= 4; ++log) {
            ASSERT_EQ(SetRecord(QVRF_LogIX, std::to_string(log)), 0);
            ASSERT_EQ(SetRecord(QVRF_LogRetain, std::to_string(10 + log)), 0);
            ASSERT_EQ(SetRecord(QVRF_LogCheckState, log % 2 == 0 ? "1" : "0"), 0);
            ASSERT_EQ(SetRecord(QVRF_LogStartTime, log == 2 || log == 4 ? "06/15/24 13:45:00" : "0"), 0);
            ASSERT_EQ(SetRecord(QVRF_LogEndTime, log == 3 || log == 4 ? "12/31/24 23:59:30" : "0"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_LogIX, "0"), 0);
    }
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }
    // A log setting as the records hold it.
    static std::string Stored(int log, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_LogIX, std::to_string(log)), 0);
        return Record(field);
    }
    ::QVRFields::QVRField& Field(int32_t n) { return *global->GetQVRField(n); }
    Page Shows()
    {
        return {Shown(QVRF_LogStartTime),   Shown(QVRF_LogEndTime),       Shown(GUIF_LogStartTimeType),
                Shown(GUIF_LogEndTimeType), Shown(GUIF_LoggingStartDate), Shown(GUIF_LoggingStartTime),
                Shown(GUIF_LoggingEndDate), Shown(GUIF_LoggingEndTime),   Shown(QVRF_LogRetain),
                Shown(QVRF_LogCheckState),  Shown(QVRF_LogControl)};
    }
    // What the page should show of a log kind, from the records.
    Page Expected(int log)
    {
        const std::string start = Stored(log, QVRF_LogStartTime);
        const std::string end = Stored(log, QVRF_LogEndTime);
        const bool from = start != "0";
        const bool until = end != "0";
        return {from ? start : Continuous(),
                until ? end : Indefinite(),
                from ? "1" : "0",
                until ? "1" : "0",
                from ? DatePart(start) : "",
                from ? TimePart(start) : "",
                until ? DatePart(end) : "",
                until ? TimePart(end) : "",
                Stored(log, QVRF_LogRetain),
                Stored(log, QVRF_LogCheckState),
                Stored(log, QVRF_LogControl)};
    }
};

TEST_F(LogSettings, EachLogKindShowsItsSettingsAndItsTimesSplit)
{
    // The stored times are the register's "date time" texts.
    ASSERT_NE(Stored(4, QVRF_LogStartTime).find(' '), std::string::npos);
    ASSERT_EQ(Stored(1, QVRF_LogStartTime), "0");
    // Read in an order in which every page follows one that showed the
    // opposite, so that nothing of the page before can pass for the right
    // value.
    for (int log : {4, 1, 2, 3, 4, 2, 1}) {
        global->ReadLogSettings(EwNewStringInt(log));
        const Page expected = Expected(log);
        EXPECT_EQ(Shows(), expected) << "log " << log;
        EXPECT_EQ(expected.retain, std::to_string(10 + log)) << "the log's own record";
    }
    // Both sides empty: the continuous and indefinite texts, types 0.
    global->ReadLogSettings(u"1");
    EXPECT_EQ(Shows(),
              (Page{Continuous(), Indefinite(), "0", "0", "", "", "", "", "11", "0", Stored(1, QVRF_LogControl)}));
    // An end without a start leaves the start's date and time empty (the
    // start's no-limit text is no date).
    global->ReadLogSettings(u"3");
    EXPECT_EQ(Shown(GUIF_LoggingStartDate), "");
    EXPECT_EQ(Shown(GUIF_LoggingStartTime), "");
    EXPECT_EQ(Shown(GUIF_LoggingEndDate), DatePart(Stored(3, QVRF_LogEndTime)));
}

TEST_F(LogSettings, ATimeWithoutASpaceIsAllDate)
{
    Field(QVRF_LogStartTime).OnSetFieldValue(u"06/15/24");
    Field(QVRF_LogEndTime).OnSetFieldValue(u"12/31/24 23:59:30");
    global->SplitDateAndTime();
    EXPECT_EQ(Shown(GUIF_LoggingStartDate), "06/15/24");
    EXPECT_EQ(Shown(GUIF_LoggingStartTime), "");
    EXPECT_EQ(Shown(GUIF_LoggingEndDate), "12/31/24");
    EXPECT_EQ(Shown(GUIF_LoggingEndTime), "23:59:30");
    // Split at the first space only.
    Field(QVRF_LogEndTime).OnSetFieldValue(u"12/31/24 11:59 PM");
    global->SplitDateAndTime();
    EXPECT_EQ(Shown(GUIF_LoggingEndDate), "12/31/24");
    EXPECT_EQ(Shown(GUIF_LoggingEndTime), "11:59 PM");
}

TEST_F(LogSettings, ARefusedLogKindReadsNothing)
{
    global->ReadLogSettings(u"4");
    const Page log4 = Shows();
    ASSERT_EQ(log4, Expected(4));
    ASSERT_EQ(SetRecord(QVRF_LogIX, "1"), 0);
    for (const char16_t* refused : {u"15", u"99"}) {
        global->ReadLogSettings(refused);
        EXPECT_EQ(Shows(), log4) << Utf8(refused);
        EXPECT_EQ(Record(QVRF_LogIX), "1") << Utf8(refused);
    }
}

TEST_F(LogSettings, UnreadableSettingsKeepTheirCopies)
{
    global->ReadLogSettings(u"4");
    const Page log4 = Shows();
    ASSERT_EQ(log4, Expected(4));
    // Log 1 is selected, but none of its settings can be read: the page
    // keeps log 4's texts and derives its fields from them.
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    uint8_t rc = 0;
    (void)Record(QVRF_LogRetain, &rc);
    ASSERT_NE(rc, 0);
    for (int32_t n : {GUIF_LogStartTimeType, GUIF_LogEndTimeType, GUIF_LoggingStartDate, GUIF_LoggingStartTime,
                      GUIF_LoggingEndDate, GUIF_LoggingEndTime})
        Field(n).OnSetFieldValue(u"stale");
    global->ReadLogSettings(u"1");
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
    EXPECT_EQ(Record(QVRF_LogIX), "1") << "the log was selected";
    EXPECT_EQ(Shows(), log4);
}

TEST_F(LogSettings, ASettingIsWrittenToThePagesLogKind)
{
    // Another log selected last: the write selects the page's log first.
    ASSERT_EQ(SetRecord(QVRF_LogIX, "1"), 0);
    device->CurrentLogIndex = 3;
    EXPECT_EQ(global->WriteLogParam(QVRF_LogRetain, u"45"), 0);
    EXPECT_EQ(Stored(3, QVRF_LogRetain), "45");
    EXPECT_EQ(Stored(1, QVRF_LogRetain), "11");
    EXPECT_EQ(Shown(QVRF_LogRetain), "45");
    // The write's own refusal is its code.
    uint8_t refusal = 0;
    ASSERT_EQ(SetRecord(QVRF_LogIX, "3"), 0);
    refusal = SetRecord(QVRF_LogRetain, "400");
    ASSERT_NE(refusal, 0);
    ASSERT_NE(refusal, 210);
    EXPECT_EQ(global->WriteLogParam(QVRF_LogRetain, u"400"), refusal);
    EXPECT_EQ(Stored(3, QVRF_LogRetain), "45");
    // A log kind that cannot be selected: 210, nothing written anywhere.
    for (int32_t log : {15, 20}) {
        ASSERT_EQ(SetRecord(QVRF_LogIX, "2"), 0);
        device->CurrentLogIndex = log;
        EXPECT_EQ(global->WriteLogParam(QVRF_LogRetain, u"7"), 210) << log;
        EXPECT_EQ(Stored(2, QVRF_LogRetain), "12") << log;
    }
}

// ---- Drive statistics and log folders ----

class Storage : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }
    // The bytes of the plain files directly in a folder of the case's root.
    int64_t FolderBytes(const std::string& logical)
    {
        int64_t total = 0;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(records->at(logical), error))
            if (entry.is_regular_file())
                total += int64_t(entry.file_size());
        return total;
    }
    void File(const std::string& logical, size_t size)
    {
        fs::create_directories(fs::path(records->at(logical)).parent_path());
        qvtest::write_file(records->at(logical), std::string(size, 'x'));
    }
};

TEST_F(Storage, DiskFiguresAreShownAndOnlyAChangeIsTold)
{
    // The register's root file system, played by a file system of four pages
    // mounted over the case's root in a mount namespace of this test's own
    // (nothing else writes there).
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    const long page = sysconf(_SC_PAGESIZE);
    const std::string k = std::to_string(page / 1024);
    ASSERT_EQ(mount("tmpfs", records->path().c_str(), "tmpfs", 0, ("size=" + std::to_string(4 * page)).c_str()), 0);
    struct Unmount {
        std::string path;
        ~Unmount() { (void)umount(path.c_str()); }
    } unmount{records->path()};

    const std::vector<int32_t> figures = {GUIF_DriveSize, GUIF_MemoryAvailable, GUIF_MemoryUsed, GUIF_UsePercent};
    Watch(figures);
    global->UpdateDiskValues();
    harness->RunPasses(2);
    EXPECT_EQ(notified,
              (std::vector<uint32_t>{GUIF_DriveSize, GUIF_MemoryAvailable, GUIF_MemoryUsed, GUIF_UsePercent}));
    EXPECT_EQ(Shown(GUIF_DriveSize), std::to_string(4 * page / 1024));
    EXPECT_EQ(Shown(GUIF_MemoryAvailable), std::to_string(4 * page / 1024));
    EXPECT_EQ(Shown(GUIF_MemoryUsed), "0");
    EXPECT_EQ(Shown(GUIF_UsePercent), "0");

    // The same figures again: nobody is told.
    notified.clear();
    global->UpdateDiskValues();
    harness->RunPasses(2);
    EXPECT_TRUE(notified.empty());

    // One page used: the size stays, the other three change, in order.
    qvtest::write_file(records->at("/one-page"), std::string(size_t(page), 'x'));
    global->UpdateDiskValues();
    harness->RunPasses(2);
    EXPECT_EQ(notified, (std::vector<uint32_t>{GUIF_MemoryAvailable, GUIF_MemoryUsed, GUIF_UsePercent}));
    EXPECT_EQ(Shown(GUIF_DriveSize), std::to_string(4 * page / 1024));
    EXPECT_EQ(Shown(GUIF_MemoryAvailable), std::to_string(3 * page / 1024));
    EXPECT_EQ(Shown(GUIF_MemoryUsed), std::to_string(page / 1024));
    EXPECT_EQ(Shown(GUIF_UsePercent), "25");
}

TEST_F(Storage, FolderSizesAreTheBytesOfTheirPlainFiles)
{
    struct Folder {
        const char* path;
        int32_t field;
    };
    // In the order the sizes are shown.
    const Folder folders[] = {{"/root/Trans_Log", GUIF_TransDirSize},
                              {"/root/Message_Log", GUIF_MsgDirSize},
                              {"/root/Water_Log", GUIF_WaterDirSize},
                              {"/root/Smart_Log", GUIF_SmartPumpDirSize},
                              {"/root/dP_Log", GUIF_dPGaugeDirSize}};
    size_t size = 100;
    for (const Folder& folder : folders) {
        for (const char* name : {"/a.log", "/b.log.1"})
            File(std::string(folder.path) + name, size++);
        // Not counted: what lies in a folder below.
        File(std::string(folder.path) + "/old/c.log", 100000);
    }
    Watch({GUIF_TransDirSize, GUIF_MsgDirSize, GUIF_WaterDirSize, GUIF_SmartPumpDirSize, GUIF_dPGaugeDirSize});
    global->UpdateDirectorySizes();
    harness->RunPasses(2);
    EXPECT_EQ(notified,
              (std::vector<uint32_t>{GUIF_TransDirSize, GUIF_MsgDirSize, GUIF_WaterDirSize, GUIF_SmartPumpDirSize,
                                     GUIF_dPGaugeDirSize}));
    for (const Folder& folder : folders) {
        const int64_t bytes = FolderBytes(folder.path);
        EXPECT_GE(bytes, 200) << folder.path;
        EXPECT_LT(bytes, 100000) << folder.path;
        EXPECT_EQ(Shown(folder.field), std::to_string(bytes)) << folder.path;
    }

    // Unchanged sizes tell nobody; a grown folder tells its field only.
    notified.clear();
    global->UpdateDirectorySizes();
    harness->RunPasses(2);
    EXPECT_TRUE(notified.empty());
    File("/root/Water_Log/d.log", 7);
    global->UpdateDirectorySizes();
    harness->RunPasses(2);
    EXPECT_EQ(notified, std::vector<uint32_t>{GUIF_WaterDirSize});
    EXPECT_EQ(Shown(GUIF_WaterDirSize), std::to_string(FolderBytes("/root/Water_Log")));

    // A folder that is gone counts nothing.
    fs::remove_all(records->at("/root/Smart_Log"));
    global->UpdateDirectorySizes();
    EXPECT_EQ(Shown(GUIF_SmartPumpDirSize), "0");

    // A folder past 4 GiB (a sparse file) shows its whole size.
    fs::resize_file(records->at("/root/Trans_Log/a.log"), 5ull << 30);
    global->UpdateDirectorySizes();
    EXPECT_GT(FolderBytes("/root/Trans_Log"), int64_t(5ull << 30));
    EXPECT_EQ(Shown(GUIF_TransDirSize), std::to_string(FolderBytes("/root/Trans_Log")));
}

// ---- Configuration files ----

class ConfigFiles : public GuiRig {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + savedPath_).c_str(), 1);
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }
    void TearDown() override
    {
        GuiRig::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }
    // A file on the stick (dev/sda1 of the case's root, which the fakebin
    // mount puts under media/sda1 while it is mounted).
    void OnStick(const std::string& path)
    {
        fs::create_directories(fs::path(records->at("/dev/sda1/" + path)).parent_path());
        qvtest::write_file(records->at("/dev/sda1/" + path), "{}");
    }
    ::QVRFields::QVRField& Choice() { return *global->GetQVRField(GUIF_DestConfigFileName); }
    std::vector<std::string> Offered()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Choice().ActiveListSize; ++i) {
            EXPECT_EQ(Choice().ListItems[i], Choice().ActiveListItems[i]) << i;
            names.push_back(Utf8(Choice().ActiveListItems[i]));
        }
        EXPECT_EQ(Choice().ListSize, Choice().ActiveListSize);
        return names;
    }
    // The mount tools' calls, by tool.
    std::vector<std::string> Mounts()
    {
        std::vector<std::string> calls;
        std::ifstream log(records->at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("mount -v", 0) == 0 || line.rfind("umount", 0) == 0)
                calls.push_back(line.substr(0, line.find(' ')));
        return calls;
    }
    void Populate(const XString& folder)
    {
        notified.clear();
        global->PopulateDestConfigFiles(folder);
        harness->RunPasses(2);
    }

private:
    std::string savedPath_;
};

TEST_F(ConfigFiles, TheStickFilesAreOfferedInAlphabeticalOrderAndTheFirstChosen)
{
    for (const char* name : {"truck7.json", "Base.json", "depot 2.json", "notes.txt", "kd7000.tar", "old.json.bak",
                             "logs.gz", "caf\xE9.json"})
        OnStick(std::string("QVRKxConfig/") + name);
    fs::create_directories(records->at("/dev/sda1/QVRKxConfig/folder.json"));
    Watch({GUIF_DestConfigFileName});
    Populate(u"/dev/sda1/QVRKxConfig");
    // The stick was mounted for the listing and is unmounted again.
    EXPECT_EQ(Mounts(), (std::vector<std::string>{"mount", "umount"}));
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Base.json", "caf\xC3\xA9.json", "depot 2.json", "truck7.json"}));
    EXPECT_EQ(Shown(GUIF_DestConfigFileName), "0");
    EXPECT_EQ(notified, std::vector<uint32_t>{GUIF_DestConfigFileName});

    // A folder with archives only: the choice is emptied and stays empty.
    OnStick("Import/kd7000.tar");
    OnStick("Import/readme.txt");
    Populate(u"/dev/sda1/Import");
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(Shown(GUIF_DestConfigFileName), "") << "written once, emptied, and not chosen afterwards";
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Utf8(Choice().ActiveListItems[i]), "") << "nothing left for a load at position " << i;
        EXPECT_EQ(Utf8(Choice().ListItems[i]), "") << i;
    }
    EXPECT_EQ(notified, std::vector<uint32_t>{GUIF_DestConfigFileName});

    // Back to the configuration folder: all listed again.
    Populate(u"/dev/sda1/QVRKxConfig");
    EXPECT_EQ(Offered().size(), 4u);
    EXPECT_EQ(Shown(GUIF_DestConfigFileName), "0");
}

TEST_F(ConfigFiles, AFolderThatCannotBeOpenedListsNothing)
{
    OnStick("QVRKxConfig/a.json");
    Populate(u"/dev/sda1/QVRKxConfig");
    ASSERT_EQ(Offered(), std::vector<std::string>{"a.json"});
    Watch({GUIF_DestConfigFileName});
    for (const char16_t* folder : {u"/dev/sda1/Missing", u"/home/none", u"/dev/sda1/QVRKxConfig/a.json"}) {
        Populate(folder);
        EXPECT_TRUE(Offered().empty()) << Utf8(folder);
        EXPECT_EQ(Shown(GUIF_DestConfigFileName), "") << Utf8(folder);
        EXPECT_EQ(notified, std::vector<uint32_t>{GUIF_DestConfigFileName}) << Utf8(folder);
    }
    // No stick at all: the mount fails and nothing is listed.
    fs::remove_all(records->at("/dev/sda1"));
    Populate(u"/dev/sda1/QVRKxConfig");
    EXPECT_TRUE(Offered().empty());
}

TEST_F(ConfigFiles, AtMostThreeHundredAreOffered)
{
    for (int i = 0; i < 305; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "QVRKxConfig/c%03d.json", i);
        OnStick(name);
    }
    Populate(u"/dev/sda1/QVRKxConfig");
    const std::vector<std::string> offered = Offered();
    ASSERT_EQ(offered.size(), 300u);
    EXPECT_EQ(offered.front(), "c000.json");
    EXPECT_EQ(offered.back(), "c299.json");
}

TEST_F(ConfigFiles, AConfigurationTheRegisterSavedIsOfferedForLoading)
{
    // The export names its files; the choice must offer what it wrote.
    fs::create_directories(records->at("/dev/sda1"));
    ASSERT_EQ(EWSaveJSONConfiguration("truck7", 0, 0), 0);
    Populate(u"/dev/sda1/QVRKxConfig");
    EXPECT_EQ(Offered(), std::vector<std::string>{"truck7.json"});
    EXPECT_EQ(Shown(GUIF_DestConfigFileName), "0");
}

}  // namespace
}  // namespace guitest
