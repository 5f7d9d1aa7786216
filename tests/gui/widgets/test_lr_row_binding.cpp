// The row of the legally relevant lists on the rig (gui_rig.h): what it
// observes on the device object for its field number, its companions and its
// unit field, as the kit's observer lists count them, and what a
// notification makes it show; the security level's observer; and a list of
// every register field scrolled end to end and back, whose reused rows keep
// one registration each.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/lr_vertical_list.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::LRListItem;
using Widgets::LRVerticalList;

constexpr std::array<int32_t, 5> kPortFields = {QVRF_Service, QVRF_Type, QVRF_Baud, QVRF_Timeout, QVRF_Retries};
constexpr int32_t kRegisterFields = 445;

std::string Str(const XString& s) { return EwStringToUtf8(s); }

// The list screens' item loader over every register field: item k shows
// field k.
class AllFields : public XObject {
public:
    void Load(XObject* sender)
    {
        auto* list = EwCastObject<Core::VerticalList>(sender);
        auto* row = EwCastObject<LRListItem>(list->View);
        row->itemNo = list->Item;
        row->OnSetFieldNum(list->Item);
        ++loads;
    }
    int loads = 0;
};

class LRRowBinding : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
        screen = PlainScreen(XColor::Rgb(0xE8E8E8));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(1);
        // The ready screen below keeps its own text fields bound (the
        // quantity, its unit, the product name): the counts below are the
        // rows' own, over what it observes.
        for (int32_t n = 0; n < 33000; ++n)
            if (const int32_t count = EwCountObjObservers(device, uint32_t(n)))
                baseline_[n] = count;
        securityBaseline_ = EwCountRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetSystemSecurity,
                                                         &Application::DeviceClass::OnSetSystemSecurity));
    }

    void TearDown() override
    {
        rows.clear();
        loader = nullptr;
        screen = nullptr;
        GuiRig::TearDown();
    }

    LRListItem* NewRow()
    {
        rows.push_back(EwNewObject<LRListItem>());
        screen->Add(rows.back().get());
        return rows.back().get();
    }

    int32_t Observers(int32_t field)
    {
        const auto base = baseline_.find(field);
        return EwCountObjObservers(device, uint32_t(field)) - (base == baseline_.end() ? 0 : base->second);
    }
    int32_t SecurityObservers()
    {
        return EwCountRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetSystemSecurity,
                                            &Application::DeviceClass::OnSetSystemSecurity))
            - securityBaseline_;
    }
    // Gives a field object a value the register does not know of (no
    // notification), so that only a render of the row shows it.
    void Quietly(int32_t field, const char* value) { global->GetQVRField(field)->FieldValue = EwNewStringUtf8(value); }
    void Notify(int32_t field)
    {
        EwNotifyObjObservers(device, uint32_t(field));
        harness->RunPasses(1);
    }

    XPtr<Core::Group> screen;
    std::vector<XPtr<LRListItem>> rows;
    XPtr<AllFields> loader;

private:
    std::map<int32_t, int32_t> baseline_;
    int32_t securityBaseline_ = 0;
};

TEST_F(LRRowBinding, ABoundRowRendersOnItsNumberOnceAndAgainOnTheSameNumber)
{
    LRListItem* row = NewRow();
    Quietly(QVRF_SerialID, "A-100");
    row->OnSetFieldNum(QVRF_SerialID);
    EXPECT_EQ(Str(row->ValueText.OnGetString()), "A-100");
    EXPECT_EQ(Observers(QVRF_SerialID), 1);
    EXPECT_EQ(SecurityObservers(), 1);

    // A notification renders the value the field object holds now.
    Quietly(QVRF_SerialID, "A-101");
    Notify(QVRF_SerialID);
    EXPECT_EQ(Str(row->ValueText.OnGetString()), "A-101");

    // The same number again renders at once, and is observed once.
    Quietly(QVRF_SerialID, "A-102");
    row->OnSetFieldNum(QVRF_SerialID);
    EXPECT_EQ(Str(row->ValueText.OnGetString()), "A-102");
    EXPECT_EQ(Observers(QVRF_SerialID), 1);
    EXPECT_EQ(SecurityObservers(), 1);

    // Unbound, the row keeps what it shows until it renders again, and lets
    // go of the number.
    row->OnSetFieldNum(-1);
    EXPECT_EQ(Str(row->ValueText.OnGetString()), "A-102");
    EXPECT_EQ(Observers(QVRF_SerialID), 0);
    EXPECT_EQ(SecurityObservers(), 1);
    row->OnSetLabel(EwNewStringUtf8("Serial"));
    row->OnSetValue(EwNewStringUtf8("x"));
    EXPECT_EQ(Str(row->ValueText.OnGetString()), "");
    EXPECT_EQ(Str(row->LabelText.OnGetString()), "");
}

