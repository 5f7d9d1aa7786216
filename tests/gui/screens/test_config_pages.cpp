// The configuration save page (101) and load page (102) on the rig over the
// real field layer, with the sandbox's mount tools playing a USB stick in
// the case's root (its dev/sda1, mounted at media/sda1 for each job): their
// rows and keys by seal, the names Save refuses, the overwrite question, the
// file a save writes and what a load then gives back or refuses, the failure
// messages with their codes' texts, and the file list F3 empties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

namespace fs = std::filesystem;
using namespace Frame::Pages;
using Application::ConfirmationScreen;
using Application::ErrorScreen;
using Application::LoadConfigErrorsScreen;
using Application::LoadingScreen;
namespace No = Application::ScreenNo;

class ConfigPages : public PageRig {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + savedPath_).c_str(), 1);
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        BootReadyOnTop();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status &= ~IOB_WM_SEAL_OPEN;
        });
        PageRig::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }

    // The stick's configuration folder and a file in it.
    std::string Folder() { return records->at("/dev/sda1/QVRKxConfig"); }
    std::string OnStick(const std::string& name) { return Folder() + "/" + name; }
    void PutOnStick(const std::string& name, const std::string& text)
    {
        fs::create_directories(Folder());
        qvtest::write_file(OnStick(name), text);
    }
    std::string Jq(const std::string& filter, const std::string& file)
    {
        std::string out = qvtest::run_capture("jq -r '" + filter + "' '" + file + "' 2>&1");
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    std::string FakebinLog() { return qvtest::read_file(records->at("/var/log/fakebin.log")); }

    void Choose(int32_t field, const std::string& value)
    {
        global->GetQVRField(field)->OnSetFieldValue(EwNewStringUtf8(value));
        harness->RunPasses(2);
    }
    // The top screen as the probe tells it: a message box or an error
    // screen with its number, the loading dialog, an editor with its field.
    std::string TopIs()
    {
        Core::Group* top = TopScreenGroup();
        if (auto* c = EwCastObject<ConfirmationScreen>(top))
            return "message " + std::to_string(c->Command);
        if (auto* e = EwCastObject<ErrorScreen>(top))
            return "error " + std::to_string(e->rc);
        if (auto* list = EwCastObject<Widgets::FieldListScreen>(top))
            return "list editor " + std::to_string(list->QVRField ? list->QVRField->FieldNum : -1);
        if (auto* edit = EwCastObject<Widgets::FieldEditScreen>(top))
            return "editor " + std::to_string(edit->QVRField ? edit->QVRField->FieldNum : -1);
        return ClassName(top);
    }
    // The info text of the message box on top.
    std::string Info()
    {
        auto* c = EwCastObject<ConfirmationScreen>(Top());
        return c ? Utf8(c->InfoText.OnGetString()) : "(no message)";
    }
    // Runs the loading dialog on top to its end: its job, then its close a
    // second later; the top screen then.
    std::string FinishJob()
    {
        EXPECT_EQ(TopIs(), "LoadingScreen");
        for (int i = 0; i < 50 && EwCastObject<LoadingScreen>(Top()); ++i) {
            harness->RunPasses(2);
            harness->Step(250);
        }
        harness->RunPasses(3);
        return TopIs();
    }
    QVRFields::QVRField& Choice() { return *global->GetQVRField(GUIF_DestConfigFileName); }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Choice().ActiveListSize; ++i)
            names.push_back(Utf8(Choice().ActiveListItems[i]));
        return names;
    }

private:
    std::string savedPath_;
};

// ---- Rows and keys ----

