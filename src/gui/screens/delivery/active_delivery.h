// What the two active-delivery screens (the detailed screen and the
// large-digit screen) share: the delivery commands of their Stop, Resume and
// End keys with the error dialog of a refused command, the smart-pump
// shutdown state that Resume and the maintenance key pass between them, the
// states of the soft keys, the status texts of a flowing and a stopped
// delivery, the product line, and the status icons with the End/Print rule.
//
// The screens change the delivery only through these commands: the new
// state reaches them through the device's DeliveryStatus and their
// OnDeliveryUpdate observers.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include <array>

#include "fields/records/delivery_state_words.h"
#include "gui/kit/kit.h"
#include "gui/screens/delivery/home_field_layout.h"
#include "gui/screens/delivery/status_line.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens::ActiveDelivery {

// The smart pump's states: shut down, and the three states of a running
// creep test.
inline constexpr uint8_t kPumpShutdown = 4;
bool CreepTestRunning(uint8_t smartPumpState);

// UIState (32759) bits 4-7: the smart-pump shutdown as the screens and the
// maintenance-key editor pass it on. 0x10: the pump shut down, the key is
// asked before a resume; 0x20: the key was accepted, a resume is pending;
// 0x40: that resume was carried out.
inline constexpr uint32_t kPumpShutdownMask = 0xF0;
inline constexpr uint32_t kAwaitingKey = 0x10;
inline constexpr uint32_t kResumeAuthorised = 0x20;
inline constexpr uint32_t kResumedAfterShutdown = 0x40;

// The key codes of the soft keys.
inline constexpr int32_t kF1 = 26;
inline constexpr int32_t kF2 = 27;
inline constexpr int32_t kF3 = 28;
inline constexpr int32_t kF4 = 29;
inline constexpr int32_t kF5 = 30;

// Where Stop and Resume put their captions after acting: 2 px above their
// resting place.
inline constexpr XPoint kStopCaptionAfter{320, 438};
inline constexpr XPoint kResumeCaptionAfter{480, 438};

// A soft key's state is its caption's colour (and its underline's):
// available, inactive (grey: the key does nothing), or, for Resume only,
// reserved to the host link (drawn in the key's background colour).
enum class KeyState { Available, Inactive, HostOnly };
void SetKeyState(Views::Text& caption, Views::Line& underline, KeyState state);
// Resume is reserved to the host link: its caption is drawn in the key's
// background colour, and no press or release reaches it.
bool IsHostOnly(const Views::Text& caption);

// The five soft keys of a delivery screen: their captions, the pressed look
// and Resume's rule: reserved to the host, it takes no press and no release.
class KeyRow {
public:
    void Set(int32_t index, Widgets::QVRTextField& caption);
    // The caption of F1-F5 that takes part in a key now, or null.
    Widgets::QVRTextField* CaptionOf(int32_t code) const;
    void Press(int32_t code);
    // True when the released key acts (its caption is usable).
    bool Release(int32_t code);

private:
    std::array<Widgets::QVRTextField*, 5> captions_{};
    Frame::SoftKeys keys_;
};
// The caption reads the text.
bool CaptionReads(const Views::Text& caption, const XStringConstant& text);
// Where a key's caption rests after its command: its top-left corner moved,
// its other edges kept.
void RestCaptionAt(Core::View& caption, XPoint corner);

// Field 351 holds 2: a host is required and only it resumes.
bool HostRequired();
// Keeps field 351 polled while the screen is on top: the activation of a
// screen leaves only the fields it shows live, and Resume must follow a
// change of the host's say at once.
void WatchHostRequirement();
// Resume's state for a register-state word: reserved to the host while one
// is required, else available exactly while the delivery is paused.
KeyState ResumeState(uint32_t deliveryStatus);

// The status texts of a flowing delivery (the creep test's while the smart
// pump runs one) and of a stopped one. A delivery found paused at start-up
// reads as stopped by the power failure until it flows again or ends: the
// flow ends the power-fail pause.
void ShowFlowingStatus();
void ShowStoppedStatus();
// The power-fail stop text, while the device reports the delivery paused by
// a power failure.
void ShowPowerFailStatus();
// The status line of a delivery screen on a change of the status text:
// errors that begin to blink there may be those of an alarm that ends the
// delivery, whose end prompts must then follow, also when an alarm
// overlay (water sensor, differential pressure) took back the device's
// mark of them earlier in the delivery. Once the register reports the
// delivery finished its prompts have been asked (or are asked by the
// alarm overlay that stands over it): errors that begin to blink then, as
// the screen comes back on top after the last prompt, ask nothing again.
void ShowDeliveryStatus(StatusLine& line);

// Stop: the pause command. A refusal opens the error dialog titled with the
// stop error and its code. The command's code (0: accepted).
uint8_t Stop();
// Resume. While the smart pump is no longer shut down the shutdown state is
// cleared first; while the key is still awaited, the maintenance key's
// editor opens instead (true is returned and nothing is sent). Otherwise a
// water-sensor stop is marked resumed and the resume command sent, a refusal
// opening the resume error's dialog.
struct ResumeOutcome {
    bool keyAsked = false;
    uint8_t rc = 0;
};
ResumeOutcome Resume();
// End: marks the end processing begun (the end prompts follow the finished
// delivery) and sends the end command; a refusal opens the end error's
// dialog and leaves the mark set.
uint8_t End();
// Hose reset: ends hose stuffing by hand. Its result is not looked at: a
// reset that did nothing leaves the stuffing bit set and the key offered.
void HoseReset();

// True when the maintenance key was accepted after a smart-pump shutdown
// and the resume it allows is pending.
bool ResumeAuthorised();
// Records that the pending resume was carried out (bits 4-7 := 0x40).
void MarkResumedAfterShutdown();
// The delivery is over: clears the water-sensor shutdown state and the
// smart-pump shutdown state and closes the screen.
void Ended(Core::Group& screen);

// The product line: the product's name, with the additive text when this
// delivery uses additive and field 423 says so. A failed read of 423 keeps
// its field object's value.
XString ProductLine();
// Field 272 holds 0: the figures and texts on the fuelling colour are white.
bool WhiteTexts();

// The printer icon (the active bitmaps in place of the plain ones) or, with
// no printer, hidden with the tank and air icons moved left into its place.
void ShowPrinterIcon(Views::Image& printer, Views::Image& tankGauge, Views::Image& airSensor);
// End/Print is offered only with a printer connected and a ticket required
// (field 37 Yes); else End.
bool EndPrintOffered();
// The tank-inventory icon while the service is active, and the air
// eliminator's icon, which takes the tank icon's place when that is hidden.
void ShowTankAndAir(Views::Image& tankGauge, Views::Image& airSensor);
// The Ethernet, WiFi and Bluetooth icons, placed right to left by the
// columns the home fields fill.
void ShowConnectivity(Views::Image& ethernet, Views::Image& wifi, Views::Image& bluetooth, HomeFields::Columns columns);

// The device properties the screens observe besides the frame's.
XRef HoseResetEnabledRef();
XRef PowerFailDeliveryPausedRef();

}  // namespace Screens::ActiveDelivery
