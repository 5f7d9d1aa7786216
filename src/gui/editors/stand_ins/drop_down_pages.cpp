// The drop-down pages' stand-ins (drop_down_pages.h): the drop-down and its
// open list, and the choices each page builds for a field.
#include "gui/editors/stand_ins/drop_down_pages.h"

#include <algorithm>
#include <span>
#include <utility>

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

// A choice set never holds more entries than this (the home-field picker,
// the largest, offers 55); the long list offers at most this many of a
// field's options.
constexpr int32_t kMaxChoices = 100;
// Option lists hold 300 texts; an index at or above means no option.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;

// GUI-only list fields with choices of their own.
constexpr int32_t kProductPicker = 32772;
constexpr int32_t kSerialServices = 32774;
constexpr int32_t kWifiServices = 32794;
constexpr int32_t kBluetoothServices = 32795;
constexpr int32_t kAnalogServices = 32806;
constexpr int32_t kSDXAnalogServices = 32808;
constexpr int32_t kEthernetServices = 32819;
constexpr int32_t kWaterSensorBoard = 32839;
// The board pickers of the trigger outputs, the tank-level sensor and the
// waste-oil interlock.
constexpr int32_t kAnalogTriggerDOUTBoard = 392;
constexpr int32_t kSDXAnalogTriggerDOUTBoard = 393;
constexpr int32_t kInventoryTriggerDOUTBoard = 398;
constexpr int32_t kTankLevelSensorBoard = 400;
constexpr int32_t kWasteOilInterlockBoard = 440;
// The digital input and output functions of both boards.
constexpr int32_t kDigitalInput = 32740;
constexpr int32_t kDigitalOutput = 32743;
constexpr int32_t kSDXDigitalInput = 32690;
constexpr int32_t kSDXDigitalOutput = 32693;

// Between the columns of a product row.
constexpr char16_t kColumnSeparator[] = u"  |  ";

Application::LRGlobal& global() { return *EwGetAutoObject<Application::LRGlobal>(); }

bool is_service_picker(int32_t fieldNum)
{
    switch (fieldNum) {
    case kSerialServices:
    case kWifiServices:
    case kBluetoothServices:
    case kEthernetServices:
    case kAnalogServices:
    case kSDXAnalogServices: return true;
    default: return false;
    }
}

// The field object's offered options, as many as it offers (at most the
// capacity of a choice set).
// The options a field offers, at most `limit` of them.
std::vector<XString> offered_options(const QVRFields::QVRField& field, int32_t limit)
{
    const int32_t n = std::clamp(field.ActiveListSize, 0, limit);
    std::vector<XString> items;
    items.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        items.push_back(field.ActiveListItems[i]);
    return items;
}

// The names of the services a port of the picker's kind may take: the
// global object lists their numbers, the field object then offers their
// names, so that the editors translate positions through the field object.
std::vector<XString> service_names(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t listed = std::min(g.GetActiveServicesArray(field.FieldNum), int32_t(g.ActiveServiceListItems.size()));
    std::vector<XString> items;
    for (int32_t i = 0; i < listed && i < kMaxChoices; ++i) {
        const int32_t service = g.StringToInt32(g.ActiveServiceListItems[size_t(i)]);
        const XString name = service >= 0 && service < int32_t(g.ServiceNameListItems.size())
            ? g.ServiceNameListItems[size_t(service)]
            : XString();
        field.ActiveListItems.Set(i, name);
        items.push_back(name);
    }
    field.ActiveListSize = int32_t(items.size());
    return items;
}

// The board choices: no board, the I/O board (for the tank-level sensor only
// when the I/O board's port can serve it) and each sensor board, built into
// the field object's offered options from its option list.
std::vector<XString> board_choices(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    std::vector<int32_t> choices{0};
    if (field.FieldNum != kTankLevelSensorBoard || g.IsIOActiveTankLevelSensorAvailable())
        choices.push_back(1);
    XPtr<QVRFields::QVRReturnInfo> boards = g.GetQVRFieldValue(QVRF_NumSDXBoards);
    const int32_t sensorBoards = boards->ReturnCode == 0 ? g.StringToInt32(boards->FieldValue) : 0;
    for (int32_t b = 0; b < sensorBoards && int32_t(choices.size()) < kMaxChoices; ++b)
        choices.push_back(b + 2);
    std::vector<XString> items;
    for (int32_t c : choices) {
        field.ActiveListItems.Set(int32_t(items.size()), field.ListItems[c]);
        items.push_back(field.ListItems[c]);
    }
    field.ActiveListSize = int32_t(items.size());
    return items;
}

// The options of the digital functions that need a service, and the service.
struct GatedOptions {
    int32_t service;
    int32_t first;
    int32_t last;
};

