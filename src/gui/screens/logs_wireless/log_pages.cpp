// The log setup pages (gui/screens/logs_wireless/log_pages.h).
//
// A log row is read by selecting its definition (the device's
// CurrentLogIndex, then the log fields 32761-32766 copied into their field
// objects) and showing what the copies say: the box ticked while the log is
// enabled, the start and end times while the definition has a time window
// (the end only once a start is set), the retain days while it keeps its
// log for a time, and its folder's size (bound to the size's field, so the
// device's timer keeps it current) while it shows one. Every action selects
// its definition again first: loading the rows leaves the last row's
// selected.
#include "gui/screens/logs_wireless/log_pages.h"

#include <array>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/logs_wireless/log_folders.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace Logs {

namespace {

constexpr std::array<LogRow, 4> kDataLogRows{{
    {14, false, &QVRStringsdPGauge, GUIF_dPGaugeDirSize},
    {13, false, &QVRStringsSmartPump, GUIF_SmartPumpDirSize},
    {0, false, &QVRStringsTransaction, GUIF_TransDirSize},
    {12, false, &QVRStringsWaterDetector, GUIF_WaterDirSize},
}};

constexpr std::array<LogRow, 11> kMessageLogRows{{
    {1, false, &QVRStringsMessages, GUIF_MsgDirSize},
    {2, true, &QVRStringsErrors, -1},
    {3, true, &QVRStringsWarnings, -1},
    {4, true, &QVRStringsHardwareDiagnostics, -1},
    {5, true, &QVRStringsSoftwareDiagnostics, -1},
    {6, true, &QVRStringsFlowStartEnd, -1},
    {7, true, &QVRStringsShiftStartEnd, -1},
    {8, true, &QVRStringsParamChanges, -1},
    {9, true, &QVRStringsCalibration, -1},
    {10, true, &QVRStringsOpActions, -1},
    {11, true, &QVRStringsQVP, -1},
}};

}  // namespace

std::span<const LogRow> DataLogRows() { return kDataLogRows; }

std::span<const LogRow> MessageLogRows() { return kMessageLogRows; }

}  // namespace Logs

