/*
 * Drives one text and the rectangle behind it, switching between the device's status and its
 * active errors, with the blink effect as the clock. Update starts the error display and leaves it
 * alone while the effect is enabled. From then on CycleEnded, reached through the slot given to
 * SetUp, picks the next text and restarts the effect until no error is left, so SetUp has to run
 * before the first Update.
 */
#include "gui/screens/delivery/status_line.h"

#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

constexpr int32_t kBlinkMs = 1000;
constexpr uint16_t kFirstUnknownCode = 300;

using Application::device;
using Application::global;

// The count is held apart from the code array, so it is limited to 0 up to the array's size;
// callers may then index ActiveErrorCodes below the result.
int32_t active_errors()
{
    const int32_t n = device().NumActiveErrors;
    const int32_t capacity = int32_t(device().ActiveErrorCodes.size());
    return n < 0 ? 0 : n > capacity ? capacity : n;
}

}  // namespace

XString ActiveErrorText(uint16_t code)
{
    if (code < kFirstUnknownCode) {
        XString text = global().GetErrorStr(code);
        if (!text.empty())
            return text;
    }
    return EwGetVariantOfString(QVRStringsUnknownErrorExclamation);
}

StatusLine::StatusLine(Views::Rectangle& rect, Views::Text& text, Effects::BoolEffect& blink, Ground ground)
    : rect_(rect)
    , text_(text)
    , blink_(blink)
    , ground_(ground)
{ }

void StatusLine::SetUp(const XSlot& onCycleEnd)
{
    blink_.Outlet = EwNewRef(static_cast<Core::View*>(&text_), &Core::View::OnGetVisible, &Core::View::OnSetVisible);
    blink_.OnSetNoOfCycles(1);
    blink_.OnSetCycleDuration(kBlinkMs);
    blink_.OnSetInterCycleDelay(kBlinkMs);
    blink_.OnSetInitialDelay(kBlinkMs);
    blink_.OnFinished = onCycleEnd;
    blink_.OnSetEnabled(false);
}

bool StatusLine::Blinking() const { return blink_.OnGetEnabled(); }

void StatusLine::ShowStatusText()
{
    const XString status = device().DeliveryStatusText;
    text_.OnSetString(status);
    errorShown_ = false;
    if (global().IsErrorStatus(status))
        rect_.OnSetColor(EwGetVariantOf(QVRResources::ColorStatusError));
    else
        rect_.OnSetColor(ground_ == Ground::Fuelling ? global().GetFuelingScreenColor()
                                                     : EwGetVariantOf(QVRResources::ColorRect1Day));
    // Blinking toggles this visibility, so the status could stay hidden if the errors ended in a
    // dark phase.
    text_.OnSetVisible(true);
    blink_.OnSetEnabled(false);
}

void StatusLine::StartBlinking()
{
    // Switched off first, so that enabling is a real change and begins a new run even if the
    // effect still counts as enabled.
    blink_.OnSetEnabled(false);
    blink_.OnSetEnabled(true);
}

bool StatusLine::Update()
{
    if (active_errors() < 1) {
        ShowStatusText();
        return false;
    }
    if (Blinking())
        return false;
    StartBlinking();
    ShowError(device().ActiveErrorCodes[0]);
    // The first CycleEnded therefore shows entry 0 once more: with errors A and B the texts run A,
    // A, B, A, B.
    CurrentErrorShown = 0;
    return true;
}

void StatusLine::CycleEnded()
{
    const int32_t n = active_errors();
    if (n < 1) {
        ShowStatusText();
        return;
    }
    // The list may have shrunk since the last cycle: index 2 with two errors left starts again at
    // 0.
    if (CurrentErrorShown >= n || CurrentErrorShown < 0)
        CurrentErrorShown = 0;
    ShowError(device().ActiveErrorCodes[size_t(CurrentErrorShown)]);
    CurrentErrorShown = CurrentErrorShown + 1 >= n ? 0 : CurrentErrorShown + 1;
    StartBlinking();
}

void StatusLine::ShowError(uint16_t code)
{
    text_.OnSetString(ActiveErrorText(code));
    rect_.OnSetColor(EwGetVariantOf(QVRResources::ColorStatusError));
    errorShown_ = true;
    // Kept so that ReapplyText can look the same error up again, even if the device's list has
    // changed meanwhile.
    errorCode_ = code;
}

void StatusLine::ReapplyText()
{
    text_.OnSetString(errorShown_ ? ActiveErrorText(errorCode_) : device().DeliveryStatusText);
}

void StatusLine::Stop()
{
    // The error state is kept; a later Update finds no blinking and, if errors are active, starts
    // again at the first one.
    blink_.OnSetEnabled(false);
    text_.OnSetVisible(true);
}

}  // namespace Screens