TEST_F(ConfigPages, BothPagesAreInTheScreenTableWithTheirRowsAndFirstChoices)
{
    for (const Definition* def : {&Screens::SaveConfigDefinition(), &Screens::LoadConfigDefinition()}) {
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end());
        EXPECT_EQ(def->rows.size(), 16u);
    }
    Page& save = OpenPage(No::SecurityScreen5);
    EXPECT_EQ(ClassName(&save), "SecurityScreen5");
    EXPECT_EQ(Application::ScreenTable::NumberOf(&save), No::SecurityScreen5);
    EXPECT_EQ(Heading(save), Text(QVRStringsSaveConfig));
    EXPECT_EQ(Label(save, 1), Text(QVRStringsConfigFileName) + ":");
    EXPECT_EQ(Label(save, 2), Text(QVRStringsDestination) + ":");
    EXPECT_EQ(Label(save, 3), Text(QVRStringsConfigStyle) + ":");
    EXPECT_EQ(Shown(save, 1), Shown(GUIF_SrcConfigFileName));
    EXPECT_EQ(Shown(save, 2), Text(QVRStringsUSB));
    EXPECT_EQ(Shown(save, 3), Text(QVRStringsUnit));
    for (int32_t blank : {0, 4, 15}) {
        EXPECT_EQ(Label(save, blank), "") << blank;
        EXPECT_EQ(RowView(save, blank).FieldNum, -1) << blank;
    }
    // A value chosen shows its option, and the drive is the load page's too.
    EXPECT_EQ(RowValueWith(save, 3, *global->GetQVRField(GUIF_ConfigStyle), u"1"), Text(QVRStringsCustomer));
    Choose(GUIF_Drive, "1");
    CloseAbove(save);
    global->CloseModalScreen(&save);
    harness->RunPasses(3);

    Page& load = OpenPage(No::SecurityScreen6);
    EXPECT_EQ(Heading(load), Text(QVRStringsLoadConfig));
    EXPECT_EQ(Label(load, 1), Text(QVRStringsConfigFileName) + ":");
    EXPECT_EQ(Label(load, 2), Text(QVRStringsSource) + ":");
    EXPECT_EQ(Label(load, 3), Text(QVRStringsPerformClearAll) + ":");
    EXPECT_EQ(Shown(load, 2), Text(QVRStringsSDCard));
    EXPECT_EQ(Shown(load, 3), OptionNow(GUIF_PerformClearAll));
    // The SD card's folder was listed as the page opened (the card mounted
    // for it), not the stick's.
    EXPECT_NE(FakebinLog().find("/media/mmcblk1p1"), std::string::npos) << FakebinLog();
    EXPECT_EQ(FakebinLog().find("/media/sda1"), std::string::npos) << FakebinLog();
}

// Sealed: Home, no F5, and no row is edited; open: the open lock's keys,
// F5 named, Ok edits the rows with their own editors.
TEST_F(ConfigPages, TheSealDecidesTheKeysAndTheEditing)
{
    PutOnStick("a.json", "{}");
    for (const int16_t number : {No::SecurityScreen5, No::SecurityScreen6}) {
        SCOPED_TRACE(number);
        SecurityLevel(1, FieldChecks::Keep);
        Page& page = OpenPage(number);
        EXPECT_TRUE(KeyShown(page, 0));
        EXPECT_TRUE(KeyShown(page, 2));
        EXPECT_FALSE(KeyShown(page, 4));
        EXPECT_FALSE(BarShown(page, 4));
        for (const char* key : {"F5", "Ok", "Down", "Ok"}) {
            Press(key);
            EXPECT_EQ(Top(), &page) << key << ": " << TopIs();
        }
        SecurityLevel(3, FieldChecks::Keep);
        EXPECT_FALSE(KeyShown(page, 0));
        ASSERT_TRUE(KeyShown(page, 4));
        EXPECT_TRUE(BarShown(page, 4));
        EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()),
                  Text(number == No::SecurityScreen5 ? QVRStringsSaveButton : QVRStringsLoadButton));
        // The selection moves over rows 1 to 3 only.
        const int32_t first = number == No::SecurityScreen5 ? GUIF_SrcConfigFileName : GUIF_DestConfigFileName;
        const int32_t third = number == No::SecurityScreen5 ? GUIF_ConfigStyle : GUIF_PerformClearAll;
        const std::vector<std::string> editors = {
            (number == No::SecurityScreen5 ? "editor " : "list editor ") + std::to_string(first),
            "list editor " + std::to_string(GUIF_Drive), "list editor " + std::to_string(third)};
        for (const std::string& editor : editors) {
            if (editor != editors.front())
                Press("Down");
            Press("Ok");
            EXPECT_EQ(TopIs(), editor);
            CloseAbove(page);
        }
        Press("Down");
        EXPECT_EQ(Selected(page), 1) << "past row 3 the selection wraps to row 1";
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// ---- Save ----

