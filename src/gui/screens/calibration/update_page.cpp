// The software-update page (gui/screens/calibration/update_pages.h): its rows
// as data, its own Ok on them, the about key, and the registration of the
// page and the file browser.
//
// The action rows are bound to the GUI's field of the factory's weights-and-
// measures actions, which may be edited exactly while the seal is open: the
// rows look usable, and Up and Down stop on them, only in calibration mode.
// Ok is the page's own on every row, so it never opens that field's editor.
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

enum : int32_t {
    kUSBRow = 1,
    kSDCardRow = 2,
    kBrowserRow = 4,
    kSaveRow = 6,
    kLoadRow = 7,
};

bool calibration_mode() { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

void open(Core::Group* screen)
{
    if (!screen)
        return;
    Application::LRGlobal& g = Frame::global();
    (void)g.LoadNewScreen(g.GetRootScreen(), screen);
}

// The copy of a drive's upgrade files into the import folder, under the
// loading screen, whose wait text starts the job and which shows its result.
void copy_upgrade_files(const XStringConstant& waitText)
{
    XPtr<Application::LoadingScreen> loading = EwNewObject<Application::LoadingScreen>();
    loading->SettingsSlider.IsAnimation = true;
    loading->AnimationEffect.OnSetEnabled(true);
    loading->Percent.OnSetVisible(false);
    loading->OnSetMessageInfo(EwGetVariantOfString(waitText));
    open(loading.get());
}

// Ok on any row is the page's own: nothing with the seal closed or on a row
// without an action.
bool on_ok(Page&, int32_t row)
{
    if (!calibration_mode())
        return true;
    switch (row) {
    case kUSBRow: copy_upgrade_files(QVRStringsUSBMountWait); break;
    case kSDCardRow: copy_upgrade_files(QVRStringsSDCardMountWait); break;
    case kBrowserRow: open(EwNewObject<FileBrowserDialog>().get()); break;
    // The configuration pages, when the program has them.
    case kSaveRow: open(Application::ScreenTable::New(Application::ScreenNo::SecurityScreen5).get()); break;
    case kLoadRow: open(Application::ScreenTable::New(Application::ScreenNo::SecurityScreen6).get()); break;
    default: break;
    }
    return true;
}

void open_about(Page&) { open(EwNewObject<Application::AboutScreen>().get()); }

// An action row: its fixed label, bound to the actions' field, and no value
// (the field's own is cleared).
Row action(const XStringConstant& label)
{
    Row r = GuiOwnRow(GUIF_PsuedoFactoryWMFields, ValueFrom::Fixed);
    r.label = LabelFrom::Fixed;
    r.text = &label;
    return r;
}

Definition software_update_page()
{
    Definition d;
    d.number = Application::ScreenNo::SecurityScreen4;
    d.heading = &QVRStringsSoftwareUpdate;
    d.headingBox = {265, 7, 545, 50};
    d.rows = {
        BlankRow(),
        action(QVRStringsMountUSB),
        action(QVRStringsMountSDCard),
        BlankRow(),
        action(QVRStringsFirmwareUpgrade),
        BlankRow(),
        action(QVRStringsSaveConfiguration),
        action(QVRStringsLoadConfiguration),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
    };
    d.closeLabel = &QVRStringsCloseButton;
    d.f5 = {&QVRStringsAboutButton, nullptr, open_about};
    d.onOk = on_ok;
    d.labelSuffix = false;
    // A delivery that opens is noticed from the focus on, not at it.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    return d;
}

}  // namespace

const Frame::Pages::Definition& SoftwareUpdateDefinition()
{
    static const Definition d = software_update_page();
    return d;
}

SecurityScreen4::SecurityScreen4()
    : Page(SoftwareUpdateDefinition())
{ }

SecurityScreen4::~SecurityScreen4() = default;

void RegisterUpdatePages()
{
    using Application::ScreenTable::Register;
    (void)Register<SecurityScreen4>(Application::ScreenNo::SecurityScreen4);
    (void)Register<FileBrowserDialog>(Application::ScreenNo::FileBrowserDialog);
    Frame::Pages::RegisterDefinition(SoftwareUpdateDefinition());
}

}  // namespace Screens