std::span<const GatedOptions> gated_options(int32_t fieldNum)
{
    static constexpr GatedOptions kInput[] = {
        {GateServiceA, 4, 4}, {GateServiceB, 9, 9}, {GateServiceC, 10, 10}, {GateServiceD, 11, 13}};
    static constexpr GatedOptions kOutput[] = {{GateServiceA, 10, 10}, {GateServiceD, 13, 15}};
    static constexpr GatedOptions kSDXInput[] = {{GateServiceA, 4, 4}, {GateServiceB, 9, 9}, {GateServiceD, 10, 12}};
    switch (fieldNum) {
    case kDigitalInput: return kInput;
    case kDigitalOutput:
    case kSDXDigitalOutput: return kOutput;
    case kSDXDigitalInput: return kSDXInput;
    default: return {};
    }
}

// True unless the service, loaded, reports that it is not activated (1 No).
bool service_activated(int32_t service)
{
    Application::LRGlobal& g = global();
    g.ReadServiceParams(EwNewStringInt(service));
    QVRFields::QVRField* activated = g.GetQVRField(QVRF_ServiceActivated);
    return !activated || g.StringToInt32(activated->FieldValue) != 1;
}

// The offered digital functions without those whose service is not
// activated. A service is loaded when the walk reaches its first option.
std::vector<XString> digital_functions(const QVRFields::QVRField& field)
{
    const int32_t n = std::clamp(field.ActiveListSize, 0, kMaxChoices);
    std::vector<XString> items;
    bool activated = true;
    for (int32_t option = 0; option < n; ++option) {
        bool offered = true;
        for (const GatedOptions& gate : gated_options(field.FieldNum))
            if (option >= gate.first && option <= gate.last) {
                if (option == gate.first)
                    activated = service_activated(gate.service);
                offered = activated;
            }
        if (offered)
            items.push_back(field.ActiveListItems[option]);
    }
    return items;
}

// The option text of a value of a field, empty for none.
XString option_text(const QVRFields::QVRField* field, int32_t value)
{
    return field && value >= 0 && value < kNoOption ? field->ListItems[value] : XString();
}

// The calibrated products: row r the product in entry r of KFactorArray.
int32_t calibrated_products(const Application::DeviceClass& device)
{
    return std::clamp(device.NumKFactorProducts, 0, int32_t(device.KFactorArray.size()));
}

// A row of the list: its background shows the highlight.
class DDItemRow : public Core::Group {
public:
    Views::Rectangle Background;
    Views::Text Caption;

    DDItemRow()
    {
        Background.SetName("Background");
        Caption.SetName("Caption");
        Caption.OnSetFont(&QVRResources::FontM());
        Caption.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
        Add(&Background);
        Add(&Caption);
    }
    void UpdateLayout(XPoint size) override
    {
        Background.OnSetBounds({0, 0, size.X, size.Y - 1});
        Caption.OnSetBounds({10, 0, size.X - 10, size.Y});
    }
    void UpdateViewState(int32_t state) override
    {
        const bool highlighted = state & CoreViewStateSelected;
        Background.OnSetColor(highlighted ? XColor::Rgb(0x414141) : XColor::Rgb(0xEAEEF1));
        Caption.OnSetColor(highlighted ? XColor::Rgb(0xFFFFFF) : EwGetVariantOf(QVRResources::ColorMainText));
    }
};

}  // namespace

// ---- DropDown ----

DropDown::DropDown()
{
    Head.SetName("Head");
    HeadText.SetName("HeadText");
    Head.OnSetColor(XColor{0, 0, 0, 0});
    HeadText.OnSetFont(&QVRResources::FontM());
    HeadText.OnSetColor(EwGetVariantOf(QVRResources::ColorListHeadDay));
    HeadText.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    Add(&Head);
    Add(&HeadText);
}

DropDown::~DropDown() = default;

void DropDown::UpdateLayout(XPoint size)
{
    Head.OnSetBounds({0, 0, size.X, size.Y});
    HeadText.OnSetBounds({10, 0, std::max(10, size.X - 50), size.Y});
}

void DropDown::OnSetData(std::vector<XString> items)
{
    items_ = std::move(items);
    UpdateHead();
}

void DropDown::UpdateHead()
{
    const int32_t position = EwOnGet<int32_t>(Outlet);
    HeadText.OnSetString(position >= 0 && position < NoOfItems() ? items_[size_t(position)] : XString());
}

ListEditorOwner* DropDown::Owner() const
{
    for (Core::Group* g = OnGetOwner(); g && !g->IsRoot(); g = g->OnGetOwner())
        if (auto* owner = dynamic_cast<ListEditorOwner*>(g))
            return owner;
    return nullptr;
}

