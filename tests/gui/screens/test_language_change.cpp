// A change of language with screens open, on the GUI rig: every screen of
// the stack, the covered ones too, shows its texts in the new language
// without being opened again. The language is changed as the register's
// editors change it, by a write of the language field through the global
// object; the new language is Chinese, whose texts share no letters with the
// English ones, so that an English text still shown is found in any text of
// the stack, whole or inside a text put together from several. The board
// loads are faked (job_fakes.cpp, linked in place of the natives with
// --wrap), so that a flash's loading screen waits for progress that the
// case gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/printing/printer_status.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/editors/overlay_frame.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/error_dialogs_rig.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

constexpr int32_t kChinese = 1;
// The scrolling message box's screen number and its price-preset warning.
constexpr int16_t kScrollingBox = 12;
constexpr uint8_t kPricePresetWarning = 58;
// A board that no longer answered its load.
constexpr uint8_t kNoAnswer = 210;
// A Yes/No field (a ticket required): its options read in every language.
constexpr int32_t kYesNoField = QVRF_TicketRequired;

// The multilingual constants whose English text the Chinese one does not
// keep, by their English text; short words ("No", "On") only as a whole
// text, longer ones inside any text too, as written or in capitals.
struct English {
    std::string text;
    const char* name;
};
std::vector<English> EnglishOnly()
{
    std::vector<English> out;
#define QVR_MULTILINGUAL(name)                                                                 \
    if (QVRStrings##name.Texts[kChinese] && *QVRStrings##name.Texts[kChinese]                  \
        && std::u16string_view(QVRStrings##name.Texts[0]) != QVRStrings##name.Texts[kChinese]) \
        out.push_back({EwStringToUtf8(XString(QVRStrings##name.Texts[0])), #name});
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
    return out;
}

// The texts of the constants with one text for every language, the long
// ones (a field's label, which a list editor's title holds), longest first:
// taken out of a shown text before it is searched for English words.
std::vector<std::string> PlainTexts()
{
    std::vector<std::string> out;
#define QVR_TEXT(name, text)                                                     \
    if (!QVRStrings::IsMultilingual(QVRStrings##name))                           \
        if (const std::string t = EwStringToUtf8(XString(text)); t.size() >= 10) \
            out.push_back(t);
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return out;
}

// An English text in capitals, as the alarms' titles show it.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every text shown below a group: the views whose flags and groups' flags
// are all visible, covered screens included.
void CollectTexts(Core::View& view, std::vector<std::string>& out)
{
    const GuiTest::ViewFacts facts = GuiTest::InspectView(view);
    if (!facts.visible)
        return;
    if (!facts.text.empty())
        out.push_back(facts.name + ": " + facts.text);
    if (auto* group = dynamic_cast<Core::Group*>(&view))
        for (int32_t i = 0; i < group->CountViews(); ++i)
            CollectTexts(*group->GetViewAtIndex(i), out);
}

// The texts that differ between two lists of the same views, "a -> b";
// "+" for a view only one of them holds.
std::vector<std::string> Differences(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "+";
        const std::string y = i < b.size() ? b[i] : "+";
        if (x != y)
            out.push_back(x + " -> " + y);
    }
    return out;
}

class LanguageRig : public ReadyRig {
protected:
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        CollectTexts(harness->Root(), out);
        return out;
    }
    // Those of the screens above the ready screen (which lays itself out
    // anew whenever it is uncovered).
    std::vector<std::string> TextsAbove()
    {
        std::vector<std::string> out;
        Core::Root& root = harness->Root();
        for (int32_t i = 0; i < root.CountViews(); ++i)
            if (Core::View* screen = root.GetViewAtIndex(i); screen != device->OnGetIdleScreen())
                CollectTexts(*screen, out);
        return out;
    }
    // The shown texts that still read in English: "view: text (constant)".
    std::vector<std::string> StillEnglish()
    {
        static const std::vector<English> english = EnglishOnly();
        static const std::vector<std::string> plain = PlainTexts();
        std::vector<std::string> found;
        for (const std::string& shown : Texts()) {
            std::string text = shown.substr(shown.find(": ") + 2);
            for (const std::string& p : plain)
                for (size_t at = text.find(p); at != std::string::npos; at = text.find(p))
                    text.replace(at, p.size(), "|");
            for (const English& e : english) {
                const bool hit = e.text.size() >= 5
                    ? text.find(e.text) != std::string::npos || text.find(Upper(e.text)) != std::string::npos
                    : text == e.text;
                if (hit) {
                    found.push_back(shown + " (" + e.name + ")");
                    break;
                }
            }
        }
        return found;
    }
    void ToChinese()
    {
        ASSERT_EQ(Write(QVRF_Language, std::to_string(Application::LanguageFieldValueOf(kChinese))), 0);
        ASSERT_EQ(EwGetLanguage(), kChinese);
        harness->RunPasses(4);
    }
    void Load(XPtr<Core::Group> screen)
    {
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(3);
    }
    void Confirmation(uint8_t command)
    {
        XPtr<Application::ConfirmationScreen> screen = EwNewObject<Application::ConfirmationScreen>();
        screen->OnSetCommand(command);
        Load(screen);
    }
    void Error(const XStringConstant* title, uint16_t rc)
    {
        XPtr<Application::ErrorScreen> screen = EwNewObject<Application::ErrorScreen>();
        if (title)
            screen->OnSetTitle(*title);
        screen->OnSetrc(rc);
        Load(screen);
    }
    void Menu() { Load(Application::ScreenTable::New(Application::ScreenNo::MenuScreen)); }
    // The scrolling message box of a command.
    void ScrollingBox(uint8_t command)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(kScrollingBox);
        auto* box = EwCastObject<Application::CommandScreen>(screen);
        ASSERT_NE(box, nullptr);
        box->OnSetCommand(command);
        Load(screen);
    }
    // The loading screen of a wait text, as its openers push it; the board
    // loads its jobs start are the fakes, which report nothing.
    void Loading(const XStringConstant& waitText)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::LoadingScreen);
        auto* loading = EwCastObject<Application::WaitTextScreen>(screen);
        ASSERT_NE(loading, nullptr);
        loading->OnSetMessageInfo(EwGetVariantOfString(waitText));
        Load(screen);
        ASSERT_EQ(TopName(), "LoadingScreen");
    }
    // The board reports a flash's image sent and being verified.
    void FlashPercentage(int8_t percent)
    {
        device->OnSetFlashPercentage(percent);
        EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetFlashPercentage,
                                      &Application::DeviceClass::OnSetFlashPercentage));
        harness->RunPasses(3);
    }
    // A board update that failed on a sensor board: its error screen, as the
    // device's end of the update opens it.
    void SensorBoardNotUpdated()
    {
        device->FlashFailureRC = 0;
        device->NoteFlashFailure(kNoAnswer, 1);
        device->EndFlash(0);
        harness->RunPasses(3);
        ASSERT_EQ(TopName(), "ErrorScreen");
    }
    // The water-sensor alarm of the I/O board's input, paused by trigger 1,
    // as the poller raises it from the analog status word.
    void WaterSensorAlarm()
    {
        device->OnSetWaterSensorShutDownScreen(nullptr);
        SetBoardWords([](IOBoardDataRWStructure& w) { w.analogPortStatus = 0; });
        Poll();
        SetBoardWords([](IOBoardDataRWStructure& w) { w.analogPortStatus = 0x2 | 0x2000; });
        Poll();
        ASSERT_TRUE(RunUntil([&] { return TopName() == "WaterSensorShutDownScreen"; })) << TopName();
        harness->RunPasses(3);
    }
    // The print-progress dialog over a printer that is not ready: a
    // calibration ticket printed by the register network master's printer,
    // which pauses on its error, as the network service sets the printer
    // code's state (put back at the case's end).
    void PrinterNotReady()
    {
        QVRKxNetPrinter = true;
        QVRKxNetMasterOnline = true;
        QVRKxNetPRNStatus = PRN_NOT_READY;
        RequestPausingNetworkPrint(3);
        ASSERT_TRUE(RunUntil([&] {
            Poll();
            return device->PrinterPauseNeeded && (device->OnGetPrinterStatus() & PRN_NOT_READY);
        }));
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::PrintInProgress);
        device->PrintInProgressScreen = screen;
        Load(screen);
        ASSERT_EQ(TopName(), "PrintInProgress");
    }
    // A field editor whose write was refused: the tax percentage above its
    // limit.
    void RefusedFieldWrite()
    {
        ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_PercentTax, -1, XString()));
        harness->RunPasses(3);
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        editor->FieldValue.OnSetString(EwNewStringUtf8("5000"));
        Press("Ok");
        ASSERT_EQ(TopName(), "FieldEditScreen");
    }
    // The long-list editor of the profile, whose write of the row of its
    // value the closed seal refuses (a row it moves to would give way to the
    // row of the value when the change binds the field again).
    void RefusedListWrite()
    {
        SecurityLevel(1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_Profile, -1, XString()));
        ASSERT_TRUE(RunUntil([&] { return Stack().back() == "ListContainer" || Stack().back() == "EventCatcher"; }))
            << ::testing::PrintToString(Stack());
        harness->RunPasses(10);
        ListKeys("Ok");
        const std::string refused = EwStringToUtf8(EwGetVariantOfString(QVRStringsErrorSetting));
        ASSERT_TRUE(RunUntil([&] { return Facts("ErrorMessage").text.rfind(refused, 0) == 0; }))
            << Facts("ErrorMessage").text;
    }
    // The start-of-delivery wizard (F1 with the pump and print on) on the
    // no-flow timer, whose overlay editor refused more than the timer takes.
    void WizardRefusedWrite()
    {
        device->IsPumpAndPrintActive = true;
        EwNotifyRefObservers(Frame::IsPumpAndPrintActiveRef());
        harness->RunPasses(3);
        Press("F1");
        ASSERT_TRUE(RunUntil([&] { return TopName() == "DeliverySetupScreen"; })) << TopName();
        harness->RunPasses(3);
        auto* wizard = EwCastObject<Screens::DeliverySetupScreen>(Top());
        ASSERT_NE(wizard, nullptr);
        Widgets::OverlayFrame* overlay = wizard->CurrentOverlay();
        ASSERT_TRUE(overlay && overlay->QVRField && overlay->QVRField->FieldNum == QVRF_NoFlowTimer);
        ASSERT_TRUE(harness->RunKeyScript("9 9 9 9 9 pass:2"));
        Press("F2");
        const std::string refused = EwStringToUtf8(EwGetVariantOfString(QVRStringsErrorSetting));
        ASSERT_EQ(EwStringToUtf8(overlay->ErrorMessage.OnGetString()).rfind(refused, 0), 0u)
            << EwStringToUtf8(overlay->ErrorMessage.OnGetString());
    }
    // The indexed line editor of the ticket's second header line, as its
    // openers open it.
    void IndexedLineEditor()
    {
        XPtr<Core::Group> made = Application::ScreenTable::New(34);
        auto* editor = EwCastObject<Widgets::IndexFieldEditScreen>(made);
        ASSERT_NE(editor, nullptr);
        editor->FieldNum = QVRF_TicketHeader;
        editor->OnSetLineIndexNum(1);
        ASSERT_EQ(Write(Widgets::IndexFieldOf(QVRF_TicketHeader), "1"), 0);
        Load(made);
        ASSERT_EQ(TopName(), "IndexFieldEditScreen");
    }
    void TearDown() override
    {
        ReadyRig::TearDown();
        ResetPrinter();
    }
    void ListEditor()
    {
        ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), kYesNoField, -1, XString()));
        ASSERT_TRUE(RunUntil([&] { return Stack().back() == "ListContainer" || Stack().back() == "EventCatcher"; }))
            << ::testing::PrintToString(Stack());
        harness->RunPasses(10);
    }
    void Delivery()
    {
        SetDeliveryStatus(REG_DELIVERY_ACTIVE);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "FullDelivery"; })) << TopName();
        harness->RunPasses(3);
    }
};