TEST_F(ConfigPages, SaveRefusesANameOutsideTheRuleBeforeTheDriveIsTouched)
{
    SecurityLevel(3, FieldChecks::Keep);
    Page& page = OpenPage(No::SecurityScreen5);
    fs::create_directories(records->at("/dev/sda1"));
    for (const char* name : {"", ".json", "../x", "a/b", "two words", "caf\xC3\xA9"}) {
        Choose(GUIF_SrcConfigFileName, name);
        Press("F5");
        EXPECT_EQ(TopIs(), "message 25") << name;
        EXPECT_NE(Info().find(Text(QVRStringsConfigFileNameRefused)), std::string::npos) << name << ": " << Info();
        CloseAbove(page);
    }
    EXPECT_EQ(FakebinLog(), "") << "the drive was touched";
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ConfigPages, SaveWritesTheFileAndAsksBeforeItWritesOverOne)
{
    SecurityLevel(3, FieldChecks::Keep);
    fs::create_directories(records->at("/dev/sda1"));
    Page& page = OpenPage(No::SecurityScreen5);
    Choose(GUIF_SrcConfigFileName, "Cfg1");
    Press("F5");
    EXPECT_EQ(FinishJob(), "message 23");
    const std::string file = OnStick("Cfg1.json");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Jq(".[\"QVR.Kx\"].UnitID", file), Record(QVRF_UnitID)) << "the whole unit's settings";
    CloseAbove(page);

    // The same file by another case, or named with its extension: the
    // question first; No writes nothing.
    const auto written = fs::last_write_time(file);
    for (const char* name : {"cfg1", "Cfg1.json", "CFG1.json"}) {
        Choose(GUIF_SrcConfigFileName, name);
        Press("F5");
        EXPECT_EQ(TopIs(), "message 27") << name;
        Press("F1");
        EXPECT_EQ(Top(), &page) << name << ": " << TopIs();
    }
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(qvtest::folder_names(Folder()), std::vector<std::string>{"Cfg1.json"});

    // Yes writes over it, the customer's settings only this time.
    Choose(GUIF_SrcConfigFileName, "Cfg1.json");
    Choose(GUIF_ConfigStyle, "1");
    Press("F5");
    Press("Ok");
    EXPECT_EQ(FinishJob(), "message 23");
    EXPECT_EQ(qvtest::folder_names(Folder()), std::vector<std::string>{"Cfg1.json"});
    EXPECT_EQ(Jq(".[\"QVR.Kx\"] | has(\"UnitID\")", file), "false") << "the unit's own settings in a customer's file";
    EXPECT_EQ(Jq(".[\"QVR.Kx\"] | has(\"DateFormat\")", file), "true");
}

// A drive that does not mount: the save's and the load's messages say so.
TEST_F(ConfigPages, ADriveThatDoesNotMountIsToldInTheMessage)
{
    SecurityLevel(3, FieldChecks::Keep);
    Page& save = OpenPage(No::SecurityScreen5);
    Choose(GUIF_SrcConfigFileName, "Cfg1");
    Press("F5");
    EXPECT_EQ(FinishJob(), "message 25");
    EXPECT_NE(Info().find(Text(QVRStringsConfigDriveFailed)), std::string::npos) << Info();
    CloseAbove(save);
    global->CloseModalScreen(&save);

    PutOnStick("Cfg1.json", "{}");
    Page& load = OpenPage(No::SecurityScreen6);
    ASSERT_EQ(Listed(), std::vector<std::string>{"Cfg1.json"});
    fs::remove_all(records->at("/dev/sda1"));
    Press("F5");
    EXPECT_EQ(FinishJob(), "message 26");
    EXPECT_NE(Info().find(Text(QVRStringsConfigDriveFailed)), std::string::npos) << Info();
    CloseAbove(load);
}

// ---- Load ----