void DropDown::onActionDropDown(XObject*)
{
    if (!List)
        return;
    const int32_t row = List->VerticalList.OnGetSelectedItem();
    if (row >= 0 && row < NoOfItems()) {
        EwOnSet<int32_t>(Outlet, row);
        EwNotifyRefObservers(Outlet);
        UpdateHead();
    }
    showHideList(this);
}

void DropDown::showHideList(XObject*)
{
    if (List)
        closeList();
    else
        openList();
}

void DropDown::openList()
{
    Core::Root* root = GetRoot();
    if (!root || items_.empty())
        return;
    XPtr<DDItemList> list = EwNewObject<DDItemList>();
    list->SetName("DDItemList");
    list->dropDown_ = XWeak<DropDown>(this);
    // Below the head, or above it where the screen ends first.
    const XRect head = GetAbsoluteBounds();
    const int32_t height = std::min(NoOfItems(), DDItemList::kVisibleRows) * DDItemList::kItemHeight;
    XRect area{head.Point1.X, head.Point2.Y, head.Point2.X, head.Point2.Y + height};
    if (area.Point2.Y > root->OnGetBounds().H())
        area = {head.Point1.X, head.Point1.Y - height, head.Point2.X, head.Point1.Y};
    list->OnSetBounds(area);
    list->VerticalList.OnSetNoOfItems(NoOfItems());
    const int32_t position = EwOnGet<int32_t>(Outlet);
    const int32_t start = position >= 0 && position < NoOfItems() ? position : 0;
    list->VerticalList.OnSetSelectedItem(start);
    list->VerticalList.EnsureVisible(start);
    List = list;
    root->Add(list.get());
    root->BeginModal(list.get());
}

void DropDown::closeList()
{
    // The editor learns of the close while the list is still on the screen,
    // as the list pages tell it when their close animation starts; the
    // focus goes back to it afterwards.
    XPtr<DDItemList> closing = std::exchange(List, nullptr);
    if (ListEditorOwner* owner = Owner())
        owner->DropDownListClose(this);
    if (Core::Group* group = closing->OnGetOwner()) {
        if (Core::Root* root = closing->GetRoot())
            root->EndModal(closing.get());
        group->Remove(closing.get());
    }
}

// ---- DDItemList ----

DDItemList::DDItemList()
{
    Background.SetName("Background");
    VerticalList.SetName("VerticalList");
    Background.OnSetColor(XColor::Rgb(0x272728));
    VerticalList.OnSetItemHeight(kItemHeight);
    VerticalList.OnSetItemClass(EwClassOf<DDItemRow>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &DDItemList::onLoadItem));
    KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    KeyHandler.OnRelease = EwNewSlot(this, &DDItemList::onKeyRelease);
    Add(&Background);
    Add(&VerticalList);
}

DDItemList::~DDItemList() = default;

void DDItemList::UpdateLayout(XPoint size)
{
    Background.OnSetBounds({0, 0, size.X, size.Y});
    VerticalList.OnSetBounds({0, 0, size.X, size.Y});
}

void DDItemList::onLoadItem(XObject*)
{
    auto* row = EwCastObject<DDItemRow>(VerticalList.View);
    DropDown* dropDown = dropDown_.get();
    if (!row || !dropDown)
        return;
    const int32_t item = VerticalList.Item;
    row->Caption.OnSetString(item >= 0 && item < dropDown->NoOfItems() ? dropDown->Data()[size_t(item)] : XString());
}

void DDItemList::MoveHighlight(int32_t step)
{
    const int32_t n = VerticalList.OnGetNoOfItems();
    if (n <= 0)
        return;
    const int32_t next = ((VerticalList.OnGetSelectedItem() + step) % n + n) % n;
    VerticalList.OnSetSelectedItem(next);
    VerticalList.EnsureVisible(next);
}

void DDItemList::OnAction(XObject*)
{
    if (DropDown* dropDown = dropDown_.get())
        dropDown->onActionDropDown(this);
}

void DDItemList::onKeyRelease(XObject*)
{
    DropDown* dropDown = dropDown_.get();
    if (!dropDown || dropDown->List.get() != this) {
        // The page went with its editor while the list was open: the list
        // has nobody to report to and only closes.
        if (Core::Group* group = OnGetOwner()) {
            if (Core::Root* root = GetRoot())
                root->EndModal(this);
            group->Remove(this);
        }
        return;
    }
    ListEditorOwner* owner = dropDown->Owner();
    const int32_t code = KeyHandler.Code;
    switch (code) {
    case CoreKeyCodeOk:
    case CoreKeyCodeF5:
        if (owner) {
            owner->ListKeyPressed = code;
            owner->ListKeyHandler().Code = code;
            owner->onKeyRelease(this);
        }
        break;
    case CoreKeyCodeF1:
        if (owner)
            owner->ListKeyPressed = code;
        OnAction(this);
        break;
    case CoreKeyCodeF2:
    case CoreKeyCodeF3:
    case CoreKeyCodeF4: OnAction(this); break;
    case CoreKeyCodeUp: MoveHighlight(-1); break;
    case CoreKeyCodeDown: MoveHighlight(1); break;
    default: break;
    }
}

