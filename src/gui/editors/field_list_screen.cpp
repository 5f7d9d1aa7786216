// The list-selection editor's screen and binding (field_list_screen.h): its
// layout, the title and value lines of a field, the preselected position,
// the information page, the watches and the closing.
#include "gui/editors/field_list_screen.h"

#include <initializer_list>
#include <span>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

// Between a board's name and the field's label in a sensor picker's title.
const XStringConstant ListBoardSeparatorText{{u" - "}};

namespace {

using Application::device;
using Application::global;

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;
constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);

XRef system_security_ref()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetSystemSecurity,
                    &Application::DeviceClass::OnSetSystemSecurity);
}

// The title's label of an input or output: its entry in a label table of
// the global object, by the index text the setup page set.
struct IndexedLabel {
    int32_t field;
    std::span<const XString> (*labels)(Application::LRGlobal&);
    XString Application::DeviceClass::*index;
};

template <auto Table>
std::span<const XString> labels_of(Application::LRGlobal& g)
{
    return g.*Table;
}

const IndexedLabel kIndexedLabels[] = {
    {QVRF_DigitalInput, &labels_of<&Application::LRGlobal::DigitalInputsLabels>,
     &Application::DeviceClass::CurrentInput},
    {QVRF_D_In7_Air, &labels_of<&Application::LRGlobal::DigitalInputsLabels>, &Application::DeviceClass::CurrentInput},
    {QVRF_DigitalOutput, &labels_of<&Application::LRGlobal::DigitalOutputsLabels>,
     &Application::DeviceClass::CurrentOutput},
    {QVRF_SolenoidOutput, &labels_of<&Application::LRGlobal::SolenoidOutputsLabels>,
     &Application::DeviceClass::CurrentSolenoid},
    {QVRF_SDXDigitalInput, &labels_of<&Application::LRGlobal::SDXDigitalInputsLabels>,
     &Application::DeviceClass::CurrentSDXInput},
    {QVRF_SDXD_In5_Air, &labels_of<&Application::LRGlobal::SDXDigitalInputsLabels>,
     &Application::DeviceClass::CurrentSDXInput},
    {QVRF_SDXDigitalOutput, &labels_of<&Application::LRGlobal::SDXDigitalOutputsLabels>,
     &Application::DeviceClass::CurrentSDXOutput},
    {QVRF_SDXSolenoidOutput, &labels_of<&Application::LRGlobal::SDXSolenoidOutputsLabels>,
     &Application::DeviceClass::CurrentSDXSolenoid},
};

// The pickers titled with the board they pick from, and that board's field.
struct BoardNamed {
    int32_t field;
    int32_t board;
};
const BoardNamed kBoardNamed[] = {
    {GUIF_WaterLevelSensorSelection, GUIF_WaterSensorBoardSelection},
    {GUIF_TankLevelSensorSelection, QVRF_TankAnalogPortBoard},
    {GUIF_WasteOilInterlockIX, QVRF_WasteOilInterlockBoard},
    {QVRF_AnalogTriggerDOUT, QVRF_AnalogTriggerDOUTBoard},
    {QVRF_SDXAnalogTriggerDOUT, QVRF_SDXAnalogTriggerDOUTBoard},
    {QVRF_InventoryTriggerDOUT, QVRF_InventoryTriggerDOUTBoard},
};

// The board's name: its option text.
XString board_name(int32_t boardField)
{
    const QVRFields::QVRField* board = global().GetQVRField(boardField);
    if (!board)
        return XString();
    const int32_t value = global().StringToInt32(board->FieldValue);
    return value < kNoOption ? board->ListItems[value] : XString();
}

// A value line of an offered option, or the line without a value.
XString OfferedValueLine(const XStringConstant& label, const QVRFields::QVRField& field, int32_t position)
{
    return position >= 0 && position < kNoOption ? ValueLine(label, field.ActiveListItems[position])
                                                 : ValueLineWithoutValue(label);
}

// ---- The field-number pickers (split screen, home and setup slots) ----

enum class FieldRange { Register, RegisterPseudo, GuiOnly, None };

