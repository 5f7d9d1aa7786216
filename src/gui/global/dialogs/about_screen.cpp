// The about screen.
#include "gui/global/dialogs/about_screen.h"

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/global/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

constexpr XColor kKeyBar = XColor::Rgb(0x50535F);   // 80, 83, 95
constexpr XColor kKeyGrey = XColor::Rgb(0x323232);  // 50, 50, 50
constexpr XColor kKeyText = XColor::Rgb(0xF2F2F2);  // 242, 242, 242
constexpr XColor kRed = XColor::Rgb(0xFF0000);
// Pixels by which a pressed caption's left and top edges move in; the release applies the same
// amount negated, so the two must use one value.
constexpr int32_t kPressShift = 5;

// Each alignment joins one horizontal flag with one vertical flag; the three differ only in the
// horizontal part.
constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kRight = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;

// The auto object is one shared instance, so a value stored in its fields here is seen by all
// other users of the device object, and the screen must not treat those fields as its own copies.
DeviceClass& device() { return *EwGetAutoObject<DeviceClass>(); }
LRGlobal& global() { return *EwGetAutoObject<LRGlobal>(); }
XString text(const XStringConstant& c) { return EwGetVariantOfString(c); }

// Sets up a text view that is bound to no register field: its string comes only from this class.
// It does not add the view to the screen; the constructor's list does that.
void plain_text(Views::Text& view, const char* name, XRect bounds, int32_t alignment, Resources::Font& font,
                XColor color)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetAlignment(alignment);
    view.OnSetFont(&font);
    view.OnSetColor(color);
}

// A key caption's pressed look: its left and top edges move in, its right
// and bottom edges stay.
void press(Core::View& caption, int32_t by)
{
    // With a shift of 5, Button1 goes from {0, 440, 160, 480} to {5, 445, 160, 480}, and its
    // centred text moves by about half the shift. A shift of -5 restores the bounds exactly,
    // provided that each press is undone once.
    XRect b = caption.OnGetBounds();
    b.Point1.X += by;
    b.Point1.Y += by;
    caption.OnSetBounds(b);
}

// Reads a field for display; on success keeps the text in its object.
bool read_into(QVRFields::QVRField& field)
{
    XPtr<QVRFields::QVRReturnInfo> read = global().GetQVRFieldValue(field.FieldNum);
    // A failed read leaves the field object untouched, and the callers then leave their row with
    // the text it already had.
    if (read->ReturnCode != 0)
        return false;
    // The text goes into the object the caller passed in, so the caller takes it from FieldValue
    // after a true result.
    field.OnSetFieldValue(read->FieldValue);
    return true;
}

}  // namespace

