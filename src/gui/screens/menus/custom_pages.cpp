// The customisation pages (gui/screens/menus/custom_pages.h): their sizes,
// the one definition maker, the look of their split rows, the page classes
// with their own views and the registration.
#include "gui/screens/menus/custom_pages.h"

#include <initializer_list>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/menus/setup_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens::Custom {

namespace {

using namespace Frame::Pages;

// The line labels: the row widget reads a line's number from the first
// digits of its left label, which therefore is the number and one more
// character. The delivery-setup page numbers its right column on from the
// left one.
constexpr int32_t kMaxLabels = 24;
const XStringConstant* const kLineLabels[kMaxLabels] = {
    &QVRStringsCustomLine1,  &QVRStringsCustomLine2,  &QVRStringsCustomLine3,  &QVRStringsCustomLine4,
    &QVRStringsCustomLine5,  &QVRStringsCustomLine6,  &QVRStringsCustomLine7,  &QVRStringsCustomLine8,
    &QVRStringsCustomLine9,  &QVRStringsCustomLine10, &QVRStringsCustomLine11, &QVRStringsCustomLine12,
    &QVRStringsCustomLine13, &QVRStringsCustomLine14, &QVRStringsCustomLine15, &QVRStringsCustomLine16,
    &QVRStringsCustomLine17, &QVRStringsCustomLine18, &QVRStringsCustomLine19, &QVRStringsCustomLine20,
    &QVRStringsCustomLine21, &QVRStringsCustomLine22, &QVRStringsCustomLine23, &QVRStringsCustomLine24,
};

constexpr int32_t kAlignLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;

Row split_row(int32_t field, DrawnBy part, const XStringConstant* left, const XStringConstant* right)
{
    Row r;
    r.kind = RowKind::Split;
    r.field = field;
    r.part = part;
    r.label = LabelFrom::Fixed;
    r.value = ValueFrom::None;
    r.text = left;
    r.valueText = right;
    return r;
}

// A line is drawn by the LR part while the slot's field is legally
// relevant; otherwise neither part draws it and it stays blank.
bool line_shown(Page& page, int32_t item)
{
    return item < kFirstLineRow || Frame::global().IsFieldLegallyRelevant(SizesOf(page).slotField);
}

// The page's touch on a loaded row: the NLR part labels the profile row with
// the field's own label; the split rows get their fonts, left-aligned texts
// and no value or header texts; the column head is a label row naming the
// field column in both halves.
void dress_row(Page&, Widgets::LRListItem& row, int32_t item)
{
    Application::LRGlobal& g = Frame::global();
    if (item == kProfileRow) {
        if (!g.IsFieldLegallyRelevant(QVRF_Profile))
            if (QVRFields::QVRField* profile = g.GetQVRField(QVRF_Profile))
                row.OnSetLabel(profile->FieldLabel);
        return;
    }
    const bool split = row.IsSplitItem;
    for (Widgets::QVRTextField* text :
         {&row.LeftValueText, &row.RightValueText, &row.LeftHeaderText, &row.RightHeaderText})
        text->OnSetVisible(!split);
    const bool head = split && item == kColumnHeadRow;
    Resources::Font& font = head ? QVRResources::FontM() : QVRResources::FontListData();
    if (split)
        for (Widgets::QVRTextField* text :
             {&row.LeftLabelText, &row.RightLabelText, &row.LeftFieldName, &row.RightFieldName}) {
            text->OnSetFont(&font);
            text->OnSetAlignment(kAlignLeft);
        }
    if (head) {
        row.OnSetIsLabelItem(true);
        const XString field = EwGetVariantOfString(QVRStringsField);
        row.LeftFieldName.OnSetString(field);
        row.RightFieldName.OnSetString(field);
    } else if (!split || row.FieldNum < 0) {
        // A row that shows no slots names no field.
        row.LeftFieldName.OnSetString(XString());
        row.RightFieldName.OnSetString(XString());
    }
}

// The one definition of both pages, from their sizes.
Definition make_definition(const Sizes& s, Neighbour other)
{
    Definition d;
    d.number = s.number;
    d.heading = s.heading;
    d.headingBox = {220, 7, 580, 47};
    d.leftArrowBox = {205, 7, 235, 47};
    d.rightArrowBox = {565, 6, 595, 46};
    d.keyBarBox = Application::ScreenParts::kLowKeyBarBounds;
    d.listBounds = {10, 55, 790, s.listBottom};
    d.rows = {BothRow(QVRF_Profile), split_row(-1, DrawnBy::NLR, nullptr, nullptr),
              split_row(-1, DrawnBy::NLR, nullptr, nullptr), split_row(-1, DrawnBy::NLR, s.columnHead, s.columnHead)};
    for (int32_t n = 0; n < s.lines && s.rightLabelFrom + n < kMaxLabels; ++n)
        d.rows.push_back(split_row(s.slotField, DrawnBy::LR, kLineLabels[n], kLineLabels[s.rightLabelFrom + n]));
    d.closeLabel = &QVRStringsSetupMenu;
    d.left = other;
    d.right = other;
    d.onOk = Ok;
    d.onMove = Move;
    d.rowShown = line_shown;
    d.onRowLoaded = dress_row;
    d.onSecurity = OnSecurity;
    // The fields the screen below made live stay so; the delivery observer
    // waits for the next change of the register's state.
    d.activation = Activation::None;
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    // One press may pass every position of the page.
    d.pressOffers = s.positions();
    d.shading = false;
    return d;
}

}  // namespace