TEST_F(ConfigPages, LoadGivesBackTheSavedSettingsAndEveryFieldIsReadAgain)
{
    SecurityLevel(3, FieldChecks::Keep);
    fs::create_directories(records->at("/dev/sda1"));
    const std::string unit = Record(QVRF_UnitID);
    ASSERT_EQ(EWSaveJSONConfiguration("Cfg1", 0, 0), 0);
    for (const char* clearAll : {"1", "0"}) {
        SCOPED_TRACE(clearAll);
        ASSERT_EQ(Write(QVRF_UnitID, "CHANGED"), 0);
        ASSERT_EQ(Shown(QVRF_UnitID), "CHANGED");
        Page& page = OpenPage(No::SecurityScreen6);
        EXPECT_EQ(Listed(), std::vector<std::string>{"Cfg1.json"});
        EXPECT_EQ(Shown(page, 1), "Cfg1.json");
        Choose(GUIF_PerformClearAll, clearAll);
        const bool clears = std::string(clearAll) == "0";
        if (clears) {
            // Damaged records, as a failed check at start-up leaves them:
            // the Clear All before the load makes them whole again.
            MarkDamaged(IOBoardDataRW.Header, true);
            device->OnSetIsMemoryCorrupt(true);
        }
        Press("F5");
        EXPECT_EQ(FinishJob(), "message 24");
        EXPECT_EQ(Record(QVRF_UnitID), unit);
        EXPECT_EQ(Shown(QVRF_UnitID), unit) << "the field was not read again";
        if (clears) {
            EXPECT_FALSE(device->IsMemoryCorrupt);
        }
        CloseAbove(page);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

TEST_F(ConfigPages, ALoadThatFailsSaysWhyAndKeepsWhatItCouldNotChange)
{
    SecurityLevel(3, FieldChecks::Keep);
    fs::create_directories(records->at("/dev/sda1"));
    ASSERT_EQ(EWSaveJSONConfiguration("Whole", 0, 0), 0);
    const std::string whole = qvtest::read_file(OnStick("Whole.json"));
    PutOnStick("Cut.json", whole.substr(0, whole.size() / 2));
    PutOnStick("Bad.json", "{\"QVR.Kx\": {\"UnitID\": \"NEWUNIT\", \"DateFormat\": \"bogus\"}}");
    ASSERT_EQ(Write(QVRF_UnitID, "KEEP"), 0);
    // Damaged records: the memory stays marked corrupt until a load after a
    // Clear All goes through.
    MarkDamaged(IOBoardDataRW.Header, true);
    device->OnSetIsMemoryCorrupt(true);
    Page& page = OpenPage(No::SecurityScreen6);
    ASSERT_EQ(Listed(), (std::vector<std::string>{"Bad.json", "Cut.json", "Whole.json"}));

    // A file that is cut short, with Clear All: nothing changes, and the
    // message says the file could not be read.
    Choose(GUIF_DestConfigFileName, "1");
    Choose(GUIF_PerformClearAll, "0");
    Press("F5");
    EXPECT_EQ(FinishJob(), "message 26");
    EXPECT_NE(Info().find(Utf8(global->FileSystemErrors[246])), std::string::npos) << Info();
    EXPECT_EQ(Record(QVRF_UnitID), "KEEP");
    EXPECT_TRUE(device->IsMemoryCorrupt);
    CloseAbove(page);

    // A setting refused: the errors screen with its line, the rest taken.
    Choose(GUIF_DestConfigFileName, "0");
    Choose(GUIF_PerformClearAll, "1");
    Press("F5");
    EXPECT_EQ(FinishJob(), "LoadConfigErrorsScreen");
    auto* errors = EwCastObject<LoadConfigErrorsScreen>(Top());
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(Utf8(errors->ErrorText), "QVR.Kx : DateFormat : bogus");
    EXPECT_EQ(Record(QVRF_UnitID), "NEWUNIT");
    CloseAbove(page);

    // A choice outside the list loads nothing.
    Choose(GUIF_DestConfigFileName, "3");
    Press("F5");
    EXPECT_EQ(TopIs(), "message 26");
    EXPECT_NE(Info().find(Text(QVRStringsConfigNoFileChosen)), std::string::npos) << Info();
    CloseAbove(page);
}

// F3 on the load page empties the list, every entry of it; a folder with
// nothing to load then refuses Load at once.
TEST_F(ConfigPages, F3OnTheLoadPageEmptiesTheListAndAnEmptyFolderRefusesLoad)
{
    SecurityLevel(3, FieldChecks::Keep);
    for (const char* name : {"a.json", "b.json", "c.json"})
        PutOnStick(name, "{}");
    Page& page = OpenPage(No::SecurityScreen6);
    ASSERT_EQ(Listed().size(), 3u);
    Press("F3");
    EXPECT_NE(Top(), &page);
    EXPECT_EQ(Choice().ActiveListSize, 0);
    EXPECT_EQ(Choice().ListSize, 0);
    EXPECT_EQ(Shown(GUIF_DestConfigFileName), "");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Utf8(Choice().ActiveListItems[i]), "") << i;
        EXPECT_EQ(Utf8(Choice().ListItems[i]), "") << i;
    }

    fs::remove_all(Folder());
    fs::create_directories(Folder());
    Page& empty = OpenPage(No::SecurityScreen6);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Shown(empty, 1), "");
    Choose(GUIF_DestConfigFileName, "0");
    Press("F5");
    EXPECT_EQ(TopIs(), "message 26");
    EXPECT_NE(Info().find(Text(QVRStringsConfigNoFileChosen)), std::string::npos) << Info();
    CloseAbove(empty);

    // The loading dialog's job refuses it too, whoever opened it: the drive
    // is not even mounted.
    const std::string before = FakebinLog();
    XPtr<LoadingScreen> job = EwNewObject<LoadingScreen>();
    job->OnSetMessageInfo(EwGetVariantOfString(QVRStringsLoadingConfiguration));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), job.get()));
    EXPECT_EQ(FinishJob(), "message 26");
    EXPECT_NE(Info().find(Text(QVRStringsConfigNoFileChosen)), std::string::npos) << Info();
    EXPECT_EQ(FakebinLog(), before);
}

}  // namespace
}  // namespace guitest
