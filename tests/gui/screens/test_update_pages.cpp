// The software-update page (100) and the upgrade file browser (65) on the rig
// over the real field layer, with the worker's jobs run for real in the
// case's root (the fakebin mount tools play the drives): the page's rows and
// keys sealed and with the seal open, the copy rows under the loading screen
// with their results, the browser's listing, keys and no-files text, the
// signature check of the chosen file and its messages, and the browser
// closing with the seal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "platform/root_prefix.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

namespace fs = std::filesystem;
using Frame::Pages::Page;
using Screens::FileBrowserDialog;

const std::vector<int32_t> kActionRows = {1, 2, 4, 6, 7};

class UpdateRig : public PageRig {
protected:
    void SetUp() override
    {
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        // The worker's mailbox, as the GUI's start makes it.
        MakeProgressUpdateEvent();
        PageRig::SetUp();
        TakeJobResult();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        TakeJobResult();
        PageRig::TearDown();
    }

    // The ready screen with the seal as the fixture leaves it, and the page
    // over it.
    Screens::SecurityScreen4& OpenUpdatePage()
    {
        BootReadyOnTop();
        // The main menu that the open seal brings over the ready screen,
        // once the poller reported it, is closed again.
        if (calibrationMode) {
            EXPECT_TRUE(RunUntil([&] { return (device->DeliveryStatus & REG_CALIBRATION_MODE) != 0; }));
            (void)global->PopAllModalDialogs();
            harness->RunPasses(3);
        }
        return OpenPage<Screens::SecurityScreen4>(Application::ScreenNo::SecurityScreen4);
    }
    // The browser over the page, from its row.
    FileBrowserDialog& OpenBrowser(Page& page)
    {
        page.LR.VerticalList.OnSetSelectedItem(4);
        Press("Ok");
        auto* browser = EwCastObject<FileBrowserDialog>(Top());
        if (!browser)
            throw std::runtime_error("no browser on top but " + TopName());
        return *browser;
    }
    static std::string Import(const std::string& name = "") { return qv_path("/home/user/Import/" + name); }
    static void Put(const std::string& path, const std::string& content = "x")
    {
        fs::create_directories(fs::path(path).parent_path());
        qvtest::write_file(path, content);
    }
    // A signed package of the package fuzzer's seed corpus (its first byte
    // is the fuzzer's mode), and the keyring of the key that signed it.
    static std::string Seed(const std::string& name)
    {
        return qvtest::read_file(qvtest::source_dir() + "/tests/fuzz/package/corpus/" + name).substr(1);
    }
    static void InstallKeyring()
    {
        Put(qv_path("/root/keys/software.pgp"),
            qvtest::read_file(qvtest::source_dir() + "/tests/fuzz/package/keyring.pgp"));
    }
    // The names the browser's rows show, from the first.
    static std::vector<std::string> Names(FileBrowserDialog& browser)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < browser.LR.VerticalList.OnGetNoOfItems(); ++i) {
            auto* row = EwCastObject<Widgets::LRListItem>(browser.LR.VerticalList.GetViewForItem(i));
            names.push_back(row ? Utf8(row->LabelText.OnGetString()) : "<not shown>");
        }
        return names;
    }
    // A worker job's result from the mailbox, handed to the device as the
    // main loop does; false when none came.
    bool TakeJobResult()
    {
        uint8_t percent = 0, rc = 0;
        const qv_flag_value_t taken = TakeProgressUpdates(&percent, &rc);
        if (device && (taken & AsyncReturnFlag))
            device->AsyncTriggerEvent(rc);
        return (taken & AsyncReturnFlag) != 0;
    }
    // The message on top once the job under the loading screen reported.
    Application::ConfirmationScreen* AwaitResult()
    {
        EXPECT_TRUE(qvtest::wait_until([&] {
            harness->RunPasses(1);
            return TakeJobResult();
        })) << "no job result";
        harness->RunPasses(3);
        return EwCastObject<Application::ConfirmationScreen>(Top());
    }
    // The stack from the page up (with the seal open, the ready screen has
    // the main menu over it below the page).
    std::vector<std::string> FromPage()
    {
        std::vector<std::string> stack = Stack();
        const auto page = std::find(stack.begin(), stack.end(), "SecurityScreen4");
        return {page, stack.end()};
    }
    using Classes = std::vector<std::string>;
    // Whether the package tool was run.
    static bool Installed()
    {
        const std::string log = qv_path("/var/log/fakebin.log");
        return fs::exists(log) && qvtest::read_file(log).find("dpkg") != std::string::npos;
    }
    static bool LooksUsable(Widgets::LRListItem& row)
    {
        return row.LabelText.OnGetColor() != EwGetVariantOf(QVRResources::ColorDataTextDisabled);
    }
};

