// The configuration save and load pages (gui/screens/calibration/
// config_pages.h): their rows as data, the first choices of their fields,
// Save and Load on F5, the load page's listing and its F3, and their
// registration.
//
// The file list (the options of 32801) belongs to both pages and to the
// global object's listing, which fills it from the drive's folder (the drive
// mounted for the scan) and empties it. The name a save goes by is worked
// out once, by the configuration file's own rule (".json" added when it
// lacks it): the overwrite question here and the loading dialog's save both
// take it, so the question is about the file the save then writes.
#include "gui/screens/calibration/config_pages.h"

#include <string>

#include "fields/config/configuration_file.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

constexpr int32_t kUSBDrive = 0;
// The save's and the load's failure messages and the overwrite question.
constexpr uint8_t kSaveFailed = 25;
constexpr uint8_t kLoadFailed = 26;
constexpr uint8_t kOverwriteQuestion = 27;

bool calibration_mode() { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

bool seal_open(Page&) { return calibration_mode(); }

// A text as the file natives take it: one byte a character, a character
// beyond 8 bits a blank (which no file name of the rule holds).
std::string latin1(const XString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const XChar c : text)
        bytes.push_back(c > 0xFF ? ' ' : char(c));
    return bytes;
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The configuration folder of the drive chosen now.
XString folder_of_drive(const XStringConstant& usb, const XStringConstant& sdCard)
{
    const int32_t drive = Frame::global().StringToInt32(Frame::device().EWF_Drive.FieldValue);
    return EwGetVariantOfString(drive == kUSBDrive ? usb : sdCard);
}

void open_loading(const XStringConstant& waitText)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::LoadingScreen> loading = EwNewObject<Application::LoadingScreen>();
    loading->OnSetMessageInfo(EwGetVariantOfString(waitText));
    (void)g.LoadNewScreen(g.GetRootScreen(), loading.get());
}

// A save or load refused before it starts: its failure message, with a line
// that says why, as the loading dialog ends a failed job.
void open_refusal(uint8_t command, const XStringConstant& why)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::ConfirmationScreen> refused = EwNewObject<Application::ConfirmationScreen>();
    refused->OnSetCommand(command);
    refused->InfoText.OnSetString(refused->InfoText.OnGetString()
                                  + EwGetVariantOfString(QVRStringsLoadConfigErrorSeparator)
                                  + EwGetVariantOfString(why));
    (void)g.LoadNewScreen(g.GetRootScreen(), refused.get());
}

// Whether the last listing holds the file, letter case aside. The whole
// listing counts, not only the names the list has room for: no file is
// written over unasked.
bool listed(const std::string& file)
{
    const std::string wanted = lower(file);
    for (uint32_t i = 0;; ++i) {
        const char* name = EWGetFileName(i);
        if (name == nullptr || *name == '\0')
            return false;
        if (lower(name) == wanted)
            return true;
    }
}

void save(Page&)
{
    Application::LRGlobal& g = Frame::global();
    const std::string typed = latin1(Frame::device().EWF_SrcConfigFileName.FieldValue);
    if (!IsConfigurationFileName(typed.c_str())) {
        // Refused (the save's 113) before the drive is touched: nothing is
        // listed, mounted or written.
        open_refusal(kSaveFailed, QVRStringsConfigFileNameRefused);
        return;
    }
    g.PopulateDestConfigFiles(folder_of_drive(QVRStringsSaveConfigUSBFolder, QVRStringsSaveConfigSDCardFolder));
    if (listed(ConfigurationFileName(typed.c_str()))) {
        // Yes on the question starts the same save.
        XPtr<Application::ConfirmationScreen> question = EwNewObject<Application::ConfirmationScreen>();
        question->OnSetCommand(kOverwriteQuestion);
        (void)g.LoadNewScreen(g.GetRootScreen(), question.get());
        return;
    }
    open_loading(QVRStringsSavingConfiguration);
}