namespace {

using namespace Frame::Pages;
using Logs::LogRow;

// The message log as a whole: its box is the master switch of the
// categories, and its editor is the retain days'.
constexpr int32_t kMessageLogDefinition = 1;

// The definition's control bits: a time window, a retain period, a folder
// size shown.
constexpr int32_t kHasTimes = 0x01;
constexpr int32_t kHasRetain = 0x02;
constexpr int32_t kHasFolderSize = 0x04;

// What the split texts of every row share: right-aligned, centred
// vertically.
constexpr int32_t kColumnAlignment = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;

// Between the retain days and their unit.
const XStringConstant kDaysSeparator{{u" "}};

LogSetupPage* log_page(Page& page) { return EwCastObject<LogSetupPage>(&page); }

bool technician() { return Frame::device().SystemSecurity > 1; }

bool technician_page(Page&) { return technician(); }

// Makes a log definition the one the log fields address, and copies its
// settings into their field objects.
void select_log(int32_t definition)
{
    Frame::device().CurrentLogIndex = definition;
    Frame::global().ReadLogSettings(EwNewStringInt(definition));
}

// The log as its copied state says: enabled while the state reads 0.
bool stored_enabled() { return Frame::FieldNumber(QVRF_LogCheckState) == 0; }

Widgets::CheckBox& box_of(Widgets::LRListItem& row, const LogRow& log)
{
    return log.rightBox ? row.RightCheckBox : row.LeftCheckBox;
}

std::array<Widgets::QVRTextField*, 6> columns(Widgets::LRListItem& row)
{
    return {&row.LeftLabelText,  &row.LeftHeaderText,  &row.LeftValueText,
            &row.RightLabelText, &row.RightHeaderText, &row.RightValueText};
}

void set_columns_font(Widgets::LRListItem& row, Resources::Font& font)
{
    for (Widgets::QVRTextField* column : columns(row))
        column->OnSetFont(&font);
}

// A category row usable (the message log switched on) or greyed: its box
// disabled and its texts grey. A greyed row is bound to no field, which
// keeps it grey and its box disabled whatever its view state does next.
void show_category(Widgets::LRListItem& row, bool usable)
{
    row.OnSetFieldNum(usable ? GUIF_PsuedoUnlockedFields : -1);
    row.RightCheckBox.OnSetEnabled(usable);
    const XColor colour = EwGetVariantOf(usable ? QVRResources::ColorDataTextDay : QVRResources::ColorDataTextDisabled);
    for (Widgets::QVRTextField* text : {&row.LeftValueText, &row.RightLabelText, &row.RightHeaderText})
        text->OnSetColor(colour);
}

// Shows a log row from the copies of its definition, selected just before.
void show_log(LogSetupPage& page, Widgets::LRListItem& row, const LogRow& log)
{
    const bool enabled = stored_enabled();
    Widgets::CheckBox& box = box_of(row, log);
    box.OnSetVisible(true);
    box.OnSetChecked(enabled);
    if (log.definition == kMessageLogDefinition)
        page.MessagesEnabled = enabled;

    const int32_t control = Frame::FieldNumber(QVRF_LogControl);
    if (control & kHasTimes) {
        const XString start = Frame::FieldText(QVRF_LogStartTime);
        row.OnSetLeftValue(start);
        // The end only once a start is set: "Continuous" (or the register's
        // 0) sets none.
        const bool hasStart = !start.empty() && start != EwGetVariantOfString(QVRStringsContinuous) && start != u"0";
        row.OnSetRightLabel(hasStart ? Frame::FieldText(QVRF_LogEndTime) : XString());
    }
    if (control & kHasRetain)
        row.OnSetRightHeader(Frame::FieldText(QVRF_LogRetain) + EwLoadString(kDaysSeparator)
                             + EwGetVariantOfString(QVRStringsdays));
    if ((control & kHasFolderSize) && log.sizeField >= 0) {
        row.OnSetRightValue(Frame::FieldText(log.sizeField));
        row.RightValueText.IsLabel = false;
        row.RightValueText.OnSetQVRField(log.sizeField);
    }
}

// Every row starts alike: no box, no size bound, the list's fonts and the
// columns' alignment. The boxes' captions (the logs' names) reach over the
// column these pages leave empty.
void prepare(Widgets::LRListItem& row)
{
    row.LeftCheckBox.OnSetVisible(false);
    row.RightCheckBox.OnSetVisible(false);
    for (Widgets::CheckBox* box : {&row.LeftCheckBox, &row.RightCheckBox})
        Logs::PlaceCheckBox(*box);
    row.RightValueText.OnSetQVRField(-1);
    row.RightValueText.OnSetString(XString());
    set_columns_font(row, QVRResources::FontListData());
    for (Widgets::QVRTextField* column : columns(row))
        column->OnSetAlignment(kColumnAlignment);
}

void fill_header(Page&, Widgets::LRListItem& row, const Row&)
{
    prepare(row);
    row.OnSetIsCheckedItem(false);
    set_columns_font(row, QVRResources::FontSemiBoldM());
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLeftLabel(EwGetVariantOfString(QVRStringsLoggingName));
    row.OnSetLeftHeader(XString());
    row.OnSetLeftValue(EwGetVariantOfString(QVRStringsStartTime));
    row.OnSetRightLabel(EwGetVariantOfString(QVRStringsEndTime));
    row.OnSetRightHeader(EwGetVariantOfString(QVRStringsRetain));
    row.OnSetRightValue(EwGetVariantOfString(QVRStringsSizeK));
}

void fill_log(Page& p, Widgets::LRListItem& row, const Row& def)
{
    LogSetupPage* page = log_page(p);
    const LogRow* log = page ? page->LogRowAt(def.index) : nullptr;
    if (!log) {
        ShowBlank(row);
        return;
    }
    prepare(row);
    set_columns_font(row, QVRResources::FontS());
    // A check-box row: its box follows the operator's rights, and its field
    // redraws none of its texts.
    row.OnSetIsCheckedItem(true);
    row.OnSetFieldNum(GUIF_PsuedoUnlockedFields);
    box_of(row, *log).OnSetCaption(EwGetVariantOfString(*log->caption));
    select_log(log->definition);
    show_log(*page, row, *log);
    if (log->rightBox)
        show_category(row, page->MessagesEnabled);
    else if (log->definition == kMessageLogDefinition)
        EwPostSignal(EwNewSlot(page, &LogSetupPage::EnableDisableMsgLogs), page);
}

Widgets::LRListItem* row_view(Page& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(Frame::global().GetCurrentListViewItem(item, &page.LR.VerticalList));
}

// Every row read again from the register (after an editor, say).
void refresh_rows(Page& p)
{
    LogSetupPage* page = log_page(p);
    if (!page)
        return;
    for (int32_t item = 1; item <= int32_t(page->LogRows().size()); ++item) {
        const LogRow& log = *page->LogRowAt(item);
        select_log(log.definition);
        if (Widgets::LRListItem* row = row_view(p, item))
            show_log(*page, *row, log);
    }
    page->ShowMessagesEnabled(page->MessagesEnabled);
}

// The page's fields: only the drive figures and the folder sizes are
// polled, and the device re-reads them at once.
void activated(Page&)
{
    (void)Frame::global().DeActivateScreen();
    Logs::DriveFooter::Follow(true);
    Frame::device().OnSetScreenUpdateNeeded(true);
}

void focus_lost(Page&)
{
    (void)Frame::global().DeActivateScreen();
    Logs::DriveFooter::Follow(false);
}

void open_over(int16_t number)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(number);
    if (screen)
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

void open_delete(Page&) { open_over(Application::ScreenNo::LogSetupScreen3); }

void open_copy_selection(Page&) { open_over(Application::ScreenNo::LogSetupScreen2); }

XPtr<Core::Group> data_logs(Page&) { return Application::ScreenTable::New(Application::ScreenNo::LogSetupScreen0); }

XPtr<Core::Group> message_log(Page&) { return Application::ScreenTable::New(Application::ScreenNo::LogSetupScreen1); }

// Up and Down step over the log rows, wrapping past the last to the first
// and back, never onto the header; while the message log is off, the
// selection stays on its row.
void move(LogSetupPage& page, int32_t code)
{
    Widgets::LRVerticalList& list = page.LR.VerticalList;
    const int32_t count = list.OnGetNoOfItems();
    int32_t item = list.OnGetSelectedItem() + (code == CoreKeyCodeUp ? -1 : 1);
    if (item <= 0)
        item = count - 1;
    else if (item >= count)
        item = 1;
    if (!page.MessagesEnabled && item > 1)
        item = 1;
    list.OnSetSelectedItem(item);
}

void show_refusal(uint16_t rc)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen))
        error->OnSetrc(rc);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// Ok: the selected log switched the other way, written at once; a log
