/*
 * Turns register fields into checked numbers and, from those and the device object's state,
 * answers what the delivery screens ask: which split field, net or gross, which unit texts,
 * whether a start is possible. ReadNumber is the base of nearly all these answers, and because it
 * yields no negative number, the list lookups test only their upper bound. StartDelivery does not
 * consult StartPossible, so the caller has to check first. The remaining functions open screens,
 * set the status text and dress the twelve label and value pairs.
 */
#include "gui/screens/delivery/delivery_screen_support.h"

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/home_field_layout.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens::DeliveryScreens {

namespace {

// A field's text as a plain decimal number: an empty or damaged text never
// reads as 0.
bool parse_number(const XString& text, int32_t& value)
{
    // Nine digits at most keep the number within int32_t: 999999999 fits, while ten digits could
    // overflow. A sign, a space or a decimal point also fails, so "-1" and "1.5" are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of(u"0123456789") != XString::npos)
        return false;
    value = global().StringToInt32(text);
    return true;
}

}  // namespace

// Writes `value` only on success, so a caller's preset survives a failed read.
bool ReadNumber(int32_t fieldNum, int32_t& value)
{
    XPtr<QVRFields::QVRReturnInfo> info = global().GetQVRFieldValue(fieldNum);
    return info->ReturnCode == 0 && parse_number(info->FieldValue, value);
}

int32_t ReadSplitField()
{
    XPtr<QVRFields::QVRReturnInfo> held = global().GetQVRFieldValue(QVRF_SplitScreenDataDisplay);
    if (held->ReturnCode != 0)
        return kNoSplit;
    // The field object takes the text as it was read, before the check below; a text that names no
    // field is kept there too, though the caller gets kNoSplit.
    device().QVRF_SplitScreenDataDisplay_EW.OnSetFieldValue(held->FieldValue);
    int32_t split = kNoSplit;
    // A held "65535" gives kNoSplit whichever way the field lookup goes, as that is the same
    // number.
    return parse_number(held->FieldValue, split) && global().GetQVRField(split) ? split : kNoSplit;
}

bool NetQuantityShown()
{
    int32_t compensation = 0;
    int32_t netForReference = 0;
    // A failed read of either field counts as not net. The second field is read only when the
    // first is not 0.
    return ReadNumber(QVRF_CompensationType, compensation) && compensation != 0
        && ReadNumber(QVRF_NetForReferenceOnly, netForReference) && netForReference != 0;
}

void ActivateFields(std::initializer_list<int32_t> fields)
{
    for (int32_t n : fields)
        if (QVRFields::QVRField* field = global().GetQVRField(n))
            field->OnSetIsActive(true);
}

namespace {

// A list field's value that lies within its active list and the table of
// texts shown for it.
bool unit_index(int32_t fieldNum, size_t tableSize, int32_t& index)
{
    const QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    // Both limits count: with 5 active options and a table of 3 texts, index 3 is refused. `index`
    // may already hold the refused number when this returns false.
    return field && ReadNumber(fieldNum, index) && index < field->ActiveListSize && size_t(index) < tableSize;
}

}  // namespace

bool SplitUpperUnit(int32_t split, XString& text)
{
    Application::LRGlobal& g = global();
    if (split == QVRF_TotalPrice) {
        text = EwGetVariantOfString(QVRStringsTotalSale);
        return true;
    }
    int32_t unit = -1;
    int32_t base = -1;
    // Both indexes are checked before `text` is touched, so a good unit with a bad time base
    // changes nothing.
    if (!unit_index(QVRF_VolumeUOM, g.AbbrvUnitOfMeasureListItems.size(), unit)
        || !unit_index(QVRF_FlowRateBase, g.AbbrvFlowRateBaseListItems.size(), base))
        return false;
    text = g.AbbrvUnitOfMeasureListItems[size_t(unit)] + g.AbbrvFlowRateBaseListItems[size_t(base)];
    return true;
}

bool SplitLowerUnit(XString& text)
{
    Application::LRGlobal& g = global();
    // Any unit that has a name, whatever the list offers.
    int32_t unit = -1;
    if (!ReadNumber(QVRF_VolumeUOM, unit) || size_t(unit) >= g.UnAbbrvUnitOfMeasureListItems.size())
        return false;
    text = g.UnAbbrvUnitOfMeasureListItems[size_t(unit)];
    return true;
}

bool StartPossible()
{
    const Application::DeviceClass& d = device();
    if (!d.IsPumpAndPrintActive)
        return false;
    // Option 0 is Yes in this list and in the prompts' list below. An unreadable ticket field does
    // not hold the start back.
    int32_t ticketRequired = -1;
    if ((d.DeliveryStatus & REG_TICKET_PENDING) && ReadNumber(QVRF_TicketRequired, ticketRequired)
        && ticketRequired == 0 && d.PrinterConnected)
        return false;
    // If this read fails, the prompts count as required and the answer rests on
    // SetupPromptsEntered.
    int32_t promptsRequired = -1;
    if (ReadNumber(QVRF_PromptsRequired, promptsRequired) && promptsRequired != 0)
        return true;
    return d.SetupPromptsEntered;
}

XSlot HomeStartResultSlot()
{
    if (auto* home = EwCastObject<Application::HomeScreen>(device().IdleScreen))
        return home->StartDeliveryErrorSlot();
    return XSlot();
}

// `startResult` is used only when the delivery begins here; on both editor paths the function
// returns without it.
void StartDelivery(const XSlot& startResult)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    int32_t useCustomer = 0;
    (void)g.RefreshCopy(QVRF_UseCustomerID);
    // The copy is refreshed just before this read; if the read fails, the customer step is passed
    // over.
    if (ReadNumber(QVRF_UseCustomerID, useCustomer) && useCustomer != 0) {
        (void)g.RefreshCopy(QVRF_CustomerID);
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_CustomerID, -1, XString());
        return;
    }
    // The index and the flag are reset before the first prompt is asked for, so that the search
    // starts from the beginning and not from where an earlier start left off.
    d.OnSetStartDeliveryPromptIndex(0);
    EWClearStartDeliveryPromptsFlag();
    if (!g.GetNextStartDeliveryPrompt().empty()) {
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_DeliveryPrompt, -1, XString());
        return;
    }
    (void)g.BeginDelivery(true);
    Frame::AwaitStartResult(startResult);
}

