/*
 * Defines the fixed pieces that value texts are put together from: marks for wrapping and cutting,
 * units and prefixes. Units begin and prefixes end with a space, which separates them from the
 * value.
 */
#include "gui/widgets/widget_texts.h"

namespace Widgets {

const XStringConstant WrapMarkerText{{u"~"}};
const XStringConstant PlaceholderText{{u"---.-"}};
const XStringConstant TruncationTrailText{{u".."}};
const XStringConstant LabelTruncationTrailText{{u"..."}};
const XStringConstant SuffixReferenceResistance{{u" \u03A9"}};
const XStringConstant SuffixAnalogReading{{u" mA"}};
const XStringConstant SuffixSupplyVoltage{{u" V"}};
// A text view takes '%' as an escape for the next character, so the doubled sign shows as one.
const XStringConstant SuffixPercent{{u" %%"}};
const XStringConstant SuffixStorageSize{{u" KiB"}};
const XStringConstant SuffixScanTime{{u" ms"}};
const XStringConstant SuffixPressure{{u" psi"}};
const XStringConstant PrefixIOBoardVersion{{u"I/O "}};
const XStringConstant PrefixSensorBoardVersion{{u"SDX "}};
const XStringConstant PrefixCodeSpaceCRC{{u"CRC "}};

}  // namespace Widgets
