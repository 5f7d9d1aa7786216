// Option lists by field number: which option table of the global object a
// list field shows, how many of its entries, which of them are offered for
// choice, and whether the offered ones are sorted.
#pragma once

#include "gui/bridge/qvr_field.h"

namespace QVRFields {

// Fills the field object's ListItems, ActiveListItems, ListSize and
// ActiveListSize by its FieldNum from the option tables in the current
// language. A number without a rule keeps the lists it had; 32797 empties
// them. Unless the number keeps table order, the offered entries are then
// sorted by the kit's string comparison.
void ApplyOptionRule(QVRField& field);

}  // namespace QVRFields
