// The about screen in the headless harness over the fake natives: the rows
// it reads every time it gains the focus, the sensor-board rows, its soft
// keys and what an active delivery does to it. The tree dump of the first
// case shows the screen.
#include "gui/bridge/native_entry_points.h"
#include "gui/global/dialogs/about_screen.h"
#include "gui/global/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_logic_fixture.h"
#include "tests/gui/global/job_fakes.h"

namespace guitest {
namespace {

using Application::AboutScreen;

std::string S(const XString& s) { return EwStringToUtf8(s); }
std::string T(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

// The screen's views by their names.
std::string Text(AboutScreen* about, const std::string& name) { return TextOf(*about, name); }
bool Visible(AboutScreen* about, const std::string& name) { return guitest::Shown(*about, name); }
XRect Bounds(AboutScreen* about, const std::string& name)
{
    Core::View* view = ViewNamed(*about, name);
    return view ? view->OnGetBounds() : XRect();
}
int32_t FieldOf(AboutScreen* about, const std::string& name)
{
    auto* field = dynamic_cast<Widgets::QVRTextField*>(ViewNamed(*about, name));
    return field ? field->QVRField : -2;
}

class About : public GuiLogic {
protected:
    void SetUp() override
    {
        GuiLogic::SetUp();
        jobfake::ResetJobs();
        device->BootComplete = true;
        auto& v = nativefake::Fake().values;
        v[32701] = "1A2B3C4D";  // operating system
        v[361] = "5E6F7081";    // register program
        v[32703] = "92A3B4C5";  // I/O board
        v[32702] = "D6E7F809";  // sensor board
        v[32704] = "0";
        // What the first load left in the field objects.
        device->QVRF_LinuxOSName_EW.OnSetFieldValue(u"GNU/Linux");
        device->QVRF_OSVersion_EW.OnSetFieldValue(u"6.1.0-18-armmp");
        device->QVRF_IOBoardVersion_EW.OnSetFieldValue(u"2.04");
        device->QVRF_SXBBoardVersion_EW.OnSetFieldValue(u"1.07");
    }
    AboutScreen* Open()
    {
        XPtr<AboutScreen> screen = EwNewObject<AboutScreen>();
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen.get();
    }
    AboutScreen* Shown() { return EwCastObject<AboutScreen>(Top()); }
    int DatabaseQueries()
    {
        int n = 0;
        for (const std::string& call : jobfake::Jobs().calls)
            n += call == "database version";
        return n;
    }
    void Delivery(uint32_t status)
    {
        device->OnSetDeliveryStatus(status);
        EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                      &Application::DeviceClass::OnSetDeliveryStatus));
        harness->RunPasses(2);
    }
};

TEST_F(About, ShowsTheVersionsAndChecksums)
{
    AboutScreen* about = Open();
    EXPECT_EQ(GetScreenNumber(), 0);
    const std::string sum = T(QVRStringsAboutChecksumPrefix);
    EXPECT_EQ(Text(about, "LinuxTitle"), "GNU/Linux");
    EXPECT_EQ(Text(about, "LinuxText"), "6.1.0-18-armmp");
    EXPECT_EQ(Text(about, "LinuxCRCText"), sum + "1A2B3C4D");
    EXPECT_EQ(Text(about, "QVRKxVersion"), T(QVRStringsAboutVersionPrefix) + "v1.19.00");
    EXPECT_EQ(Text(about, "QVRKxCRCText"), sum + "5E6F7081");
    EXPECT_EQ(Text(about, "IOBoardVersion"), "2.04");
    EXPECT_EQ(Text(about, "IOBoardCRCText"), sum + "92A3B4C5");
    EXPECT_EQ(FieldOf(about, "IOBoardVersion"), 283);
    EXPECT_EQ(FieldOf(about, "IOBoardCRCText"), 32703);
    EXPECT_TRUE(Visible(about, "KxBrandVersion"));
    EXPECT_EQ(Text(about, "KxBrandVersion"), T(QVRStringsAboutBrandPrefix) + "2.3");
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "10.11.6");
    EXPECT_EQ(Text(about, "KxMariaDBVersionTitle"), T(QVRStringsAboutDatabaseTitle));
    // No sensor board: its rows stay hidden.
    EXPECT_FALSE(Visible(about, "SondrixTitle"));
    EXPECT_FALSE(Visible(about, "SondrixBoardVersion"));
    EXPECT_FALSE(Visible(about, "SondrixBoardCRCText"));
    // The poller keeps the four board fields current while it is shown.
    EXPECT_TRUE(device->QVRF_IOBoardVersion_EW.IsActive);
    EXPECT_TRUE(device->QVRF_SXBCodeSpaceCRC_EW.IsActive);
    EXPECT_TRUE(device->ScreenUpdateNeeded);
    const std::string tree = harness->DumpTree();
    EXPECT_NE(tree.find("92A3B4C5"), std::string::npos) << tree;
    if (const char* keep = std::getenv("QV_TEST_KEEP"))
        (void)harness->DumpPng(std::string(keep) + "/about_screen.png");
}

TEST_F(About, DatabaseStoppedAndAFailedReadLeaveTheirRows)
{
    jobfake::Jobs().mariaDBStopped = true;
    nativefake::Fake().readCodes[361] = 112;
    AboutScreen* about = Open();
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
    // The program checksum keeps what the field object held at construction.
    EXPECT_EQ(Text(about, "QVRKxCRCText"), T(QVRStringsAboutChecksumPrefix));
}

