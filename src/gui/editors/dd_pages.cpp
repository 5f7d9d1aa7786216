// The list pages (dd_pages.h).
#include "gui/editors/dd_pages.h"

#include <algorithm>
#include <utility>

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/choice_sets.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

const ListPageLayout kListLayout{{0, 0, 640, 430}, {70, 97, 615, 416}, {110, 100, 560, 139}};
const ListPageLayout kMediumLayout{{0, 0, 820, 430}, {0, 80, 800, 410}, {6, 78, 800, 118}};
const ListPageLayout kWideLayout{{0, 0, 640, 430}, {5, 82, 640, 420}, {4, 81, 634, 117}};

// Four rows of 50 px show at a time.
constexpr int32_t kListHeight = 200;
constexpr int32_t kItemHeight = 50;
// Option texts hold 300 entries; a number at or above names none.
constexpr int32_t kOptionCapacity = QVRFields::OptionTexts::Capacity;

// The long-list editor's fields: the host link's effect, the profile, and
// the services of the I/O board's and of the sensor board's analog port.
constexpr int32_t kMediumFields[] = {QVRF_AffectOfQVRHost, QVRF_Profile, GUIF_PsuedoAnalogServiceType,
                                     GUIF_PsuedoSDXAnalogServiceType};

using Application::global;

XString optionText(const QVRFields::QVRField* field, int32_t value)
{
    return field && value >= 0 && value < kOptionCapacity ? field->ListItems[value] : XString();
}

}  // namespace

// ---- ListPage ----

ListPage::ListPage(const ListPageLayout& layout)
{
    OnSetBounds(layout.page);
    Rectangle.SetName("Rectangle");
    Rectangle.OnSetBounds(layout.page);
    Rectangle.OnSetColor(ArgbColor(0x00FFFFFF));
    Outline.SetName("Outline");
    Outline.OnSetBounds(layout.outline);
    Outline.OnSetScrollOffset({200, 0});
    DropDownList.SetName("DropDownList");
    DropDownList.OnSetBounds(layout.head);
    DropDownList.OnSetListHeight(kListHeight);
    DropDownList.ItemHeight = kItemHeight;
    DropDownList.OnSetColorBGHead(ArgbColor(0x00000000));
    DropDownList.OnSetColorBGList(ArgbColor(0x00272728));
    DropDownList.OnSetColorSeparator(ArgbColor(0x00EAEEF1));
    DropDownList.OnSetColorTextHead(EwGetVariantOf(QVRResources::ColorListHeadDay));
    DropDownList.OnSetColorBGSelected(ArgbColor(0xFF414141));
    DropDownList.OnSetColorTextSelected(ArgbColor(0xFFFFFFFF));
    DropDownList.OnSetFontHead(&QVRResources::FontM());
    DropDownList.OnSetFontList(&QVRResources::FontM());
    Add(&Rectangle);
    Add(&Outline);
    Add(&DropDownList);
    DropDownList.OnSetOutlet(EwNewRef(this, &ListPage::OnGetSelectedItem, &ListPage::OnSetSelectedItem));
    DropDownList.OnSetData(EwNewObject<DDPageData>().get());
}

ListPage::~ListPage() = default;

DDPageData* ListPage::Source() const { return static_cast<DDPageData*>(DropDownList.Data.get()); }

void ListPage::OnKeyRelease(bool IsOpen)
{
    if (IsOpen && NumItems > 0)
        DropDownList.ShowList();
}

int32_t ListPage::Hand(XPtr<DDPageData> source, int32_t rows)
{
    DropDownList.OnSetData(source.get());
    NumItems = rows;
    return NumItems;
}

void ListPage::ShowRowNumber(int32_t value)
{
    DropDownList.ListText.OnSetString(EwNewStringInt(value));
    DropDownList.ListText.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    DropDownList.ListText.OnSetFont(&QVRResources::FontM());
}

// ---- DDPage ----

DDPage::DDPage()
    : ListPage(kListLayout)
{ }