// The seal open from the start, as the records leave it.
class UpdateRigSealOpen : public UpdateRig {
protected:
    UpdateRigSealOpen() { calibrationMode = true; }
};

// ---- The page ----

TEST_F(UpdateRig, SealedTheRowsLookUnusableAndOnlyTheKeysAct)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    EXPECT_EQ(Application::ScreenTable::NumberOf(&page), 100);
    EXPECT_EQ(Application::ScreenTable::NumberOf(Application::ScreenTable::New(65).get()), 65);
    const auto& all = Frame::Pages::Definitions();
    EXPECT_NE(std::find(all.begin(), all.end(), &Screens::SoftwareUpdateDefinition()), all.end());
    EXPECT_EQ(Heading(page), Text(QVRStringsSoftwareUpdate));
    EXPECT_EQ(page.LR.Heading.OnGetBounds(), (XRect{265, 7, 545, 50}));
    const std::vector<std::string> labels = {
        "", Text(QVRStringsMountUSB),          Text(QVRStringsMountSDCard),      "", Text(QVRStringsFirmwareUpgrade),
        "", Text(QVRStringsSaveConfiguration), Text(QVRStringsLoadConfiguration)};
    for (int32_t item = 0; item < 16; ++item) {
        const bool action = std::find(kActionRows.begin(), kActionRows.end(), item) != kActionRows.end();
        EXPECT_EQ(Label(page, item), item < 8 ? labels[size_t(item)] : "") << "no suffix: " << item;
        EXPECT_EQ(Shown(page, item), "") << item;
        EXPECT_EQ(RowView(page, item).FieldNum, action ? GUIF_PsuedoFactoryWMFields : -1) << item;
        if (action) {
            EXPECT_FALSE(LooksUsable(RowView(page, item))) << item;
        }
    }
    EXPECT_TRUE(KeyShown(page, 0)) << "Home";
    EXPECT_FALSE(KeyShown(page, 3));
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsCloseButton));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsAboutButton));

    // No row is selectable, Ok on each does nothing, Left and Right neither.
    Press("Down");
    EXPECT_EQ(Selected(page), 0);
    for (int32_t item : kActionRows) {
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        EXPECT_EQ(Top(), &page) << item << ": " << TopName();
    }
    Press("Left");
    Press("Right");
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4"}));
    Press("F5");
    EXPECT_NE(EwCastObject<Application::AboutScreen>(Top()), nullptr) << TopName();
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4", "AboutScreen"}));
}

TEST_F(UpdateRigSealOpen, WithTheSealOpenTheSelectionStopsOnTheActionRowsOnly)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    EXPECT_FALSE(KeyShown(page, 0)) << "no Home in calibration mode";
    EXPECT_TRUE(KeyShown(page, 4));
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    for (int32_t item : kActionRows)
        EXPECT_TRUE(LooksUsable(RowView(page, item))) << item;
    EXPECT_EQ(Selected(page), 1) << "the first action row";
    std::vector<int32_t> down, up;
    for (int i = 0; i < 5; ++i) {
        Press("Down");
        down.push_back(Selected(page));
    }
    for (int i = 0; i < 5; ++i) {
        Press("Up");
        up.push_back(Selected(page));
    }
    EXPECT_EQ(down, (std::vector<int32_t>{2, 4, 6, 7, 1}));
    EXPECT_EQ(up, (std::vector<int32_t>{7, 6, 4, 2, 1}));
    Press("Left");
    Press("Right");
    EXPECT_EQ(Top(), &page);

    // The configuration pages, as far as the program has them (the screen
    // table gives nothing for a number without a class).
    for (const auto& [item, number] :
         {std::pair{6, Application::ScreenNo::SecurityScreen5}, std::pair{7, Application::ScreenNo::SecurityScreen6}}) {
        const XPtr<Core::Group> made = Application::ScreenTable::New(number);
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        if (made) {
            EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), number) << TopName();
            global->CloseModalScreen(Top());
            harness->RunPasses(3);
        }
        EXPECT_EQ(Top(), &page) << item << ": " << TopName();
    }

    // The seal closing turns the rows unusable and Ok does nothing; the page
    // stays.
    SetDeliveryStatus(0);
    EXPECT_FALSE(LooksUsable(RowView(page, 1)));
    EXPECT_TRUE(KeyShown(page, 0));
    page.LR.VerticalList.OnSetSelectedItem(1);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();
}

