// The status line the ready screen and the delivery screens share: the
// device's status text on a rectangle that turns red for an error status,
// or, while errors are active, the active errors' texts in turn, one per
// blink cycle of the text.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Screens {

class StatusLine {
public:
    // What a status without error stands on: the ready screen's day (or
    // night) colour, or the delivery screens' fuelling colour.
    enum class Ground { Day, Fuelling };
    // The views it drives, and the effect that blinks the text: it must
    // outlive none of them.
    StatusLine(Views::Rectangle& rect, Views::Text& text, Effects::BoolEffect& blink, Ground ground = Ground::Day);
    // The effect's timing (one 1000 ms cycle after a 1000 ms delay, 1000 ms
    // pause) and the slot run at the end of each cycle, which calls
    // CycleEnded.
    void SetUp(const XSlot& onCycleEnd);

    // The device's status changed: with no active error the status text
    // shows, steady; with errors the blinking starts (if it is not running)
    // with the first error's text. True when this call started the blinking.
    bool Update();
    // The end of a blink cycle: the next active error's text, or the status
    // text once no error is active any more.
    void CycleEnded();
    // Stops the blinking, the text shown (the screen leaves the top).
    void Stop();
    // After a language change: the text shown again, in the new language
    // (the status text, or the active error shown), nothing else changed.
    void ReapplyText();

    bool Blinking() const;
    // The index of the active error shown next.
    int32_t CurrentErrorShown = 0;

private:
    void ShowStatusText();
    void StartBlinking();
    void ShowError(uint16_t code);

    Views::Rectangle& rect_;
    Views::Text& text_;
    Effects::BoolEffect& blink_;
    Ground ground_;
    // Whether the text shows an active error, and which.
    bool errorShown_ = false;
    uint16_t errorCode_ = 0;
};

// The text of an active error code: codes of 300 or more, and codes without
// a text, give the unknown-error text.
XString ActiveErrorText(uint16_t code);

}  // namespace Screens