FieldRange range_of(int32_t v)
{
    const Application::DeviceClass& d = device();
    if (v >= 0 && v < d.MaxQVRKxFields)
        return FieldRange::Register;
    if (v >= d.BasePsuedoFields - d.NumQVRPsuedoFields && v < d.BasePsuedoFields)
        return FieldRange::RegisterPseudo;
    if (v > d.BasePsuedoFields && v <= d.BasePsuedoFields + d.NumEWPsuedoFields)
        return FieldRange::GuiOnly;
    return FieldRange::None;
}

bool is_register_field(int32_t v)
{
    const FieldRange r = range_of(v);
    return r == FieldRange::Register || r == FieldRange::RegisterPseudo;
}

struct FieldPicker {
    int32_t field;   // the picker
    int32_t stored;  // the field whose value is a field number
    std::array<int32_t, 100> Application::DeviceClass::*candidates;
    int32_t (Application::LRGlobal::*find)(int32_t);
    bool guiOnlyToo;  // a GUI-only field number counts, whatever the read's code
};
const FieldPicker kFieldPickers[] = {
    {QVRF_SplitScreenDataDisplay, QVRF_SplitScreenDataDisplay, &Application::DeviceClass::SplitScreenFields,
     &Application::LRGlobal::FindSplitScreenArrayIndex, true},
    {QVRF_ProfileHomeFieldIX, QVRF_ProfileHomeField, &Application::DeviceClass::HomeFields,
     &Application::LRGlobal::FindCustomHomeArrayIndex, true},
    {QVRF_ProfileSetupFieldIX, QVRF_ProfileSetupField, &Application::DeviceClass::SetupFields,
     &Application::LRGlobal::FindCustomSetupArrayIndex, false},
};

}  // namespace

// ---- Construction ----

FieldListScreen::FieldListScreen()
{
    KeyHandler.OnRelease = EwNewSlot(this, &FieldListScreen::onKeyRelease);
    CloseDialogTimer.OnTrigger = EwNewSlot(this, &FieldListScreen::OnCloseDialog);

    // The frame's views in this editor's places.
    FieldDescription.OnSetBounds({10, 226, 780, 438});
    FieldValueDescription.OnSetBounds({10, 176, 790, 226});
    ErrorMessage.OnSetBounds({20, 49, 780, 120});
    DDTestPage.SetName("DDTestPage");
    DDTestPage.OnSetBounds({73, 30, 720, 426});
    Border.OnSetBounds({183, 127, 624, 172});
    Arrow.OnSetBounds({592, 128, 622, 168});
    FieldLabel2.OnSetBounds({590, 83, 710, 113});
    FieldLabel1.OnSetBounds({714, 81, 813, 111});
    Image1.OnSetBounds({699, 77, 729, 99});
    Image1.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    Image2.OnSetBounds({700, 97, 730, 121});
    Image2.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    ResetErrorLine();

    // Added in the order of the members: drawn in that order.
    for (Core::View* view : std::initializer_list<Core::View*>{&Rectangle2,
                                                               &BlueRectangle,
                                                               &FieldDescription,
                                                               &FieldLabel,
                                                               &Image,
                                                               &Rectangle5,
                                                               &StartButton1,
                                                               &StartButton2,
                                                               &StartButton3,
                                                               &StartButton4,
                                                               &StartButton5,
                                                               &Button1,
                                                               &Button5,
                                                               &Line3,
                                                               &Line4,
                                                               &DDTestPage,
                                                               &Arrow,
                                                               &Border,
                                                               &FieldLabel1,
                                                               &FieldLabel2,
                                                               &Image1,
                                                               &Image2,
                                                               &FieldValueDescription,
                                                               &ScrollBar,
                                                               &ErrorMessage})
        Add(view);

    // What the kit's InitSlot does: the level the editor was opened at, and
    // the descriptions' two colours.
    Security = device().SystemSecurity;
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;
}

FieldListScreen::~FieldListScreen() { Watch(false); }

// ---- Binding ----

void FieldListScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    if (!field || field == QVRField)
        return;
    QVRField = field;
    BindTexts(*field);
    FieldLabel.OnSetString(TitleOf(*field));
    ScrollOffset = {};
    (void)DDTestPage.SetDataArray(field->FieldNum);
    DDTestPage.OnSetSelectedItem(Preselection(*field));
    PrevSelectedItem = DDTestPage.SelectedItem;
}

