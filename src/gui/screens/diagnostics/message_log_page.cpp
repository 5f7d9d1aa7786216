// The message log page (gui/screens/diagnostics/message_log_page.h).
#include "gui/screens/diagnostics/message_log_page.h"

#include <optional>

#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Rows = MessageLogRows;

// The start of the range each page object sets: midnight in the register's
// time format (24 hours, or AM/PM).
const XStringConstant MessageLogStartTime24h{{u"00:00:00"}};
const XStringConstant MessageLogStartTimeAmPm{{u"12:00 AM"}};

// The logs of the log type field.
constexpr int32_t kMessageLog = 0;
constexpr int32_t kWaterDetectorLog = 1;
constexpr int32_t kSmartPumpLog = 2;
constexpr int32_t kDpGaugeLog = 3;

// The log chosen now: the leading digits of the log type's text.
int32_t log_type() { return Frame::global().StringToInt32(Frame::device().EWF_LogType.FieldValue); }

// The rows past the log's own are the message log's filter.
bool row_shown(Page&, int32_t item) { return item == Rows::kLogType || log_type() == kMessageLog; }

// The viewer's type for a log; none for a value the list does not offer.
std::optional<uint8_t> viewer_type(int32_t log)
{
    switch (log) {
    case kMessageLog: return 0;
    case kWaterDetectorLog: return 3;
    case kSmartPumpLog: return 4;
    case kDpGaugeLog: return 5;
    default: return std::nullopt;
    }
}

// F4: the log setup pages over this page.
void open_log_setup(Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> setup = Application::ScreenTable::New(Application::ScreenNo::LogSetupScreen0);
    if (setup)
        (void)g.LoadNewScreen(g.GetRootScreen(), setup.get());
}

// F5: the log viewer over this page, on the chosen log. Setting the type
// loads the viewer's first page at once (the message log with the filter as
// the fields hold it now); a log the list does not offer leaves the viewer
// without a type and without a page.
void open_viewer(Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::LogScreen> viewer = EwNewObject<Application::LogScreen>();
    if (const std::optional<uint8_t> type = viewer_type(log_type()))
        (void)viewer->OnSetLogScreenType(*type);
    (void)g.LoadNewScreen(g.GetRootScreen(), viewer.get());
}

Definition make_definition()
{
    Definition d = Diagnostics::RingDefinition(Diagnostics::kMessageLog, false);
    d.rows[Rows::kLogType] = NLRRow(GUIF_LogType);
    d.rows[Rows::kCategory] = NLRRow(GUIF_LogMsgType);
    d.rows[Rows::kStartDate] = NLRRow(GUIF_StartDate);
    d.rows[Rows::kStartTime] = NLRRow(GUIF_StartTime);
    d.rows[Rows::kEndDate] = NLRRow(GUIF_EndDate);
    d.rows[Rows::kEndTime] = NLRRow(GUIF_EndTime);
    d.rowShown = row_shown;
    d.f4 = {&QVRStringsLoggingSetup, nullptr, open_log_setup};
    d.f5 = {&QVRStringsViewMsgLog, nullptr, open_viewer};
    return d;
}

}  // namespace

const Definition& MessageLogPageDefinition()
{
    static const Definition d = make_definition();
    return d;
}

DiagScreen7::DiagScreen7()
    : DiagPage(MessageLogPageDefinition(), Diagnostics::kMessageLog)
{
    Init();
}

DiagScreen7::~DiagScreen7() = default;

void DiagScreen7::Init()
{
    Application::DeviceClass& d = Frame::device();
    const XString date = d.QVRF_Date_UL_EW.FieldValue;
    d.EWF_StartDate.OnSetFieldValue(date);
    d.EWF_EndDate.OnSetFieldValue(date);
    const bool hours24 = Frame::global().StringToInt32(d.QVRF_TimeFormat_EW.FieldValue) == 0;
    d.EWF_StartTime.OnSetFieldValue(EwLoadString(hours24 ? MessageLogStartTime24h : MessageLogStartTimeAmPm));
    d.EWF_EndTime.OnSetFieldValue(d.QVRF_Time_UL_EW.FieldValue);
}

void DiagScreen7::FocusSteps()
{
    // The rows as the fields hold them now: the range Init set after the
    // list was made, and a log chosen in the editor that covered the page,
    // with which the message log's filter rows come or go.
    LR.VerticalList.InvalidateItems(0, LR.VerticalList.OnGetNoOfItems() - 1);
}

void RegisterMessageLogPage()
{
    (void)Application::ScreenTable::Register<DiagScreen7>(Application::ScreenNo::DiagScreen7);
    Frame::Pages::RegisterDefinition(MessageLogPageDefinition());
}

}  // namespace Screens
