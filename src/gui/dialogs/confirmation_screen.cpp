// The general message box (gui/dialogs/dialogs.h).
//
// Its command number picks a row of kCommands: title, text, soft-key layout
// and the extra set-up of a few rows. The Yes key runs the command's action
// and then the line-flush step; the dialog closes itself after any key whose
// caption shows, when a delivery opens (except while it asks to resume after
// a water-sensor stop, 37, or shows the valve test, 56), when a board load
// starts under the board-update question (55) and when line flushing is
// interrupted (state 17).
//
// Line flushing as this dialog moves it (the register's own moves lie
// between): Yes at 3 or 9 -> 4, at 15 -> 10, at 16 -> 1; Yes on the
// clearing-complete step (62) at 7 -> 10; Cancel at any state -> 1.
#include "gui/dialogs/dialogs.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/dialogs/opened_screens.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

#include <array>
#include <cstring>

namespace Application {

namespace {

using ScreenParts::Key;

// Added to or taken from the vertical scroll offset for each Up or Down key event, repeats
// included.
constexpr int32_t kScrollStep = 10;

// The line-flush state in which the flushing is idle with its outputs off.
constexpr uint8_t kLineFlushIdle = 1;
// OnLineFlushUpdate answers this state by writing the idle state to the register and closing the
// dialog.
constexpr uint8_t kLineFlushInterrupted = 17;

// Option indexes of the Yes/No lists.
constexpr int32_t kListYes = 0;
// These are list positions, not truth values: Yes is 0 and No is 1. Disabling the service
// therefore writes 1, and clearing the shift writes 0.
constexpr int32_t kListNo = 1;

// The texts the dialog puts between the parts of a composed text.
constexpr char16_t kFileNameBefore[] = u"\n";
// With kFileNameBefore this wraps the file name in the install question: the question's text, a
// line break, then for example "a.bin?".
constexpr char16_t kFileNameAfter[] = u"?";
constexpr char16_t kInputSeparator[] = u" ";

// Names the key layout that OnSetCommand makes out of the constructed Yes/No question. None also
// marks a row without title and text, so it has to be tested before the row's pointers are used.
// The Cancel of OkCancel is the renamed No key on F1 and runs NoAction; the Cancel of the steps is
// a key of its own on F3 and resets the line flushing.
enum class Keys : uint8_t {
    None,         // no row: the constructed question stays
    Question,     // Yes and No
    Acknowledge,  // Ok alone
    OkCancel,     // Ok, and Cancel in the No key's place
    NextHidden,   // step: Cancel, Next waiting for the line-flush state
    NextShown,    // step: Cancel and Next
    OkHidden,     // step: Cancel, Ok waiting for the line-flush state
};

// Extra set-up of a row.
enum : uint8_t {
    // Each value is a bit of its own, so a row can combine them: kByUpdate | kClearsUpdate is 4 +
    // 2 = 6.
    kUpperTitle = 1,        // the title in capitals
    kClearsUpdate = 2,      // SoftwareUpdateInProgress := 0
    kByUpdate = 4,          // text: the "only" variant while an update runs
    kTextTopLeft = 8,       // the text from the top left corner
    kTextCentred = 16,      // the text centred (steps)
    kUpgradeErrorText = 32  // text: the upgrade script's failure line
};

// One row of the table. The title and text may be null only where keys is None, and updateText
// must be set wherever flags has kByUpdate, because OnSetCommand dereferences them without a
// further test.
struct Command {
    const XStringConstant* title;
    const XStringConstant* text;
    Keys keys;
    uint8_t flags;
    // The text while a software update runs (kByUpdate).
    const XStringConstant* updateText;
};

// S(Success) becomes &QVRStringsSuccess. A row's position is its command number, which YesAction,
// NoAction and the observers test as a plain number, so new rows belong at the end and the array's
// size has to grow with them.
#define S(name) &QVRStrings##name
// Rows 0-66; row 0 and the rows of 41 and 64 are empty.
const std::array<Command, 67> kCommands = {{
    {nullptr, nullptr, Keys::None, 0, nullptr},
    {S(ClearAllTitle), S(ClearAllQ), Keys::Question, 0, nullptr},  // 1
    {S(EndShiftTitle), S(EndShiftQ), Keys::Question, 0, nullptr},
    {S(Success), S(HundredOhmSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(HundredTwentySixOhmSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Failure), S(HundredOhmFailed), Keys::Acknowledge, 0, nullptr},  // 5
    {S(Failure), S(HundredTwentySixOhmFailed), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(PasswordIncorrect), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(FirmwareUpgradeSuccess), Keys::Acknowledge, kClearsUpdate, nullptr},
    {S(Success), S(MountSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(FirmwareUpgradeFailure), Keys::Acknowledge, kUpgradeErrorText, nullptr},  // 10
    {S(ERROR), S(MountFailure), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(FlashUpgradeKD7010NotNeeded), Keys::Acknowledge, kClearsUpdate, nullptr},
    {S(Success), S(FlashUpgradeKD7010Success), Keys::Acknowledge, kByUpdate | kClearsUpdate,
     S(FlashUpgradeOnlyKD7010Success)},
    {S(Success), S(ExportSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(ExportFailure), Keys::Acknowledge, 0, nullptr},  // 15
    {S(Success), S(DeleteSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(DeleteFailure), Keys::Acknowledge, 0, nullptr},
    {S(DeleteLogTitle), S(DeleteLogQ), Keys::Question, 0, nullptr},
    {S(Success), S(LoadSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(LoadFailure), Keys::Acknowledge, 0, nullptr},  // 20
    {S(Success), S(SaveSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(SaveFailure), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(ConfSaveSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(ConfLoadSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(ConfSaveFailure), Keys::Acknowledge, 0, nullptr},  // 25
    {S(ERROR), S(ConfLoadFailure), Keys::Acknowledge, 0, nullptr},
    {S(OverwriteFileTitle), S(OverwriteFileQ), Keys::Question, 0, nullptr},
    {S(Success), S(AnalogInputSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(AnalogInputSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(AnalogInputSuccess), Keys::Acknowledge, 0, nullptr},  // 30
    {S(Success), S(AnalogInputSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Failure), S(AnalogInputFailed), Keys::Acknowledge, 0, nullptr},
    {S(Failure), S(AnalogInputFailed), Keys::Acknowledge, 0, nullptr},
    {S(Failure), S(AnalogInputFailed), Keys::Acknowledge, 0, nullptr},
    {S(Failure), S(AnalogInputFailed), Keys::Acknowledge, 0, nullptr},  // 35
    {S(ERROR), S(NetworkUpdateFailed), Keys::Acknowledge, 0, nullptr},
    {S(Warning), S(ConfirmManualTest), Keys::OkCancel, kUpperTitle, nullptr},
    {S(Success), S(FlashUpgradeKD7010SuccessKD7011NotNeeded), Keys::Acknowledge, kByUpdate | kClearsUpdate,
     S(FlashUpgradeOnlyKD7010Success)},
    {S(Success), S(FlashUpgradeKD7010NotNeededKD7011Success), Keys::Acknowledge, kByUpdate | kClearsUpdate,
     S(FlashUpgradeOnlyKD7011Success)},
    {S(Success), S(FlashUpgradeKD7010KD7011NotNeeded), Keys::Acknowledge, kClearsUpdate, nullptr},  // 40
    {nullptr, nullptr, Keys::None, 0, nullptr},
    {S(Success), S(FlashUpgradeAllSuccess), Keys::Acknowledge, kByUpdate | kClearsUpdate,
     S(FlashUpgradeOnlyKD7010KD7011Success)},
    {S(Success), S(ClearAllSuccess), Keys::Acknowledge, 0, nullptr},
    {S(Success), S(CreepTestStartInfo), Keys::OkCancel, 0, nullptr},
    {S(WirelessConnectivity), S(WirelessConnectivityDisabled), Keys::Acknowledge, 0, nullptr},  // 45
    {S(InstallConfirmationTitle), S(InstallConfirmationQ), Keys::Question, 0, nullptr},
    {S(Success), S(TankTransferSuccess), Keys::Acknowledge, 0, nullptr},
    {S(ERROR), S(TankTransferFailure), Keys::Acknowledge, 0, nullptr},
    {S(ServiceDisableTitle), S(ServiceDisableQ), Keys::Question, 0, nullptr},
    {S(DecimalFieldChangeTitle), S(DecimalFieldChangeQ), Keys::Question, 0, nullptr},  // 50
    {S(MonetaryPrecisionChangeTitle), S(MonetaryPrecisionChangeQ), Keys::Question, 0, nullptr},
    {S(DigitalSignatureSuccessTitle), S(DigitalSignatureVerified), Keys::Acknowledge, 0, nullptr},
    {S(DigitalSignatureFailedTitle), S(DigitalSignatureFailed), Keys::Acknowledge, 0, nullptr},
    {S(Warning), S(PresetWarning), Keys::Acknowledge, kUpperTitle, nullptr},
    {S(SoftwareUpdate), S(SoftwareUpdateAvailable), Keys::Question, 0, nullptr},  // 55
    {S(DigitalValveTest), S(DigitalValveTestInProgress), Keys::Acknowledge, 0, nullptr},
    {S(Warning), S(ClearAllSondrixInfo), Keys::Acknowledge, 0, nullptr},
    {S(Warning), S(PricePresetYesWarning), Keys::Acknowledge, kUpperTitle | kTextTopLeft, nullptr},
    {S(Warning), S(PulseOutputWarning), Keys::Acknowledge, kUpperTitle | kTextTopLeft, nullptr},
    {S(Warning), S(PulseKFactorWarning), Keys::Acknowledge, kUpperTitle | kTextTopLeft, nullptr},  // 60
    {S(ConnectNozzleWarning), S(ConnectNozzle), Keys::NextHidden, kTextCentred, nullptr},
    {S(ClearingWarning), S(ClearingComplete), Keys::NextShown, kTextCentred, nullptr},
    {S(ChargeWarning), S(ChargeComplete), Keys::OkHidden, kTextCentred, nullptr},
    {nullptr, nullptr, Keys::None, 0, nullptr},
    {S(ClearingError), S(ClearingErrorMessage), Keys::NextShown, kTextCentred, nullptr},  // 65
    {S(ChargeError), S(ChargeErrorMessage), Keys::NextShown, kTextCentred, nullptr},
}};
#undef S

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

// A soft key: its field, caption and marker, named as the dialog's members.
void place_key(Views::Rectangle& field, const char* fieldName, Widgets::QVRTextField& caption, const char* captionName,
               Views::Line& marker, const char* markerName, Key key, const XStringConstant& text)
{
    ScreenParts::SetUpKeyBackground(field, fieldName, key);
    ScreenParts::SetUpKey(caption, captionName, marker, markerName, key);
    caption.OnSetConstant(text);
}

// Hiding a key also switches it off: onKeyPress and onKeyRelease both ignore a key whose caption
// is not visible. The three parts must therefore change together.
void show_key(Views::Rectangle& field, Widgets::QVRTextField& caption, Views::Line& marker, bool visible)
{
    field.OnSetVisible(visible);
    caption.OnSetVisible(visible);
    marker.OnSetVisible(visible);
}

// A reference to the device's property, made from its getter and setter. Attaching and detaching
// must name the same pair to mean the same observation.
XRef load_in_progress_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetLoadInProgress, &DeviceClass::OnSetLoadInProgress);
}
XRef line_flush_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetLineFlushState, &DeviceClass::OnSetLineFlushState);
}

// Fields take their values as text, so the number is converted first: writing state 4 sends "4".
void write_field(int32_t field, int32_t value)
{
    // The dialog closes whatever the write answers.
    (void)global().SetQVRFieldValue(field, EwNewStringInt(value));
}

// The command is set before the screen is loaded, so the dialog appears with its title, text and
// keys already in place.
void open_confirmation(uint8_t command)
{
    XPtr<ConfirmationScreen> screen = EwNewObject<ConfirmationScreen>();
    screen->OnSetCommand(command);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

// The busy look of the loading screen, for the jobs that report no
// percentage: set only as far as the loading screen offers it.
template <class Screen>
void animate(Screen& screen)
{
    // These tests only work because Screen is a template parameter: a member that is missing then
    // makes the condition false and drops the statement. In an ordinary function the same
    // expression would not compile.
    if constexpr (requires { screen.SettingsSlider.IsAnimation; })
        screen.SettingsSlider.IsAnimation = true;
    if constexpr (requires { screen.AnimationEffect.OnSetEnabled(true); })
        screen.AnimationEffect.OnSetEnabled(true);
    if constexpr (requires { screen.Percent.OnSetVisible(false); })
        screen.Percent.OnSetVisible(false);
}

template <class Screen>
void hand_file_flags(Screen& screen, uint32_t flags)
{
    // If the screen type has no FileFlags member this compiles to nothing and the flags are
    // dropped without notice.
    if constexpr (requires { screen.FileFlags = flags; })
        screen.FileFlags = flags;
}

template <class Screen>
void hand_firmware_index(Screen& screen, uint16_t index)
{
    if constexpr (requires { screen.FirmwareIndex = index; })
        screen.FirmwareIndex = index;
}

XPtr<LoadingScreen> new_loading_screen() { return EwNewObject<LoadingScreen>(); }

// Sets the waiting message first and then loads the screen over the root. The caller keeps its own
// reference to the screen during the call.
void start_job(LoadingScreen& screen, const XStringConstant& waitText)
{
    screen.OnSetMessageInfo(text_of(waitText));
    (void)global().LoadNewScreen(global().GetRootScreen(), &screen);
}

// After a board update: the clear-all notice takes the place of the one the
// device holds, or the sensor boards' clear-all warning opens.
void clear_all_follow_up()
{
    DeviceClass& d = device();
    if (d.ClearAllInfo) {
        // The old notice is closed while the device still refers to it; OnSetClearAllInfo below
        // replaces that reference, after which the old one could no longer be reached from here.
        global().CloseModalScreen(d.ClearAllInfo.get());
        XPtr<ClearAllInfo> notice = EwNewObject<ClearAllInfo>();
        d.OnSetClearAllInfo(notice.get());
        (void)global().LoadNewScreen(global().GetRootScreen(), notice.get());
    } else if (d.ClearAllSoftwareUpdate) {
        open_confirmation(57);
    }
    // Cleared on every path, also when the notice took precedence over the warning, so that one
    // update cannot ask for the follow-up twice.
    d.OnSetClearAllSoftwareUpdate(false);
}

// The chosen analog input as read from its selection field.
int32_t chosen_input() { return global().StringToInt32(device().EWF_ANASelection.FieldValue); }

// The index is used as it comes; callers check it against the list first, 0-6 for one board and
// 1-6 for the other.
XString input_name(int32_t input) { return device().EWF_ANASelection.ActiveListItems[input]; }

void open_io_board_20mA_step()
{
    // The table hands out a general group, and the cast finds its step interface. Without that
    // interface nothing opens, and the confirmation still closes afterwards.
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::SecurityScreen7);
    auto* step = EwCastObject<AnalogStepScreen>(screen);
    if (!step)
        return;
    step->OnSetTwentyMilliAmpStep();
    // The instruction is built as part 1, a space, the input's name, then part 2. With a choice
    // outside 0-6 the name and its space are left out and the two parts join directly.
    XString instruction = text_of(QVRStringsTwentyMilliAmpPart1);
    const int32_t input = chosen_input();
    if (input >= 0 && input <= 6)
        instruction = instruction + kInputSeparator + input_name(input);
    instruction = instruction + text_of(QVRStringsTwentyMilliAmpPart2);
    step->Instruction().OnSetString(instruction);
    step->LoopCurrentValue().OnSetQVRField(QVRF_RawAnalogPortValue);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

void open_sensor_board_20mA_step()
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::SecurityScreen8);
    auto* step = EwCastObject<AnalogStepScreen>(screen);
    if (!step)
        return;
    step->OnSetTwentyMilliAmpStep();
    DeviceClass& d = device();
    XString instruction = text_of(QVRStringsTwentyMilliAmpPart1);
    const int32_t input = chosen_input();
    // Entry 0 has no port on this board, so the ports count from the second entry: list index 3
    // selects port index 2, and index 6 selects 5. For any other choice the port field keeps the
    // value it had.
    if (input >= 1 && input <= 6) {
        d.CurrentSDXAnalogInput = EwNewStringInt(input - 1);
        (void)global().SetQVRFieldValue(QVRF_SDXAnalogPortIX, d.CurrentSDXAnalogInput);
        instruction = instruction + kInputSeparator + input_name(input);
        // Puts the input's name before the label's own text. It is read and written back once on a
        // newly made screen, so the name cannot be added twice.
        if (Widgets::QVRTextField* label = step->InputLoopCurrentLabel())
            label->OnSetString(input_name(input) + kInputSeparator + label->OnGetString());
    }
    instruction = instruction + text_of(QVRStringsTwentyMilliAmpPart2);
    step->Instruction().OnSetString(instruction);
    step->LoopCurrentValue().OnSetQVRField(QVRF_SDXRawAnalogPortValue);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

// Yes to the decimal questions changes no value itself; it only opens the list editor on the field
// concerned.
void open_list_editor(int32_t field)
{
    XPtr<Core::Group> editor = ScreenTable::New(ScreenNo::FieldListScreen);
    if (auto* view = EwCastObject<FieldEditorView>(editor))
        view->OnSetQVRField(global().GetQVRField(field));
    (void)global().LoadNewScreen(global().GetRootScreen(), editor.get());
}

}  // namespace

// Builds the plain Yes/No question, with all three keys in existence and Cancel hidden.
// OnSetCommand then only hides, shows or renames what is here, which is why the empty rows can
// leave the layout alone.
ConfirmationScreen::ConfirmationScreen()
{
    ScreenParts::AddPage(*this, Rectangle, ScreenParts::kGrey, TitleRect, QVImage);
    ScreenParts::SetUpTitle(Title, "Title", {152, 5, 652, 45}, ScreenParts::kWhite);
    ScreenParts::SetUpText(InfoText, "InfoText", {25, 70, 775, 420}, QVRResources::FontL(), ScreenParts::kWhite,
                           ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter, true);
    place_key(OKButton, "OKButton", YesButton, "YesButton", Line6, "Line6", Key::F5, QVRStringsYesButton);
    ScreenParts::SetUpKeyHandler(KeyHandler, this);
    place_key(AbortButton, "AbortButton", NoButton, "NoButton", ButtonLine1, "ButtonLine1", Key::F1, QVRStringsNo);
    place_key(StopButton, "StopButton", CancelButton, "CancelButton", ButtonLine3, "ButtonLine3", Key::F3,
              QVRStringsCancelButton);
    show_key(StopButton, CancelButton, ButtonLine3, false);
    // Later views are drawn over earlier ones, so each key's background must come before its
    // caption and marker.
    for (Core::View* view :
         std::initializer_list<Core::View*>{&Title, &InfoText, &OKButton, &YesButton, &Line6, &AbortButton, &NoButton,
                                            &ButtonLine1, &StopButton, &CancelButton, &ButtonLine3})
        Add(view);
}

ConfirmationScreen::~ConfirmationScreen() = default;

// Works from the layout the constructor left: the Question case changes no key, so it relies on
// Yes and No still being visible and named. Give each dialog one command, right after creating it
// and before loading it.
void ConfirmationScreen::OnSetCommand(uint8_t command)
{
    if (command == Command)
        return;
    Command = command;
    // Emptied before the checks, so a number beyond the table or an empty row shows no title. The
    // number is kept all the same, and the keys still close the dialog.
    Title.OnSetString(XString());
    if (command >= kCommands.size())
        return;
    const struct Command& row = kCommands[command];
    if (row.keys == Keys::None)
        return;
    DeviceClass& d = device();

    // Reads the row through Command, so it has to follow the assignment above.
    ShowTitle();
    // Must read SoftwareUpdateInProgress before it is cleared further down. Command 13 during an
    // update shows the "only" text and then ends the update state; with the order reversed it
    // would always show the ordinary text.
    InfoText.OnSetConstant((row.flags & kByUpdate) && d.SoftwareUpdateInProgress ? *row.updateText : *row.text);
    // Replaces the general failure text only if a message was fetched. The length search stops at
    // the first zero or at 500 characters, so a message that fills the whole buffer is not read
    // past its end.
    if (row.flags & kUpgradeErrorText) {
        // The script's failure line, when it left one.
        std::array<char, 500> line{};
        if (EWUpgradeErrorMessage(line.data()))
            InfoText.OnSetString(EwNewStringAnsi(std::string_view(line.data(), strnlen(line.data(), line.size()))));
    }
    // The flag falls as soon as the result is shown, not when Ok is pressed.
    if (row.flags & (kClearsUpdate | kByUpdate))
        d.OnSetSoftwareUpdateInProgress(false);
    // Overrides the centred alignment given by the constructor.
    if (row.flags & kTextTopLeft)
        InfoText.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
    if (row.flags & kTextCentred)
        InfoText.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);

    // Every case starts from visible Yes and No keys and a hidden Cancel, so only the differences
    // are set here.
    switch (row.keys) {
    case Keys::Acknowledge:
        show_key(AbortButton, NoButton, ButtonLine1, false);
        YesButton.OnSetConstant(QVRStringsOKButton);
        break;
    case Keys::OkCancel:
        YesButton.OnSetConstant(QVRStringsOKButton);
        NoButton.OnSetConstant(QVRStringsCancelButton);
        break;
    case Keys::NextHidden:
    case Keys::NextShown:
    case Keys::OkHidden:
        show_key(AbortButton, NoButton, ButtonLine1, false);
        // The caption is set even while the key is hidden, because OnLineFlushUpdate later makes
        // it visible without touching its text. Until then Ok and F5 do nothing, and Cancel is the
        // only key that works.
        YesButton.OnSetConstant(row.keys == Keys::OkHidden ? QVRStringsOKButton : QVRStringsNextButton);
        show_key(OKButton, YesButton, Line6, row.keys == Keys::NextShown);
        // Cancel comes last: the step can always be left.
        show_key(StopButton, CancelButton, ButtonLine3, true);
        break;
    case Keys::Question:
    case Keys::None: break;
    }
}

// Repeats the row checks of OnSetCommand because ReapplyTexts can call it for any command, also
// one without a row. A title in capitals is a finished string made from the text current at that
// moment, so it has to be built anew when the texts change.
void ConfirmationScreen::ShowTitle()
{
    if (Command >= kCommands.size() || kCommands[Command].keys == Keys::None)
        return;
    const struct Command& row = kCommands[Command];
    if (row.flags & kUpperTitle)
        Title.OnSetString(EwStringToUpper(text_of(*row.title)));
    else
        Title.OnSetConstant(*row.title);
}

// The other texts are the row's constants, or a text of no language.
void ConfirmationScreen::ReapplyTexts() { ShowTitle(); }

void ConfirmationScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    bool now = false;
    if (!ScreenParts::FocusChanged(focused_, state, now))
        return;
    const XSlot delivery = EwNewSlot(this, &ConfirmationScreen::OnDeliveryUpdate);
    const XSlot flash = EwNewSlot(this, &ConfirmationScreen::OnFlashUpdate);
    const XSlot lineFlush = EwNewSlot(this, &ConfirmationScreen::OnLineFlushUpdate);
    // Losing focus ends the delivery and line-flush watches only. The flash observer stays
    // attached, so a board load that starts while another screen lies on top still closes question
    // 55.
    EwDetachRefObserver(delivery, ScreenParts::DeliveryStatusRef());
    EwDetachRefObserver(lineFlush, line_flush_ref());
    if (!now)
        return;
    // On top again: follow all three and look at each once now.
    EwDetachRefObserver(flash, load_in_progress_ref());
    EwAttachRefObserver(delivery, ScreenParts::DeliveryStatusRef());
    EwAttachRefObserver(flash, load_in_progress_ref());
    EwAttachRefObserver(lineFlush, line_flush_ref());
    // Observers hear of changes only, so the present values need one look of their own. If line
    // flushing already stands at 3 when step 61 opens, this is what brings up its Next key.
    EwPostSignal(delivery, this);
    EwPostSignal(flash, this);
    EwPostSignal(lineFlush, this);
}

// Handles scrolling and the pressed look; the key's action waits for onKeyRelease.
void ConfirmationScreen::onKeyPress(XObject*)
{
    const int32_t code = KeyHandler.Code;
    if (code == CoreKeyCodeDown || code == CoreKeyCodeUp) {
        // Down lowers the offset, moving the text up: from 0 one press gives -10. This stands
        // before the repetition test so that holding the key keeps scrolling, while the other keys
        // react to the first press only.
        const int32_t by = code == CoreKeyCodeDown ? -kScrollStep : kScrollStep;
        const XPoint offset = InfoText.OnGetScrollOffset();
        InfoText.OnSetScrollOffset({offset.X, offset.Y + by});
        return;
    }
    if (KeyHandler.Repetition)
        return;
    Widgets::QVRTextField* caption = nullptr;
    if (code == CoreKeyCodeOk || code == CoreKeyCodeF5)
        caption = &YesButton;
    else if (code == CoreKeyCodeF1)
        caption = &NoButton;
    else if (code == CoreKeyCodeF3)
        caption = &CancelButton;
    if (caption && caption->OnGetVisible())
        look_.Press(*caption);
}

// Any release takes the pressed look back first, even if the key has no visible caption. The
// caption then decides the action, so Ok and F5 do the same, and a hidden key neither acts nor
// closes the dialog.
void ConfirmationScreen::onKeyRelease(XObject*)
{
    const int32_t code = KeyHandler.Code;
    (void)look_.Release();
    Widgets::QVRTextField* caption = nullptr;
    if (code == CoreKeyCodeOk || code == CoreKeyCodeF5)
        caption = &YesButton;
    else if (code == CoreKeyCodeF1)
        caption = &NoButton;
    else if (code == CoreKeyCodeF3)
        caption = &CancelButton;
    if (!caption || !caption->OnGetVisible())
        return;
    // The dialog may be freed once it is off the root; it lives to the end
    // of this slot.
    XPtr<ConfirmationScreen> keep(this);
    DeviceClass& d = device();
    // A working copy: YesAction may change it, and the device is written only after the step below
    // has been settled.
    uint8_t lineFlushState = d.OnGetLineFlushState();
    if (caption == &YesButton) {
        // The action runs before the step so that its change counts. For command 62 at state 7 it
        // returns 10; no rule below matches 10, it differs from the device's 7, and so 10 is
        // written.
        YesAction(lineFlushState);
        uint8_t next = lineFlushState;
        // One chain, so a key press moves the flushing by a single step at most: 3 becomes 4 and
        // stops there. States not named here stay as they are.
        if (next == 16)
            next = 1;
        else if (next == 9 || next == 3)
            next = 4;
        else if (next == 15)
            next = 10;
        // Most confirmations have nothing to do with line flushing. When the state has not moved,
        // for example 1 staying 1, neither the device nor the register is written.
        if (next != d.OnGetLineFlushState()) {
            d.OnSetLineFlushState(next);
            write_field(QVRF_FlushingState, next);
        }
    } else if (caption == &CancelButton) {
        // Cancel goes to idle from whatever state is current and runs no command action. Its key
        // shows only in the steps, so an ordinary question cannot stop the flushing this way.
        d.OnSetLineFlushState(kLineFlushIdle);
        write_field(QVRF_FlushingState, kLineFlushIdle);
    } else {
        // Reached from the F1 key alone, whether its caption reads No or Cancel.
        NoAction();
    }
    // Names this dialog rather than the topmost one, because the action may just have loaded
    // another screen over it.
    global().CloseModalScreen(this);
}

// Runs what the command stands for and leaves closing to onKeyRelease. The state is passed by
// reference so that a command can choose the next flushing state; only 62 does. Commands without a
// case simply close.
void ConfirmationScreen::YesAction(uint8_t& lineFlushState)
{
    DeviceClass& d = device();
    switch (Command) {
    case 1: {
        XPtr<LoadingScreen> loading = new_loading_screen();
        start_job(*loading, QVRStringsClearAllWait);
        break;
    }
    case 2: write_field(QVRF_ClearShift, kListYes); break;
    // Leads on to the next screen, unlike the other resistance result, 4, which only closes.
    case 3: {
        (void)global().LoadNewScreen(global().GetRootScreen(), ScreenTable::New(ScreenNo::SecurityScreen3).get());
        break;
    }
    // All board-update results that count as success share one follow-up, also those where a board
    // needed no update.
    case 12:
    case 13:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42: clear_all_follow_up(); break;
    case 18: {
        XPtr<LoadingScreen> loading = new_loading_screen();
        animate(*loading);
        start_job(*loading, QVRStringsDeleteLogsWait);
        hand_file_flags(*loading, FileFlags);
        break;
    }
    case 27: {
        XPtr<LoadingScreen> loading = new_loading_screen();
        start_job(*loading, QVRStringsSavingConfiguration);
        break;
    }
    case 28: open_io_board_20mA_step(); break;
    case 29: open_sensor_board_20mA_step(); break;
    case 37: global().SetWaterSensorShutdownResumeDelivery(); break;
    case 44:
        EWBeginCreepTest();
        // In calibration mode the dialogs beneath stay open. Otherwise all are removed, this one
        // included, which the reference held in onKeyRelease allows for.
        if (!(d.OnGetDeliveryStatus() & REG_CALIBRATION_MODE))
            (void)global().PopAllModalDialogs();
        d.SetDeliveryStatusTextOf(QVRStringsStatusReadyCreep);
        break;
    case 46: {
        XPtr<LoadingScreen> loading = new_loading_screen();
        animate(*loading);
        // The index is handed over before the job's screen is loaded, so it is in place when the
        // screen appears.
        hand_firmware_index(*loading, d.InstallFirmwareIndex);
        start_job(*loading, QVRStringsFirmwareWait);
        break;
    }
    case 49: write_field(QVRF_ServiceActivated, kListNo); break;
    case 50: open_list_editor(QVRF_DecimalDigits); break;
    case 51: open_list_editor(QVRF_MonetaryDecimals); break;
    // Ok on the verified signature leads to the install question, 46. The file name is added after
    // OnSetCommand, since that call sets the text and would overwrite it.
    case 52: {
        XPtr<ConfirmationScreen> install = EwNewObject<ConfirmationScreen>();
        install->OnSetCommand(46);
        install->InfoText.OnSetString(install->InfoText.OnGetString() + kFileNameBefore + FlashFileName
                                      + kFileNameAfter);
        (void)global().LoadNewScreen(global().GetRootScreen(), install.get());
        break;
    }
    // EwSignal runs the device's slot at once, before this dialog closes, unlike the posted
    // signals in UpdateViewState.
    case 55: EwSignal(EwNewSlot(&d, &DeviceClass::onBeginKD7010KD7011Flash), this); break;
    case 62:
        // Only state 7 moves on to 10. In any other state the value passes through to the general
        // step in onKeyRelease.
        if (lineFlushState == 7)
            lineFlushState = 10;
        break;
    default: break;
    }
}

// Refusing matters for the board-update question alone; elsewhere No just closes. Here it ends the
// update state, and a pending clear-all warning opens now because no update result will follow to
// raise it.
void ConfirmationScreen::NoAction()
{
    if (Command != 55)
        return;
    DeviceClass& d = device();
    d.OnSetSoftwareUpdateInProgress(false);
    if (d.ClearAllSoftwareUpdate) {
        // Lowered before the warning opens, so it is shown once.
        d.OnSetClearAllSoftwareUpdate(false);
        open_confirmation(57);
    }
}

void ConfirmationScreen::ShowYesViews() { show_key(OKButton, YesButton, Line6, true); }

void ConfirmationScreen::OnDeliveryUpdate(XObject*)
{
    // The resume question and the valve test belong to a delivery.
    if ((device().OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE) && Command != 37 && Command != 56)
        (void)global().PopAllModalDialogs();
}

void ConfirmationScreen::OnFlashUpdate(XObject*)
{
    // Runs on each change and once after gaining focus, so a load already under way also closes
    // the question. It ends the update state as No does, but leaves a pending clear-all warning
    // for the update's result.
    if (device().OnGetLoadInProgress() && Command == 55) {
        device().OnSetSoftwareUpdateInProgress(false);
        global().CloseModalScreen(this);
    }
}

void ConfirmationScreen::OnLineFlushUpdate(XObject*)
{
    const uint8_t state = device().OnGetLineFlushState();
    // The two states in which a waiting Next or Ok may be pressed; onKeyRelease then moves 3 to 4
    // and 16 to 1. Where the key is already visible this changes nothing.
    if (state == 3 || state == 16) {
        ShowYesViews();
    } else if (state == kLineFlushInterrupted) {
        // Leaves the interrupted state in the register before closing, without running any key's
        // action.
        write_field(QVRF_FlushingState, kLineFlushIdle);
        global().CloseModalScreen(this);
    }
}

}  // namespace Application
