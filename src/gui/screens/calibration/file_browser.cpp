// The upgrade file browser (gui/screens/calibration/update_pages.h): its own
// layout, the listing of the import folder while it is made, its keys, and
// the signature check of the chosen file.
//
// The browser lists the folder that the software-update page's copy rows
// fill and that the signature check and the installation read: the import
// folder. Its rows are the listing's entries by index, and the index chosen
// is what the installation takes from the same listing later (every step in
// between is a modal dialog, so nothing lists again meanwhile).
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/update_pages.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace {

namespace Parts = Application::ScreenParts;

// The folder listed and the packages' extension beside the archives (".gz"
// and ".tar" are always listed).
constexpr const char* kUpgradeFolder = "/home/user/Import";
constexpr const char* kUpgradeExtension = ".deb";
// The rows the list has before the listing.
constexpr int32_t kListRows = 50;
constexpr int32_t kRowHeight = 30;
constexpr int32_t kBottomMargin = 10;
// The device keeps the chosen file's index in 16 bits: a file past that
// could not be told apart from one before it, so it is not listed.
constexpr uint32_t kMostFiles = 0xFFFF;
// The signature check's results as message numbers.
constexpr uint8_t kSignatureVerified = 52;
constexpr uint8_t kSignatureFailed = 53;

bool calibration_mode() { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

XString text(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

}  // namespace

// ---- The parts ----

namespace LRScreens {

LRFileBrowserDialog::LRFileBrowserDialog(Screens::FileBrowserDialog& owner)
    : owner_(owner)
{
    SetName("LR");
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Parts::Builder b(*this);
    b.Rect(LeftWhite, "LeftWhite", {0, 0, 640, 480}, Parts::kWhite);
    b.Rect(White, "White", {0, 0, 800, 480}, Parts::kWhite);
    b.Rect(Background, "Background", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorLightMenuRectDay));
    b.TitleRule(HeadingLine, "HeadingLine");
    b.Logo(QVImage, "QVImage");
    Frame::AddTitleBarIcons(b, Icons);
    b.Title(Heading, "Heading", {220, 7, 580, 47}, main);

    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds({10, 55, 790, 440});
    VerticalList.OnSetItemHeight(kRowHeight);
    VerticalList.OnSetPaddingTop(0);
    VerticalList.OnSetPaddingBottom(kBottomMargin);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::LRListItem>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &LRFileBrowserDialog::OnLoadItem));
    VerticalList.OnSetNoOfItems(kListRows);
    VerticalList.OnSetSelectedItem(0);
    b.Add(VerticalList);

    b.Text(InfoText, "InfoText", {40, 70, 768, 400}, QVRResources::FontS(), main, Parts::kTopLeft, true);
    InfoText.OnSetVisible(false);

    Frame::AddSoftKeyBar(b, {KeyBar, KeyBackgrounds, Buttons, Lines}, Keys,
                         {nullptr, nullptr, &QVRStringsCloseButton, nullptr, nullptr});
    ApplyTexts();
}

LRFileBrowserDialog::~LRFileBrowserDialog() = default;

void LRFileBrowserDialog::ApplyTexts()
{
    Heading.OnSetConstant(QVRStringsSelectUpgradeFile);
    Buttons[2].OnSetConstant(QVRStringsCloseButton);
    if (InfoText.OnGetVisible())
        InfoText.OnSetConstant(QVRStringsNoFirmwareFilesFound);
}

void LRFileBrowserDialog::OnLoadItem(XObject*)
{
    const int32_t item = VerticalList.Item;
    auto* row = EwCastObject<Widgets::LRListItem>(VerticalList.View);
    if (!row)
        return;
    row->itemNo = item;
    const QVRFields::FileRecord* record = owner_.FileNamesList ? owner_.FileNamesList->GetRecord(item) : nullptr;
    if (!record)
        return;
    // The row's other texts stay empty; the name goes straight into its
    // label view: no label of the row and no suffix after it.
    for (auto set : {&Widgets::LRListItem::OnSetHeader, &Widgets::LRListItem::OnSetValue,
                     &Widgets::LRListItem::OnSetLeftLabel, &Widgets::LRListItem::OnSetLeftHeader,
                     &Widgets::LRListItem::OnSetLeftValue, &Widgets::LRListItem::OnSetRightLabel,
                     &Widgets::LRListItem::OnSetRightHeader, &Widgets::LRListItem::OnSetRightValue})
        (row->*set)(XString());
    row->LabelText.OnSetString(record->FileName);
    const bool dark = item % 2 != 0;
    row->DarkGreyRectangle.OnSetVisible(dark);
    row->LightGreyRectangle.OnSetVisible(!dark);
    row->OnSetIsMenuItem(true);
    Frame::SizeRowToList(*row, VerticalList);
}

bool LRFileBrowserDialog::onKeyPress(int32_t code)
{
    if (code == CoreKeyCodeF3) {
        (void)Keys.Press(Keys.CaptionOf(code));
        return true;
    }
    if (code == CoreKeyCodeOk)
        return true;
    // The ends wrap by the files listed, not by the list's rows.
    const int32_t count = owner_.FileNamesList->NoOfItems;
    if (count <= 0)
        return true;
    int32_t selected = VerticalList.OnGetSelectedItem();
    if (selected < 0 || selected >= count)
        selected = 0;
    else if (code == CoreKeyCodeUp)
        selected = selected == 0 ? count - 1 : selected - 1;
    else if (code == CoreKeyCodeDown)
        selected = selected == count - 1 ? 0 : selected + 1;
    VerticalList.OnSetSelectedItem(selected);
    VerticalList.EnsureVisible(selected, true);
    return true;
}

