// The diagnostics board information page as drawn, against its reference
// images: the page opened from the main menu (every key, the rows of the
// cleared records), and the page over the active delivery, where F3 and F4
// are hidden while the delivery runs.
#include <gtest/gtest.h>

#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/frame/setup_page.h"
#include "link/services/board_polling.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class DiagBoardInfoImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        {
            std::lock_guard lock(DBmutex);
            PrinterConnected = false;
        }
        PRNInstalled = false;
        ReferenceImages::TearDown();
    }
    // The board simulator answering (every row reads), a printer connected
    // with its driver (F4 offered), the register up.
    void BootWithBoard()
    {
        ASSERT_EQ(SetRecord(QVRF_BoardName, "Truck 7"), 0);
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
        {
            std::lock_guard lock(DBmutex);
            PrinterConnected = true;
        }
        PRNInstalled = true;
        Boot();
        ASSERT_TRUE(RunUntil([&] { return device->PrinterConnected && !device->FieldErrorStatus; }));
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    // The page opened over what is on top.
    void Show()
    {
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(Application::ScreenNo::DiagScreen0).get()), nullptr);
    }
};

TEST_F(DiagBoardInfoImages, FromTheMenu)
{
    BootWithBoard();
    Show();
    ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus && device->NumActiveErrors == 0; }));
    harness->RunPasses(6);
    ExpectScreen("diag_board_info_menu");
}

TEST_F(DiagBoardInfoImages, OverTheActiveDelivery)
{
    BootWithBoard();
    SetBoardWords([](auto& w) { w.registerState = REG_DELIVERY_ACTIVE; });
    ASSERT_TRUE(RunUntil([&] { return uint32_t(device->DeliveryStatus) == REG_DELIVERY_ACTIVE; }));
    harness->RunPasses(6);
    device->OnSetKnownActiveDelivery(true);
    Show();
    ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus && device->NumActiveErrors == 0; }));
    harness->RunPasses(6);
    ExpectScreen("diag_board_info_over_delivery");
}

}  // namespace
}  // namespace guitest
