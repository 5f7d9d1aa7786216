// The log screen: one log a page at a time.
//
// The log view behind it lives in the bridge (one at a time). The first page
// opens it; this screen owns it from then until it releases it, which it
// does whenever it is left: Home, Error help, Close and Ok release it before
// the screen changes, a delivery that pops every dialog releases it first,
// and a screen removed any other way releases it as it goes. A screen that
// no longer holds the view (after Error help) finds no page on Left or Right
// and prints nothing.
#include "gui/dialogs/log_dialogs.h"

#include "fields/access/field_utilities.h"
#include "fields/field_numbers.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

#include <cstring>
#include <string>

namespace Application {

namespace {

using namespace ScreenParts;

constexpr uint32_t kPageChars = 1095;
constexpr uint32_t kPageLines = 15;
static_assert(kPageChars + 1 == kDisplayBufferSize);

// The screen that holds the bridge's log view, if any.
const LogScreen* ViewOwner = nullptr;

// A field's text as 8-bit characters; others become a blank.
std::string narrow(int32_t fieldNum)
{
    std::string text;
    if (QVRFields::QVRField* field = EwGetAutoObject<LRGlobal>()->GetQVRField(fieldNum))
        for (XChar c : field->FieldValue)
            text += c <= 0xFF ? char(c) : ' ';
    return text;
}

// The message log reads its range as MM/DD/YY and HH:MM:SS. The page that
// sets the range shows it in the register's date and time formats (the field
// objects of 19 and 265, as they formatted the date and time it started
// from), so each text is rewritten from those formats first: read as it
// stands, an AM/PM time found nothing and another date order the wrong days.
// A text that is not a date or time in its format is left as it is.
std::string in_log_format(int32_t fieldNum, int32_t formatField, bool date)
{
    LRGlobal* global = EwGetAutoObject<LRGlobal>();
    const QVRFields::QVRField* format = global->GetQVRField(formatField);
    const auto from = uint8_t(format ? global->StringToInt32(format->FieldValue) : 0);
    char buffer[9] = {};
    const std::string text = narrow(fieldNum);
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    if (date)
        (void)QVP02DateToDate(from, buffer, 0);
    else
        (void)QVP02TimeToTime(from, buffer, 0);
    return buffer;
}

const XStringConstant* title_of(uint8_t type)
{
    switch (type) {
    case 0: return &QVRStringsDataLog;
    case 1: return &QVRStringsTransLog;
    case 2: return &QVRStringsAuditTrail;
    case 3: return &QVRStringsWaterDetectorLog;
    case 4: return &QVRStringsSmartPumpLog;
    case 5: return &QVRStringsdPGaugeLog;
    default: return nullptr;
    }
}

}  // namespace

LogScreen::LogScreen()
    : StatusScreen(true)
{
    SteerKeys({&Button1, &Line6, &Button2, &Line2});
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    OnSetBounds({0, 0, 800, 480});
    Rect(Rectangle, "Rectangle", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    SetUpLogo(QVImage, "QVImage");
    SetUpTitle(Title, "Title", {223, 11, 563, 42}, main);
    InfoText.SetName("InfoText");
    InfoText.OnSetBounds({40, 68, 770, 438});
    InfoText.OnSetWrapText(true);
    InfoText.OnSetAlignment(kTopLeft);
    InfoText.OnSetColor(main);
    InfoText.OnSetFont(&QVRResources::FontS());
    SetUpKeyBar({Rectangle6, StartButton4, StartButton3, StartButton2, StartButton1, StartButton}, "Rectangle6",
                "StartButton", kLowKeyBarBounds);
    SetUpKey(Button1, "Button1", Line6, "Line6", Key::F1);
    SetUpKey(Button2, "Button2", Line2, "Line2", Key::F2, kRed);
    SetUpKey(Button3, "Button3", Line8, "Line8", Key::F3);
    SetUpKey(Button4, "Button4", Line7, "Line7", Key::F4);
    LogKeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    LogKeyHandler.OnPress = EwNewSlot(this, &LogScreen::onKeyPress);
    LogKeyHandler.OnRelease = EwNewSlot(this, &LogScreen::onKeyRelease);
    SetUpLogo(Image, "Image");
    Picture(LeftArrow, "LeftArrow", {216, 7, 246, 47}, QVRResources::ArrowLeftDay());
    Picture(RightArrow, "RightArrow", {541, 6, 571, 46}, QVRResources::ArrowRightDay());
    SetUpTitleRule(Line, "Line", kTightTitleRuleRow);
    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle,    &QVImage,        &Title,           &InfoText,        &Rectangle6,     &StartButton,
             &StartButton4, &Button1,        &StartButton3,    &StartButton1,    &StartButton2,   &Line6,
             &Line8,        &Button3,        &Button2,         &Line2,           &Image,          &Icons.Printer,
             &LeftArrow,    &Icons.Security, &RightArrow,      &Button4,         &Line7,          &Line,
             &Icons.Wifi,   &Icons.Ethernet, &Icons.Bluetooth, &Icons.TankGauge, &Icons.AirSensor})
        Add(view);
    __ReInit();
}

