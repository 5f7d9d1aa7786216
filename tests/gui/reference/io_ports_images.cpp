// The serial and network ports pages as drawn, against their reference
// images, with the seal open (level 3, where the port editors open): the
// serial page after COM2 was given the densitometer's service through its
// editors, the serial page after that chain was cancelled at the baud rate
// (COM2 as it was), the network page in WiFi Direct mode (its password and
// address rows), and the network page opened again after a mode chosen on it
// was paged away unapplied (the mode as it was).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/io_setup/port_pages.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class PortsPagesImages : public ReferenceImages {
protected:
    // The densitometer's service switched on, so that COM2's editor offers
    // it; the WiFi network's name and password.
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, "5"), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_NetworkName, "Depot"), 0);
        ASSERT_EQ(SetRecord(QVRF_NetworkPassword, "secret phrase"), 0);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        ReferenceImages::TearDown();
    }

    // A page on top of the ready screen, the seal open.
    void ShowPage(int16_t number)
    {
        Boot();
        Seal(true);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }
    Frame::Pages::Page& TopPage()
    {
        auto* page = EwCastObject<Frame::Pages::Page>(Top());
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // COM2 (row 3) given the densitometer's service, up to its baud rate.
    void Com2ToDensity()
    {
        TopPage().LR.VerticalList.OnSetSelectedItem(3);
        ListKeys("Ok wait:300");
        Highlight("Density");
        ListKeys("Ok wait:300");
        auto* baud = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        ASSERT_NE(baud, nullptr);
        ASSERT_EQ(baud->QVRField->FieldNum, QVRF_Baud);
    }
};

TEST_F(PortsPagesImages, SerialPageAfterTheServiceChain)
{
    ShowPage(No::IOScreen0);
    Com2ToDensity();
    Highlight("9600");
    ListKeys("Ok wait:300");
    ASSERT_EQ(ClassName(Top()), "IOScreen0");
    ExpectScreen("io_ports_serial_density");
}

TEST_F(PortsPagesImages, SerialPageAfterACancelAtTheBaudRate)
{
    ShowPage(No::IOScreen0);
    Com2ToDensity();
    ListKeys("F5 wait:300");
    ASSERT_EQ(ClassName(Top()), "IOScreen0");
    ExpectScreen("io_ports_serial_cancelled");
}

TEST_F(PortsPagesImages, NetworkPageInWiFiDirectMode)
{
    ShowPage(No::IOScreen1);
    ExpectScreen("io_ports_network_direct");
}

TEST_F(PortsPagesImages, NetworkPageAfterAModeWasPagedAwayUnapplied)
{
    ShowPage(No::IOScreen1);
    // The static address chosen on row 10, as its editor writes it, then
    // the page left and opened again.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_NetworkOperationMode, u"2"), 0);
    ListKeys("Left wait:300");
    ASSERT_EQ(ClassName(Top()), "IOScreen0");
    ListKeys("Right wait:300");
    ASSERT_EQ(ClassName(Top()), "IOScreen1");
    harness->RunPasses(6);
    ExpectScreen("io_ports_network_reverted");
}

}  // namespace
}  // namespace guitest