TEST_F(UpdateRigSealOpen, TheCopyRowsRunTheImportUnderTheLoadingScreen)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    Put(qv_path("/dev/mmcblk1p1/Import/kd7000_1.20.deb"), "from the card");
    Put(Import("old.deb"), "old");

    // No stick: the copy fails, the import folder stays.
    page.LR.VerticalList.OnSetSelectedItem(1);
    Press("Ok");
    auto* loading = EwCastObject<Application::LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_EQ(Utf8(loading->MessageInfo), Text(QVRStringsUSBMountWait));
    EXPECT_TRUE(loading->SettingsSlider.IsAnimation);
    EXPECT_FALSE(loading->Percent.OnGetVisible());
    Application::ConfirmationScreen* result = AwaitResult();
    ASSERT_NE(result, nullptr) << TopName();
    EXPECT_EQ(result->Command, 11);
    EXPECT_EQ(qvtest::folder_names(Import()), std::vector<std::string>{"old.deb"});
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();

    // The SD card: its Import folder becomes the import folder.
    page.LR.VerticalList.OnSetSelectedItem(2);
    Press("Ok");
    loading = EwCastObject<Application::LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_EQ(Utf8(loading->MessageInfo), Text(QVRStringsSDCardMountWait));
    result = AwaitResult();
    ASSERT_NE(result, nullptr) << TopName();
    EXPECT_EQ(result->Command, 9);
    EXPECT_EQ(qvtest::folder_names(Import()), std::vector<std::string>{"kd7000_1.20.deb"});
    Press("Ok");
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4"}));
}

// ---- The browser ----

TEST_F(UpdateRigSealOpen, TheBrowserListsThePackagesOnceAndWrapsAroundThem)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    for (const char* name : {"c.tar", "a.deb", "b.tar.gz", "d.txt", ".deb", "e.deb.txt"})
        Put(Import(name));
    fs::create_directories(Import("f.deb"));
    FileBrowserDialog& browser = OpenBrowser(page);
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4", "FileBrowserDialog"}));
    EXPECT_EQ(Utf8(browser.LR.Heading.OnGetString()), Text(QVRStringsSelectUpgradeFile));
    EXPECT_EQ(Names(browser), (std::vector<std::string>{"a.deb", "b.tar.gz", "c.tar"}));
    EXPECT_EQ(browser.FileNamesList->NoOfItems, 3);
    EXPECT_FALSE(browser.LR.InfoText.OnGetVisible());
    EXPECT_EQ(browser.LR.VerticalList.OnGetSelectedItem(), 0);
    EXPECT_EQ(browser.LR.VerticalList.OnGetItemHeight(), 30);
    std::vector<int32_t> moves;
    for (const char* key : {"Up", "Down", "Down", "Down", "Down", "F1", "Left"}) {
        Press(key);
        moves.push_back(browser.LR.VerticalList.OnGetSelectedItem());
    }
    EXPECT_EQ(moves, (std::vector<int32_t>{2, 0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(Top(), &browser) << TopName();

    // A file copied in while it is open shows only in a browser opened anew.
    Put(Import("0.deb"));
    Press("F3");
    EXPECT_EQ(Top(), &page) << TopName();
    FileBrowserDialog& again = OpenBrowser(page);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"0.deb", "a.deb", "b.tar.gz", "c.tar"}));

    // More files than the list shows: the wrap scrolls the last one into view.
    Press("F3");
    for (int i = 0; i < 20; ++i)
        Put(Import("k" + std::to_string(100 + i) + ".deb"));
    FileBrowserDialog& many = OpenBrowser(page);
    EXPECT_EQ(many.FileNamesList->NoOfItems, 24);
    EXPECT_EQ(many.LR.VerticalList.GetViewForItem(23), nullptr) << "below the list";
    Press("Up");
    EXPECT_EQ(many.LR.VerticalList.OnGetSelectedItem(), 23);
    auto* last = EwCastObject<Widgets::LRListItem>(many.LR.VerticalList.GetViewForItem(23));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Utf8(last->LabelText.OnGetString()), "k119.deb");
}

