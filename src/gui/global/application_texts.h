// The short text constants of the device and global objects that are not
// words of the common text table: separators, placeholders and value texts
// written into fields. They are the same in every language.
#pragma once

#include "gui/kit/kit_string.h"

namespace Application {

// Between a label part and a number or option text ("Error: 112").
extern const XStringConstant LabelSeparator;
// A temperature field that cannot be read.
extern const XStringConstant TemperaturePlaceholder;
// The analog-state value of an input that stopped a delivery.
extern const XStringConstant AnalogStateShutdown;
// The decimal point that ends a sentence, and the separators of composed texts.
extern const XStringConstant PeriodText;
extern const XStringConstant VolCorrectedSeparator;
extern const XStringConstant AdjacentLinearPtsSeparator;
// The addresses written when a network mode changes: obtained from the
// network, and the register's own as an access point.
extern const XStringConstant NetworkAddressDynamic;
extern const XStringConstant NetworkAddressAccessPoint;
// The names given to an analog port by its service.
extern const XStringConstant IOPortNamePrefix;
extern const XStringConstant SDXPortNamePrefix;
// The entries of the board picker: the prefix of "Board 1" to "Board 250".
extern const XStringConstant SelectableBoardPrefix;
// The value a selection field returns to when its service is switched off.
extern const XStringConstant DefaultValueText;

}  // namespace Application