// Lays out the parts, fills the rows from the values the device object already holds, adds the
// parts to the group and lets __ReInit set the captions. Nothing is read from the register here:
// fresh values come with FocusGained, so building the screen does not wait for them.
AboutScreen::AboutScreen()
    : StatusScreen({&PrinterImage, &SecurityImage, &TankGaugeImage, &AirSensorImage, &WifiImage, &EthernetImage,
                    &BluetoothImage, &Button1, &Line6, &Button2, &Line2},
                   true)
{
    DeviceClass& d = device();
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Resources::Font& fontL = QVRResources::FontL();
    Resources::Font& fontM = QVRResources::FontM();
    Resources::Font& fontS = QVRResources::FontS();
    Resources::Font& fontSemiBoldS = QVRResources::FontSemiBoldS();
    OnSetBounds({0, 0, 800, 480});

    Rect(Rectangle, "Rectangle", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    Picture(QVImage, "QVImage", {0, 0, 40, 50}, QVRResources::QVImage());
    Label(Title, "Title", {265, 11, 531, 42}, kCentred, fontL, main);
    Rect(Rectangle6, "Rectangle6", {0, 441, 800, 481}, kKeyBar);
    Rect(StartButton, "StartButton", {640, 440, 800, 480}, kKeyGrey);
    // This key and the next three end one pixel short of their neighbour, at 159, 319, 639 and
    // 479, so the darker or lighter bar behind them shows as a thin divider.
    Rect(StartButton4, "StartButton4", {0, 440, 159, 480}, kKeyGrey);
    Label(Button1, "Button1", {0, 440, 160, 480}, kCentred, fontSemiBoldS, kKeyText);
    Rect(StartButton3, "StartButton3", {160, 440, 319, 480}, kKeyGrey);
    Rect(StartButton1, "StartButton1", {480, 440, 639, 480}, kKeyGrey);
    Rect(StartButton2, "StartButton2", {320, 440, 479, 480}, kKeyGrey);
    // Each key's underline is 50 pixels wide and centred under its caption: 55 to 105 has its
    // middle at 80, as has Button1 from 0 to 160. Moving a key means moving its line by the same
    // amount.
    Underline(Line6, "Line6", {55, 474}, {105, 474}, 5, kKeyText);
    Underline(Line8, "Line8", {375, 474}, {425, 474}, 5, kKeyText);
    Label(Button3, "Button3", {320, 440, 480, 480}, kCentred, fontSemiBoldS, kKeyText);
    Label(Button2, "Button2", {160, 440, 320, 480}, kCentred, fontSemiBoldS, kRed);
    Underline(Line2, "Line2", {215, 474}, {265, 474}, 5, kRed);
    // One handler takes every key; caption_of then decides which codes mean something on this
    // screen.
    AboutKeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    AboutKeyHandler.OnPress = EwNewSlot(this, &AboutScreen::onKeyPress);
    AboutKeyHandler.OnRelease = EwNewSlot(this, &AboutScreen::onKeyRelease);
    Picture(Image, "Image", {0, 0, 40, 50}, QVRResources::QVImage());
    Picture(PrinterImage, "PrinterImage", {40, 0, 89, 50}, QVRResources::PrinterOK());
    Picture(SecurityImage, "SecurityImage", {85, 1, 133, 49}, QVRResources::Lock());
    Label(QVRKxTitle, "QVRKxTitle", {10, 173, 400, 203}, kLeft, fontM, main);
    Label(IOBoardTitle, "IOBoardTitle", {10, 223, 420, 253}, kLeft, fontM, main);
    Label(Title3, "Title3", {10, 361, 801, 390}, kLeft, fontS, main);
    Label(Title4, "Title4", {10, 385, 450, 415}, kLeft, fontS, main);
    plain_text(QVRKxVersion, "QVRKxVersion", {360, 173, 790, 203}, kRight, fontM, main);
    Label(IOBoardVersion, "IOBoardVersion", {390, 223, 790, 253}, kRight, fontM, main);
    IOBoardVersion.OnSetQVRField(d.QVRF_IOBoardVersion_EW.FieldNum);
    Underline(Line, "Line", {0, 53}, {800, 53}, 3, EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay));
    Label(Title5, "Title5", {10, 60, 790, 90}, kLeft, fontM, main);
    plain_text(LinuxTitle, "LinuxTitle", {10, 123, 390, 153}, kLeft, fontM, main);
    // Taken once, when the screen is built. FocusGained reads neither this field nor the OS
    // version below again.
    LinuxTitle.OnSetString(d.QVRF_LinuxOSName_EW.FieldValue);
    Label(Title7, "Title7", {486, 385, 789, 415}, kLeft, fontS, main);
    Label(SondrixTitle, "SondrixTitle", {10, 273, 450, 303}, kLeft, fontM, main);
    // The Sondrix title, version and checksum rows start hidden; FocusGained shows them once it
    // knows that boards are present.
    SondrixTitle.OnSetVisible(false);
    Label(SondrixBoardVersion, "SondrixBoardVersion", {450, 273, 790, 303}, kRight, fontM, main);
    SondrixBoardVersion.OnSetQVRField(d.QVRF_SXBBoardVersion_EW.FieldNum);
    SondrixBoardVersion.OnSetVisible(false);
    plain_text(LinuxText, "LinuxText", {390, 123, 790, 153}, kRight, fontM, main);
    LinuxText.OnSetString(d.QVRF_OSVersion_EW.FieldValue);
    Label(LinuxCRCText, "LinuxCRCText", {10, 148, 790, 178}, kLeft, fontS, main);
    // The checksum last held by the device object. It stays on the row if the read in FocusGained
    // fails.
    LinuxCRCText.OnSetString(text(QVRStringsAboutChecksumPrefix) + d.QVRF_LinuxCodeSpaceCRC_EW.FieldValue);
    plain_text(QVRKxCRCText, "QVRKxCRCText", {10, 198, 790, 228}, kLeft, fontS, main);
    QVRKxCRCText.OnSetString(text(QVRStringsAboutChecksumPrefix) + d.QVRF_CodeSpaceCRC_EW.FieldValue);
    Label(IOBoardCRCText, "IOBoardCRCText", {10, 248, 790, 278}, kLeft, fontS, main);
    IOBoardCRCText.OnSetQVRField(d.QVRF_IOCodeSpaceCRC_EW.FieldNum);
    Label(SondrixBoardCRCText, "SondrixBoardCRCText", {10, 298, 790, 328}, kLeft, fontS, main);
    SondrixBoardCRCText.OnSetQVRField(d.QVRF_SXBCodeSpaceCRC_EW.FieldNum);
    SondrixBoardCRCText.OnSetVisible(false);
    Picture(WifiImage, "WifiImage", {716, 0, 766, 50}, QVRResources::WiFiOn());
    Picture(EthernetImage, "EthernetImage", {753, 0, 803, 50}, QVRResources::EthernetOn());
    Picture(BluetoothImage, "BluetoothImage", {679, 0, 729, 50}, QVRResources::BluetoothOn());
    Picture(TankGaugeImage, "TankGaugeImage", {123, 0, 171, 48}, QVRResources::TankLevelSuccess());
    Picture(AirSensorImage, "AirSensorImage", {164, 0, 212, 48}, QVRResources::AirDay());
    Label(KxBrandVersion, "KxBrandVersion", {464, 330, 804, 360}, kRight, fontM, main);
    KxBrandVersion.OnSetVisible(false);
    Label(KxBrandVersionTitle, "KxBrandVersionTitle", {10, 330, 450, 360}, kLeft, fontM, main);
    KxBrandVersionTitle.OnSetVisible(false);
    Label(KxMariaDBVersionTitle, "KxMariaDBVersionTitle", {10, 410, 310, 440}, kLeft, fontM, main);
    KxMariaDBVersionTitle.OnSetVisible(false);
    Label(KxMariaDBVersion, "KxMariaDBVersion", {310, 410, 792, 440}, kRight, fontM, main);

    // The order is the drawing order, later views on top: the full-screen Rectangle has to come
    // first, and each key's rectangle before its caption and underline, or it would cover them.
    for (Core::View* view : std::initializer_list<Core::View*>{&Rectangle,
                                                               &QVImage,
                                                               &Title,
                                                               &Rectangle6,
                                                               &StartButton,
                                                               &StartButton4,
                                                               &Button1,
                                                               &StartButton3,
                                                               &StartButton1,
                                                               &StartButton2,
                                                               &Line6,
                                                               &Line8,
                                                               &Button3,
                                                               &Button2,
                                                               &Line2,
                                                               &Image,
                                                               &PrinterImage,
                                                               &SecurityImage,
                                                               &QVRKxTitle,
                                                               &IOBoardTitle,
                                                               &Title3,
                                                               &Title4,
                                                               &QVRKxVersion,
                                                               &IOBoardVersion,
                                                               &Line,
                                                               &Title5,
                                                               &LinuxTitle,
                                                               &Title7,
                                                               &SondrixTitle,
                                                               &SondrixBoardVersion,
                                                               &LinuxText,
                                                               &LinuxCRCText,
                                                               &QVRKxCRCText,
                                                               &IOBoardCRCText,
                                                               &SondrixBoardCRCText,
                                                               &WifiImage,
                                                               &EthernetImage,
                                                               &BluetoothImage,
                                                               &TankGaugeImage,
                                                               &AirSensorImage,
                                                               &KxBrandVersion,
                                                               &KxBrandVersionTitle,
                                                               &KxMariaDBVersionTitle,
                                                               &KxMariaDBVersion})
        Add(view);
    // Comes last, when the text views are set up, and gives them their captions.
    __ReInit();
}

