/*
 * Supplies the texts, the same in every language, that other code joins into labels or writes into
 * fields as values; it is data only.
 */
#include "gui/texts/application_texts.h"

namespace Application {

const XStringConstant AnalogStateShutdown{{u"1"}};
const XStringConstant VolCorrectedSeparator{{u" "}};
const XStringConstant AdjacentLinearPtsSeparator{{u" "}};
const XStringConstant NetworkAddressDynamic{{u"0.0.0.0"}};
const XStringConstant NetworkAddressAccessPoint{{u"192.168.4.1"}};
// The trailing space separates the prefix from whatever is appended, so the two can be joined
// directly.
const XStringConstant IOPortNamePrefix{{u"Analog input "}};
const XStringConstant SDXPortNamePrefix{{u"Analog input "}};
const XStringConstant DefaultValueText{{u"0"}};
// The suffixes begin with a space, so a port named Tank gives "Tank Live" when the two are joined.
const XStringConstant AnalogLiveSuffix{{u" Live"}};
const XStringConstant AnalogAverageSuffix{{u" Average"}};
const XStringConstant AnalogAverageShortSuffix{{u" Avg"}};
const XStringConstant DefaultAnalogLiveLabel{{u"Analog Live"}};
const XStringConstant DefaultAnalogAverageLabel{{u"Analog Average"}};
const XStringConstant DefaultAnalogAverageShortLabel{{u"Analog Avg"}};
const XStringConstant SensorPortPrefix{{u"Analog "}};
const XStringConstant PortNamePlaceholder{{u"-"}};
// The largest unsigned 16-bit value, held as text.
const XStringConstant EmptyHomeSlotText{{u"65535"}};
const XStringConstant DecimalMarkText{{u"."}};
const XStringConstant ConfigFileExtensionText{{u".json"}};
const XStringConstant AlarmScreenTitleSuffix{{u"!"}};
const XStringConstant AlarmLabelSeparator{{u": "}};
const XStringConstant AlarmTitleSeparator{{u" - "}};
const XStringConstant AlarmNameQuote{{u"\""}};
const XStringConstant ScrollingBoxDefaultText{{u"No message."}};

}  // namespace Application