XPtr<Core::Group> Open(int16_t screenNumber)
{
    Application::LRGlobal& g = global();
    // A number that yields no screen loads nothing, and the null goes back to the caller.
    XPtr<Core::Group> screen = Application::ScreenTable::New(screenNumber);
    if (screen)
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
    return screen;
}

void OpenConfirmation(uint8_t command) { global().OpenConfirmation(command); }

void SetStatusText(const XStringConstant& text) { device().SetDeliveryStatusTextOf(text); }

bool StatusTextIs(const XStringConstant& text)
{
    // Compares contents, with the constant taken in its current language variant; 0 means equal.
    return EwCompString(device().DeliveryStatusText, EwGetVariantOfString(text)) == 0;
}

void ReplaceStaleStatusText(const XStringConstant& text)
{
    // The status line has shown the old text: the device takes the idle text
    // in its place only once it is marked seen.
    device().OnSetStatusTextSeen(true);
    SetStatusText(text);
}

void SetUpSlotWidgets(std::array<Widgets::QVRTextField, 12>& labels, std::array<Widgets::QVRTextField, 12>& values)
{
    namespace Parts = Application::ScreenParts;
    for (int32_t i = 0; i < 12; ++i) {
        const auto s = size_t(i);
        const std::string label = "Label" + std::to_string(i + 1);
        const std::string value = "Value" + std::to_string(i + 1);
        Parts::SetUpLabel(labels[s], label.c_str(), HomeFields::LabelBounds(i), QVRResources::FontS(),
                          EwGetVariantOf(QVRResources::ColorMenuText), Parts::kCentred);
        labels[s].IsLabel = true;
        labels[s].IsScreenField = true;
        // A label wider than its 160 px column is set smaller rather than cut.
        QVRResources::LetRegularTextStepDown(labels[s]);
        Parts::SetUpLabel(values[s], value.c_str(), HomeFields::ValueBounds(i), QVRResources::FontSemiBoldM(),
                          EwGetVariantOf(QVRResources::ColorDataTextDay), Parts::kCentred);
        // A value is a screen field too: one longer than twelve characters
        // is set in the small bold face and cut to thirteen with a trail; a
        // value still too wide for the column takes the condensed bold face.
        values[s].IsScreenField = true;
        QVRResources::LetBoldTextStepDown(values[s]);
        labels[s].OnSetQVRField(kEmptyField);
        values[s].OnSetQVRField(kEmptyField);
    }
}

// Looks up the variants of the same two colours anew, so widgets already set up follow a change of
// variant; their bindings and texts stay as they are.
void ApplySlotColours(std::array<Widgets::QVRTextField, 12>& labels, std::array<Widgets::QVRTextField, 12>& values)
{
    const XColor label = EwGetVariantOf(QVRResources::ColorMenuText);
    const XColor value = EwGetVariantOf(QVRResources::ColorDataTextDay);
    for (Widgets::QVRTextField& l : labels)
        l.OnSetColor(label);
    for (Widgets::QVRTextField& v : values)
        v.OnSetColor(value);
}

}  // namespace Screens::DeliveryScreens
