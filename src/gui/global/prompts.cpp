// The ticket footer lines and the delivery prompts for the screens: one
// element read by writing its number to the index field first (302 for the
// footer lines, 418 for the prompts), and the steps through the start and
// end prompts, which skip every prompt whose name is blank.
//
// The steps keep their place in the device object (StartDeliveryPromptIndex,
// EndDeliveryPromptIndex) and leave the name and the stored answer of the
// prompt found in the field objects of 419/420 or 421/422, where the edit
// screen of the answer finds them. When no prompt with a name is left they
// give an empty text, whatever the last name read was: the caller then
// starts the delivery or sends its end, so a prompt named with spaces only
// never opens an editor.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"

namespace Application {

namespace {

constexpr int32_t kLastStartPrompt = 5;
constexpr int32_t kLastEndPrompt = 3;

// Element `element` of an indexed text: an empty text when the index write
// is refused (the element selected before must not be read in its place) or
// the read fails.
XString ReadIndexedText(LRGlobal& g, int32_t indexField, uint8_t element, int32_t textField)
{
    PausedPolling paused;
    if (g.SetQVRFieldValue(indexField, EwNewStringUInt(element)) != 0)
        return XString();
    paused.Again();
    XPtr<QVRFields::QVRReturnInfo> read = g.GetFieldValue(textField);
    return read->ReturnCode == 0 ? read->FieldValue : XString();
}

// The prompt found, for its editor: the name in the copy of nameField and
// the stored answer in the copy of answerField (an answer that cannot be
// read leaves its copy).
void KeepPromptToAsk(LRGlobal& g, int32_t nameField, const XString& name, int32_t answerField)
{
    if (QVRFields::QVRField* field = g.GetQVRField(nameField))
        field->OnSetFieldValue(name);
    // The prompt is still selected: its answer is read as it is.
    PausedPolling paused;
    XPtr<QVRFields::QVRReturnInfo> answer = g.GetFieldValue(answerField);
    if (answer->ReturnCode == 0)
        if (QVRFields::QVRField* field = g.GetQVRField(answerField))
            field->OnSetFieldValue(answer->FieldValue);
}

}  // namespace

// ---- Single elements ----

XString LRGlobal::GetFooterField(uint8_t footerNum)
{
    return ReadIndexedText(*this, QVRF_FooterIX, footerNum, QVRF_TicketFooter);
}

XString LRGlobal::GetDeliveryPromptName(uint8_t promptNum)
{
    return ReadIndexedText(*this, QVRF_DeliveryPromptIX, promptNum, QVRF_DeliveryPromptName);
}

XString LRGlobal::GetEndDeliveryPromptName(uint8_t promptNum)
{
    return ReadIndexedText(*this, QVRF_DeliveryPromptIX, promptNum, QVRF_EndDeliveryPromptName);
}

// ---- The prompt sequences ----

XString LRGlobal::GetNextStartDeliveryPrompt()
{
    DeviceClass& d = device();
    if (d.StartDeliveryPromptIndex < 0)
        d.OnSetStartDeliveryPromptIndex(0);
    // A name that cannot be read counts as blank, so a failing register
    // moves the index on all the same and never beyond the last prompt.
    for (int32_t i = d.StartDeliveryPromptIndex; i <= kLastStartPrompt; ++i) {
        const XString name = GetDeliveryPromptName(uint8_t(i));
        if (!IsEmptyString(name)) {
            d.OnSetStartDeliveryPromptIndex(d.StartDeliveryPromptIndex + 1);
            KeepPromptToAsk(*this, QVRF_DeliveryPromptName, name, QVRF_DeliveryPrompt);
            return name;
        }
        if (d.StartDeliveryPromptIndex < kLastStartPrompt)
            d.OnSetStartDeliveryPromptIndex(d.StartDeliveryPromptIndex + 1);
    }
    return XString();
}

XString LRGlobal::GetNextEndDeliveryPrompt()
{
    DeviceClass& d = device();
    if (d.EndDeliveryPromptIndex < 0)
        d.OnSetEndDeliveryPromptIndex(0);
    for (int32_t i = d.EndDeliveryPromptIndex; i <= kLastEndPrompt; ++i) {
        const XString name = GetEndDeliveryPromptName(uint8_t(i));
        if (!IsEmptyString(name)) {
            d.OnSetEndDeliveryPromptIndex(d.EndDeliveryPromptIndex + 1);
            KeepPromptToAsk(*this, QVRF_EndDeliveryPromptName, name, QVRF_EndDeliveryPrompt);
            return name;
        }
        if (d.EndDeliveryPromptIndex < kLastEndPrompt) {
            d.OnSetEndDeliveryPromptIndex(d.EndDeliveryPromptIndex + 1);
        } else {
            // The last prompt is blank: nothing is left to ask, and the
            // register hears that the end prompts are done. (When the last
            // prompt was asked, storing its answer tells the register.)
            PausedPolling paused;
            EWEndPromptsComplete();
        }
    }
    return XString();
}

}  // namespace Application