const Sizes& HomeSizes()
{
    static const Sizes s{.number = Application::ScreenNo::CustomHomeScreen,
                         .lines = 6,
                         .listBottom = 300,
                         .slotField = QVRF_ProfileHomeField,
                         .slotIndexField = QVRF_ProfileHomeFieldIX,
                         .heading = &QVRStringsCustomizeHomeScreen,
                         .leftTitle = &QVRStringsLeftDisplayColumn,
                         .rightTitle = &QVRStringsRightDisplayColumn,
                         .columnHead = &QVRStringsLine,
                         .rightLabelFrom = 0,
                         .leftHeadEnd = 56,
                         .rightHeadEnd = 451};
    return s;
}

const Sizes& DeliverySizes()
{
    static const Sizes s{.number = Application::ScreenNo::CustomDeliveryScreen,
                         .lines = 12,
                         .listBottom = 440,
                         .slotField = QVRF_ProfileSetupField,
                         .slotIndexField = QVRF_ProfileSetupFieldIX,
                         .heading = &QVRStringsConfigDelivSetup,
                         .leftTitle = &QVRStringsEditFields,
                         .rightTitle = &QVRStringsEditFields,
                         .columnHead = &QVRStringsPrompt,
                         .rightLabelFrom = 12,
                         .leftHeadEnd = 90,
                         .rightHeadEnd = 485};
    return s;
}

const Sizes& SizesOf(const Page& page)
{
    return page.Def().number == DeliverySizes().number ? DeliverySizes() : HomeSizes();
}

}  // namespace Screens::Custom

