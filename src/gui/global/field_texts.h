// The fixed texts that the field views and the global object's composers of
// list rows (field_table.h) put between and beside field values: the same in
// every language.
#pragma once

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Application {

// Between a board and its sensor, and between a product number and its name.
extern const XStringConstant NameSeparatorText;
// Between a value and its unit.
extern const XStringConstant UnitSeparatorText;
// The sensor type of an analog input opened as the differential-pressure
// sensor's.
extern const XStringConstant DPSensorServiceText;
// The number of the Bluetooth port, as text.
extern const XStringConstant BluetoothPortText;
// The I/O board's hardware revision of a board older than revision J.
extern const XStringConstant OldBoardRevisionText;

// The label of a field counted per quantity unit (the prices and taxes per
// unit, the pulses per unit) named with the unit: the field's edit label
// ends where the unit's name follows ("Price per " and "Gallon"). Without a
// name (no unit offered at the index) the field's whole label ("Price per
// unit"), which reads alone as the lists show it.
XString PerUnitLabel(const QVRFields::QVRField& field, const XString& unit);

}  // namespace Application