LogScreen::~LogScreen() { closeView(); }

void LogScreen::__ReInit()
{
    const XStringConstant* title = title_of(LogScreenType);
    if (LogScreenType == 2)
        Title.OnSetString(EwStringToUpper(EwGetVariantOfString(*title)));
    else if (title)
        Title.OnSetConstant(*title);
    else if (Title.OnGetString().empty())
        Title.OnSetConstant(QVRStringsDataLog);
    if (showsNoLogs())
        InfoText.OnSetConstant(QVRStringsNoLogs);
    Button1.OnSetConstant(QVRStringsHomeButton);
    Button2.OnSetConstant(QVRStringsErrorHelp);
    Button3.OnSetConstant(QVRStringsCloseButton);
    Button4.OnSetConstant(QVRStringsPrintButton);
}

uint8_t LogScreen::OnSetLogScreenType(uint8_t value)
{
    LogScreenType = value;
    __ReInit();
    return LoadFirstPage();
}

uint8_t LogScreen::LoadFirstPage()
{
    uint8_t rc = 1;
    switch (LogScreenType) {
    case 0: {
        LRGlobal* global = EwGetAutoObject<LRGlobal>();
        const QVRFields::QVRField* typeField = global->GetQVRField(GUIF_LogMsgType);
        const uint32_t messageType = typeField ? uint32_t(global->StringToInt32(typeField->FieldValue)) : 0;
        const std::string startDate = in_log_format(GUIF_StartDate, QVRF_DateFormat, true);
        const std::string startTime = in_log_format(GUIF_StartTime, QVRF_TimeFormat, false);
        const std::string endDate = in_log_format(GUIF_EndDate, QVRF_DateFormat, true);
        const std::string endTime = in_log_format(GUIF_EndTime, QVRF_TimeFormat, false);
        rc = EWMessageLogGetFirstScreen(startDate.c_str(), startTime.c_str(), endDate.c_str(), endTime.c_str(),
                                        messageType, kPageChars, kPageLines);
        break;
    }
    case 1: rc = EWTransactionLogGetFirstScreen(TransFileIndex, kPageChars, kPageLines); break;
    case 2: rc = EWAuditLogGetFirstScreen(kPageChars, kPageLines); break;
    case 3: rc = EWWaterLogGetFirstScreen(kPageChars, kPageLines); break;
    case 4: rc = EWSmartLogGetFirstScreen(kPageChars, kPageLines); break;
    case 5: rc = EWdPLogGetFirstScreen(kPageChars, kPageLines); break;
    default: break;
    }
    // A first page opens a view even when it fails; it is ours to release.
    if (LogScreenType <= 5)
        ViewOwner = this;
    // An empty log gives an empty first page: that is no log to show either.
    if (rc != 0 || !showPage())
        showNoLogs();
    UpdateArrows();
    return showsNoLogs() ? 1 : 0;
}