TEST_F(LRRowBinding, CompanionsRenderTheRowAndGoWithTheBinding)
{
    LRListItem* row = NewRow();
    row->OnSetFieldNum(GUIF_PsuedoServices);
    for (int32_t port : kPortFields)
        EXPECT_EQ(Observers(port), 1) << port;

    row->OnSetFieldNum(QVRF_LinearizationFlowRate);
    for (int32_t port : kPortFields)
        EXPECT_EQ(Observers(port), 0) << port;
    EXPECT_EQ(Observers(GUIF_PsuedoServices), 0);
    EXPECT_EQ(Observers(QVRF_LinearizationFlowRate), 1);
    EXPECT_EQ(Observers(QVRF_LinearizationError), 1);

    row->OnSetFieldNum(QVRF_ProfileSetupField);
    EXPECT_EQ(Observers(QVRF_LinearizationError), 0);
    EXPECT_EQ(Observers(QVRF_Profile), 1);
}

TEST_F(LRRowBinding, UnitFieldIsObservedButNotOnIndexedLines)
{
    LRListItem* row = NewRow();
    Quietly(QVRF_GrossPreset, "12.5");
    row->OnSetFieldNum(QVRF_GrossPreset);
    row->OnSetUnitOfMeasureField(QVRF_VolumeUOM);
    EXPECT_EQ(Observers(QVRF_VolumeUOM), 1);
    const std::string withUnit = Str(row->ValueText.OnGetString());
    EXPECT_NE(withUnit, "12.5");
    EXPECT_EQ(withUnit.rfind("12.5 ", 0), 0u) << withUnit;

    // A change of the unit renders the row with the new unit.
    const std::string before = Str(global->GetQVRField(QVRF_VolumeUOM)->FieldValue);
    Quietly(QVRF_VolumeUOM, before == "1" ? "0" : "1");
    Notify(QVRF_VolumeUOM);
    EXPECT_NE(Str(row->ValueText.OnGetString()), withUnit);

    // Another unit field lets go of the first; the bound number stays.
    row->OnSetUnitOfMeasureField(QVRF_TemperatureUOM);
    EXPECT_EQ(Observers(QVRF_VolumeUOM), 0);
    EXPECT_EQ(Observers(QVRF_TemperatureUOM), 1);
    EXPECT_EQ(Observers(QVRF_GrossPreset), 1);

    // On a header-line row the unit field is the line's index: stored, not
    // observed, nothing rendered.
    LRListItem* header = NewRow();
    header->OnSetFieldNum(QVRF_TicketHeader);
    header->ValueText.OnSetString(EwNewStringUtf8("kept"));
    header->OnSetUnitOfMeasureField(QVRF_HeaderIX);
    EXPECT_EQ(header->UnitOfMeasureField, QVRF_HeaderIX);
    EXPECT_EQ(Observers(QVRF_HeaderIX), 0);
    EXPECT_EQ(Str(header->ValueText.OnGetString()), "kept");
}