XString FieldListScreen::TitleOf(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    const int32_t n = field.FieldNum;
    const XString select = text_of(QVRStringsSelect) + text_of(EditSeparatorText);
    const XString closing = text_of(EditClosingText);
    if (n == QVRF_MultipleSiteDelivery)
        return select + text_of(QVRStringsMultipleDeliveries);
    for (const IndexedLabel& row : kIndexedLabels) {
        if (row.field != n)
            continue;
        const std::span<const XString> labels = row.labels(g);
        const XString& index = d.*row.index;
        // An index text that names no entry of the table names no input.
        const int32_t i = index.empty() ? -1 : g.StringToInt32(index);
        const XString label = i >= 0 && i < int32_t(labels.size()) ? labels[size_t(i)] : XString();
        return select + field.EditLabel + text_of(EditSeparatorText) + label + closing;
    }
    for (const BoardNamed& row : kBoardNamed)
        if (row.field == n)
            return select + board_name(row.board) + text_of(ListBoardSeparatorText) + field.EditLabel + closing;
    return select + field.EditLabel + closing;
}

int32_t FieldListScreen::Preselection(QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    const int32_t n = field.FieldNum;
    // Without a rule of its own the stored option's position is preselected.
    const int32_t unchanged = DDTestPage.SelectedItem;
    auto stored_position = [&](int32_t storedField, int32_t sizeField) {
        const QVRFields::QVRField* stored = g.GetQVRField(storedField);
        const QVRFields::QVRField* sized = g.GetQVRField(sizeField);
        const XString value = stored ? stored->FieldValue : XString();
        const int32_t v = g.StringToInt32(value);
        return sized && v < sized->ListSize ? g.TranslateToActiveIndex(n, value) : 0;
    };

    switch (n) {
    case GUIF_PsuedoServices:
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoBluetoothServices:
    case GUIF_PsuedoEthernetServices: {
        // The port's service among the services it may take; the value
        // lines show the service itself, without a default.
        const int32_t position = stored_position(QVRF_Service, GUIF_PsuedoServices);
        FieldValueDescription.OnSetString(OfferedValueLine(QVRStringsCurrentValue, field, position)
                                          + ValueLineWithoutValue(QVRStringsDefaultValue));
        return position;
    }
    case GUIF_PsuedoAnalogServiceType: return stored_position(QVRF_AnalogPortService, GUIF_PsuedoServices);
    case GUIF_PsuedoSDXAnalogServiceType: return stored_position(QVRF_SDXAnalogPortService, GUIF_PsuedoServices);
    case GUIF_TankLevelSensorSelection:
    case GUIF_WasteOilInterlockIX:
    case GUIF_WaterLevelSensorSelection:
    case QVRF_AnalogTriggerDOUT:
    case QVRF_SDXAnalogTriggerDOUT:
    case QVRF_InventoryTriggerDOUT: return stored_position(n, n);
    case QVRF_DigitalInput:
    case QVRF_DigitalOutput:
    case QVRF_SDXDigitalInput:
    case QVRF_SDXDigitalOutput: {
        const int32_t v = g.StringToInt32(field.FieldValue);
        if (v >= field.ListSize)
            return unchanged;
        const int32_t p = Lowered(n, v);
        return p >= 0 ? p : unchanged;
    }
    case QVRF_TankInputMethod:
        switch (g.StringToInt32(field.FieldValue)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return ServiceActivated(TankInputGateService) ? 2 : 1;
        default: return unchanged;
        }
    default: break;
    }

    for (const FieldPicker& picker : kFieldPickers) {
        if (picker.field != n)
            continue;
        XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(picker.stored);
        const int32_t v = g.StringToInt32(read->FieldValue);
        const bool valid = (read->ReturnCode == 0 && is_register_field(v))
            || (picker.guiOnlyToo && range_of(v) == FieldRange::GuiOnly);
        const int32_t position = valid ? (g.*picker.find)(v) : 0;
        // The value line names the field at that position of the device's
        // candidates, when it is one of the register's.
        const std::array<int32_t, 100>& candidates = d.*picker.candidates;
        const int32_t shown =
            position >= 0 && position < int32_t(candidates.size()) ? candidates[size_t(position)] : -1;
        const QVRFields::QVRField* named = is_register_field(shown) ? g.GetQVRField(shown) : nullptr;
        FieldValueDescription.OnSetString((named ? ValueLine(QVRStringsCurrentValue, named->FieldLabel)
                                                 : ValueLineWithoutValue(QVRStringsCurrentValue))
                                          + ValueLineWithoutValue(QVRStringsDefaultValue));
        return position;
    }
    return g.TranslateToActiveIndex(n, field.FieldValue);
}

