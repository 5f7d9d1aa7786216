// The about screen.
#include "gui/dialogs/about_screen.h"

#include <memory>

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;
XString text(const XStringConstant& c) { return EwGetVariantOfString(c); }

// Reads a field for display; on success keeps the text in its object.
bool read_into(QVRFields::QVRField& field)
{
    XPtr<QVRFields::QVRReturnInfo> read = global().GetQVRFieldValue(field.FieldNum);
    if (read->ReturnCode != 0)
        return false;
    field.OnSetFieldValue(read->FieldValue);
    return true;
}

}  // namespace

// The screen's views, set up and added in the order they are drawn: the page
// and the title, the soft keys, the logo and the left-hand status icons, the
// version rows, the network icons and the late rows.
struct AboutScreen::Parts : XObject {
    explicit Parts(AboutScreen& screen)
        : self(screen)
    {
        DeviceClass& d = device();
        const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
        Resources::Font& fontM = QVRResources::FontM();
        Resources::Font& fontS = QVRResources::FontS();
        screen.OnSetBounds({0, 0, 800, 480});
        StatusIcons& icons = screen.Icons;
        Builder b(screen);

        b.Rect(Rectangle, "Rectangle", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
        b.Logo(QVImage, "QVImage");
        b.Title(Title, "Title", {265, 11, 531, 42}, main);

        SetUpKeyBar({Rectangle6, StartButton4, StartButton3, StartButton2, StartButton1, StartButton}, "Rectangle6",
                    "StartButton", kLowKeyBarBounds);
        SetUpKey(Button1, "Button1", Line6, "Line6", Key::F1);
        SetUpKey(Button2, "Button2", Line2, "Line2", Key::F2, kRed);
        SetUpKey(Button3, "Button3", Line8, "Line8", Key::F3);
        b.Add(Rectangle6, StartButton, StartButton4, Button1, StartButton3, StartButton1, StartButton2, Line6, Line8,
              Button3, Button2, Line2);
        SetUpKeyHandler(KeyHandler, this);

        b.Logo(Image, "Image");
        b.Add(icons.Printer);
        b.Add(icons.Security);

        b.Label(QVRKxTitle, "QVRKxTitle", {10, 173, 400, 203}, fontM, main, kLeft);
        b.Label(IOBoardTitle, "IOBoardTitle", {10, 223, 420, 253}, fontM, main, kLeft);
        b.Label(Title3, "Title3", {10, 361, 801, 390}, fontS, main, kLeft);
        b.Label(Title4, "Title4", {10, 385, 450, 415}, fontS, main, kLeft);
        b.Text(QVRKxVersion, "QVRKxVersion", {360, 173, 790, 203}, fontM, main, kRight);
        b.Label(IOBoardVersion, "IOBoardVersion", {390, 223, 790, 253}, fontM, main, kRight);
        IOBoardVersion.OnSetQVRField(d.QVRF_IOBoardVersion_EW.FieldNum);
        b.TitleRule(Line, "Line");
        b.Label(Title5, "Title5", {10, 60, 790, 90}, fontM, main, kLeft);
        b.Text(LinuxTitle, "LinuxTitle", {10, 123, 390, 153}, fontM, main, kLeft);
        LinuxTitle.OnSetString(d.QVRF_LinuxOSName_EW.FieldValue);
        b.Label(Title7, "Title7", {486, 385, 789, 415}, fontS, main, kLeft);
        b.Label(SondrixTitle, "SondrixTitle", {10, 273, 450, 303}, fontM, main, kLeft);
        SondrixTitle.OnSetVisible(false);
        b.Label(SondrixBoardVersion, "SondrixBoardVersion", {450, 273, 790, 303}, fontM, main, kRight);
        SondrixBoardVersion.OnSetQVRField(d.QVRF_SXBBoardVersion_EW.FieldNum);
        SondrixBoardVersion.OnSetVisible(false);
        b.Text(LinuxText, "LinuxText", {390, 123, 790, 153}, fontM, main, kRight);
        LinuxText.OnSetString(d.QVRF_OSVersion_EW.FieldValue);
        b.Label(LinuxCRCText, "LinuxCRCText", {10, 148, 790, 178}, fontS, main, kLeft);
        LinuxCRCText.OnSetString(text(QVRStringsAboutChecksumPrefix) + d.QVRF_LinuxCodeSpaceCRC_EW.FieldValue);
        b.Text(QVRKxCRCText, "QVRKxCRCText", {10, 198, 790, 228}, fontS, main, kLeft);
        QVRKxCRCText.OnSetString(text(QVRStringsAboutChecksumPrefix) + d.QVRF_CodeSpaceCRC_EW.FieldValue);
        b.Label(IOBoardCRCText, "IOBoardCRCText", {10, 248, 790, 278}, fontS, main, kLeft);
        IOBoardCRCText.OnSetQVRField(d.QVRF_IOCodeSpaceCRC_EW.FieldNum);
        b.Label(SondrixBoardCRCText, "SondrixBoardCRCText", {10, 298, 790, 328}, fontS, main, kLeft);
        SondrixBoardCRCText.OnSetQVRField(d.QVRF_SXBCodeSpaceCRC_EW.FieldNum);
        SondrixBoardCRCText.OnSetVisible(false);

        b.Add(icons.Wifi);
        b.Add(icons.Ethernet);
        b.Add(icons.Bluetooth);
        b.Add(icons.TankGauge);
        b.Add(icons.AirSensor);

        // Its view reaches past the screen's right edge: the flush-right
        // version ends at the edge, where it is seen whole.
        b.Label(KxBrandVersion, "KxBrandVersion", {464, 330, 804, 360}, fontM, main, kRight);
        KxBrandVersion.OnSetVisible(false);
        b.Label(KxBrandVersionTitle, "KxBrandVersionTitle", {10, 330, 450, 360}, fontM, main, kLeft);
        KxBrandVersionTitle.OnSetVisible(false);
        b.Label(KxMariaDBVersionTitle, "KxMariaDBVersionTitle", {10, 410, 310, 440}, fontM, main, kLeft);
        KxMariaDBVersionTitle.OnSetVisible(false);
        // A title reaches under the version that follows it: mirrored to
        // its right edge in Hebrew, it would be drawn over that version.
        for (Views::Text* title :
             {static_cast<Views::Text*>(&QVRKxTitle), static_cast<Views::Text*>(&IOBoardTitle), &LinuxTitle,
              static_cast<Views::Text*>(&SondrixTitle), static_cast<Views::Text*>(&KxBrandVersionTitle),
              static_cast<Views::Text*>(&KxMariaDBVersionTitle)})
            title->OnSetMirrorAlignment(false);
        b.Label(KxMariaDBVersion, "KxMariaDBVersion", {310, 410, 792, 440}, fontM, main, kRight);
        // The notice lines and the database row's title (the reading notice
        // is longer than the row's title column in most languages) are set
        // in a smaller face rather than cut when too wide for their views.
        for (Views::Text* text :
             {static_cast<Views::Text*>(&Title3), static_cast<Views::Text*>(&Title4),
              static_cast<Views::Text*>(&Title7), static_cast<Views::Text*>(&KxMariaDBVersionTitle)})
            QVRResources::LetRegularTextStepDown(*text);
    }

    // The caption of a soft key; null for a key without one.
    Widgets::QVRTextField* Caption(int32_t code)
    {
        switch (code) {
        case CoreKeyCodeF1: return &Button1;
        case CoreKeyCodeF2: return &Button2;
        case CoreKeyCodeF3:
        case CoreKeyCodeOk: return &Button3;
        default: return nullptr;
        }
    }

    // A key acts only while its caption is visible; Ok acts as F3 without
    // the pressed look.
    void onKeyPress(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        Widgets::QVRTextField* caption = Caption(code);
        if (caption && caption->OnGetVisible() && !KeyHandler.Repetition && code != CoreKeyCodeOk)
            look.Press(*caption);
    }

    void onKeyRelease(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        Widgets::QVRTextField* caption = Caption(code);
        (void)look.Release();
        if (!caption || !caption->OnGetVisible())
            return;
        // Closing drops the root's reference; the screen lives to the end of
        // this call.
        XPtr<AboutScreen> keep(&self);
        switch (code) {
        case CoreKeyCodeF1:
            if (device().KnownActiveDelivery)
                global().CloseModalScreen(&self);
            else
                (void)global().PopAllModalDialogs();
            break;
        case CoreKeyCodeF2:
            (void)global().LoadNewScreen(global().GetRootScreen(), EwNewObject<AllErrorsScreen>().get());
            break;
        default: global().CloseModalScreen(&self); break;
        }
    }

    AboutScreen& self;
    Views::Rectangle Rectangle;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Rectangle Rectangle6;
    Views::Rectangle StartButton;
    Views::Rectangle StartButton4;
    Widgets::QVRTextField Button1;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Views::Line Line6;
    Views::Line Line8;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField Button2;
    Views::Line Line2;
    Core::KeyPressHandler KeyHandler{&self};
    Views::Image Image;
    Widgets::QVRTextField QVRKxTitle;
    Widgets::QVRTextField IOBoardTitle;
    Widgets::QVRTextField Title3;
    Widgets::QVRTextField Title4;
    Views::Text QVRKxVersion;
    Widgets::QVRTextField IOBoardVersion;
    Views::Line Line;
    Widgets::QVRTextField Title5;
    Views::Text LinuxTitle;
    Widgets::QVRTextField Title7;
    Widgets::QVRTextField SondrixTitle;
    Widgets::QVRTextField SondrixBoardVersion;
    Views::Text LinuxText;
    Widgets::QVRTextField LinuxCRCText;
    Views::Text QVRKxCRCText;
    Widgets::QVRTextField IOBoardCRCText;
    Widgets::QVRTextField SondrixBoardCRCText;
    Widgets::QVRTextField KxBrandVersion;
    Widgets::QVRTextField KxBrandVersionTitle;
    Widgets::QVRTextField KxMariaDBVersionTitle;
    Widgets::QVRTextField KxMariaDBVersion;
    // The about screen's keys keep their right and bottom edges when pressed.
    PressedLook look;
};

AboutScreen::AboutScreen()
    : StatusScreen(true)
    , parts_(std::make_unique<Parts>(*this))
{
    SteerKeys({&parts_->Button1, &parts_->Line6, &parts_->Button2, &parts_->Line2});
    __ReInit();
}

AboutScreen::~AboutScreen() = default;

void AboutScreen::__ReInit()
{
    Parts& p = *parts_;
    p.Title.OnSetConstant(QVRStringsAboutQVRKx);
    p.Button1.OnSetConstant(QVRStringsHomeButton);
    p.Button3.OnSetConstant(QVRStringsCloseButton);
    p.Button2.OnSetConstant(QVRStringsErrorHelp);
    p.QVRKxTitle.OnSetConstant(QVRStringsQVRKxPartRev);
    p.IOBoardTitle.OnSetConstant(QVRStringsIOBoardRev);
    p.Title3.OnSetConstant(QVRStringsFCC1);
    p.Title4.OnSetConstant(QVRStringsFCC2);
    p.Title5.OnSetConstant(QVRStringsAboutNotice);
    p.Title7.OnSetConstant(QVRStringsFCC3);
    p.SondrixTitle.OnSetConstant(QVRStringsSondrixBoardRev);
    p.KxBrandVersionTitle.OnSetConstant(QVRStringsAboutPlaceholder);
    p.KxMariaDBVersionTitle.OnSetConstant(QVRStringsAboutPlaceholder);
    p.KxMariaDBVersion.OnSetConstant(QVRStringsAboutPlaceholder);
}

void AboutScreen::OnSetSWVersion(const XString& value)
{
    if (value == SWVersion)
        return;
    SWVersion = value;
    Parts& p = *parts_;
    p.QVRKxVersion.OnSetString(text(QVRStringsAboutVersionPrefix) + value);
}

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
    const bool now = (state & CoreViewStateFocused) != 0;
    if (now == focused_)
        return;
    focused_ = now;
    if (now)
        FocusGained();
    else
        SetPolled(false);
}

