// The ticket look-up and the sale-number page as drawn, against their
// reference images: a full window with a highlighted row and both arrows,
// and the page with its one field row. The look-up shows the device's
// window copy, which the case fills itself (this program has no database).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class TicketLookUpImages : public ReferenceImages {
protected:
    void Push(int16_t screen)
    {
        XPtr<Core::Group> made = Application::ScreenTable::New(screen);
        ASSERT_TRUE(made);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), made.get()));
        harness->RunPasses(4);
    }
};

TEST_F(TicketLookUpImages, FullWindowWithBothArrows)
{
    Boot();
    for (int32_t i = 0; i < 15; ++i) {
        char number[16], dateTime[32];
        std::snprintf(number, sizeof number, "%-11d", 1041 + i);
        std::snprintf(dateTime, sizeof dateTime, "06/%02d/24 %02d:%02d:00", 3 + i / 4, 7 + i % 10, (i * 7) % 60);
        device->GlobalArraySaleNumber[size_t(i)] = EwNewStringUtf8(number);
        device->GlobalArrayDateTime[size_t(i)] = EwNewStringUtf8(dateTime);
    }
    device->NumberOfValidSaleNumbers = 15;
    device->SelectedSaleNumber = 4;
    device->MoreNumbersAbove = device->MoreNumbersBelow = true;
    Push(Application::ScreenNo::TicketLookUp);
    ExpectScreen("ticket_look_up_full_window");
}

TEST_F(TicketLookUpImages, SaleNumberPage)
{
    Boot();
    Push(Application::ScreenNo::SaleNumberSelect);
    ExpectScreen("sale_number_select_page");
}

}  // namespace
}  // namespace guitest