void load(Page&)
{
    const QVRFields::QVRField& choice = Frame::device().EWF_DestConfigFileName;
    const int32_t index = Frame::global().StringToInt32(choice.FieldValue);
    if (choice.FieldValue.empty() || index < 0 || index >= choice.ActiveListSize
        || choice.ActiveListItems[index].empty()) {
        // No file listed, or a choice outside the list: nothing to load.
        open_refusal(kLoadFailed, QVRStringsConfigNoFileChosen);
        return;
    }
    open_loading(QVRStringsLoadingConfiguration);
}

Row labelled(Row r, const XStringConstant& label)
{
    r.label = LabelFrom::Fixed;
    r.text = &label;
    return r;
}

// A page of 16 rows: its three fields in rows 1 to 3, drawn by the GUI's
// part whatever their class, the others blank.
Definition config_page(bool loads)
{
    Definition d;
    d.number = loads ? Application::ScreenNo::SecurityScreen6 : Application::ScreenNo::SecurityScreen5;
    d.heading = loads ? &QVRStringsLoadConfig : &QVRStringsSaveConfig;
    d.headingBox = {265, 7, 545, 50};
    d.rows.assign(16, BlankRow());
    if (loads) {
        d.rows[1] = labelled(GuiOwnRow(GUIF_DestConfigFileName, ValueFrom::OptionText), QVRStringsConfigFileName);
        d.rows[2] = labelled(GuiOwnRow(GUIF_Drive, ValueFrom::OptionText), QVRStringsSource);
        d.rows[3] = labelled(GuiOwnRow(GUIF_PerformClearAll, ValueFrom::OptionText), QVRStringsPerformClearAll);
    } else {
        d.rows[1] = labelled(GuiOwnRow(GUIF_SrcConfigFileName), QVRStringsConfigFileName);
        d.rows[2] = labelled(GuiOwnRow(GUIF_Drive, ValueFrom::OptionText), QVRStringsDestination);
        d.rows[3] = labelled(GuiOwnRow(GUIF_ConfigStyle, ValueFrom::OptionText), QVRStringsConfigStyle);
    }
    d.closeLabel = &QVRStringsCloseButton;
    d.f5 = {loads ? &QVRStringsLoadButton : &QVRStringsSaveButton, seal_open, loads ? load : save};
    // A delivery that opens is noticed from the focus on, not at it.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    return d;
}

}  // namespace

const Frame::Pages::Definition& SaveConfigDefinition()
{
    static const Definition d = config_page(false);
    return d;
}

const Frame::Pages::Definition& LoadConfigDefinition()
{
    static const Definition d = config_page(true);
    return d;
}

SecurityScreen5::SecurityScreen5()
    : Page(SaveConfigDefinition())
{ }

SecurityScreen5::~SecurityScreen5() = default;

SecurityScreen6::SecurityScreen6()
    : Page(LoadConfigDefinition())
{
    GSKeyHandler.OnRelease = EwNewSlot(this, &SecurityScreen6::onPageKeyRelease);
    // The files of the drive chosen now, listed once, before the page shows.
    Frame::global().PopulateDestConfigFiles(
        folder_of_drive(QVRStringsLoadConfigUSBFolder, QVRStringsLoadConfigSDCardFolder));
}

SecurityScreen6::~SecurityScreen6() = default;

void SecurityScreen6::onPageKeyRelease(XObject* sender)
{
    if (GSKeyHandler.Code == CoreKeyCodeF3 && Frame::SoftKeys::Usable(&LR.Buttons[2]))
        Frame::global().ResetDestConfigFiles();
    Frame::Screen::onKeyRelease(sender);
}

void RegisterConfigPages()
{
    using Application::ScreenTable::Register;
    (void)Register<SecurityScreen5>(Application::ScreenNo::SecurityScreen5);
    (void)Register<SecurityScreen6>(Application::ScreenNo::SecurityScreen6);
    Frame::Pages::RegisterDefinition(SaveConfigDefinition());
    Frame::Pages::RegisterDefinition(LoadConfigDefinition());
}

}  // namespace Screens