bool LRFileBrowserDialog::onKeyRelease(int32_t code)
{
    if (code == CoreKeyCodeF3) {
        if (Keys.Release(Keys.CaptionOf(code)))
            Frame::global().CloseModalScreen(&owner_);
        return true;
    }
    if (code == CoreKeyCodeOk && VerticalList.OnGetVisible())
        choose();
    return true;
}

void LRFileBrowserDialog::choose()
{
    const int32_t selected = VerticalList.OnGetSelectedItem();
    const QVRFields::FileRecord* record = owner_.FileNamesList->GetRecord(selected);
    if (!record)
        return;
    const XString name = record->FileName;
    Application::LRGlobal& g = Frame::global();
    // Held to the end: closing drops the root's reference.
    XPtr<Screens::FileBrowserDialog> keep(&owner_);
    g.CloseModalScreen(&owner_);
    Application::DeviceClass& d = Frame::device();
    d.OnSetInstallFirmwareIndex(uint16_t(selected));
    const uint8_t rc = EWVerifyKD7000(uint32_t(selected));
    XPtr<Application::ConfirmationScreen> result = EwNewObject<Application::ConfirmationScreen>();
    result->OnSetCommand(rc == 0 ? kSignatureVerified : kSignatureFailed);
    if (rc == 0)
        result->FlashFileName = name;
    result->InfoText.OnSetString(result->InfoText.OnGetString() + text(QVRStringsUpgradeFileBefore) + name
                                 + text(QVRStringsUpgradeFileAfter));
    (void)g.LoadNewScreen(g.GetRootScreen(), result.get());
}

}  // namespace LRScreens

namespace NLRScreens {

NLRFileBrowserDialog::NLRFileBrowserDialog() { SetName("NLR"); }

NLRFileBrowserDialog::~NLRFileBrowserDialog() = default;

}  // namespace NLRScreens

// ---- The browser ----

namespace Screens {

FileBrowserDialog::FileBrowserDialog()
    : Frame::Screen(Frame::KeyRouting::LROnly)
{
    FileNamesList->OnSetNoOfItems(0);
    Compose(NLR, LR);
    // Unlike a page's, the delivery observer does not run at a focus gain,
    // and the error key's is not there at all.
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    Observers.Watch(status, EwNewSlot(this, &FileBrowserDialog::OnDeliveryUpdate), false);
    Observers.Watch(status, EwNewSlot(this, &FileBrowserDialog::OnSecurityLevelUpdate), true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &FileBrowserDialog::OnFeatureLevelUpdate), true);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &FileBrowserDialog::OnPrinterStatusUpdate), true);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &FileBrowserDialog::OnWirelessStatusUpdate), true);
    Init();
}

FileBrowserDialog::~FileBrowserDialog() = default;

void FileBrowserDialog::Init() { EwSignal(EwNewSlot(this, &FileBrowserDialog::InitSlot), this); }

void FileBrowserDialog::InitSlot(XObject*)
{
    FileNamesList->ClearList();
    uint32_t count = EWGetDirectoryContents(kUpgradeFolder, kUpgradeExtension);
    if (count > kMostFiles)
        count = kMostFiles;
    for (uint32_t i = 0; i < count; ++i)
        FileNamesList->AddRecord(EwNewStringAnsi(EWGetFileName(i)));
    const int32_t files = FileNamesList->NoOfItems;
    LR.VerticalList.OnSetNoOfItems(files);
    if (files > 0) {
        LR.VerticalList.OnSetSelectedItem(0);
        LR.VerticalList.InvalidateItems(0, files);
        return;
    }
    LR.InfoText.OnSetAlignment(Parts::kCentred);
    LR.InfoText.OnSetConstant(QVRStringsNoFirmwareFilesFound);
    LR.InfoText.OnSetVisible(true);
    LR.VerticalList.OnSetVisible(false);
}

void FileBrowserDialog::OnFocusGained() { Observers.Attach(); }

void FileBrowserDialog::OnSecurityLevelUpdate(XObject*)
{
    if (calibration_mode())
        Frame::ShowSecurityIcon(LR.Icons);
    else
        Frame::global().CloseModalScreen(this);
}

void FileBrowserDialog::OnDeliveryUpdate(XObject*) { Frame::LeaveForDelivery(*this, false); }

void FileBrowserDialog::OnFeatureLevelUpdate(XObject*) { Frame::ShowTankGaugeIcon(LR.Icons); }

void FileBrowserDialog::OnPrinterStatusUpdate(XObject*) { Frame::ShowPrinterIcon(LR.Icons); }

void FileBrowserDialog::OnWirelessStatusUpdate(XObject*) { Frame::ShowNetworkIcons(LR.Icons); }

void FileBrowserDialog::__ReInit()
{
    Frame::Screen::__ReInit();
    LR.ApplyTexts();
}

}  // namespace Screens