// ---- Focus, list and information page ----

void FieldListScreen::UpdateViewState(int32_t state)
{
    // The frame's part: on a loss of the focus a scroll still running stops.
    (void)FocusGained(state);
    const bool focused = (state & CoreViewStateFocused) != 0;
    if (focused == watching_)
        return;
    watching_ = focused;
    if (focused) {
        // The editor gains the focus when it is pushed and each time its list
        // closes: it acts on the way the list was left.
        if (ListKeyPressed == CoreKeyCodeNoKey) {
            OnSetListActive(true);
        } else if (ListKeyPressed == CoreKeyCodeF1) {
            ListKeyPressed = CoreKeyCodeNoKey;
            ToggleInfoPage(false);
        }
    }
    Watch(focused);
}

void FieldListScreen::Watch(bool focused)
{
    const XSlot onSecurity = EwNewSlot(this, &ListEditorFrame::OnSecurityLevelUpdate);
    const XSlot onDelivery = EwNewSlot(this, &FieldListScreen::OnListDeliveryUpdate);
    EwDetachRefObserver(onDelivery, DeliveryStatusRef());
    EwDetachRefObserver(onSecurity, system_security_ref());
    if (!focused)
        return;
    EwAttachRefObserver(onDelivery, DeliveryStatusRef());
    EwAttachRefObserver(onSecurity, system_security_ref());
    // Once now, in the signal phase: closing every modal screen from inside
    // the root's change of focus would change its modal stack under it.
    EwPostSignal(onDelivery, this);
}

void FieldListScreen::OnSetListActive(bool value)
{
    if (value == ListActive)
        return;
    ListActive = value;
    EwPostSignal(EwNewSlot(this, &FieldListScreen::OnListActive), this);
}

void FieldListScreen::OnListActive(XObject* sender)
{
    (void)sender;
    if (ListActive && DDTestPage.NumItems > 0) {
        ReopenList();
        if (DDTestPage.NumItems > 1)
            ResetErrorLine();
        return;
    }
    // Nothing to choose from: the editor opens and closes again.
    DDTestPage.DropDownList.onActionDropDown(this);
    global().CloseModalScreen(this);
}

void FieldListScreen::ToggleInfoPage(bool fromKey)
{
    const bool shown = FieldDescription.OnGetVisible();
    ShowInfoPage(!shown);
    if (shown && fromKey)
        DDTestPage.OnKeyRelease(true);
}

// ---- Watches and closing ----

void FieldListScreen::OnListDeliveryUpdate(XObject* sender)
{
    (void)sender;
    const Application::DeviceClass& d = device();
    // The delivery tank is picked as the delivery starts: its editor stays.
    if (!(d.DeliveryStatus & REG_DELIVERY_ACTIVE) || d.KnownActiveDelivery || !QVRField
        || QVRField->FieldNum == QVRF_DeliveryTank)
        return;
    CloseWithList();
    (void)global().PopAllModalDialogs();
}

void FieldListScreen::OnCloseDialog(XObject* sender)
{
    CloseDialog(sender);
    // The delivery tank was picked for a delivery that waits for it; it
    // starts only on a tank that was chosen and written.
    if (QVRField && QVRField->FieldNum == QVRF_DeliveryTank && ListKeyPressed != CoreKeyCodeF5 && tankWritten_
        && !(device().DeliveryStatus & REG_PAUSED))
        (void)global().BeginDelivery(false);
}

}  // namespace Widgets
