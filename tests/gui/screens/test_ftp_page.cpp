// The FTP page (113) on the rig over the register's own field layer: its
// three rows with the register's settings (the password shown as one mask
// character per character and nowhere in clear), the editors the rows open
// from level 2 (the password kept until a new one is confirmed), Left and
// Right by the wireless ports that are set up and the network mode, a
// delivery that returns home whoever opened the page, the selection that
// follows the security level alone, and Transmit without a user name or a
// destination, which the page says on an error screen and the register's
// upload in the message log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/screens/logs_wireless/ftp_page.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/thread_state.h"

namespace guitest {
namespace {

using Frame::Pages::Page;
namespace No = Application::ScreenNo;

constexpr int kF1 = 0, kF3 = 2, kF4 = 3, kF5 = 4;
constexpr int32_t kUserRow = 0, kPasswordRow = 1, kDestinationRow = 2;

class FtpPageRig : public PageRig {
protected:
    void TearDown() override
    {
        SetBoardWords([](IOBoardDataRWStructure& w) {
            w.registerState = 0;
            w.status = 0;
        });
        // An upload thread still running would outlive the case's records.
        if (harness) {
            EXPECT_TRUE(Within([] { return qvtest::find_thread("FTP") == 0; })) << "an upload still runs";
        }
        PageRig::TearDown();
    }

    // The network ports: Bluetooth and the first WiFi port as given, the
    // second WiFi port unused (the cleared records give it the FTP service)
    // and the FTP service on the first Ethernet port.
    static void Ports(int bluetooth, int wifi)
    {
        PortService(kBluetoothPort, bluetooth);
        PortService(kFirstWiFiPort, wifi);
        PortService(kSecondWiFiPort, kNoService);
        PortService(kFirstEthernetPort, kFtpService);
    }
    static void Settings(const std::string& user, const std::string& password, const std::string& destination)
    {
        ASSERT_EQ(SetRecord(QVRF_FTPUserName, user), 0);
        ASSERT_EQ(SetRecord(QVRF_FTPPassword, password), 0);
        ASSERT_EQ(SetRecord(QVRF_FTPURL, destination), 0);
    }

    // The page opened over the ready screen.
    Page& OpenFtpPage()
    {
        Page& page = OpenPage(No::WirelessScreen3);
        harness->RunPasses(3);
        return page;
    }

    // A condition that another thread brings about, looked at after each
    // pass until a generous deadline of real time.
    template <class F>
    bool Within(F condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness->RunPasses(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The message log's lines that hold a text.
    std::vector<std::string> LogLines(const std::string& text) const
    {
        std::vector<std::string> lines;
        std::ifstream in(records->at("/root/Message_Log/Message_Log.log"));
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

// ---- Rows ----

TEST_F(FtpPageRig, TheRowsShowTheSettingsAndThePasswordOnlyAsMasks)
{
    Settings("driver", "", "10.1.2.3/transactions");
    BootReadyOnTop();
    // The register's catalogue gives the three settings, once loaded: texts
    // of 20, 32 and 50 characters, of class 2, never legally relevant.
    struct Setting {
        int32_t field;
        int width;
    };
    for (const Setting c : {Setting{QVRF_FTPUserName, 20}, Setting{QVRF_FTPPassword, 32}, Setting{QVRF_FTPURL, 50}}) {
        const QVRFields::QVRField* object = global->GetQVRField(c.field);
        ASSERT_NE(object, nullptr) << c.field;
        EXPECT_EQ(object->FieldType, 0) << c.field;
        EXPECT_EQ(object->FieldWidth, c.width) << c.field;
        EXPECT_EQ(object->FieldSecurity, 2) << c.field;
        EXPECT_FALSE(object->IsLegallyRelevant) << c.field;
    }

    Page& page = OpenFtpPage();
    EXPECT_EQ(Heading(page), "FTP setup");
    EXPECT_EQ(Label(page, kUserRow), EditLabel(QVRF_FTPUserName) + ":");
    EXPECT_EQ(Label(page, kPasswordRow), EditLabel(QVRF_FTPPassword) + ":");
    EXPECT_EQ(Label(page, kDestinationRow), EditLabel(QVRF_FTPURL) + ":");
    EXPECT_EQ(Shown(page, kUserRow), "driver");
    EXPECT_EQ(Shown(page, kPasswordRow), "") << "no password, no mask";
    EXPECT_EQ(Shown(page, kDestinationRow), "10.1.2.3/transactions");
    EXPECT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 16);
    for (int32_t item = 3; item < 16; ++item) {
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_EQ(Label(page, item), "") << item;
        EXPECT_EQ(Shown(page, item), "") << item;
    }
    // Home, Close and Transmit; no F4.
    EXPECT_EQ(Utf8(page.LR.Buttons[kF1].OnGetString()), "Home");
    EXPECT_TRUE(KeyShown(page, kF1));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF3].OnGetString()), "Close");
    EXPECT_TRUE(KeyShown(page, kF3));
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF5].OnGetString()), "Transmit");
    EXPECT_TRUE(KeyShown(page, kF5));
    (void)global->CloseModalScreen(&page);
    harness->RunPasses(3);

    struct Case {
        const char* password;
        const char* shown;
    };
    for (const Case c : {Case{"s3cr3t!x", "********"}, Case{"Q", "*"},
                         Case{"0123456789abcdefghijklmnopqrstuv", "********************************"}}) {
        SCOPED_TRACE(c.password);
        ASSERT_EQ(SetRecord(QVRF_FTPPassword, c.password), 0);
        Page& shown = OpenFtpPage();
        EXPECT_EQ(Shown(shown, kPasswordRow), c.shown);
        if (std::string(c.password).size() > 1) {
            EXPECT_EQ(GuiTest::DumpViewTree(shown).find(c.password), std::string::npos) << "the password in clear";
        }
        (void)global->CloseModalScreen(&shown);
        harness->RunPasses(3);
    }
}

