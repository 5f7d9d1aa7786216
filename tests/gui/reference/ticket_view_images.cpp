// The ticket view as drawn, against its reference images: a stored ticket
// beside its code with the sale-number row above it, the same ticket
// scrolled to its end, and the no-ticket layout of the ready screen's F4.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

// A delivery ticket as the register prints it: 30 lines of at most 37
// characters, a header line with the kit's markup characters in it.
std::string Ticket()
{
    std::string text = "      ACME FUEL DELIVERIES\n   Save 5% ~ pay by the 15th ^\n";
    const char* lines[] = {"Sale number:        1042", "Date:           24/06/15", "Time:           10:32:05",
                           "Product:          Diesel", "Meter:                  1"};
    for (const char* line : lines)
        text += std::string(line) + "\n";
    for (int i = 1; i <= 21; ++i)
        text += "Item " + std::to_string(i) + std::string(i < 10 ? 22 : 21, ' ') + std::to_string(100 + i) + ".0 L\n";
    text += "Gross total:      2331.0 L\n     THANK YOU\n***";
    return text;
}

class TicketViewImages : public ReferenceImages {
protected:
    // The view opened on the current ticket once the fields are loaded, and
    // the sale number shown in its row.
    LRScreens::LRSaleNumberSelectQR* Show(const std::string& text, int32_t sale)
    {
        const std::filesystem::path file = records->at("/var/lib/KD7000/general/DTQRCode.txt");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        {
            std::lock_guard lock(DBmutex);
            SystemDataRW.displayedSaleNumber = sale;
        }
        Boot();
        harness->RunPasses(2);
        Screens::Tickets::OpenViewOnCurrentTicket(EwGetVariantOfString(QVRStringsNoTicketStored), true);
        auto* view = EwCastObject<Screens::SaleNumberSelectQR>(Top());
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        if (sale > 0) {
            EXPECT_TRUE(RunUntil([&] {
                auto* row = EwCastObject<Widgets::LRListItem>(view->LR.VerticalList.GetViewForItem(0));
                return row && !row->ValueText.OnGetString().empty();
            }));
        }
        harness->RunPasses(4);
        return &view->LR;
    }
};

TEST_F(TicketViewImages, TicketBesideItsCode)
{
    ASSERT_NE(Show(Ticket(), 1042), nullptr);
    ExpectScreen("ticket_view_ticket");
}

TEST_F(TicketViewImages, TicketScrolledToItsEnd)
{
    LRScreens::LRSaleNumberSelectQR* lr = Show(Ticket(), 1042);
    ASSERT_NE(lr, nullptr);
    ASSERT_TRUE(harness->RunKeyScript("Right pass:2 Right pass:4"));
    ASSERT_EQ(lr->ScrolledLines, lr->allowedLinesToScrollHere);
    ExpectScreen("ticket_view_scrolled");
}

TEST_F(TicketViewImages, NoTicketStored)
{
    ASSERT_NE(Show("Sale 0\n***", 0), nullptr);
    ExpectScreen("ticket_view_no_ticket");
}

}  // namespace
}  // namespace guitest