AboutScreen::~AboutScreen() = default;

// Sets every fixed caption from its string constant. It is kept apart from the constructor so that
// the captions can be fetched again, as after a change of language, without rebuilding the layout.
void AboutScreen::__ReInit()
{
    Title.OnSetString(text(QVRStringsAboutQVRKx));
    Button1.OnSetString(text(QVRStringsHomeButton));
    Button3.OnSetString(text(QVRStringsCloseButton));
    Button2.OnSetString(text(QVRStringsErrorHelp));
    QVRKxTitle.OnSetString(text(QVRStringsQVRKxPartRev));
    IOBoardTitle.OnSetString(text(QVRStringsIOBoardRev));
    Title3.OnSetString(text(QVRStringsFCC1));
    Title4.OnSetString(text(QVRStringsFCC2));
    Title5.OnSetString(text(QVRStringsAboutNotice));
    Title7.OnSetString(text(QVRStringsFCC3));
    SondrixTitle.OnSetString(text(QVRStringsSondrixBoardRev));
    // The last three rows get a placeholder only; FocusGained replaces it with the real titles and
    // the database version.
    KxBrandVersionTitle.OnSetString(text(QVRStringsAboutPlaceholder));
    KxMariaDBVersionTitle.OnSetString(text(QVRStringsAboutPlaceholder));
    KxMariaDBVersion.OnSetString(text(QVRStringsAboutPlaceholder));
}

