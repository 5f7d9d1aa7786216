// The diagnostics ring (gui/screens/diagnostics/diag_ring.h).
#include "gui/screens/diagnostics/diag_ring.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens::Diagnostics {

namespace {

// The valve logic that has the valve test: the digital valve.
constexpr int32_t kDigitalValve = 2;

// The headings by page count (6-10) and page number (1-m).
#define QV_DIAG_HEADINGS_6(m)                                                         \
    &QVRStringsDiagnostics1of##m##Heading, &QVRStringsDiagnostics2of##m##Heading,     \
        &QVRStringsDiagnostics3of##m##Heading, &QVRStringsDiagnostics4of##m##Heading, \
        &QVRStringsDiagnostics5of##m##Heading, &QVRStringsDiagnostics6of##m##Heading
// Entry n-1 is page n, and an array holds exactly as many entries as its page count, because
// Heading indexes it without a bounds check.
const XStringConstant* const kHeadings6[] = {QV_DIAG_HEADINGS_6(6)};
const XStringConstant* const kHeadings7[] = {QV_DIAG_HEADINGS_6(7), &QVRStringsDiagnostics7of7Heading};
const XStringConstant* const kHeadings8[] = {QV_DIAG_HEADINGS_6(8), &QVRStringsDiagnostics7of8Heading,
                                             &QVRStringsDiagnostics8of8Heading};
const XStringConstant* const kHeadings9[] = {QV_DIAG_HEADINGS_6(9), &QVRStringsDiagnostics7of9Heading,
                                             &QVRStringsDiagnostics8of9Heading, &QVRStringsDiagnostics9of9Heading};
const XStringConstant* const kHeadings10[] = {QV_DIAG_HEADINGS_6(10), &QVRStringsDiagnostics7of10Heading,
                                              &QVRStringsDiagnostics8of10Heading, &QVRStringsDiagnostics9of10Heading,
                                              &QVRStringsDiagnostics10of10Heading};
#undef QV_DIAG_HEADINGS_6
// Indexed by page count minus 6, so the arrays must stay in rising order without a gap.
const XStringConstant* const* const kHeadings[] = {kHeadings6, kHeadings7, kHeadings8, kHeadings9, kHeadings10};

bool valid(int32_t place) { return place >= 0 && place < kPlaces; }

// A field read again from the register into its field object; a read that
// fails leaves the object's value. The object's value as a number.
int32_t read_again(int32_t field)
{
    // The object is updated before FieldNumber reads it, so a good read returns the fresh number.
    // A null object or a nonzero ReturnCode skips the update.
    Application::LRGlobal& g = Frame::global();
    QVRFields::QVRField* object = g.GetQVRField(field);
    XPtr<QVRFields::QVRReturnInfo> info = g.GetQVRFieldValue(field);
    if (object && info->ReturnCode == 0)
        object->OnSetFieldValue(info->FieldValue);
    return Frame::FieldNumber(field);
}

}  // namespace

bool Exists(int32_t place, Conditions c)
{
    // The default covers the six fixed pages and also turns away numbers outside the ring, which
    // valid rejects.
    switch (place) {
    case kSensorValues: return c.sensorBoards;
    case kValveTest: return c.valve;
    case kCanReceive:
    case kCanTransmit: return c.can;
    default: return valid(place);
    }
}

// A true condition counts as 1, and CAN brings two pages: sensor boards and CAN without the valve
// give 6 + 1 + 0 + 2 = 9.
int32_t PageCount(Conditions c) { return 6 + int32_t(c.sensorBoards) + int32_t(c.valve) + 2 * int32_t(c.can); }

int32_t PageNumber(int32_t place, Conditions c)
{
    if (!Exists(place, c))
        return 0;
    int32_t n = 0;
    // Counts the existing places up to and including this one. With the valve alone, kMessageLog
    // (7) counts places 0 to 4, 6 and 7, which makes it page 7.
    for (int32_t p = 0; p <= place; ++p)
        n += Exists(p, c) ? 1 : 0;
    return n;
}

const XStringConstant* Heading(int32_t place, Conditions c)
{
    const int32_t n = PageNumber(place, c);
    if (n == 0)
        return nullptr;
    // The n == 0 exit above keeps n - 1 from going negative. Page 7 of 7 is read from
    // kHeadings[1][6].
    return kHeadings[PageCount(c) - 6][n - 1];
}

int32_t LeftOf(int32_t place, Conditions c)
{
    if (!valid(place))
        return kBoardInformation;
    int32_t p = place;
    // Adding kPlaces - 1 steps back without a negative operand for %: place 0 goes to 9. Without
    // CAN, 9 and 8 are skipped and the step ends at 7. The loop ends because six places exist
    // under any conditions.
    do
        p = (p + kPlaces - 1) % kPlaces;
    while (!Exists(p, c));
    return p;
}

int32_t RightOf(int32_t place, Conditions c)
{
    if (!valid(place))
        return kBoardInformation;
    int32_t p = place;
    // Without CAN, the step from 7 passes 8 and 9 and wraps to 0.
    do
        p = (p + 1) % kPlaces;
    while (!Exists(p, c));
    return p;
}

// Relies on the ten screen numbers being consecutive and in the order of Place; the place is not
// checked here.
int16_t ScreenOf(int32_t place) { return int16_t(Application::ScreenNo::DiagScreen0 + place); }

Conditions ReadConditions(int32_t place)
{
    Conditions c;
    // Forcing a page's own condition keeps its PageNumber above 0, so its heading is not null even
    // if the condition has gone since the page was opened.
    c.sensorBoards = place == kSensorValues || Frame::device().SondrixBoardsPresent;
    c.valve = place == kValveTest || read_again(QVRF_ValveLogicType) == kDigitalValve;
    c.can = place == kCanReceive || place == kCanTransmit || Frame::ServiceIsActivated(CANService);
    return c;
}

// ReadConditions does not read the count itself, so a new number of boards reaches the ring only
// after this has run.
void ReadSensorBoards() { Frame::device().OnSetSondrixBoardsPresent(read_again(QVRF_NumSDXBoards) > 0); }

}  // namespace Screens::Diagnostics