// What a case opens, in order, over the ready screen.
enum class Step {
    Menu,              // the main menu
    Confirmation1,     // the message box's Clear All question
    Confirmation37,    // a warning whose title is in capitals
    StartError,        // the error dialog titled by its opener, code 100
    StopRefused,       // the same titled as a refused Stop, which a delivery keeps
    HostAlarm,         // the error dialog's alarm form, code 284
    StatusPrintSent,   // a status text on the ready screen's line
    ListEditor,        // the list editor of a Yes/No field, its list open
    Delivery,          // a delivery: the large-digit screen
    Details,           // F1: the detailed delivery screen uncovered
    ScrollingWarning,  // the scrolling message box's price-preset warning
    IOBoardFlash,      // the loading screen of the I/O board's flash
    SensorBoardFlash,  // the loading screen of sensor board 2's flash
    FlashVerifying,    // the board verifies its image
    FlashFailed,       // the error screen of sensor board 2 not updated
    WaterSensor,       // the water-sensor alarm of the I/O board's input
    PrinterNotReady,   // the print-progress dialog asking to check the printer
    RefusedEdit,       // the field editor of the tax percentage, its write refused
    RefusedChoice,     // the long-list editor of the profile, its write refused
    WizardRefused,     // the delivery setup wizard, its no-flow timer refused
    IndexedLine,       // the indexed line editor of a ticket header line
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    // Whether the screens can be closed and opened again over the ready
    // screen (not while a delivery holds them).
    bool reopened = true;
};

