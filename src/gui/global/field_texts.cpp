#include "gui/global/field_texts.h"

namespace Application {

const XStringConstant NameSeparatorText{{u" - "}};
const XStringConstant UnitSeparatorText{{u" "}};
const XStringConstant DPSensorServiceText{{u"dP sensor"}};
const XStringConstant BluetoothPortText{{u"5"}};
const XStringConstant OldBoardRevisionText{{u"Before J"}};

}  // namespace Application
