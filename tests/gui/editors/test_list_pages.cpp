// The list pages (gui/editors/dd_pages.h) on the rig with the board
// simulator: the product pickers' wide page over calibrated products of the
// register's records, the long-list editor's medium page, and what the
// pages' heads show of a row set by the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/dd_pages.h"
#include "gui/global/lr_global.h"
#include "link/protocol/board_link_requests.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }

constexpr int kWaterSensorService = 8;

class ListPages : public BootedRig {
protected:
    // The three columns of each row, joined by " | ".
    static std::vector<std::string> Rows(const Widgets::ListPage& page)
    {
        std::vector<std::string> rows;
        for (const std::string& text : PageTexts(page)) {
            const Widgets::Columns c = Widgets::SplitColumns(EwNewStringUtf8(text));
            rows.push_back(Utf8(c.First) + " | " + Utf8(c.Second) + " | " + Utf8(c.Third));
        }
        return rows;
    }
};

class ProductPages : public ListPages {
protected:
    void SetUp() override
    {
        ListPages::SetUp();
        if (HasFatalFailure())
            return;
        // The I/O board takes the K-factors.
        AttachBoard();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(ThreeProducts());
        (void)global->UpdateKFactorProdArray();
        ASSERT_EQ(device->NumKFactorProducts, 3);
    }
};

TEST_F(ProductPages, TheWidePageHasARowPerCalibratedProduct)
{
    for (int32_t field : {GUIF_PsuedoProdNum, QVRF_TankProduct}) {
        SCOPED_TRACE(field);
        // Product 2 in use: the page's reads end on product 9.
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, "2"), 0);
        QVRFields::QVRField* object = global->GetQVRField(field);
        const int32_t listSize = object->ListSize;
        XPtr<Widgets::DDWidePage> page = EwNewObject<Widgets::DDWidePage>();
        EXPECT_EQ(page->SetDataArray(field), 3);
        EXPECT_EQ(page->NumItems, 3);
        EXPECT_TRUE(page->DropDownList.isWideArray);
        // Number (counted from 1), name and type of products 2, 5 and 9.
        EXPECT_EQ(Rows(*page), (std::vector<std::string>{"3 | Diesel | ", "6 | Petrol | LPG", "10 | Kerosene | "}));
        EXPECT_EQ(page->Source()->GetNoOfItems(), 3);
        // The default product (field 88) is current.
        EXPECT_EQ(Record(QVRF_ProductNumber), "2");
        EXPECT_EQ(Record(QVRF_DefaultProduct), "2");
        // The option list still names every product number a value may hold.
        EXPECT_EQ(object->ListSize, listSize);
    }
}

TEST_F(ProductPages, AProductThatCannotBeReadKeepsItsPlaceWithEmptyColumns)
{
    device->KFactorArray[1] = 20;  // no such product
    XPtr<Widgets::DDWidePage> page = EwNewObject<Widgets::DDWidePage>();
    EXPECT_EQ(page->SetDataArray(GUIF_PsuedoProdNum), 3);
    const std::vector<std::string> rows = Rows(*page);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "3 | Diesel | ");
    EXPECT_EQ(rows[1].substr(rows[1].find(" | ")), " |  | ");
    EXPECT_EQ(rows[2], "10 | Kerosene | ");
}

TEST_F(ProductPages, TheWideHeadShowsTheRowsColumns)
{
    XPtr<Widgets::DDWidePage> page = EwNewObject<Widgets::DDWidePage>();
    ASSERT_EQ(page->SetDataArray(GUIF_PsuedoProdNum), 3);
    harness->RunPasses(1);
    page->OnSetSelectedItem(1);
    Widgets::DropDown& head = page->DropDownList;
    EXPECT_EQ(Utf8(head.ListText1.OnGetString()), "6");
    EXPECT_EQ(Utf8(head.ListText2.OnGetString()), "Petrol");
    EXPECT_EQ(Utf8(head.ListText3.OnGetString()), "LPG");
    EXPECT_EQ(Utf8(head.ListText.OnGetString()), "");
    // The row already held changes nothing.
    head.ListText1.OnSetString(u"kept");
    page->OnSetSelectedItem(1);
    EXPECT_EQ(Utf8(head.ListText1.OnGetString()), "kept");
    // A row past the products empties the columns.
    page->OnSetSelectedItem(7);
    EXPECT_EQ(Utf8(head.ListText1.OnGetString() + head.ListText2.OnGetString() + head.ListText3.OnGetString()), "");
}

