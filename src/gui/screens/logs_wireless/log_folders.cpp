// The log folder pages (gui/screens/logs_wireless/log_folders.h).
//
// The copy selection and the delete page are one page over a table of
// folders: a header row, then a row per folder with its check box and its
// size. A page's selection is its own bit set, and each row's box shows the
// row's bit; Ok on a row flips the bit, so a row drawn again (a language
// change) never loses what was chosen.
#include "gui/screens/logs_wireless/log_folders.h"

#include <array>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using Frame::Pages::Definition;
using Frame::Pages::DrawnBy;
using Frame::Pages::Page;
using Frame::Pages::Row;
using Logs::FolderChoicePage;
using Logs::LogFolder;

// At this level and below nothing on these pages may be changed.
constexpr int8_t kLockedLevel = 1;

constexpr uint8_t kDeleteQuestion = 18;

// The rows of the pages.
constexpr int32_t kHeaderRow = 0;
constexpr int32_t kFirstFolderRow = 1;
constexpr int32_t kOptionsTitleRow = 8;
constexpr int32_t kFormatRow = 9;
constexpr int32_t kRows = 16;
constexpr int32_t kUSBRow = 1;
constexpr int32_t kSDCardRow = 2;

// The folders in their rows. The audit trail can be copied but never
// deleted, so only the copy table has it.
constexpr std::array<LogFolder, 6> kCopyFolders = {{
    {0x04, &QVRStringsAuditTrail, -1},
    {0x02, &QVRStringsMessages, GUIF_MsgDirSize},
    {0x20, &QVRStringsdPGauge, GUIF_dPGaugeDirSize},
    {0x10, &QVRStringsSmartPump, GUIF_SmartPumpDirSize},
    {0x01, &QVRStringsTransaction, GUIF_TransDirSize},
    {0x08, &QVRStringsWaterDetector, GUIF_WaterDirSize},
}};
constexpr std::array<LogFolder, 5> kDeleteFolders = {{
    {0x02, &QVRStringsMessages, GUIF_MsgDirSize},
    {0x20, &QVRStringsdPGauge, GUIF_dPGaugeDirSize},
    {0x10, &QVRStringsSmartPump, GUIF_SmartPumpDirSize},
    {0x01, &QVRStringsTransaction, GUIF_TransDirSize},
    {0x08, &QVRStringsWaterDetector, GUIF_WaterDirSize},
}};

// Every folder of a table, as bits: what a page opens with.
constexpr uint32_t all_of(std::span<const LogFolder> folders)
{
    uint32_t bits = 0;
    for (const LogFolder& folder : folders)
        bits |= folder.bit;
    return bits;
}