class LanguageChange : public LanguageRig, public ::testing::WithParamInterface<Case> {
protected:
    void Open(Step step)
    {
        switch (step) {
        case Step::Menu: Menu(); break;
        case Step::Confirmation1: Confirmation(1); break;
        case Step::Confirmation37: Confirmation(37); break;
        case Step::StartError: Error(&QVRStringsDeliveryStartError, 100); break;
        case Step::StopRefused: Error(&QVRStringsDeliveryStopError, 100); break;
        case Step::HostAlarm: Error(nullptr, 284); break;
        case Step::StatusPrintSent:
            device->SetDeliveryStatusTextOf(QVRStringsStatusPrintCmdSent);
            TellDeliveryStatusText();
            break;
        case Step::ListEditor: ListEditor(); break;
        case Step::Delivery: Delivery(); break;
        case Step::Details: Press("F1"); break;
        case Step::ScrollingWarning: ScrollingBox(kPricePresetWarning); break;
        case Step::IOBoardFlash: Loading(QVRStringsFlashingKD7010Wait); break;
        case Step::SensorBoardFlash:
            device->OnSetCurrentKD7011FlashBoard(1);
            Loading(QVRStringsFlashingKD7011WaitPart1);
            break;
        case Step::FlashVerifying: FlashPercentage(101); break;
        case Step::FlashFailed: SensorBoardNotUpdated(); break;
        case Step::WaterSensor: WaterSensorAlarm(); break;
        case Step::PrinterNotReady: PrinterNotReady(); break;
        case Step::RefusedEdit: RefusedFieldWrite(); break;
        case Step::RefusedChoice: RefusedListWrite(); break;
        case Step::WizardRefused: WizardRefusedWrite(); break;
        case Step::IndexedLine: IndexedLineEditor(); break;
        }
    }
};

