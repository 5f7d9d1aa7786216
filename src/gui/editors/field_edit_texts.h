// What the field edit screen and the wizard's text overlay share when they
// describe a field: the values of the fields a title depends on (units,
// formats), the unit texts built from them, the type names of the value
// description, the limits and the width they give the editor, and the
// entry as it is written.
//
// An index into a unit table or an option list is used only below that
// table's (or list's) count; otherwise there is no unit text.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets::FieldTexts {

// A text constant in the current language.
XString Text(const XStringConstant& c);
// The value text another field's object holds (empty without an object).
XString ValueOf(int32_t fieldNum);
// The leading digits of that value.
int32_t IntOf(int32_t fieldNum);
// True when index is one of the options a list field offers now.
bool InActiveRange(int32_t index, int32_t listField);
bool IsOneOf(int32_t n, std::initializer_list<int32_t> list);

// An entry of a unit table; nothing beyond its end.
template <size_t N>
XString Entry(const std::array<XString, N>& table, int32_t index)
{
    return index >= 0 && size_t(index) < N ? table[size_t(index)] : XString();
}

// A unit between the unit brackets of a title.
XString Enclosed(const XString& unit);
// The option text of a list field's own value, enclosed; nothing when the
// value names no option.
XString OwnOptionUnit(int32_t listField);
// The volume unit (field 38) and the rate base (field 41) of a flow rate,
// joined ("Gal/min"), when both are offered options.
XString FlowRateUnit();
// The singular volume unit of field 38 ("Gallon"), or nothing.
XString SingularVolumeUnit();

// The type name of the value description by the field object's type class.
const XStringConstant& TypeText(int32_t type);

// The limits as the register gives them (a read that fails leaves its text
// empty), and the width the editor enforces, set on the field object: a
// text's maximum length, a number's longest limit text, 8 for the
// compensation parameter. A field that lives only in the GUI has the
// minimum `guiOnlyMinimum` and its width as maximum, and keeps its width.
void ReadLimits(QVRFields::QVRField& field, const XStringConstant& guiOnlyMinimum, XString& min, XString& max);

// An entry as it is written: every line feed taken out (the editor's end
// marker is one, and a line feed never belongs to a value).
XString WithoutLineFeeds(const XString& text);

}  // namespace Widgets::FieldTexts
