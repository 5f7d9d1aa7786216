// The about screen on the rig (jobs_rig.h): the rows it reads through the
// register's own natives every time it gains the focus (the versions, the
// checksums, the branding package and the database server, which the rig
// does not run), the sensor-board rows, its soft keys and what an active
// delivery does to it. The board's rows come from the attached board
// simulator. The tree dump of the first case shows the screen.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/jobs_rig.h"

namespace guitest {
namespace {

using Application::AboutScreen;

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

class About : public JobsRig {
protected:
    void SetUp() override
    {
        JobsRig::SetUp();
        device->BootComplete = true;
        // What the first load leaves in the field objects the rows show:
        // the natives' texts.
        device->QVRF_LinuxOSName_EW.OnSetFieldValue(EwNewStringUtf8(Read(device->QVRF_LinuxOSName_EW.FieldNum)));
        device->QVRF_OSVersion_EW.OnSetFieldValue(EwNewStringUtf8(Read(device->QVRF_OSVersion_EW.FieldNum)));
    }
    // The text of a field through the global object, which must read.
    std::string Native(int32_t field)
    {
        uint16_t rc = 0;
        const std::string text = Read(field, &rc);
        EXPECT_EQ(rc, 0) << "field " << field;
        return text;
    }
    // The board attached, with a version and a checksum only it knows; the
    // poller brings its version to the field object, as while the screen is
    // up.
    void Board()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("set 283 v2.04.00.1"), "ok");
        device->QVRF_IOBoardVersion_EW.OnSetFieldValue(EwNewStringUtf8(Native(QVRF_IOBoardVersion)));
    }
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    AboutScreen* Open()
    {
        XPtr<AboutScreen> screen = EwNewObject<AboutScreen>();
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen.get();
    }
    AboutScreen* Shown() { return EwCastObject<AboutScreen>(Top()); }
    // The database row as the screen shows it while it reads: the reading
    // title; the read is done when the title is back.
    std::string DatabaseTitle(AboutScreen* about) { return Text(about, "KxMariaDBVersionTitle"); }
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
    Board();
    AboutScreen* about = Open();
    EXPECT_EQ(GetScreenNumber(), 0);
    const std::string sum = T(QVRStringsAboutChecksumPrefix);
    EXPECT_EQ(Text(about, "LinuxTitle"), Native(device->QVRF_LinuxOSName_EW.FieldNum));
    EXPECT_FALSE(Text(about, "LinuxTitle").empty());
    EXPECT_EQ(Text(about, "LinuxText"), Native(device->QVRF_OSVersion_EW.FieldNum));
    EXPECT_EQ(Text(about, "LinuxCRCText"), sum + Native(QVRF_LinuxCodeSpaceCRC));
    EXPECT_EQ(Text(about, "QVRKxVersion"), T(QVRStringsAboutVersionPrefix) + EWGetCurrentVersion());
    EXPECT_EQ(Text(about, "QVRKxCRCText"), sum + Native(QVRF_CodeSpaceCRC));
    EXPECT_EQ(Text(about, "IOBoardVersion"), "v2.04.00.1");
    const std::string ioSum = Native(QVRF_IOCodeSpaceCRC);
    EXPECT_EQ(Text(about, "IOBoardCRCText"), sum + ioSum);
    EXPECT_EQ(FieldOf(about, "IOBoardVersion"), 283);
    EXPECT_EQ(FieldOf(about, "IOBoardCRCText"), QVRF_IOCodeSpaceCRC);
    EXPECT_TRUE(Visible(about, "KxBrandVersion"));
    EXPECT_EQ(Text(about, "KxBrandVersion"), T(QVRStringsAboutBrandPrefix) + Native(QVRF_BrandVersion));
    // No database server on the rig: the row says so, and the read ended.
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
    EXPECT_EQ(DatabaseTitle(about), T(QVRStringsAboutDatabaseTitle));
    // No sensor board: its rows stay hidden.
    EXPECT_FALSE(Visible(about, "SondrixTitle"));
    EXPECT_FALSE(Visible(about, "SondrixBoardVersion"));
    EXPECT_FALSE(Visible(about, "SondrixBoardCRCText"));
    // The poller keeps the four board fields current while it is shown.
    EXPECT_TRUE(device->QVRF_IOBoardVersion_EW.IsActive);
    EXPECT_TRUE(device->QVRF_SXBCodeSpaceCRC_EW.IsActive);
    EXPECT_TRUE(device->ScreenUpdateNeeded);
    const std::string tree = harness->DumpTree();
    EXPECT_NE(tree.find(sum + ioSum), std::string::npos) << tree;
    if (const char* keep = std::getenv("QV_TEST_KEEP"))
        (void)harness->DumpPng(std::string(keep) + "/about_screen.png");
}