TEST_F(LRRowBinding, CheckBoxRowsAndUnknownNumbersObserveOnlyTheSecurityLevel)
{
    LRListItem* box = NewRow();
    box->OnSetIsCheckedItem(true);
    box->ValueText.OnSetString(EwNewStringUtf8("kept"));
    box->OnSetFieldNum(QVRF_PrintQRcode);
    EXPECT_EQ(Observers(QVRF_PrintQRcode), 0);
    EXPECT_EQ(Str(box->ValueText.OnGetString()), "kept");

    for (int32_t unknown : {kRegisterFields + 10, 32767, 40000}) {
        LRListItem* row = NewRow();
        row->ValueText.OnSetString(EwNewStringUtf8("kept"));
        row->OnSetFieldNum(unknown);
        EXPECT_EQ(Observers(unknown), 0) << unknown;
        EXPECT_EQ(Str(row->ValueText.OnGetString()), "kept") << unknown;
    }
    EXPECT_EQ(SecurityObservers(), 4);

    // A row that goes (at the end of the pass) leaves nothing behind.
    LRListItem* bound = NewRow();
    bound->OnSetFieldNum(GUIF_PsuedoServices);
    bound->OnSetUnitOfMeasureField(QVRF_VolumeUOM);
    screen->Remove(bound);
    rows.pop_back();
    harness->RunPasses(1);
    EXPECT_EQ(Observers(GUIF_PsuedoServices), 0);
    EXPECT_EQ(Observers(kPortFields[0]), 0);
    EXPECT_EQ(Observers(QVRF_VolumeUOM), 0);
    EXPECT_EQ(SecurityObservers(), 4);
}

// A row that counts its view-state updates.
class CountingRow : public LRListItem {
public:
    void UpdateViewState(int32_t state) override
    {
        ++updates;
        LRListItem::UpdateViewState(state);
    }
    int updates = 0;
};

TEST_F(LRRowBinding, SecurityLevelChangeRecomputesTheRowsViewState)
{
    XPtr<CountingRow> row = EwNewObject<CountingRow>();
    screen->Add(row.get());
    row->OnSetFieldNum(QVRF_SerialID);
    harness->RunPasses(2);
    const int before = row->updates;
    harness->RunPasses(2);
    EXPECT_EQ(row->updates, before);
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetSystemSecurity,
                                  &Application::DeviceClass::OnSetSystemSecurity));
    EXPECT_TRUE(RunUntil([&] { return row->updates > before; }));
    screen->Remove(row.get());
}

// A list reuses its few row objects for every item it scrolls past: after
// the 445 register fields went by, each row object is registered once, under
// the field of the item it shows now, and nothing else is.
TEST_F(LRRowBinding, ScrolledListKeepsOneRegistrationPerShownRow)
{
    loader = EwNewObject<AllFields>();
    XPtr<LRVerticalList> list = EwNewObject<LRVerticalList>();
    list->OnSetBounds({10, 55, 790, 439});
    list->OnSetItemHeight(24);
    list->OnSetItemClass(EwClassOf<LRListItem>());
    list->OnSetOnLoadItem(EwNewSlot(loader.get(), &AllFields::Load));
    list->OnSetNoOfItems(kRegisterFields);
    screen->Add(list.get());
    harness->RunPasses(2);

    auto registrations = [&] {
        int32_t total = 0;
        for (int32_t n = 0; n < kRegisterFields; ++n)
            total += Observers(n);
        return total;
    };
    auto shownRows = [&] {
        std::vector<LRListItem*> shown;
        for (int32_t i = 0; i < list->CountViews(); ++i)
            if (auto* row = EwCastObject<LRListItem>(list->GetViewAtIndex(i)); row && row->FieldNum >= 0)
                shown.push_back(row);
        return shown;
    };
    const int32_t rowObjects = int32_t(shownRows().size());
    ASSERT_GE(rowObjects, 16);
    EXPECT_EQ(registrations(), rowObjects);

    for (int32_t item = 0; item < kRegisterFields; item += 7) {
        list->EnsureVisible(item);
        harness->RunPasses(1);
    }
    list->EnsureVisible(kRegisterFields - 1);
    harness->RunPasses(2);
    EXPECT_GE(loader->loads, kRegisterFields);
    EXPECT_EQ(Observers(0), 0);
    for (int32_t item = kRegisterFields - 1; item >= 0; item -= 7) {
        list->EnsureVisible(item);
        harness->RunPasses(1);
    }
    list->EnsureVisible(0);
    harness->RunPasses(2);

    // As many registrations as row objects, each under its own row's field,
    // and the fields scrolled past observe nothing.
    EXPECT_EQ(registrations(), int32_t(shownRows().size()));
    for (LRListItem* row : shownRows())
        EXPECT_EQ(Observers(row->FieldNum), 1) << row->FieldNum;
    EXPECT_EQ(Observers(kRegisterFields - 1), 0);
    EXPECT_EQ(Observers(kRegisterFields - 100), 0);
}

}  // namespace
}  // namespace guitest