XString text(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

bool locked() { return Frame::device().SystemSecurity <= kLockedLevel; }

FolderChoicePage* choice_of(Page& page) { return dynamic_cast<FolderChoicePage*>(&page); }

void set_fonts(Widgets::LRListItem& row, Resources::Font& font)
{
    for (Widgets::QVRTextField* t : {&row.LeftLabelText, &row.LeftHeaderText, &row.LeftValueText, &row.RightLabelText,
                                     &row.RightHeaderText, &row.RightValueText})
        t->OnSetFont(&font);
}

// A row view shows what it showed for another item until told otherwise:
// the parts only the folder rows use go.
void reset(Widgets::LRListItem& row)
{
    row.OnSetIsCheckedItem(false);
    row.LeftCheckBox.OnSetVisible(false);
    row.RightValueText.OnSetQVRField(-1);
    row.OnSetLabel(XString());
    row.OnSetValue(XString());
    row.LabelText.OnSetFont(&QVRResources::FontM());
}

// Row 0: the name and size columns' headings.
void fill_header(Page&, Widgets::LRListItem& row, const Row&)
{
    reset(row);
    set_fonts(row, QVRResources::FontSemiBoldM());
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLeftLabel(text(QVRStringsLoggingName));
    row.OnSetRightValue(text(QVRStringsSizeK));
}

// Row 8 of the copy selection: the title over the export format.
void fill_options_title(Page&, Widgets::LRListItem& row, const Row&)
{
    reset(row);
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.LabelText.OnSetFont(&QVRResources::FontSemiBoldM());
    row.OnSetLabel(text(QVRStringsCompTranFileOptions));
}

// A folder's row: its box, ticked while its bit is selected (a page still
// being made has all its folders selected), and its size, which follows
// the size field. The copy selection's rows are check-box rows; the delete
// page's are drawn as plain rows.
void fill_folder(Page& page, Widgets::LRListItem& row, const LogFolder& folder, bool checkRow)
{
    FolderChoicePage* choice = choice_of(page);
    reset(row);
    set_fonts(row, QVRResources::FontS());
    // Before the field: a check-box row is not redrawn by its field.
    row.OnSetIsCheckedItem(checkRow);
    row.OnSetFieldNum(GUIF_PsuedoUnlockedFields);
    // The caption reaches over the row's empty middle, as on the log setup
    // pages: "Water Detector" is wider than the row's own box.
    Logs::PlaceCheckBox(row.LeftCheckBox);
    row.LeftCheckBox.OnSetCaption(text(*folder.caption));
    row.LeftCheckBox.OnSetChecked(!choice || (choice->Selection() & folder.bit) != 0);
    row.LeftCheckBox.OnSetVisible(true);
    if (folder.sizeField >= 0)
        row.RightValueText.OnSetQVRField(folder.sizeField);
}

void fill_copy_folder(Page& page, Widgets::LRListItem& row, const Row& def)
{
    fill_folder(page, row, kCopyFolders[size_t(def.index)], true);
}

void fill_delete_folder(Page& page, Widgets::LRListItem& row, const Row& def)
{
    fill_folder(page, row, kDeleteFolders[size_t(def.index)], false);
}

// While nothing may be changed, Up, Down and Ok do nothing (the page is
// about to close).
bool ignore_when_locked(Page&, int32_t code, bool)
{
    return locked() && (code == CoreKeyCodeUp || code == CoreKeyCodeDown || code == CoreKeyCodeOk);
}

// After the engine's lock observer: a level that allows no change closes
// the page. A delivery brings such a level too (the register's level then
// carries it), and the page leaves as the delivery's form says, whichever
// observer runs first: home, unless it was reached from that delivery.
void close_when_locked(Page& page)
{
    if (!locked())
        return;
    const bool deliveryOpen = (uint32_t(Frame::device().DeliveryStatus) & REG_DELIVERY_ACTIVE) != 0;
    if (deliveryOpen && !page.StaysOverDelivery())
        (void)Frame::global().PopAllModalDialogs();
    else
        Frame::global().CloseModalScreen(&page);
}

bool any_ticked(Page& page)
{
    // Asked while the page is still being made: all its folders are ticked.
    FolderChoicePage* choice = choice_of(page);
    return !choice || choice->Selection() != 0;
}

// Ok on the copy selection: a folder's box; on another row the engine
// opens the row's editor where its field may be edited (the export format).
bool ok_on_copy_row(Page& page, int32_t item)
{
    FolderChoicePage* choice = choice_of(page);
    if (!choice || locked())
        return true;
    if (!choice->FolderOf(item))
        return false;
    choice->Toggle(item);
    return true;
}

// Ok on the delete page: a folder's box, never an editor.
bool ok_on_delete_row(Page& page, int32_t item)
{
    if (FolderChoicePage* choice = choice_of(page); choice && !locked())
        choice->Toggle(item);
    return true;
}

// The footer's figures and the folder sizes follow while the page has the
// focus.
void follow_footer(Page&) { Logs::DriveFooter::Follow(true); }
void stop_following(Page&) { Logs::DriveFooter::Follow(false); }

// F5 of the copy selection: the copy page with this page's selection takes
// its place.
void open_copy_page(Page& page)
{
    auto* selection = dynamic_cast<LogSetupScreen2*>(&page);
    if (!selection)
        return;
    Application::LRGlobal& g = Frame::global();
    XPtr<LogSetupScreen4> copy = EwNewObject<LogSetupScreen4>();
    copy->CopyFlag = selection->CopyFlag;
    (void)g.LoadNewScreen(g.GetRootScreen(), copy.get());
    g.CloseModalScreen(&page);
}

// F5 of the delete page: the question, whose Yes deletes the selection.
void ask_delete(Page& page)
{
    auto* selection = dynamic_cast<LogSetupScreen3*>(&page);
    if (!selection)
        return;
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::ConfirmationScreen> question = EwNewObject<Application::ConfirmationScreen>();
    question->OnSetCommand(kDeleteQuestion);
    question->FileFlags = selection->DeleteFlag;
    (void)g.LoadNewScreen(g.GetRootScreen(), question.get());
    g.CloseModalScreen(&page);
}

// Ok on a drive row of the copy page: only with the seal open (which gives
// the level that may choose a drive); the copy then runs under the loading
// dialog, which reports its end, and the page goes.
bool start_copy(Page& page, int32_t item)
{
    auto* copy = dynamic_cast<LogSetupScreen4*>(&page);
    Application::LRGlobal& g = Frame::global();
    const bool sealOpen = (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0;
    if (!copy || locked() || !sealOpen || (item != kUSBRow && item != kSDCardRow))
        return true;
    XPtr<Application::LoadingScreen> loading = EwNewObject<Application::LoadingScreen>();
    loading->SettingsSlider.IsAnimation = true;
    loading->AnimationEffect.OnSetEnabled(true);
    loading->Percent.OnSetVisible(false);
    // The folders before the wait text, which posts the job.
    loading->FileFlags = copy->CopyFlag;
    loading->OnSetMessageInfo(text(item == kUSBRow ? QVRStringsUSBExportWait : QVRStringsSDCardExportWait));
    (void)g.LoadNewScreen(g.GetRootScreen(), loading.get());
    g.CloseModalScreen(&page);
    return true;
}

// What the three pages share: the close key, no label suffix, the delivery
// form of the log setup pages (not sent home by the active delivery they
// were reached from, no key hidden over it), and closing at a level that
// allows no change.
Definition page_definition(int16_t number, const XStringConstant& heading)
{
    Definition d;
    d.number = number;
    d.heading = &heading;
    d.closeLabel = &QVRStringsCloseButton;
    d.labelSuffix = false;
    d.onDelivery = Frame::Pages::OnDeliveryOpen::StayOverKnownDelivery;
    d.hiddenOverDelivery = 0;
    d.hideErrorOverDelivery = false;
    d.onKey = ignore_when_locked;
    d.onSecurity = close_when_locked;
    return d;
}

// The folder pages: the header and the folder rows over the footer, whose
// figures follow while the page has the focus.
Definition folder_page(int16_t number, const XStringConstant& heading, size_t folders,
                       void (*fill)(Page&, Widgets::LRListItem&, const Row&))
{
    Definition d = page_definition(number, heading);
    d.rows.assign(size_t(kRows), Frame::Pages::BlankRow());
    d.rows[kHeaderRow] = Frame::Pages::OwnRow(-1, 0, fill_header, DrawnBy::NLR);
    for (size_t i = 0; i < folders; ++i)
        d.rows[kFirstFolderRow + i] = Frame::Pages::OwnRow(GUIF_PsuedoUnlockedFields, int32_t(i), fill);
    d.onActivated = follow_footer;
    d.onFocusLost = stop_following;
    return d;
}

Definition copy_selection()
{
    Definition d = folder_page(Application::ScreenNo::LogSetupScreen2, QVRStringsCopyTransferLogFiles,
                               kCopyFolders.size(), fill_copy_folder);
    d.listBounds = {10, 55, 790, 390};
    d.rows[kOptionsTitleRow] = Frame::Pages::OwnRow(-1, 0, fill_options_title, DrawnBy::NLR);
    Row format = Frame::Pages::BothRow(QVRF_FileFormatCompTran, Frame::Pages::ValueFrom::OptionText);
    format.labelTail = &Frame::Pages::LabelSuffix;
    d.rows[kFormatRow] = format;
    d.f5 = {&QVRStringsCopyFiles, any_ticked, open_copy_page};
    d.onOk = ok_on_copy_row;
    return d;
}

Definition delete_page()
{
    Definition d = folder_page(Application::ScreenNo::LogSetupScreen3, QVRStringsDeleteLogFiles, kDeleteFolders.size(),
                               fill_delete_folder);
    d.listBounds = {10, 55, 790, 367};
    d.rows.resize(kFirstFolderRow + kDeleteFolders.size());
    d.f5 = {&QVRStringsDeleteFiles, any_ticked, ask_delete};
    d.onOk = ok_on_delete_row;
    return d;
}

// A drive row of the copy page: the drive's name and nothing else.
Row drive_row(const XStringConstant& label)
{
    Row r = Frame::Pages::GuiOwnRow(GUIF_WMFields, Frame::Pages::ValueFrom::Fixed);
    r.label = Frame::Pages::LabelFrom::Fixed;
    r.text = &label;
    return r;
}

Definition copy_page()
{
    Definition d = page_definition(Application::ScreenNo::LogSetupScreen4, QVRStringsCopyTo);
    d.rows.assign(size_t(kRows), Frame::Pages::BlankRow());
    d.rows[kUSBRow] = drive_row(QVRStringsExportToUSB);
    d.rows[kSDCardRow] = drive_row(QVRStringsExportToSDCard);
    d.onOk = start_copy;
    return d;
}

XRef security_ref()
{
    Application::DeviceClass* d = &Frame::device();
    return EwNewRef(d, &Application::DeviceClass::OnGetSystemSecurity, &Application::DeviceClass::OnSetSystemSecurity);
}

// The pages follow the security level itself as well as the register's
// state word: a level that falls to 1 closes them at once.
void watch_security(Page& page)
{
    page.Observers.Watch(security_ref(), EwNewSlot(&page, &Page::OnSecurityLevelUpdate), false);
}

}  // namespace

const Definition& LogCopySelectionDefinition()
{
    static const Definition d = copy_selection();
    return d;
}

const Definition& LogDeleteDefinition()
{
    static const Definition d = delete_page();
    return d;
}

const Definition& LogCopyDefinition()
{
    static const Definition d = copy_page();
    return d;
}

namespace Logs {

void PlaceCheckBox(Widgets::CheckBox& box)
{
    // Where the name column ends: the start column's left edge.
    constexpr int32_t kNameColumnEnd = 262;
    constexpr XPoint kCaptionShift{0, 2};
    XRect bounds = box.OnGetBounds();
    bounds.Point2.X = kNameColumnEnd;
    box.OnSetBounds(bounds);
    box.CaptionText.OnSetScrollOffset(kCaptionShift);
}

FolderChoicePage::FolderChoicePage(const Definition& def, std::span<const LogFolder> folders)
    : Page(def)
    , folders_(folders)
{
    watch_security(*this);
    Footer.AddTo(LR);
    Footer.ApplyTexts();
}

FolderChoicePage::~FolderChoicePage() = default;

const LogFolder* FolderChoicePage::FolderOf(int32_t item) const
{
    const int32_t i = item - kFirstFolderRow;
    return i >= 0 && size_t(i) < folders_.size() ? &folders_[size_t(i)] : nullptr;
}

void FolderChoicePage::Toggle(int32_t item)
{
    const LogFolder* folder = FolderOf(item);
    if (!folder)
        return;
    uint32_t& selection = Selection();
    selection ^= folder->bit;
    Application::LRGlobal& g = Frame::global();
    if (auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(item, &LR.VerticalList))) {
        row->LeftCheckBox.OnSetChecked((selection & folder->bit) != 0);
        row->InvalidateViewState();
    }
    ShowPageKeys();
}

void FolderChoicePage::ApplyOwnTexts() { Footer.ApplyTexts(); }

}  // namespace Logs

LogSetupScreen2::LogSetupScreen2()
    : FolderChoicePage(LogCopySelectionDefinition(), kCopyFolders)
    , CopyFlag(all_of(kCopyFolders))
{ }

LogSetupScreen2::~LogSetupScreen2() = default;

LogSetupScreen3::LogSetupScreen3()
    : FolderChoicePage(LogDeleteDefinition(), kDeleteFolders)
    , DeleteFlag(all_of(kDeleteFolders))
{ }

LogSetupScreen3::~LogSetupScreen3() = default;

LogSetupScreen4::LogSetupScreen4()
    : Page(LogCopyDefinition())
{
    watch_security(*this);
}

LogSetupScreen4::~LogSetupScreen4() = default;

void RegisterLogFolderPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<LogSetupScreen2>(No::LogSetupScreen2);
    (void)Application::ScreenTable::Register<LogSetupScreen3>(No::LogSetupScreen3);
    (void)Application::ScreenTable::Register<LogSetupScreen4>(No::LogSetupScreen4);
    Frame::Pages::RegisterDefinition(LogCopySelectionDefinition());
    Frame::Pages::RegisterDefinition(LogDeleteDefinition());
    Frame::Pages::RegisterDefinition(LogCopyDefinition());
}

}  // namespace Screens
