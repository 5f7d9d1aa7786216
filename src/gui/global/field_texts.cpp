/*
 * Defines constant texts shown around field values, and builds per-unit labels from a field's own
 * labels.
 */
#include "gui/global/field_texts.h"

#include "gui/bridge/qvr_field.h"

namespace Application {

const XStringConstant NameSeparatorText{{u" - "}};
const XStringConstant UnitSeparatorText{{u" "}};
const XStringConstant DPSensorServiceText{{u"dP sensor"}};
const XStringConstant BluetoothPortText{{u"5"}};
const XStringConstant OldBoardRevisionText{{u"Before J"}};

XString PerUnitLabel(const QVRFields::QVRField& field, const XString& unit)
{
    // No separator is inserted, so EditLabel must bring its own trailing space: "Price per " and
    // "Gallon" give "Price per Gallon".
    return unit.empty() ? field.FieldLabel : field.EditLabel + unit;
}

}  // namespace Application