// Keeps the bare version and puts the prefix only on the row, so that the comparison is between
// like values and the same version again does not touch the view.
void AboutScreen::OnSetSWVersion(const XString& value)
{
    if (value == SWVersion)
        return;
    SWVersion = value;
    QVRKxVersion.OnSetString(text(QVRStringsAboutVersionPrefix) + value);
}

// Switches the four board fields, versions and checksums, on or off together in the shared device
// object. UpdateViewState pairs the calls: on when the focus comes, off when it goes, so they do
// not stay active behind another screen.
void AboutScreen::SetPolled(bool active)
{
    DeviceClass& d = device();
    d.QVRF_IOBoardVersion_EW.OnSetIsActive(active);
    d.QVRF_SXBBoardVersion_EW.OnSetIsActive(active);
    d.QVRF_IOCodeSpaceCRC_EW.OnSetIsActive(active);
    d.QVRF_SXBCodeSpaceCRC_EW.OnSetIsActive(active);
}

void AboutScreen::UpdateViewState(int32_t state)
{
    // The status icons follow the device while the screen has the focus.
    StatusScreen::UpdateViewState(state);
    // Only the focus bit counts here; the state carries other flags as well.
    const bool now = (state & CoreViewStateFocused) != 0;
    // Acts on a change of focus only. Without this, any other change of view state would repeat
    // the reads and the database query of FocusGained.
    if (now == focused_)
        return;
    // Stored before FocusGained runs, so that a nested call with the same focus state returns at
    // once.
    focused_ = now;
    if (now)
        FocusGained();
    else
        SetPolled(false);
}

// Brings every changing row up to date, each time the focus arrives, so also on the return from a
// screen opened above this one. The reads are independent: one that fails leaves its own row as it
// was and the rest go on.
void AboutScreen::FocusGained()
{
    DeviceClass& d = device();
    d.OnSetScreenUpdateNeeded(true);
    SetPolled(true);

    // A null version is shown as an empty one.
    const char* version = EWGetCurrentVersion();
    OnSetSWVersion(EwNewStringAnsi(version ? version : ""));

    const XString prefix = text(QVRStringsAboutChecksumPrefix);
    if (read_into(d.QVRF_LinuxCodeSpaceCRC_EW))
        LinuxCRCText.OnSetString(prefix + d.QVRF_LinuxCodeSpaceCRC_EW.FieldValue);
    if (read_into(d.QVRF_CodeSpaceCRC_EW))
        QVRKxCRCText.OnSetString(prefix + d.QVRF_CodeSpaceCRC_EW.FieldValue);
    if (read_into(d.QVRF_IOCodeSpaceCRC_EW))
        IOBoardCRCText.OnSetString(prefix + d.QVRF_IOCodeSpaceCRC_EW.FieldValue);
    // The bound version rows show their fields' values.
    IOBoardVersion.OnSetString(d.QVRF_IOBoardVersion_EW.FieldValue);
    SondrixBoardVersion.OnSetString(d.QVRF_SXBBoardVersion_EW.FieldValue);

    // Must come before the test of SondrixBoardsPresent below. A count of "2" sets the flag, "0"
    // clears it, and a failed read keeps the earlier answer. The flag is shared:
    // LRGlobal::BeginDelivery also consults it when it re-arms the analog alarms.
    if (read_into(d.QVRF_NumSDXBoards_EW))
        d.OnSetSondrixBoardsPresent(global().StringToInt32(d.QVRF_NumSDXBoards_EW.FieldValue) > 0);

    // Zeroed, so that the row gets an empty text, not stray bytes, if the call writes nothing.
    char buffer[kVersionTextSize] = {};
    KxBrandVersionTitle.OnSetVisible(true);
    KxBrandVersionTitle.OnSetString(text(QVRStringsAboutBrandTitle));
    (void)GetBrandNewVersion(buffer, false);
    KxBrandVersion.OnSetVisible(true);
    KxBrandVersion.OnSetString(text(QVRStringsAboutBrandPrefix) + EwNewStringAnsi(buffer));

    // Starts the database for the query when it is not running, and stops it
    // again; "Not Installed" when it cannot be started.
    KxMariaDBVersionTitle.OnSetVisible(true);
    // The title says that the version is being read until the query returns; the final title is
    // set only after the value is in place.
    KxMariaDBVersionTitle.OnSetString(text(QVRStringsAboutDatabaseReading));
    char dbVersion[kVersionTextSize] = {};
    (void)GetMariaDBVersion(dbVersion, false);
    KxMariaDBVersion.OnSetString(EwNewStringAnsi(dbVersion));
    KxMariaDBVersionTitle.OnSetString(text(QVRStringsAboutDatabaseTitle));

    // Uses the flag as settled above, and asks for the checksum only when there are boards to give
    // one.
    if (d.SondrixBoardsPresent) {
        SondrixTitle.OnSetVisible(true);
        SondrixBoardVersion.OnSetVisible(true);
        SondrixBoardCRCText.OnSetVisible(true);
        if (read_into(d.QVRF_SXBCodeSpaceCRC_EW))
            SondrixBoardCRCText.OnSetString(prefix + d.QVRF_SXBCodeSpaceCRC_EW.FieldValue);
    }
}