// switched on leads into its editors. A write the register refuses leaves
// the row as the register keeps it and shows the refusal's code.
void toggle(LogSetupPage& page)
{
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    const LogRow* log = page.LogRowAt(item);
    Widgets::LRListItem* row = row_view(page, item);
    if (!log || !row)
        return;
    select_log(log->definition);
    // The state the register keeps; a read it refuses leaves the copy of
    // another log behind, so the box (as the page last read it) stands in.
    Widgets::CheckBox& box = box_of(*row, *log);
    XPtr<QVRFields::QVRReturnInfo> read = Frame::global().GetQVRFieldValue(QVRF_LogCheckState);
    const bool stored = read->ReturnCode == 0 ? Frame::global().StringToInt32(read->FieldValue) == 0 : box.Checked;
    const bool wanted = !stored;
    const bool master = log->definition == kMessageLogDefinition;
    box.OnSetChecked(wanted);
    if (master)
        page.ShowMessagesEnabled(wanted);
    const uint16_t rc = Frame::global().WriteLogParam(QVRF_LogCheckState, wanted ? u"0" : u"1");
    if (rc != 0) {
        box.OnSetChecked(stored);
        if (master)
            page.ShowMessagesEnabled(stored);
    }
    row->InvalidateViewState();
    if (rc != 0) {
        show_refusal(rc);
        return;
    }
    if (wanted) {
        Application::LRGlobal& g = Frame::global();
        (void)g.OpenEditDialog(g.GetRootScreen(), master ? QVRF_LogRetain : GUIF_LogStartTimeType, -1, XString());
    }
}

// The page's own keys: every press but a soft key's is taken (no repeat);
// Up, Down and Ok act only for a technician (a level above 1); the soft keys
// and Left and Right (at every level) are the engine's.
bool on_key(Page& p, int32_t code, bool press)
{
    LogSetupPage* page = log_page(p);
    if (!page)
        return false;
    const bool softKey = code >= CoreKeyCodeF1 && code <= CoreKeyCodeF5;
    if (press) {
        // A soft key's press is the engine's: its caption shifts.
        if (softKey)
            return false;
        if ((code == CoreKeyCodeUp || code == CoreKeyCodeDown) && technician())
            move(*page, code);
        return true;
    }
    if (softKey || code == CoreKeyCodeLeft || code == CoreKeyCodeRight)
        return false;
    if (code == CoreKeyCodeOk && technician())
        toggle(*page);
    return true;
}