TEST_F(UpdateRigSealOpen, WithoutPackagesTheBrowserShowsItsTextAndOkDoesNothing)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    fs::remove_all(Import());
    FileBrowserDialog& browser = OpenBrowser(page);
    EXPECT_TRUE(browser.LR.InfoText.OnGetVisible());
    EXPECT_EQ(Utf8(browser.LR.InfoText.OnGetString()), Text(QVRStringsNoFirmwareFilesFound));
    EXPECT_EQ(browser.LR.InfoText.OnGetAlignment(), Application::ScreenParts::kCentred);
    EXPECT_FALSE(browser.LR.VerticalList.OnGetVisible());
    for (const char* key : {"Up", "Down", "Ok"})
        Press(key);
    EXPECT_EQ(Top(), &browser) << TopName();
    EXPECT_EQ(device->InstallFirmwareIndex, 0);
    Press("F3");
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4"}));
}

TEST_F(UpdateRigSealOpen, OkChecksTheChosenFileAndOnlyAValidOneLeadsToTheInstallQuestion)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    InstallKeyring();
    Put(Import("kd7000_1.20.deb"), Seed("deb_signed"));
    Put(Import("kd7000_1.21.deb"), Seed("deb_foreign_key"));

    // Signed by another key: 53 with the name, the page under it.
    OpenBrowser(page);
    Press("Down");
    Press("Ok");
    auto* failed = EwCastObject<Application::ConfirmationScreen>(Top());
    ASSERT_NE(failed, nullptr) << TopName();
    EXPECT_EQ(failed->Command, 53);
    EXPECT_EQ(Utf8(failed->InfoText.OnGetString()),
              Text(QVRStringsDigitalSignatureFailed) + Text(QVRStringsUpgradeFileBefore) + "kd7000_1.21.deb"
                  + Text(QVRStringsUpgradeFileAfter));
    EXPECT_EQ(device->InstallFirmwareIndex, 1);
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4", "ConfirmationScreen"})) << "the browser closed";
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_FALSE(Installed());

    // The builder's key: 52, then the install question naming the file; No
    // installs nothing.
    OpenBrowser(page);
    Press("Ok");
    auto* verified = EwCastObject<Application::ConfirmationScreen>(Top());
    ASSERT_NE(verified, nullptr) << TopName();
    EXPECT_EQ(verified->Command, 52);
    EXPECT_EQ(Utf8(verified->FlashFileName), "kd7000_1.20.deb");
    EXPECT_NE(Utf8(verified->InfoText.OnGetString()).find("kd7000_1.20.deb"), std::string::npos);
    EXPECT_EQ(device->InstallFirmwareIndex, 0);
    Press("Ok");
    auto* question = EwCastObject<Application::ConfirmationScreen>(Top());
    ASSERT_NE(question, nullptr) << TopName();
    EXPECT_EQ(question->Command, 46);
    EXPECT_NE(Utf8(question->InfoText.OnGetString()).find("kd7000_1.20.deb"), std::string::npos);
    Press("F1");
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_FALSE(Installed());
}

TEST_F(UpdateRigSealOpen, TheBrowserClosesWithTheSealAndEverythingWithADelivery)
{
    Screens::SecurityScreen4& page = OpenUpdatePage();
    Put(Import("a.deb"));
    FileBrowserDialog& browser = OpenBrowser(page);
    EXPECT_EQ(browser.LR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    SetDeliveryStatus(0);
    EXPECT_EQ(FromPage(), (Classes{"SecurityScreen4"})) << "the page stays";

    // A delivery opening (a calibration run: the seal stays open) closes
    // every screen above the ready screen, the page too.
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    OpenBrowser(page);
    SetDeliveryStatus(REG_CALIBRATION_MODE | REG_DELIVERY_ACTIVE);
    const std::vector<std::string> stack = Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "SecurityScreen4"), 0) << ::testing::PrintToString(stack);
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "FileBrowserDialog"), 0) << ::testing::PrintToString(stack);
}

}  // namespace
}  // namespace guitest