TEST_F(About, WithoutTheBoardItsChecksumRowKeepsItsText)
{
    // Nothing answers for the I/O board: the read fails, and the row keeps
    // what it held at construction.
    uint16_t rc = 0;
    (void)Read(QVRF_IOCodeSpaceCRC, &rc);
    ASSERT_NE(rc, 0);
    const XPtr<AboutScreen> made = EwNewObject<AboutScreen>();
    const std::string constructed = Text(made.get(), "IOBoardCRCText");
    AboutScreen* about = Open();
    EXPECT_EQ(Text(about, "IOBoardCRCText"), constructed);
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
}

class AboutSensorBoard : public About {
protected:
    void PrepareRecords() override { ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0); }
};

TEST_F(AboutSensorBoard, RowsAppearWhileBoardsAreConfigured)
{
    device->QVRF_SXBBoardVersion_EW.OnSetFieldValue(u"1.07");
    AboutScreen* about = Open();
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_TRUE(Visible(about, "SondrixTitle"));
    EXPECT_TRUE(Visible(about, "SondrixBoardVersion"));
    EXPECT_EQ(Text(about, "SondrixBoardVersion"), "1.07");
    EXPECT_TRUE(Visible(about, "SondrixBoardCRCText"));
    // No sensor board answers: its checksum row keeps its constructed text.
    uint16_t rc = 0;
    (void)Read(QVRF_SDXCodeSpaceCRC, &rc);
    EXPECT_NE(rc, 0);
    const XPtr<AboutScreen> made = EwNewObject<AboutScreen>();
    EXPECT_EQ(Text(about, "SondrixBoardCRCText"), Text(made.get(), "SondrixBoardCRCText"));
}

TEST_F(About, EveryFocusGainReadsAgainAndLosingItStopsThePolling)
{
    AboutScreen* about = Open();
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
    XPtr<Application::ConfirmationScreen> cover = EwNewObject<Application::ConfirmationScreen>();
    cover->OnSetCommand(12);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    EXPECT_FALSE(device->QVRF_IOBoardVersion_EW.IsActive);
    // Meanwhile the board comes, and the rows are scribbled over.
    Board();
    dynamic_cast<Widgets::QVRTextField*>(ViewNamed(*about, "KxMariaDBVersion"))->OnSetString(u"stale");
    global->CloseModalScreen(cover.get());
    harness->RunPasses(2);
    EXPECT_EQ(Shown(), about);
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
    EXPECT_TRUE(device->QVRF_IOBoardVersion_EW.IsActive);
    EXPECT_EQ(Text(about, "IOBoardCRCText"), T(QVRStringsAboutChecksumPrefix) + Native(QVRF_IOCodeSpaceCRC));
    EXPECT_EQ(Text(about, "IOBoardVersion"), "v2.04.00.1");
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
        {"F1", false, 0, {"DetailedPumpAndPrint"}},      // home
        {"F1", true, 0, below},                          // back to the delivery's diagnostics
        {"F1", false, REG_CALIBRATION_MODE, withAbout},  // calibration mode: no way home
        {"F2", false, 0, withAbout},                     // no active error: no key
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
    auto* about = EwCastObject<AboutScreen>(harness->Root().GetViewAtIndex(harness->Root().CountViews() - 2));
    ASSERT_NE(about, nullptr);
    dynamic_cast<Widgets::QVRTextField*>(ViewNamed(*about, "KxMariaDBVersion"))->OnSetString(u"stale");
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(Text(about, "KxMariaDBVersion"), "Not Installed");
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

    // Otherwise a delivery returns to the home screen, which opens the two
    // delivery screens over itself.
    device->KnownActiveDelivery = false;
    Delivery(0x2u);
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
}

}  // namespace
}  // namespace guitest
