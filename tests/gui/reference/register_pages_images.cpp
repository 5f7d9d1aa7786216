// The register pages as drawn, against their reference images: page 1 with
// the user key entered (the date and time held fixed, as no image can hold
// the clock), page 2 with the user key entered and no kind of preset allowed
// (the preset-required row grey among editable rows), and page 5 with the
// prompts' names.
#include <gtest/gtest.h>

#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

const char* const kStartNames[6] = {"Odometer", "Engine hours", "Order number", "Driver", "Trailer", ""};
const char* const kEndNames[4] = {"Seal number", "Meter reading", "Signature", "Returned"};

class RegisterImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        for (int k = 0; k < 6; ++k) {
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, std::to_string(k)), 0);
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptName, kStartNames[k]), 0);
        }
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, std::to_string(k)), 0);
            ASSERT_EQ(SetRecord(QVRF_EndDeliveryPromptName, kEndNames[k]), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_UnitID, "TRUCK 12"), 0);
    }
    // The page of screen number `number` over the ready screen, at the level
    // the records give.
    void ShowPage(int16_t number)
    {
        Boot();
        harness->RunPasses(3);
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }
    // A live field's text held: no longer polled, its rows told.
    void Hold(QVRFields::QVRField& field, const char16_t* text)
    {
        field.OnSetIsActive(false);
        field.OnSetFieldValue(text);
        EwNotifyObjObservers(device, uint32_t(field.FieldNum));
        harness->RunPasses(3);
    }
};

TEST_F(RegisterImages, PageOne)
{
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, "1"), 0);
    ShowPage(87);
    Hold(device->QVRF_Date_UL_EW, u"03/14/24");
    Hold(device->QVRF_Time_UL_EW, u"09:26:53");
    ExpectScreen("register_page_1");
}

TEST_F(RegisterImages, PageTwoPresetRequiredLocked)
{
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, "1"), 0);
    for (uint16_t field :
         {QVRF_GrossPresetsAllowed, QVRF_NetPresetsAllowed, QVRF_WeightPresetsAllowed, QVRF_PricePresetsAllowed})
        ASSERT_EQ(SetRecord(field, "1"), 0) << field;
    ShowPage(88);
    ASSERT_EQ(device->SystemSecurity, 2);
    ExpectScreen("register_page_2_preset_required_locked");
}

TEST_F(RegisterImages, PageFivePrompts)
{
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, "1"), 0);
    ShowPage(91);
    ExpectScreen("register_page_5");
}

}  // namespace
}  // namespace guitest