// ---- Status ----

void AboutScreen::OnKnownDelivery()
{
    // Opened from an active delivery's diagnostics: the delivery stays on,
    // without the errors key.
    Button2.OnSetVisible(false);
    // Hiding the caption also turns the key off: both key handlers ignore a code whose caption is
    // not visible. The underline has no such role and goes only for the look.
    Line2.OnSetVisible(false);
}

// ---- Keys ----

namespace {

// The caption of a soft key; null for a key without one.
Widgets::QVRTextField* caption_of(AboutScreen& screen, int32_t code)
{
    // F3 and OK share the close caption. A null result makes both handlers ignore the key, so a
    // new key needs an entry here as well as in the switch of onKeyRelease.
    switch (code) {
    case CoreKeyCodeF1: return &screen.Button1;
    case CoreKeyCodeF2: return &screen.Button2;
    case CoreKeyCodeF3:
    case CoreKeyCodeOk: return &screen.Button3;
    default: return nullptr;
    }
}

}  // namespace

// Gives the pressed look only; what the key does happens in onKeyRelease.
void AboutScreen::onKeyPress(XObject*)
{
    const int32_t code = AboutKeyHandler.Code;
    Widgets::QVRTextField* caption = caption_of(*this, code);
    // A repeat must not pass, or a held key would move its caption 5 pixels further each time. OK
    // works without a pressed look. While one caption is pressed no other moves: with F1 held,
    // pressing F2 shows nothing, yet releasing F2 still acts.
    if (!caption || !caption->OnGetVisible() || AboutKeyHandler.Repetition || code == CoreKeyCodeOk || pressed_)
        return;
    press(*caption, kPressShift);
    // Remembers which caption moved, so that the release restores that one and no other.
    pressed_ = caption;
}

// Restores the caption, then carries out the key. The action depends on the release and a visible
// caption, not on a press having been seen.
void AboutScreen::onKeyRelease(XObject*)
{
    const int32_t code = AboutKeyHandler.Code;
    Widgets::QVRTextField* caption = caption_of(*this, code);
    if (!caption || !caption->OnGetVisible())
        return;
    // Compares captions, not codes, so a release of OK while F3 is held also restores the shared
    // caption. Clearing pressed_ then keeps the release of F3 from shifting it back twice.
    if (pressed_ == caption) {
        press(*caption, -kPressShift);
        pressed_ = nullptr;
    }
    // Closing drops the root's reference; the screen lives to the end of
    // this call.
    XPtr<AboutScreen> keep(this);
    switch (code) {
    case CoreKeyCodeF1:
        // During a known active delivery the home key closes just this screen, so the dialogs
        // beneath it stay; otherwise it closes all modal dialogs.
        if (device().KnownActiveDelivery)
            global().CloseModalScreen(this);
        else
            (void)global().PopAllModalDialogs();
        break;
    case CoreKeyCodeF2:
        (void)global().LoadNewScreen(global().GetRootScreen(), EwNewObject<AllErrorsScreen>().get());
        break;
    case CoreKeyCodeF3:
    case CoreKeyCodeOk: global().CloseModalScreen(this); break;

    // Other codes have already returned above, as caption_of gives them no caption.
    default: break;
    }
}

}  // namespace Application