// With the I/O board off line a product cannot be made the register's, and
// the page still names every product: it reads them from their records.
TEST_F(ProductPages, WithTheBoardOffLineTheWidePageStillNamesEachProduct)
{
    constexpr int kIoNode = 250;
    const uint8_t status = QVP02IOStatus[kIoNode];
    QVP02IOStatus[kIoNode] = status & ~QVP02IO_NODE_ONLINE;
    XPtr<Widgets::DDWidePage> page = EwNewObject<Widgets::DDWidePage>();
    const int32_t rows = page->SetDataArray(GUIF_PsuedoProdNum);
    QVP02IOStatus[kIoNode] = status;
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"3 | Diesel | ", "6 | Petrol | LPG", "10 | Kerosene | "}));
}

TEST_F(ListPages, WithoutCalibratedProductsTheWidePageOpensNothing)
{
    device->NumKFactorProducts = 0;
    XPtr<Core::Group> screen = EwNewObject<Core::Group>();
    screen->OnSetBounds({0, 0, 800, 480});
    XPtr<Widgets::DDWidePage> page = EwNewObject<Widgets::DDWidePage>();
    screen->Add(page.get());
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    EXPECT_EQ(page->SetDataArray(GUIF_PsuedoProdNum), 0);
    page->OnKeyRelease(true);
    harness->RunPasses(2);
    EXPECT_EQ(page->DropDownList.List, nullptr);
}

TEST_F(ListPages, TheMediumPageOffersTheFieldsActiveChoicesInOrder)
{
    XPtr<Widgets::DDMediumPage> page = EwNewObject<Widgets::DDMediumPage>();
    const QVRFields::QVRField* host = global->GetQVRField(QVRF_AffectOfQVRHost);
    ASSERT_GT(host->ActiveListSize, 1);
    std::vector<std::string> offered;
    for (int32_t i = 0; i < host->ActiveListSize; ++i)
        offered.push_back(Utf8(host->ActiveListItems[i]));
    EXPECT_EQ(page->SetDataArray(QVRF_AffectOfQVRHost), host->ActiveListSize);
    EXPECT_EQ(PageTexts(*page), offered);
    EXPECT_FALSE(page->DropDownList.isWideArray);
    // Not one of its fields: nothing.
    EXPECT_EQ(page->SetDataArray(QVRF_VolumeUOM), 0);
}

TEST_F(ListPages, TheAnalogServicePickerOffersTheServicesThePortMayTakeByName)
{
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(kWaterSensorService)), 0);
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    XPtr<Widgets::DDMediumPage> page = EwNewObject<Widgets::DDMediumPage>();
    const int32_t n = page->SetDataArray(GUIF_PsuedoAnalogServiceType);
    std::vector<std::string> names;
    for (int32_t i = 0; i < n; ++i)
        names.push_back(Utf8(
            global->ServiceNameListItems[size_t(global->StringToInt32(global->ActiveServiceListItems[size_t(i)]))]));
    EXPECT_EQ(PageTexts(*page), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Not Used", "Water Sensor"}));
    EXPECT_EQ(global->GetQVRField(GUIF_PsuedoAnalogServiceType)->ActiveListSize, n);
}

TEST_F(ListPages, ARowSetByTheEditorShowsAsItsNumberUntilTheEntryIsShown)
{
    XPtr<Widgets::DDPage> page = EwNewObject<Widgets::DDPage>();
    ASSERT_GT(page->SetDataArray(QVRF_VolumeUOM), 2);
    page->OnSetSelectedItem(2);
    EXPECT_EQ(Utf8(page->DropDownList.ListText.OnGetString()), "2");
    // The row already held changes nothing, not even the head.
    page->DropDownList.ListText.OnSetString(u"kept");
    page->OnSetSelectedItem(2);
    EXPECT_EQ(Utf8(page->DropDownList.ListText.OnGetString()), "kept");
    // The source's refresh after the current event shows the entry.
    harness->RunPasses(1);
    EXPECT_EQ(Utf8(page->DropDownList.ListText.OnGetString()),
              Utf8(global->GetQVRField(QVRF_VolumeUOM)->ActiveListItems[2]));
}

TEST_F(ListPages, TheDropDownsClassesHaveTheirScreenNumbers)
{
    using Application::ScreenTable::NumberOf;
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DDItem>().get()), 18);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DDItemList>().get()), 19);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DDMediumPage>().get()), 20);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DDPage>().get()), 21);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DDWidePage>().get()), 22);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::DropDown>().get()), 23);
    EXPECT_EQ(NumberOf(EwNewObject<Widgets::EventCatcher>().get()), 25);
}

}  // namespace
}  // namespace guitest