// ---- Editing ----

TEST_F(FtpPageRig, TheRowsAreEditedFromLevelTwoAndThePasswordStaysUntilANewOneIsConfirmed)
{
    Settings("", "old-pass", "");
    BootReadyOnTop();
    SecurityLevel(1);
    Page& page = OpenFtpPage();
    for (int32_t item : {kUserRow, kPasswordRow, kDestinationRow})
        EXPECT_EQ(OkOn(page, item), -1) << "an editor at level 1 on row " << item;
    // Up and Down stay where they are: no row may be edited.
    page.LR.VerticalList.OnSetSelectedItem(kUserRow);
    Press("Down");
    EXPECT_EQ(Selected(page), kUserRow);

    SecurityLevel(2);
    // Up and Down pass over the blank rows, round the end of the list.
    Press("Up");
    EXPECT_EQ(Selected(page), kDestinationRow);
    Press("Down");
    EXPECT_EQ(Selected(page), kUserRow);

    ASSERT_EQ(OkOn(page, kUserRow), QVRF_FTPUserName);
    AnswerEditor("driver");
    ASSERT_EQ(TopName(), "WirelessScreen3");
    EXPECT_EQ(Record(QVRF_FTPUserName), "driver");
    EXPECT_EQ(Shown(page, kUserRow), "driver");

    // The password editor starts empty and leaves the stored one when it is
    // left without a new one.
    ASSERT_EQ(OkOn(page, kPasswordRow), QVRF_FTPPassword);
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FieldValue.IsPassword);
    EXPECT_EQ(Utf8(editor->FieldValue.OnGetString()), "");
    EXPECT_EQ(Record(QVRF_FTPPassword), "old-pass") << "cleared as the editor opened";
    Press("F5");
    harness->RunPasses(4);
    ASSERT_EQ(TopName(), "WirelessScreen3");
    EXPECT_EQ(Record(QVRF_FTPPassword), "old-pass");
    EXPECT_EQ(Shown(page, kPasswordRow), "********");

    ASSERT_EQ(OkOn(page, kPasswordRow), QVRF_FTPPassword);
    AnswerEditor("n3w");
    EXPECT_EQ(Record(QVRF_FTPPassword), "n3w");
    EXPECT_EQ(Shown(page, kPasswordRow), "***");

    ASSERT_EQ(OkOn(page, kDestinationRow), QVRF_FTPURL);
    AnswerEditor("192.168.1.20:2222/upload");
    EXPECT_EQ(Record(QVRF_FTPURL), "192.168.1.20:2222/upload");
    EXPECT_EQ(Shown(page, kDestinationRow), "192.168.1.20:2222/upload");
}

// The security level alone (the user key entered, the seal untouched) moves
// a selection on a row that cannot be edited to the first one that can.
TEST_F(FtpPageRig, TheSelectionFollowsTheSecurityLevelAlone)
{
    BootReadyOnTop();
    SecurityLevel(1);
    Page& page = OpenFtpPage();
    page.LR.VerticalList.OnSetSelectedItem(5);
    harness->RunPasses(2);
    SecurityLevel(2);
    EXPECT_EQ(Selected(page), kUserRow);
    // An editable row keeps the selection; with none left it stays.
    page.LR.VerticalList.OnSetSelectedItem(kDestinationRow);
    harness->RunPasses(2);
    SecurityLevel(1);
    EXPECT_EQ(Selected(page), kDestinationRow);
    SecurityLevel(2);
    EXPECT_EQ(Selected(page), kDestinationRow);
}

// ---- Left and Right ----

struct PagingCase {
    const char* name;
    int bluetooth;  // the services of BT0 and WF0
    int wifi;
    const char* mode;   // the network operation mode
    const char* left;   // the page on top after Left (the FTP page: none)
    const char* right;  // after Right
};