TEST_P(LanguageChange, EveryScreenOfTheStackShowsTheNewLanguage)
{
    // The wizard sets up the no-flow timer and the gross preset.
    const std::vector<Step>& steps = GetParam().steps;
    if (std::find(steps.begin(), steps.end(), Step::WizardRefused) != steps.end()) {
        setupSlots = {"25", "5"};
        ReadyRig::PrepareRecords();
        ASSERT_FALSE(HasFatalFailure());
    }
    BootReady();
    ASSERT_FALSE(HasFatalFailure());
    for (Step step : GetParam().steps) {
        Open(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    const std::vector<std::string> stack = Stack();
    ASSERT_FALSE(StillEnglish().empty()) << "nothing read in English before the change";
    ToChinese();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Stack(), stack) << "the change closed or opened a screen";
    EXPECT_EQ(StillEnglish(), std::vector<std::string>()) << ::testing::PrintToString(Texts());
    const std::vector<std::string> changed = TextsAbove();
    if (!GetParam().reopened) {
        // Every text of the screens above the ready screen as the top one
        // shows it when it is covered and uncovered again (its observers
        // run anew).
        Refocus();
        ASSERT_EQ(Stack(), stack);
        const std::vector<std::string> refocused = TextsAbove();
        EXPECT_EQ(changed, refocused) << "changed, then refocused: "
                                      << ::testing::PrintToString(Differences(changed, refocused));
        return;
    }
    // Every text of the screens above the ready screen as the same screens
    // opened in the new language show it.
    ASSERT_TRUE(global->PopAllModalDialogs());
    harness->RunPasses(3);
    for (Step step : GetParam().steps) {
        Open(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(Stack(), stack);
    const std::vector<std::string> opened = TextsAbove();
    EXPECT_EQ(changed, opened) << "changed, then opened anew: "
                               << ::testing::PrintToString(Differences(changed, opened));
}

const Case kCases[] = {
    {"ConfirmationOverTheMainMenu", {Step::Menu, Step::Confirmation1}},
    {"ConfirmationWithATitleInCapitals", {Step::Confirmation37}},
    {"ErrorWithItsOpenersTitleAndACode", {Step::StartError}},
    {"HostConnectionAlarm", {Step::HostAlarm}},
    {"ReadyStatusLineUnderADialog", {Step::StatusPrintSent, Step::Confirmation37}},
    {"ListEditorWithItsListOpen", {Step::ListEditor}},
    {"ListEditorOverAnErrorOverTheMenu", {Step::Menu, Step::StartError, Step::ListEditor}},
    {"LargeDigitDeliveryScreen", {Step::Delivery}, false},
    {"DetailedDeliveryScreenUnderARefusedStop", {Step::Delivery, Step::Details, Step::StopRefused}, false},
    {"ScrollingWarningOverTheMenu", {Step::Menu, Step::ScrollingWarning}},
    {"IOBoardFlashWaitText", {Step::IOBoardFlash}},
    {"SensorBoardFlashWaitText", {Step::SensorBoardFlash}},
    {"SensorBoardVerifyingText", {Step::SensorBoardFlash, Step::FlashVerifying}},
    {"SensorBoardNotUpdated", {Step::FlashFailed}},
    {"WaterSensorAlarmUnderAConfirmation", {Step::WaterSensor, Step::Confirmation37}},
    {"PrinterNotReady", {Step::PrinterNotReady}},
    {"FieldEditorWithARefusedWrite", {Step::RefusedEdit}},
    {"ListEditorWithARefusedWrite", {Step::RefusedChoice}},
    {"WizardOverlayWithARefusedWrite", {Step::WizardRefused}},
    {"WizardOverlayUnderAConfirmation", {Step::WizardRefused, Step::Confirmation37}},
    {"IndexedLineEditor", {Step::IndexedLine}},
    {"IndexedLineEditorUnderAnError", {Step::IndexedLine, Step::StartError}},
};

// A delivery's status stays what it says, in the new language, on the
// delivery screen under the refused Stop's dialog: the change does not put
// the idle text in its place.
TEST_F(LanguageRig, ACoveredDeliveryScreenKeepsItsStatus)
{
    BootReady();
    Delivery();
    Error(&QVRStringsDeliveryStopError, 100);
    ASSERT_FALSE(HasFatalFailure());
    Screens::FullDelivery* full = nullptr;
    for (Core::Group* screen : harness->Root().ModalGroups())
        if (auto* found = EwCastObject<Screens::FullDelivery>(screen))
            full = found;
    ASSERT_NE(full, nullptr) << ::testing::PrintToString(Stack());
    ASSERT_EQ(full->NLR.StatusText.OnGetString(), EwGetVariantOfString(QVRStringsActiveStatusText));
    ToChinese();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(EwStringToUtf8(full->NLR.StatusText.OnGetString()),
              EwStringToUtf8(EwGetVariantOfString(QVRStringsActiveStatusText)));
    EXPECT_EQ(EwStringToUtf8(device->DeliveryStatusText),
              EwStringToUtf8(EwGetVariantOfString(QVRStringsActiveStatusText)));
}

INSTANTIATE_TEST_SUITE_P(Screens, LanguageChange, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace guitest
