// The fonts and bitmaps the global object's screens share, made on first
// use and kept for the program's life.
#pragma once

#include "gui/kit/kit.h"

namespace QVRResources {

Resources::Font& FontL();
Resources::Font& FontSemiBoldS();
// The text of the scrolling message box: FontL's face with a row of 33 px,
// so that a page of 11 rows fills the box's 364 px text view.
Resources::Font& FontScrollingBox();
// The logo of the title bars (40 x 50 px).
Resources::Bitmap& QVImage();
// Full-screen black and white images of the display test.
Resources::Bitmap& BlackScreen();
Resources::Bitmap& WhiteScreen();

// ---- The log and transaction screens and their status icons ----
// Fonts of the page text (S) and the column headers (M).
Resources::Font& FontS();
Resources::Font& FontM();
// The screens' background, their main text and the highlight of a selected
// menu row and the header rule, by day and by night.
inline constexpr XStyleVariant<XColor> ColorRect2Day{XColor::Rgb(0xE8E8E8), XColor::Rgb(0x1C1C1C)};
inline constexpr XStyleVariant<XColor> ColorMainText{XColor::Rgb(0x000000), XColor::Rgb(0xFFFFFF)};
inline constexpr XStyleVariant<XColor> ColorHighlightMenuRectDay{XColor::Rgb(0x3A3A3A), XColor::Rgb(0x475A67)};
// Page arrows (30 x 40 px), blue triangles.
Resources::Bitmap& ArrowLeftDay();
Resources::Bitmap& ArrowRightDay();
// Status icons of the title bar (34 x 40 px, so that neighbours in their
// places stand apart): a printer ready (green, a tick) or in error (red,
// crossed), a padlock closed (grey) or open (amber), a tank whose level is
// read (green, filled) or not (red, crossed), bubbles (air eliminator), and
// the WiFi fan, the Ethernet boxes and the Bluetooth rune: thin or hollow
// when on, struck out when off, full when connected.
Resources::Bitmap& PrinterOK();
Resources::Bitmap& PrinterError();
Resources::Bitmap& Lock();
Resources::Bitmap& UnLock();
Resources::Bitmap& TankLevelSuccess();
Resources::Bitmap& TankLevelFailure();
Resources::Bitmap& AirDay();
Resources::Bitmap& WiFiOn();
Resources::Bitmap& WiFiOff();
Resources::Bitmap& WiFiConnected();
Resources::Bitmap& EthernetOn();
Resources::Bitmap& EthernetOff();
Resources::Bitmap& EthernetConnected();
Resources::Bitmap& BluetoothOn();
Resources::Bitmap& BluetoothOff();
Resources::Bitmap& BluetoothActive();
// (end of the log and transaction screens' block)

// ---- The error screens' colours ----
// The red of an error title, by day and by night.
inline constexpr XStyleVariant<XColor> ColorStatusError{XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000)};
// (end of the error screens' block)

// ---- The fonts of the screens, widgets and editors ----
// Captions of the tank gauge, the wireless rows and the drive footer.
Resources::Font& FontXS();
// The extra-small font a field text switches to when a text that may wrap
// does not fit its view: two rows fit a list row's label.
Resources::Font& FontXS1();
// FontXS1's narrower face, and a smaller one: the last steps of a text in
// a regular face that is too wide for its view.
Resources::Font& FontCondensedXS1();
Resources::Font& FontCondensedXXS();
// The soft keys' caption face made narrower and smaller: its step down.
Resources::Font& FontSemiBoldCondensedXS();
// Lets a text that is too wide for one row of its view step down rather
// than be cut (Views::Text::OnSetFitFonts): from a regular face (FontS,
// FontM) to 18 and 14 px, then to the condensed 14 and 12 px; from the
// keys' bold face to the condensed bold 18 px.
void LetRegularTextStepDown(Views::Text& text);
void LetBoldTextStepDown(Views::Text& text);
// The ticket text beside its QR code: a fixed-width face, a ticket line of 37
// characters fits the text's width.
Resources::Font& FontXS2();
// The bold face of the attributed descriptions and the tank gauge's quarter
// labels.
Resources::Font& FontBoldS();
// Column headers of the lists and the semi-bold values; the large one is the
// tank gauge's inventory (six digits and a mark fit its 107 px).
Resources::Font& FontSemiBoldM();
Resources::Font& FontSemiBoldL();
// The values and columns of the list rows.
Resources::Font& FontListData();
// (end of the fonts of the screens, widgets and editors)

// ---- The digits of the delivery quantity, largest first ----
// The sizing functions of the global object pick one by the quantity's
// length and the layout (full, medium, narrow; single or split).
Resources::Font& FontDelivDataXXL();
Resources::Font& FontDelivDataXL();
Resources::Font& FontDelivDataL();
Resources::Font& FontDelivDataM();
Resources::Font& FontDelivDataS();
Resources::Font& FontDelivDataXS();
Resources::Font& FontDelivDataXXS();
Resources::Font& FontDelivDataXXXS();
// (end of the delivery quantity's fonts)

