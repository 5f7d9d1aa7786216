// What the delivery screens' files share (the ready screen and the two
// active-delivery screens): the device and global objects, field reads, the
// register-state bits they read, and small steps of their views. Private to
// the delivery screens.
#pragma once

#include <array>
#include <cstdint>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Screens::DeliveryScreens {

// A text field bound to nothing that shows an empty text.
inline constexpr int32_t kEmptyField = -2;
// The split display's "none".
inline constexpr int32_t kNoSplit = 65535;
// What the end of a line flush writes to the flushing state: the register's
// flush logic is back to "service on, idle".
inline constexpr int32_t kLineFlushReset = 1;

using Application::device;
using Application::global;

// A field read as a plain decimal number; false when the read fails or the
// text is not one.
bool ReadNumber(int32_t fieldNum, int32_t& value);

// The split display's field (32676), read once at a layout and kept in its
// field object: a field number, or kNoSplit for none or for a number that
// names no field.
int32_t ReadSplitField();

// The delivery quantity shown is the net one: the delivery is compensated
// (field 57 not 0) and its net is not for reference only (425 not 0).
bool NetQuantityShown();
// Marks the field objects of the fields active (polled), where they exist.
void ActivateFields(std::initializer_list<int32_t> fields);
// The unit texts of the split display: above, the total-sale text for the
// total price, else the quantity unit per time base; below, the quantity
// unit's name. False, and the text left as it is, when a unit lies outside
// its list (the name below: outside the names).
bool SplitUpperUnit(int32_t split, XString& text);
bool SplitLowerUnit(XString& text);

// Whether a delivery may be started now, the rule of the start keys'
// yellow: the pump-and-print mode is on, no ticket of the last delivery is
// owed to a connected printer that requires one, and either the start
// prompts are not required (field 436 not Yes) or the setup fields were
// stepped through.
bool StartPossible();

// The ready screen's observer of a start's result. The screens that start a
// delivery and then close (the wizard, the delivery-details pages) hand it
// the answer, since their own would go with them; a null slot when there is
// no ready screen.
XSlot HomeStartResultSlot();

// The road of a start once its key is taken: the customer number's editor
// when the register asks for one (field 108), else the first start prompt's
// editor, else the delivery's start, whose result `startResult` then
// observes. The editors go on with the road themselves.
void StartDelivery(const XSlot& startResult);

// Makes a screen by its number and opens it on the root; the screen, or null.
XPtr<Core::Group> Open(int16_t screenNumber);
// Opens the message box with a command.
void OpenConfirmation(uint8_t command);

// The status text, as every screen sets it.
void SetStatusText(const XStringConstant& text);
bool StatusTextIs(const XStringConstant& text);
// Replaces a status text the screen has shown and that no longer holds.
void ReplaceStaleStatusText(const XStringConstant& text);

// The home slots' twelve labels and values of one part: named Label1 ...,
// Value1 ..., placed, unbound, in the part's outline.
template <class PartT>
void AddSlotWidgets(PartT& part, std::array<Widgets::QVRTextField, 12>& labels,
                    std::array<Widgets::QVRTextField, 12>& values);
void SetUpSlotWidgets(std::array<Widgets::QVRTextField, 12>& labels, std::array<Widgets::QVRTextField, 12>& values);
void ApplySlotColours(std::array<Widgets::QVRTextField, 12>& labels, std::array<Widgets::QVRTextField, 12>& values);

template <class PartT>
void AddSlotWidgets(PartT& part, std::array<Widgets::QVRTextField, 12>& labels,
                    std::array<Widgets::QVRTextField, 12>& values)
{
    SetUpSlotWidgets(labels, values);
    for (size_t i = 0; i < labels.size(); ++i) {
        part.AddToOutline(labels[i]);
        part.AddToOutline(values[i]);
    }
}

}  // namespace Screens::DeliveryScreens