Definition page_definition(int16_t number, const XStringConstant& heading, int32_t logRows, Neighbour other)
{
    Definition d;
    d.number = number;
    d.heading = &heading;
    d.headingBox = {280, 10, 517, 43};
    d.leftArrowBox = {242, 7, 272, 47};
    d.rightArrowBox = {524, 7, 554, 47};
    d.closeLabel = &QVRStringsCloseButton;
    d.f4 = {&QVRStringsDeleteFiles, technician_page, open_delete};
    d.f5 = {&QVRStringsCopyFiles, technician_page, open_copy_selection};
    d.left = other;
    d.right = other;
    d.rows.push_back(OwnRow(-1, 0, fill_header, DrawnBy::Both));
    for (int32_t item = 1; item <= logRows; ++item)
        d.rows.push_back(OwnRow(GUIF_PsuedoUnlockedFields, item, fill_log));
    d.onKey = on_key;
    d.onActivated = activated;
    d.onFocus = refresh_rows;
    d.onFocusLost = focus_lost;
    d.activation = Activation::None;
    // The delivery observer runs only on a change of the delivery state.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    // Opened from the diagnostics over the active delivery, the page stays
    // with all its keys.
    d.onDelivery = OnDeliveryOpen::StayOverKnownDelivery;
    d.hiddenOverDelivery = 0;
    d.hideErrorOverDelivery = false;
    d.airIcon = true;
    d.labelSuffix = false;
    return d;
}

XRef system_security_ref()
{
    Application::DeviceClass* d = &Frame::device();
    return EwNewRef(d, &Application::DeviceClass::OnGetSystemSecurity, &Application::DeviceClass::OnSetSystemSecurity);
}

}  // namespace

const Frame::Pages::Definition& DataLogSetupDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen0, QVRStringsLoggingSetup1of2Menu,
                        int32_t(Logs::DataLogRows().size()), message_log);
    return d;
}

const Frame::Pages::Definition& MessageLogSetupDefinition()
{
    static const Frame::Pages::Definition d =
        page_definition(Application::ScreenNo::LogSetupScreen1, QVRStringsLoggingSetup2of2Menu,
                        int32_t(Logs::MessageLogRows().size()), data_logs);
    return d;
}

// ---- The page ----

LogSetupPage::LogSetupPage(const Frame::Pages::Definition& def, std::span<const Logs::LogRow> rows)
    : Page(def)
    , rows_(rows)
{
    // F4 and F5 follow the operator's level as well as the seal.
    Observers.Watch(system_security_ref(), EwNewSlot(static_cast<Page*>(this), &Page::OnSecurityLevelUpdate), false);
    Footer.AddTo(LR);
    // The rows loaded while the engine made the list could not reach this
    // page's log rows yet: loaded again now.
    LR.VerticalList.InvalidateItems(0, LR.VerticalList.OnGetNoOfItems() - 1);
    LR.VerticalList.OnSetSelectedItem(1);
}

LogSetupPage::~LogSetupPage() = default;

const Logs::LogRow* LogSetupPage::LogRowAt(int32_t item) const
{
    if (item < 1 || item > int32_t(rows_.size()))
        return nullptr;
    return &rows_[size_t(item - 1)];
}

void LogSetupPage::EnableDisableMsgLogs(XObject*)
{
    for (int32_t item = 1; item <= int32_t(rows_.size()); ++item)
        if (rows_[size_t(item - 1)].rightBox)
            if (Widgets::LRListItem* row = row_view(*this, item))
                show_category(*row, MessagesEnabled);
}

void LogSetupPage::ShowMessagesEnabled(bool enabled)
{
    MessagesEnabled = enabled;
    EnableDisableMsgLogs(nullptr);
    // The selection stays on the message log's row while it is off.
    if (!enabled && LR.VerticalList.OnGetSelectedItem() > 1)
        LR.VerticalList.OnSetSelectedItem(1);
}

void LogSetupPage::ApplyOwnTexts() { Footer.ApplyTexts(); }

LogSetupScreen0::LogSetupScreen0()
    : LogSetupPage(DataLogSetupDefinition(), Logs::DataLogRows())
{ }

LogSetupScreen0::~LogSetupScreen0() = default;

LogSetupScreen1::LogSetupScreen1()
    : LogSetupPage(MessageLogSetupDefinition(), Logs::MessageLogRows())
{ }

LogSetupScreen1::~LogSetupScreen1() = default;

void RegisterLogSetupPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<LogSetupScreen0>(No::LogSetupScreen0);
    (void)Application::ScreenTable::Register<LogSetupScreen1>(No::LogSetupScreen1);
    Frame::Pages::RegisterDefinition(DataLogSetupDefinition());
    Frame::Pages::RegisterDefinition(MessageLogSetupDefinition());
}

}  // namespace Screens
