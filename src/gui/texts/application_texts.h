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
// The labels of the analog inputs' live and average values offered to the
// home screen: a port's name and a suffix, or a default label for the I/O
// board's unnamed port and a prefix and the input's number (11-16) for the
// sensor board's. A port whose name is the placeholder has no name.
extern const XStringConstant AnalogLiveSuffix;
extern const XStringConstant AnalogAverageSuffix;
extern const XStringConstant AnalogAverageShortSuffix;
extern const XStringConstant DefaultAnalogLiveLabel;
extern const XStringConstant DefaultAnalogAverageLabel;
extern const XStringConstant DefaultAnalogAverageShortLabel;
extern const XStringConstant SensorPortPrefix;
extern const XStringConstant PortNamePlaceholder;
// The value that clears a home-screen slot.
extern const XStringConstant EmptyHomeSlotText;
// The decimal mark looked for in a delivery quantity.
extern const XStringConstant DecimalMarkText;
// The extension of a configuration file.
extern const XStringConstant ConfigFileExtensionText;
// The water-sensor alarm screen: the alarm title's suffix, the separator
// after a row's label, the one after the multiple-triggers title and the
// quotes around an input's name.
extern const XStringConstant AlarmScreenTitleSuffix;
extern const XStringConstant AlarmLabelSeparator;
extern const XStringConstant AlarmTitleSeparator;
extern const XStringConstant AlarmNameQuote;
// The scrolling message box's text for a command without a message of its
// own.
extern const XStringConstant ScrollingBoxDefaultText;

}  // namespace Application