void LogScreen::LoadNextPage()
{
    uint8_t rc = 1;
    if (ViewOwner == this) {
        switch (LogScreenType) {
        case 0: rc = EWMessageLogGetNextScreen(); break;
        case 1: rc = EWTransactionLogGetNextScreen(); break;
        case 2: rc = EWAuditLogGetNextScreen(); break;
        case 3: rc = EWWaterLogGetNextScreen(); break;
        case 4: rc = EWSmartLogGetNextScreen(); break;
        case 5: rc = EWdPLogGetNextScreen(); break;
        default: break;
        }
    }
    if (rc == 0)
        (void)showPage();
    UpdateArrows();
}

void LogScreen::LoadPrevPage()
{
    if (ViewOwner == this && EWGetPreviousLogScreen() == 0)
        (void)showPage();
    UpdateArrows();
}

void LogScreen::UpdateArrows()
{
    if (showsNoLogs()) {
        LeftArrow.OnSetVisible(false);
        RightArrow.OnSetVisible(false);
        return;
    }
    // A screen that has let its view go has no page to move to.
    const bool held = ViewOwner == this;
    LeftArrow.OnSetVisible(held && !EWIsFirstLogScreen());
    RightArrow.OnSetVisible(held && !EWIsLastLogScreen());
}

bool LogScreen::showPage()
{
    char page[kDisplayBufferSize];
    EWGetDisplayBuffer(page);
    if (page[0] == '\0')
        return false;
    // The page is shown as it stands: characters the text view would take
    // as formatting marks are escaped.
    InfoText.OnSetAlignment(kTopLeft);
    InfoText.OnSetString(EwGetAutoObject<LRGlobal>()->GetSpecialCharacters(EwNewStringAnsi(page)));
    Button4.OnSetVisible(true);
    Line7.OnSetVisible(true);
    return true;
}

void LogScreen::showNoLogs()
{
    InfoText.OnSetAlignment(kCentred);
    InfoText.OnSetConstant(QVRStringsNoLogs);
    Button4.OnSetVisible(false);
    Line7.OnSetVisible(false);
}

// The print key is hidden exactly while the empty-log text is shown.
bool LogScreen::showsNoLogs() const { return !Button4.OnGetVisible(); }

void LogScreen::closeView()
{
    if (ViewOwner != this)
        return;
    ViewOwner = nullptr;
    (void)EWCloseLogScreen();
}

void LogScreen::ReleaseNative() { closeView(); }

void LogScreen::onKeyPress(XObject*)
{
    if (LogKeyHandler.Repetition)
        return;
    Widgets::QVRTextField* labels[] = {&Button1, &Button2, &Button3, &Button4};
    const int32_t code = LogKeyHandler.Code;
    if (code >= CoreKeyCodeF1 && code <= CoreKeyCodeF1 + 3) {
        Widgets::QVRTextField* label = labels[code - CoreKeyCodeF1];
        if (label->OnGetVisible())
            look_.Press(*label);
    }
}

void LogScreen::onKeyRelease(XObject*)
{
    const int32_t code = LogKeyHandler.Code;
    // A key acts only when its own press was seen here.
    const Core::View* pressed = look_.Release();
    LRGlobal* global = EwGetAutoObject<LRGlobal>();
    switch (code) {
    case CoreKeyCodeF1:
        if (pressed != &Button1 || !Button1.OnGetVisible())
            return;
        closeView();
        (void)global->PopAllModalDialogs();
        return;
    case CoreKeyCodeF2:
        if (pressed != &Button2 || !Button2.OnGetVisible())
            return;
        closeView();
        (void)global->LoadNewScreen(global->GetRootScreen(), EwNewObject<AllErrorsScreen>().get());
        return;
    case CoreKeyCodeF3:
        if (pressed != &Button3 || !Button3.OnGetVisible())
            return;
        [[fallthrough]];
    case CoreKeyCodeOk:
        closeView();
        global->CloseModalScreen(this);
        return;
    case CoreKeyCodeF4:
        if (pressed != &Button4 || !Button4.OnGetVisible())
            return;
        if (ViewOwner == this)
            (void)EWPrintLogData();
        return;
    case CoreKeyCodeLeft:
        if (LeftArrow.OnGetVisible())
            LoadPrevPage();
        return;
    case CoreKeyCodeRight:
        if (RightArrow.OnGetVisible())
            LoadNextPage();
        return;
    default: return;
    }
}

}  // namespace Application