TEST_F(About, SensorBoardRowsAppearWhileBoardsAreConfigured)
{
    nativefake::Fake().values[32704] = "2";
    AboutScreen* about = Open();
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_TRUE(Visible(about, "SondrixTitle"));
    EXPECT_TRUE(Visible(about, "SondrixBoardVersion"));
    EXPECT_EQ(Text(about, "SondrixBoardVersion"), "1.07");
    EXPECT_EQ(Text(about, "SondrixBoardCRCText"), T(QVRStringsAboutChecksumPrefix) + "D6E7F809");
}

TEST_F(About, EveryFocusGainReadsAgainAndLosingItStopsThePolling)
{
    AboutScreen* about = Open();
    EXPECT_EQ(DatabaseQueries(), 1);
    XPtr<Application::ConfirmationScreen> cover = EwNewObject<Application::ConfirmationScreen>();
    cover->OnSetCommand(12);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    EXPECT_FALSE(device->QVRF_IOBoardVersion_EW.IsActive);
    nativefake::Fake().values[32703] = "00000001";
    global->CloseModalScreen(cover.get());
    harness->RunPasses(2);
    EXPECT_EQ(Shown(), about);
    EXPECT_EQ(DatabaseQueries(), 2);
    EXPECT_TRUE(device->QVRF_IOBoardVersion_EW.IsActive);
    EXPECT_EQ(Text(about, "IOBoardCRCText"), T(QVRStringsAboutChecksumPrefix) + "00000001");
}

TEST_F(About, SoftKeys)
{
    struct Case {
        const char* keys;
        bool knownActiveDelivery;
        uint32_t deliveryStatus;
        std::vector<std::string> stack;
    };
    const std::vector<std::string> below = {"DetailedPumpAndPrint", "ConfirmationScreen"};
    const std::vector<std::string> withAbout = {"DetailedPumpAndPrint", "ConfirmationScreen", "AboutScreen"};
    const Case cases[] = {
        {"F3", false, 0, below},
        {"Ok", false, 0, below},
        {"F1", false, 0, {"DetailedPumpAndPrint"}},  // home
        {"F1", true, 0, below},                      // back to the delivery's diagnostics
        {"F1", false, 0x80000000u, withAbout},       // calibration mode: no way home
        {"F2", false, 0, withAbout},                 // no active error: no key
        {"F4 F5 Down 7 Left", false, 0, withAbout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        (void)global->PopAllModalDialogs();
        device->KnownActiveDelivery = c.knownActiveDelivery;
        device->DeliveryStatus = c.deliveryStatus;
        XPtr<Application::ConfirmationScreen> page = EwNewObject<Application::ConfirmationScreen>();
        page->OnSetCommand(12);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
        Open();
        ASSERT_TRUE(harness->RunKeyScript(std::string(c.keys) + " pass:2"));
        EXPECT_EQ(Stack(), c.stack);
    }
}

TEST_F(About, F2OpensTheErrorsListWhileAnErrorIsActive)
{
    global->AddToCurrentErrors(250);
    Open();
    ASSERT_TRUE(harness->RunKeyScript("F2 pass:2"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "AboutScreen", "AllErrorsScreen"}));
    // Back from the list, the screen reads its rows again.
    const int before = DatabaseQueries();
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(DatabaseQueries(), before + 1);
}

TEST_F(About, APressedKeyLooksPressedUntilItsRelease)
{
    // Held past its closing, to look at the key afterwards.
    const XPtr<AboutScreen> about(Open());
    ASSERT_TRUE(harness->RunKeyScript("+F3 pass:1"));
    EXPECT_EQ(Bounds(about.get(), "Button3"), XRect(325, 445, 480, 480));
    ASSERT_TRUE(harness->RunKeyScript("-F3 pass:1"));
    EXPECT_EQ(Bounds(about.get(), "Button3"), XRect(320, 440, 480, 480));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(About, AKeyHiddenWhileHeldIsReleasedAll)
{
    AboutScreen* about = Open();
    global->AddToCurrentErrors(250);
    harness->RunPasses(2);
    ASSERT_TRUE(Visible(about, "Button2"));
    ASSERT_TRUE(harness->RunKeyScript("+F2 pass:1"));
    EXPECT_EQ(Bounds(about, "Button2"), XRect(165, 445, 320, 480));
    // A delivery known to the GUI hides the errors key while it is held.
    device->KnownActiveDelivery = true;
    Delivery(0x2u);
    ASSERT_FALSE(Visible(about, "Button2"));
    ASSERT_TRUE(harness->RunKeyScript("-F2 pass:1"));
    EXPECT_EQ(Bounds(about, "Button2"), XRect(160, 440, 320, 480));
    EXPECT_EQ(Shown(), about);
    // The next key looks pressed as ever.
    ASSERT_TRUE(harness->RunKeyScript("+F1 pass:1"));
    EXPECT_EQ(Bounds(about, "Button1"), XRect(5, 445, 160, 480));
}

TEST_F(About, ErrorsShowF2AndADeliveryTakesTheScreen)
{
    AboutScreen* about = Open();
    EXPECT_FALSE(Visible(about, "Button2"));
    global->AddToCurrentErrors(250);
    harness->RunPasses(2);
    EXPECT_TRUE(Visible(about, "Button2"));
    EXPECT_TRUE(Visible(about, "Line2"));

    // Reached from an active delivery's diagnostics: only F2 goes.
    device->KnownActiveDelivery = true;
    Delivery(0x2u);
    EXPECT_EQ(Shown(), about);
    EXPECT_FALSE(Visible(about, "Button2"));

    // Otherwise a delivery returns to the home screen.
    device->KnownActiveDelivery = false;
    Delivery(0x2u);
    EXPECT_EQ(Stack(), std::vector<std::string>{"DetailedPumpAndPrint"});
}

}  // namespace
}  // namespace guitest
