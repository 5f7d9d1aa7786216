#include "gui/editors/index_field_edit_screen.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

constexpr int32_t kTopAligned = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop;

using Application::device;
using Application::global;

// What each text field shows: the title's text, the reader of a line.
struct LineKind {
    uint16_t field;
    const XStringConstant* title;
    XString (Application::LRGlobal::*read)(uint8_t);
};
const LineKind kKinds[] = {
    {QVRF_TicketHeader, &QVRStringsEnterHeaderValue, &Application::LRGlobal::GetHeaderField},
    {QVRF_TicketFooter, &QVRStringsEnterFooterValue, &Application::LRGlobal::GetFooterField},
    {QVRF_DeliveryPromptName, &QVRStringsEnterStartDelivPrompt, &Application::LRGlobal::GetDeliveryPromptName},
    {QVRF_EndDeliveryPromptName, &QVRStringsEnterEndDelivPrompt, &Application::LRGlobal::GetEndDeliveryPromptName},
};

const LineKind* KindOf(int32_t field)
{
    for (const LineKind& kind : kKinds)
        if (kind.field == field)
            return &kind;
    return nullptr;
}

// A limit of the field as text: empty when it cannot be read.
XString Limit(uint8_t which, int32_t field)
{
    XPtr<QVRFields::QVRReturnInfo> read = global().GetFieldTypeFieldValue(which, field);
    return read->ReturnCode == 0 ? read->FieldValue : XString();
}

XString WithoutLineFeeds(XString text)
{
    text.erase(std::remove(text.begin(), text.end(), u'\n'), text.end());
    return text;
}

}  // namespace

int32_t IndexFieldOf(int32_t textField)
{
    switch (textField) {
    case QVRF_TicketHeader: return QVRF_HeaderIX;
    case QVRF_TicketFooter: return QVRF_FooterIX;
    case QVRF_DeliveryPromptName:
    case QVRF_EndDeliveryPromptName: return QVRF_DeliveryPromptIX;
    default: return -1;
    }
}

IndexFieldEditScreen::IndexFieldEditScreen()
{
    BindKeyHandler(this);
    FieldLabel.OnSetBounds({135, 5, 685, 44});
    Arrow.OnSetBounds({558, 119, 588, 159});
    FieldValueDescription.OnSetBounds({10, 165, 790, 295});
    FieldValueDescription.OnSetAlignment(kTopAligned);
    FieldDescription.OnSetBounds({10, 295, 780, 438});
    FieldDescription.OnSetAlignment(kTopAligned);
    FieldValue.OnSetBounds({220, 118, 590, 160});
    FieldValue.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    ErrorMessage.OnSetBounds({91, 48, 690, 118});
    ErrorMessage.OnSetConstant(EditSeparatorText);
    VirtualKeyboard.OnSetVisible(false);
    InitSlot(this);
}

IndexFieldEditScreen::~IndexFieldEditScreen() = default;

void IndexFieldEditScreen::InitSlot(XObject* sender)
{
    (void)sender;
    InitFrame();
}

void IndexFieldEditScreen::OnSetLineIndexNum(uint8_t index)
{
    LineIndexNum = index;
    min_ = Limit(2, FieldNum);
    max_ = Limit(3, FieldNum);
    QVRFields::QVRField* field = global().GetQVRField(FieldNum);
    if (field)
        field->OnSetFieldWidth(uint8_t(std::clamp(global().StringToInt32(max_), 0, 255)));

    if (const LineKind* kind = KindOf(FieldNum); kind && field) {
        line_ = (global().*kind->read)(index);
        FieldValue.OnSetString(line_);
        ShowLineTexts(*field);
        FieldValue.OnSetQVRField(field);
    }
    FieldDescription.OnSetScrollOffset({0, 0});
}

void IndexFieldEditScreen::ShowLineTexts(const QVRFields::QVRField& field)
{
    const LineKind* kind = KindOf(FieldNum);
    if (!kind)
        return;
    FieldLabel.OnSetString(EwGetVariantOfString(*kind->title) + EwNewStringUInt(uint32_t(LineIndexNum) + 1)
                           + EwGetVariantOfString(EditClosingText));
    FieldValueDescription.OnSetString(ValueLine(QVRStringsCurrentValue, line_)
                                      + ValueLineWithoutValue(QVRStringsDefaultValue)
                                      + ValueLine(QVRStringsMinLength, min_) + ValueLine(QVRStringsMaxLength, max_)
                                      + ValueLine(QVRStringsDataType, EwGetVariantOfString(QVRStringsText)));
    FieldDescription.OnSetString(field.FieldDescription);
}

void IndexFieldEditScreen::ReapplyTexts()
{
    EditScreenFrame::ReapplyTexts();
    if (const QVRFields::QVRField* field = global().GetQVRField(FieldNum))
        ShowLineTexts(*field);
}

void IndexFieldEditScreen::onKeyRelease(XObject* sender)
{
    (void)sender;
    ReleaseSoftKey();
    const int32_t code = KeyHandler.Code;
    switch (code) {
    case CoreKeyCodeF5: CloseScreen(); return;
    case CoreKeyCodeF2: (void)ToggleKeyboardKey(); return;
    case CoreKeyCodeF1: (void)InfoKey(); return;
    case CoreKeyCodeF3: ClearKey(); return;
    case CoreKeyCodeF4: CapsLockKey(); return;
    case CoreKeyCodeOk:
        if (!KeyboardOk())
            OkKey();
        return;
    default: RouteKey(code, KeyHandler.CharCode); return;
    }
}

void IndexFieldEditScreen::OkKey()
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    // The shown text is the value in the GUI's escaped form, as the writer
    // takes it; its end marker is a line feed, and a line holds none.
    const XString value = WithoutLineFeeds(FieldValue.Text.OnGetString());
    d.PauseFieldUpdateTimer();
    uint16_t rc = 0;
    if (const int32_t indexField = IndexFieldOf(FieldNum); indexField >= 0)
        rc = g.SetQVRFieldValue(indexField, EwNewStringUInt(LineIndexNum));
    if (rc == 0)
        rc = g.SetQVRFieldValue(FieldNum, value);
    d.ResumeFieldUpdateTimer();
    if (rc == 0) {
        CloseScreen();
        return;
    }
    WriteError.ShowCode(rc);
}

}  // namespace Widgets
