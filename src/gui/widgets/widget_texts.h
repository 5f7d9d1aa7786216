// The fixed texts of the text bound to a field: the same in every language.
#pragma once

#include "gui/global/field_texts.h"
#include "gui/kit/kit.h"

namespace Widgets {

// A text that may wrap: one wider than its view that holds this mark is
// shown in the extra-small font, wrapped at the mark.
extern const XStringConstant WrapMarkerText;
// A field value shown as it is, with no option, unit or suffix.
extern const XStringConstant PlaceholderText;
// The texts the global object's row composers share (gui/global/field_texts.h).
using Application::DPSensorServiceText;
using Application::NameSeparatorText;
using Application::UnitSeparatorText;
// After a value or a label that was cut short.
extern const XStringConstant TruncationTrailText;
extern const XStringConstant LabelTruncationTrailText;
// The units of values whose field has no unit of its own.
extern const XStringConstant SuffixReferenceResistance;
extern const XStringConstant SuffixAnalogReading;
extern const XStringConstant SuffixSupplyVoltage;
extern const XStringConstant SuffixPercent;
extern const XStringConstant SuffixStorageSize;
extern const XStringConstant SuffixScanTime;
extern const XStringConstant SuffixPressure;
// Before the boards' versions and their code-space checksums.
extern const XStringConstant PrefixIOBoardVersion;
extern const XStringConstant PrefixSensorBoardVersion;
extern const XStringConstant PrefixCodeSpaceCRC;

}  // namespace Widgets