// ---- DDPage ----

DDPage::DDPage()
{
    DropDownList.SetName("DropDownList");
    DropDownList.OnSetEmbedded(true);
    DropDownList.Outlet = EwNewRef(this, &DDPage::OnGetSelectedItem, &DDPage::OnSetSelectedItem);
    PlaceHead({110, 100, 560, 139});
    Add(&DropDownList);
}

DDPage::~DDPage() = default;

void DDPage::PlaceHead(XRect head) { DropDownList.OnSetBounds(head); }

void DDPage::OnSetSelectedItem(int32_t position)
{
    if (position == SelectedItem)
        return;
    SelectedItem = position;
    DropDownList.UpdateHead();
}

void DDPage::OnKeyRelease(bool open)
{
    // Shows the list; asking again while it is open changes nothing.
    if (open && NumItems > 0 && !DropDownList.List)
        DropDownList.showHideList(this);
}

int32_t DDPage::SetChoices(std::vector<XString> items)
{
    NumItems = int32_t(items.size());
    DropDownList.OnSetData(std::move(items));
    return NumItems;
}

int32_t DDPage::SetDataArray(int32_t fieldNum)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    QVRFields::QVRField* field = g.GetQVRField(fieldNum);
    if (!field)
        return SetChoices({});
    if (is_service_picker(fieldNum))
        return SetChoices(service_names(*field));
    switch (fieldNum) {
    case QVRF_TankProduct:
    case kProductPicker: {
        // The number texts of the calibrated products.
        const QVRFields::QVRField* numbers = g.GetQVRField(QVRF_ProductNumber);
        std::vector<XString> items;
        for (int32_t r = 0; r < calibrated_products(device); ++r)
            items.push_back(option_text(numbers, device.KFactorArray[size_t(r)]));
        return SetChoices(std::move(items));
    }
    case kAnalogTriggerDOUTBoard:
    case kSDXAnalogTriggerDOUTBoard:
    case kInventoryTriggerDOUTBoard:
    case kTankLevelSensorBoard:
    case kWasteOilInterlockBoard:
    case kWaterSensorBoard: return SetChoices(board_choices(*field));
    case kDigitalInput:
    case kDigitalOutput:
    case kSDXDigitalInput:
    case kSDXDigitalOutput: return SetChoices(digital_functions(*field));
    case QVRF_SplitScreenDataDisplay: g.PopulateSplitScreenFields(); break;
    case QVRF_ProfileHomeFieldIX: g.UpdateCustomHomeFields(); break;
    default: break;
    }
    // Every option the field offers: a choice left out could not be picked.
    return SetChoices(offered_options(*field, kNoOption));
}

// ---- DDMediumPage ----

DDMediumPage::DDMediumPage() { PlaceHead({6, 78, 800, 118}); }

int32_t DDMediumPage::SetDataArray(int32_t fieldNum)
{
    QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    if (!field)
        return SetChoices({});
    if (fieldNum == kAnalogServices || fieldNum == kSDXAnalogServices)
        return SetChoices(service_names(*field));
    return SetChoices(offered_options(*field, kMaxChoices));
}

// ---- DDWidePage ----

DDWidePage::DDWidePage() { PlaceHead({4, 81, 634, 117}); }

int32_t DDWidePage::SetDataArray(int32_t fieldNum)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    const QVRFields::QVRField* numbers = g.GetQVRField(QVRF_ProductNumber);
    const QVRFields::QVRField* types = g.GetQVRField(QVRF_ProductType);
    std::vector<XString> items;
    const int32_t products = calibrated_products(device);
    for (int32_t r = 0; r < products; ++r) {
        const int32_t p = device.KFactorArray[size_t(r)];
        const XString product = EwNewStringInt(p);
        // Each read makes the product current first; the default product is
        // made current again below. A column whose read fails stays empty.
        XPtr<QVRFields::QVRReturnInfo> name = g.GetProductField(product, QVRF_ProductName);
        XPtr<QVRFields::QVRReturnInfo> type = g.GetProductField(product, QVRF_ProductType);
        XString row = option_text(numbers, p);
        row += kColumnSeparator;
        if (name->ReturnCode == 0)
            row += name->FieldValue;
        row += kColumnSeparator;
        if (type->ReturnCode == 0)
            row += option_text(types, g.StringToInt32(type->FieldValue));
        items.push_back(std::move(row));
    }
    if (QVRFields::QVRField* field = g.GetQVRField(fieldNum))
        field->ListSize = products;
    (void)EWSetDefaultProduct();
    return SetChoices(std::move(items));
}

}  // namespace Widgets