TEST_F(FtpPageRig, LeftAndRightOpenTheWirelessPagesThatAreSetUp)
{
    BootReadyOnTop();
    const PagingCase cases[] = {
        {"neither", kNoService, kNoService, "0", "WirelessScreen3", "WirelessScreen3"},
        {"Bluetooth only", kPrinterService, kNoService, "0", "WirelessScreen1", "WirelessScreen1"},
        {"WiFi only", kNoService, kQVPService, "0", "WirelessScreen4", "WirelessScreen4"},
        {"both", kPrinterService, kQVPService, "0", "WirelessScreen4", "WirelessScreen1"},
        {"both, static address", kPrinterService, kQVPService, "2", "WirelessScreen4", "WirelessScreen1"},
        {"both, WiFi Direct", kPrinterService, kQVPService, "1", "WirelessScreen2", "WirelessScreen1"},
        {"WiFi Direct only", kNoService, kQVPService, "1", "WirelessScreen2", "WirelessScreen2"},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ports(c.bluetooth, c.wifi);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, c.mode), 0);
        for (const char* key : {"Left", "Right"}) {
            SCOPED_TRACE(key);
            const std::string expected = std::string(key) == "Left" ? c.left : c.right;
            OpenFtpPage();
            Press(key);
            EXPECT_EQ(TopName(), expected);
            // Paged: the target over the ready screen, the FTP page closed;
            // otherwise the page stays as it was.
            EXPECT_EQ(Stack(), StackWith({expected.c_str()}));
            (void)global->PopAllModalDialogs();
            harness->RunPasses(3);
        }
    }
}

// ---- A delivery ----

// A delivery returns home from the page, also when the page was opened over
// the running delivery that the operator came from: the device's re-read at
// the page's focus tells it of the delivery, and it leaves.
TEST_F(FtpPageRig, ADeliveryReturnsHomeWhoeverOpenedThePage)
{
    BootReadyOnTop();
    auto ftpPageGone = [&] {
        const std::vector<std::string> stack = Stack();
        return std::count(stack.begin(), stack.end(), "WirelessScreen3") == 0;
    };
    OpenFtpPage();
    ASSERT_EQ(TopName(), "WirelessScreen3");
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_TRUE(ftpPageGone()) << ::testing::PrintToString(Stack());

    // The delivery screens settled first (the large digits come after the
    // detailed screen).
    ASSERT_TRUE(harness->RunKeyScript("wait:2000"));
    device->OnSetKnownActiveDelivery(true);
    OpenScreen(No::WirelessScreen3);
    EXPECT_TRUE(RunUntil(ftpPageGone)) << ::testing::PrintToString(Stack());
    device->OnSetKnownActiveDelivery(false);
    SetDeliveryStatus(0);
}

// ---- Transmit ----

// Transmit hands the upload to the register and the page stays. An upload
// that cannot go for want of a user name or a destination (more than 6
// characters) is said on an error screen at once, over the page, besides
// the register's line in the message log; with both there, nothing is
// shown (the upload's outcome is the message log's).
TEST_F(FtpPageRig, TransmitWithoutAUserNameOrADestinationSaysSo)
{
    struct Case {
        const char* user;
        const char* destination;
        bool refused;
    };
    const Case cases[] = {
        {"", "192.168.1.20/upload", true},
        {"driver", "", true},
        {"driver", "1.2.3/", true},
        {"driver", "127.0.0.1/upload", false},
    };
    BootReadyOnTop();
    // No network port in use: an upload with its settings ends before it
    // sends anything.
    Ports(kNoService, kNoService);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.destination);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(2);
        Settings(c.user, "pw", c.destination);
        Page& page = OpenFtpPage();
        const std::string line = std::string("FTP settings incomplete. Check user name and IP address. user: '")
            + c.user + "', IP: '" + c.destination + "'";
        const size_t before = LogLines(line).size();
        Press("F5");
        harness->RunPasses(2);
        ASSERT_TRUE(Within([] { return qvtest::find_thread("FTP") == 0; }));
        if (!c.refused) {
            EXPECT_EQ(&TopPage(), &page) << "the page stays";
            EXPECT_EQ(Stack(), StackWith({"WirelessScreen3"}));
            EXPECT_EQ(LogLines(line).size(), before);
            continue;
        }
        EXPECT_EQ(Stack(), StackWith({"WirelessScreen3", "ErrorScreen"}));
        auto* error = EwCastObject<Application::ErrorScreen>(Top());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(EwStringToUtf8(error->Title), EwStringToUtf8(EwGetVariantOfString(QVRStringsFTPNotTransmitted)));
        EXPECT_EQ(TextOf(*error, "InfoText"), EwStringToUtf8(EwGetVariantOfString(QVRStringsFTPSettingsIncomplete)));
        EXPECT_EQ(LogLines(line).size(), before + 1) << "the register's own line as before";
        EXPECT_TRUE(LogLines("Could not send CompTran via FTP").empty());
        Press("F5");
        EXPECT_EQ(Stack(), StackWith({"WirelessScreen3"})) << "Ok closes the error";
    }
}

}  // namespace
}  // namespace guitest