namespace Screens {

namespace Parts = Application::ScreenParts;

const Frame::Pages::Definition& CustomHomeDefinition()
{
    static const Frame::Pages::Definition d = Custom::make_definition(Custom::HomeSizes(), Custom::NewDeliveryPage);
    return d;
}

const Frame::Pages::Definition& CustomDeliveryDefinition()
{
    static const Frame::Pages::Definition d = Custom::make_definition(Custom::DeliverySizes(), Custom::NewHomePage);
    return d;
}

// ---- The pages ----

CustomPage::CustomPage(const Frame::Pages::Definition& def, const Custom::Sizes& sizes)
    : Page(def)
    , sizes_(sizes)
{
    const XColor white = XColor::Rgb(0xFFFFFF);
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    // The page's colour lies over the engine's background and under the
    // title bar, the heading and the list.
    Parts::Rect(WhiteRectangle1, "WhiteRectangle1", {0, 0, 640, 480}, white);
    Parts::Rect(WhiteRectangle2, "WhiteRectangle2", {0, 0, 800, 480}, white);
    Parts::Rect(PageColorRect, "PageColorRect", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorLightMenuRectDay));
    int32_t at = LR.GetIndexOfView(&LR.Background) + 1;
    for (Core::View* view : {&WhiteRectangle1, &WhiteRectangle2, &PageColorRect})
        LR.Add(view, at++ - LR.CountViews());
    // The column titles over rows 1 and 2, and the underlines of the column
    // head's two texts in each column, over the list.
    Parts::SetUpLabel(LeftColumnTitle, "LeftColumnTitle", {9, 90, 399, 120}, QVRResources::FontSemiBoldM(), main,
                      Parts::kLeft);
    Parts::SetUpLabel(RightColumnTitle, "RightColumnTitle", {404, 90, 764, 120}, QVRResources::FontSemiBoldM(), main,
                      Parts::kLeft);
    LR.Add(&LeftColumnTitle);
    LR.Add(&RightColumnTitle);
    constexpr int32_t y = 148;
    const XPoint ends[4][2] = {{{11, y}, {sizes.leftHeadEnd, y}},
                               {{101, y}, {149, y}},
                               {{406, y}, {sizes.rightHeadEnd, y}},
                               {{498, y}, {546, y}}};
    static constexpr const char* kNames[4] = {"LeftHeadUnderline", "LeftFieldUnderline", "RightHeadUnderline",
                                              "RightFieldUnderline"};
    for (size_t k = 0; k < HeadUnderlines.size(); ++k) {
        Parts::Underline(HeadUnderlines[k], kNames[k], ends[k][0], ends[k][1], 2, main);
        LR.Add(&HeadUnderlines[k]);
    }
    applyTitles();
}

CustomPage::~CustomPage() = default;

void CustomPage::applyTitles()
{
    LeftColumnTitle.OnSetConstant(*sizes_.leftTitle);
    RightColumnTitle.OnSetConstant(*sizes_.rightTitle);
}

void CustomPage::ApplyOwnTexts() { applyTitles(); }

CustomHomeScreen::CustomHomeScreen()
    : CustomPage(CustomHomeDefinition(), Custom::HomeSizes())
{
    Init();
}

CustomHomeScreen::~CustomHomeScreen() = default;

void CustomHomeScreen::Init()
{
    Application::LRGlobal& g = Frame::global();
    // The profile row shows the register's current profile, whatever the
    // field object held; a read that fails leaves what it held.
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_Profile);
    if (read && read->ReturnCode == 0)
        if (QVRFields::QVRField* profile = g.GetQVRField(QVRF_Profile))
            profile->OnSetFieldValue(read->FieldValue);
    // Slots holding a field the register no longer offers are emptied; a
    // fixed profile refuses that and keeps them.
    g.CheckCustomHomeFields();
    // The list loaded its rows as it was made, before the profile was read.
    LR.VerticalList.InvalidateItems(0, RowCount() - 1);
}

CustomDeliveryScreen::CustomDeliveryScreen()
    : CustomPage(CustomDeliveryDefinition(), Custom::DeliverySizes())
{ }

CustomDeliveryScreen::~CustomDeliveryScreen() = default;

void RegisterCustomPages()
{
    using Application::ScreenTable::Register;
    (void)Register<CustomHomeScreen>(Application::ScreenNo::CustomHomeScreen);
    (void)Register<CustomDeliveryScreen>(Application::ScreenNo::CustomDeliveryScreen);
    Frame::Pages::RegisterDefinition(CustomHomeDefinition());
    Frame::Pages::RegisterDefinition(CustomDeliveryDefinition());
}

}  // namespace Screens
