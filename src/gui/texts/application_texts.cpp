#include "gui/texts/application_texts.h"

namespace Application {

const XStringConstant AnalogStateShutdown{{u"1"}};
const XStringConstant VolCorrectedSeparator{{u" "}};
const XStringConstant AdjacentLinearPtsSeparator{{u" "}};
const XStringConstant NetworkAddressDynamic{{u"0.0.0.0"}};
const XStringConstant NetworkAddressAccessPoint{{u"192.168.4.1"}};
const XStringConstant IOPortNamePrefix{{u"Analog input "}};
const XStringConstant SDXPortNamePrefix{{u"Analog input "}};
const XStringConstant DefaultValueText{{u"0"}};

}  // namespace Application