void DDPage::OnSetSelectedItem(int32_t value)
{
    if (value == SelectedItem)
        return;
    SelectedItem = value;
    ShowRowNumber(value);
}

int32_t DDPage::SetDataArray(int32_t FieldNum)
{
    XPtr<DDPageData> source = EwNewObject<DDPageData>();
    source->QVRFieldNum = FieldNum;
    source->Array = BuildChoices(FieldNum);
    const int32_t rows = int32_t(source->Array.size());
    return Hand(std::move(source), rows);
}

// ---- DDMediumPage ----

DDMediumPage::DDMediumPage()
    : ListPage(kMediumLayout)
{ }

void DDMediumPage::OnSetSelectedItem(int32_t value)
{
    if (value == SelectedItem)
        return;
    SelectedItem = value;
    ShowRowNumber(value);
}

int32_t DDMediumPage::SetDataArray(int32_t FieldNum)
{
    XPtr<DDPageData> source = EwNewObject<DDPageData>();
    source->QVRFieldNum = FieldNum;
    if (std::find(std::begin(kMediumFields), std::end(kMediumFields), FieldNum) != std::end(kMediumFields))
        source->Array = BuildChoices(FieldNum);
    const int32_t rows = int32_t(source->Array.size());
    return Hand(std::move(source), rows);
}

// ---- DDWidePage ----

DDWidePage::DDWidePage()
    : ListPage(kWideLayout)
{ }

void DDWidePage::OnSetSelectedItem(int32_t value)
{
    if (value == SelectedItem)
        return;
    SelectedItem = value;
    const Columns c = SplitColumns(DropDownList.Data ? DropDownList.Data->GetStrDataByIndex(value) : XString());
    DropDownList.ListText1.OnSetString(c.First);
    DropDownList.ListText2.OnSetString(c.Second);
    DropDownList.ListText3.OnSetString(c.Third);
    DropDownList.ListText.OnSetString(XString());
    for (Views::Text* t :
         {&DropDownList.ListText, &DropDownList.ListText1, &DropDownList.ListText2, &DropDownList.ListText3}) {
        t->OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
        t->OnSetFont(&QVRResources::FontM());
    }
}

int32_t DDWidePage::SetDataArray(int32_t FieldNum)
{
    Application::LRGlobal& g = global();
    const Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    XPtr<DDPageData> source = EwNewObject<DDPageData>();
    DropDownList.isWideArray = true;
    source->QVRFieldNum = FieldNum;
    const QVRFields::QVRField* numbers = g.GetQVRField(QVRF_ProductNumber);
    const QVRFields::QVRField* types = g.GetQVRField(QVRF_ProductType);
    const int32_t products = std::clamp(device.NumKFactorProducts, 0, int32_t(device.KFactorArray.size()));
    for (int32_t i = 0; i < products; ++i) {
        const int32_t p = device.KFactorArray[size_t(i)];
        const XString product = EwNewStringInt(p);
        // Read from the product's records without making it the register's
        // current product: two product changes per row on the board link
        // held the GUI thread for milliseconds a row, and failed every row
        // with the board off line.
        XPtr<QVRFields::QVRReturnInfo> name = g.PeekProductField(product, QVRF_ProductName);
        XPtr<QVRFields::QVRReturnInfo> type = g.PeekProductField(product, QVRF_ProductType);
        XString row = optionText(numbers, p);
        row += ColumnSeparator;
        if (name->ReturnCode == 0)
            row += name->FieldValue;
        row += ColumnSeparator;
        if (type->ReturnCode == 0)
            row += optionText(types, g.StringToInt32(type->FieldValue));
        source->Array.push_back(std::move(row));
    }
    // The field objects' ListSize is left as it is: it counts the product
    // numbers a value may name, not the calibrated products.
    const int32_t rows = Hand(std::move(source), products);
    // The page ends with the default product (field 88) current, as it
    // always has.
    (void)EWSetDefaultProduct();
    return rows;
}

}  // namespace Widgets
