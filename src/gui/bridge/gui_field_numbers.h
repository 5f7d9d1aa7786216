// The numbers of the GUI-only fields (32768 and up): GUIF_ and the name of the
// field's object without its EWF_ (32828, the object EWF_TankSelection, is
// GUIF_TankSelection). They are read from the device object's table of field
// objects (device_fields.inc), which stays the only place such a number is
// written; the register's and the pseudo fields' numbers have their names in
// fields/field_numbers.h.
//
// As there, code that addresses a GUI-only field by number uses these, never
// a bare number or a local constant. Tables that list field numbers as data
// keep their numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#define QVR_FIELD(...)
#define QVR_GUI_FIELD(name, number, ...) inline constexpr uint16_t GUIF_##name = number;
#include "gui/bridge/device_fields.inc"
#undef QVR_GUI_FIELD

namespace GuiFieldNumbers {
#define QVR_GUI_FIELD(name, number, ...) number,
inline constexpr uint16_t kAll[] = {
#include "gui/bridge/device_fields.inc"
};
#undef QVR_GUI_FIELD
}  // namespace GuiFieldNumbers
#undef QVR_FIELD

// The range the GUI-only numbers take, first and last.
inline constexpr uint16_t GUIF_First =
    *std::min_element(std::begin(GuiFieldNumbers::kAll), std::end(GuiFieldNumbers::kAll));
inline constexpr uint16_t GUIF_Last =
    *std::max_element(std::begin(GuiFieldNumbers::kAll), std::end(GuiFieldNumbers::kAll));
