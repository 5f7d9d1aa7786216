// The short text constants of the device and global objects that are not
// words of the common text table (texts.h): separators, addresses, port-name
// prefixes and value texts written into fields. They are the same in every
// language.
#pragma once

#include "gui/kit/kit_string.h"

namespace Application {

// The analog-state value of an input that stopped a delivery.
extern const XStringConstant AnalogStateShutdown;
// The separators of composed texts.
extern const XStringConstant VolCorrectedSeparator;
extern const XStringConstant AdjacentLinearPtsSeparator;
// The addresses written when a network mode changes: obtained from the
// network, and the register's own as an access point.
extern const XStringConstant NetworkAddressDynamic;
extern const XStringConstant NetworkAddressAccessPoint;
// The names given to an analog port by its service.
extern const XStringConstant IOPortNamePrefix;
extern const XStringConstant SDXPortNamePrefix;
// The value a selection field returns to when its service is switched off.
extern const XStringConstant DefaultValueText;

}  // namespace Application