// ---- The colours of the screens, by day and by night ----
// Plain colours, the same by day and by night.
inline constexpr XStyleVariant<XColor> ColorBlack{XColor::Rgb(0x000000), XColor::Rgb(0x000000)};
inline constexpr XStyleVariant<XColor> ColorWhite{XColor::Rgb(0xFFFFFF), XColor::Rgb(0xFFFFFF)};
inline constexpr XStyleVariant<XColor> ColorRed{XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000)};
inline constexpr XStyleVariant<XColor> ColorYellow{XColor::Rgb(0xFFFF00), XColor::Rgb(0xFFFF00)};
// The soft keys: their background, their labels and underlines (available,
// not available), the start and stop keys, and the labels drawn on a light
// key (the run key of the calibration pages).
inline constexpr XStyleVariant<XColor> ColorDefaultButton{XColor::Rgb(0x323232), XColor::Rgb(0x323232)};
inline constexpr XStyleVariant<XColor> ColorButtonText{XColor::Rgb(0xF2F2F2), XColor::Rgb(0xF2F2F2)};
inline constexpr XStyleVariant<XColor> ColorButtonTextDisabled{XColor::Rgb(0x616161), XColor::Rgb(0x616161)};
inline constexpr XStyleVariant<XColor> ColorMainMenuText{XColor::Rgb(0xFFFFFF), XColor::Rgb(0xFFFFFF)};
inline constexpr XStyleVariant<XColor> ColorStartButton{XColor::Rgb(0xFFFF00), XColor::Rgb(0xFFFF00)};
inline constexpr XStyleVariant<XColor> ColorStopButton{XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000)};
inline constexpr XStyleVariant<XColor> ColorReverseButtonText{XColor::Rgb(0x000000), XColor::Rgb(0x000000)};
// The bar behind the soft keys, which shows as a thin line between two keys.
inline constexpr XStyleVariant<XColor> FlatColorOfBody{XColor::Rgb(0x50535F), XColor::Rgb(0x50535F)};
// Backgrounds: the heading bars and the screen, the delivery screens while
// fuel flows, and the column of the home fields.
inline constexpr XStyleVariant<XColor> ColorRect1Day{XColor::Rgb(0xE8E8E8), XColor::Rgb(0x282828)};
inline constexpr XStyleVariant<XColor> ColorRect1Fueling{XColor::Rgb(0xFFFF00), XColor::Rgb(0xFFFF00)};
inline constexpr XStyleVariant<XColor> ColorRect3Day{XColor::Rgb(0xFAFAFA), XColor::Rgb(0x000000)};
// List rows: the odd and even row backgrounds.
inline constexpr XStyleVariant<XColor> ColorDarkMenuRectDay{XColor::Rgb(0xE3E3E3), XColor::Rgb(0x000000)};
inline constexpr XStyleVariant<XColor> ColorLightMenuRectDay{XColor::Rgb(0xFFFFFF), XColor::Rgb(0x303030)};
// Texts: field values, values that may not be edited, values drawn on a bar
// of the value colour, field names of the home fields, and the head of a
// drop-down list.
inline constexpr XStyleVariant<XColor> ColorDataTextDay{XColor::Rgb(0x000000), XColor::Rgb(0xFFFFFF)};
inline constexpr XStyleVariant<XColor> ColorDataTextDisabled{XColor::Rgb(0xAEAEAE), XColor::Rgb(0xAEAEAE)};
inline constexpr XStyleVariant<XColor> ColorReverseDataTextDay{XColor::Rgb(0xFFFFFF), XColor::Rgb(0x000000)};
inline constexpr XStyleVariant<XColor> ColorMenuText{XColor::Rgb(0x4F4F4F), XColor::Rgb(0xC8C8C8)};
inline constexpr XStyleVariant<XColor> ColorListHeadDay{XColor::Rgb(0x000000), XColor::Rgb(0xFFFFFF)};
// The mark behind a character of the keypad still waiting for its next tap.
inline constexpr XStyleVariant<XColor> ColorCaret{XColor::Rgb(0xD4D4D4), XColor::Rgb(0x4C4C4C)};
// (end of the screens' colours)

// ---- The bitmaps of the screens, widgets and editors ----
// Up and down arrows of the editors (30 x 22 px, blue: they also take a tint)
// and the white page arrows of the dark shutdown screen (30 x 40 px).
Resources::Bitmap& ArrowUpDay();
Resources::Bitmap& ArrowDownDay();
Resources::Bitmap& ArrowLeftWhite();
Resources::Bitmap& ArrowRightWhite();
// Status icons of the delivery screens: the same padlock and printer, drawn
// dark for their yellow background (34 x 40 px like the other status icons).
Resources::Bitmap& LockActive();
Resources::Bitmap& UnLockActive();
Resources::Bitmap& PrinterOKActive();
Resources::Bitmap& PrinterErrorActive();
// The wireless pages: a peer's signal strength (the WiFi fan of 34 x 40 px
// with one, two or three of its four parts lit; WiFiConnected lights all
// four), a connected Bluetooth device (40 x 40 px) and the pages' heading
// icons (50 x 50 px).
Resources::Bitmap& WiFi25();
Resources::Bitmap& WiFi50();
Resources::Bitmap& WiFi75();
Resources::Bitmap& BluetoothConnected();
Resources::Bitmap& WiFiSettings();
Resources::Bitmap& BluetoothSettings();
// The tank gauge: the tank with its quarter marks (160 x 343 px), the level
// pointer (50 x 50 px), the low-level band in red and in black (209 x 170 px)
// and the cross over a tank in error (140 x 140 px).
Resources::Bitmap& TankLevelGuage();
Resources::Bitmap& TankLevelPointer();
Resources::Bitmap& RedRectangle();
Resources::Bitmap& BlackRectangle();
Resources::Bitmap& Eclipse();
// A key of the symbol keyboard (30 x 30 px; frames 0 pressed, 2 normal, 3
// selected) and the slider's track, a wallpaper tinted grey or white
// (210 x 35 px).
Resources::Bitmap& FlatButtonFrame();
Resources::Bitmap& SliderArea();
// Small tables drawn inside the field descriptions (300 x 120 px).
Resources::Bitmap& KFactorTable();
Resources::Bitmap& CompensationTable();
Resources::Bitmap& TimeoutBaud();
// (end of the screens' bitmaps)

}  // namespace QVRResources