void AboutScreen::FocusGained()
{
    Parts& p = *parts_;
    DeviceClass& d = device();
    d.OnSetScreenUpdateNeeded(true);
    SetPolled(true);

    const char* version = EWGetCurrentVersion();
    OnSetSWVersion(EwNewStringAnsi(version ? version : ""));

    const XString prefix = text(QVRStringsAboutChecksumPrefix);
    if (read_into(d.QVRF_LinuxCodeSpaceCRC_EW))
        p.LinuxCRCText.OnSetString(prefix + d.QVRF_LinuxCodeSpaceCRC_EW.FieldValue);
    if (read_into(d.QVRF_CodeSpaceCRC_EW))
        p.QVRKxCRCText.OnSetString(prefix + d.QVRF_CodeSpaceCRC_EW.FieldValue);
    if (read_into(d.QVRF_IOCodeSpaceCRC_EW))
        p.IOBoardCRCText.OnSetString(prefix + d.QVRF_IOCodeSpaceCRC_EW.FieldValue);
    // The bound version rows show their fields' values.
    p.IOBoardVersion.OnSetString(d.QVRF_IOBoardVersion_EW.FieldValue);
    p.SondrixBoardVersion.OnSetString(d.QVRF_SXBBoardVersion_EW.FieldValue);

    if (read_into(d.QVRF_NumSDXBoards_EW))
        d.OnSetSondrixBoardsPresent(global().StringToInt32(d.QVRF_NumSDXBoards_EW.FieldValue) > 0);

    char buffer[kVersionTextSize] = {};
    p.KxBrandVersionTitle.OnSetVisible(true);
    p.KxBrandVersionTitle.OnSetConstant(QVRStringsAboutBrandTitle);
    (void)GetBrandNewVersion(buffer, false);
    p.KxBrandVersion.OnSetVisible(true);
    p.KxBrandVersion.OnSetString(text(QVRStringsAboutBrandPrefix) + EwNewStringAnsi(buffer));

    // Starts the database for the query when it is not running, and stops it
    // again; "Not Installed" when it cannot be started.
    p.KxMariaDBVersionTitle.OnSetVisible(true);
    p.KxMariaDBVersionTitle.OnSetConstant(QVRStringsAboutDatabaseReading);
    char dbVersion[kVersionTextSize] = {};
    (void)GetMariaDBVersion(dbVersion, false);
    p.KxMariaDBVersion.OnSetString(EwNewStringAnsi(dbVersion));
    p.KxMariaDBVersionTitle.OnSetConstant(QVRStringsAboutDatabaseTitle);

    if (d.SondrixBoardsPresent) {
        p.SondrixTitle.OnSetVisible(true);
        p.SondrixBoardVersion.OnSetVisible(true);
        p.SondrixBoardCRCText.OnSetVisible(true);
        if (read_into(d.QVRF_SXBCodeSpaceCRC_EW))
            p.SondrixBoardCRCText.OnSetString(prefix + d.QVRF_SXBCodeSpaceCRC_EW.FieldValue);
    }
}

// ---- Status ----

void AboutScreen::OnKnownDelivery()
{
    // Opened from an active delivery's diagnostics: the delivery stays on,
    // without the errors key.
    Parts& p = *parts_;
    p.Button2.OnSetVisible(false);
    p.Line2.OnSetVisible(false);
}

}  // namespace Application
