// The security and factory pages as drawn, against their reference images:
// the security page with the seal closed at level 1 (lock, Home, Audit trail,
// no maintenance key, no Board update), the security page with the seal open
// (the open lock, no Home, Board update on F4) and the factory setup page
// over it with its two calibration rows.
#include <gtest/gtest.h>

#include <string>

#include "fields/access/field_utilities.h"
#include "fields/access/register_product_accessors.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class SecurityPagesImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_MaintenanceKey, "4321"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    void ShowPage(int16_t number, uint32_t status)
    {
        BootReady(status);
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }
    // The date row shows today's date, which no reference image can hold:
    // its text is replaced by a fixed date just before the picture.
    void FixDate()
    {
        auto* page = EwCastObject<Frame::Pages::Page>(Top());
        ASSERT_NE(page, nullptr);
        auto* row = EwCastObject<Widgets::LRListItem>(page->LR.VerticalList.GetViewForItem(1));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->FieldNum, QVRF_Date);
        ASSERT_FALSE(row->ValueText.OnGetString().empty()) << "today's date shows";
        row->ValueText.OnSetString(u"06/15/26");
    }
};

TEST_F(SecurityPagesImages, SecurityPageSealed)
{
    ShowPage(Application::ScreenNo::SecurityScreen0, 0);
    FixDate();
    ExpectScreen("security_page_sealed");
}

TEST_F(SecurityPagesImages, SecurityPageSealOpen)
{
    ShowPage(Application::ScreenNo::SecurityScreen0, REG_CALIBRATION_MODE);
    FixDate();
    ExpectScreen("security_page_seal_open");
}

TEST_F(SecurityPagesImages, FactoryPage)
{
    device->IsBoardRevJOrHigher = true;
    char today[32] = {};
    TodaysPassword(today);
    ShowPage(Application::ScreenNo::SecurityScreen0, REG_CALIBRATION_MODE);
    ASSERT_EQ(Write(74, today), 0);
    ASSERT_NE(ShowOnTop(Application::ScreenTable::New(Application::ScreenNo::SecurityScreen1).get()), nullptr);
    ExpectScreen("security_page_factory");
}

}  // namespace
}  // namespace guitest
