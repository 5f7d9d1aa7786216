// The screen table: the class of every screen number, registered at start-up
// by the layer that owns the screen (the dialogs by the global logic, the
// field editors by the editors, the screens by their subsystems). The bridge
// and the global logic open every screen through it, never by including the
// screen's header, and the screen stack takes the number it hands to the
// bridge from it.
//
// Numbers run from 0 to kLastScreenNumber in three stages: 0-17 the dialogs
// (one chain: the first class that matches decides), 18-34 the field editors
// (every match replaces the number found before, so a subclass of the editor
// screen ends with its own number), 35 on the screens (one chain again). A
// class test accepts subclasses. A class may also hold a place in a chain
// without a number (RegisterUnnumbered): a screen of it gets -1.
//
// What a lower layer tells a screen it opened goes through one of the small
// interfaces below, which the screen's class implements.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Application {

constexpr int16_t kLastScreenNumber = 279;

// The numbers of the screens the layers below the screens open, and of the
// screens one screen folder opens in another (a folder never includes
// another's screens).
namespace ScreenNo {
constexpr int16_t BlackScreen = 2;
constexpr int16_t BootInfo = 3;
constexpr int16_t ClearAllInfo = 5;
constexpr int16_t ConfirmationScreen = 6;
constexpr int16_t ErrorScreen = 7;
constexpr int16_t LoadingScreen = 8;
constexpr int16_t LogScreen = 9;
constexpr int16_t PrintInProgress = 11;
constexpr int16_t WaterSensorShutDownScreen = 14;
constexpr int16_t WhiteScreen = 15;
constexpr int16_t dPShutDownScreen = 16;
constexpr int16_t FieldEditOverlayScreen = 26;
constexpr int16_t FieldEditScreen = 27;
constexpr int16_t FieldListScreen = 28;
constexpr int16_t FieldLongListScreen = 29;
constexpr int16_t FieldMediumListOverlayScreen = 30;
constexpr int16_t FieldMediumListScreen = 31;
constexpr int16_t FieldShortListOverlayScreen = 32;
constexpr int16_t AnalogInputSetup = 35;
constexpr int16_t AnalogTriggerSetup = 36;
constexpr int16_t CalibrationDelivery = 37;
constexpr int16_t CalibrationScreen0 = 38;
constexpr int16_t CalibrationScreen1 = 40;
constexpr int16_t CalibrationScreen2 = 41;
constexpr int16_t CalibrationScreen3 = 42;
constexpr int16_t CustomDeliveryScreen = 43;
constexpr int16_t CustomHomeScreen = 46;
constexpr int16_t DeadmanSetup = 47;
constexpr int16_t DeliverySetupScreen = 48;
constexpr int16_t DeliverySetupScreen0 = 49;
constexpr int16_t DetailedPumpAndPrint = 53;
constexpr int16_t DetailedPumpAndPrintDelivery = 54;
constexpr int16_t DiagScreen0 = 55;
constexpr int16_t DiagScreen1 = 56;
constexpr int16_t DiagScreen2 = 57;
constexpr int16_t DiagScreen3 = 58;
constexpr int16_t DiagScreen4 = 59;
constexpr int16_t DiagScreen5 = 60;
constexpr int16_t DiagScreen6 = 61;
constexpr int16_t DiagScreen7 = 62;
constexpr int16_t DiagScreen8 = 63;
constexpr int16_t DiagScreen9 = 64;
constexpr int16_t FileBrowserDialog = 65;
constexpr int16_t FullDelivery = 66;
constexpr int16_t IOScreen0 = 67;
constexpr int16_t IOScreen1 = 68;
constexpr int16_t IOScreen2 = 69;
constexpr int16_t IOScreen3 = 70;
constexpr int16_t IOScreen4 = 71;
constexpr int16_t IOScreen5 = 72;
constexpr int16_t IOScreen6 = 73;
constexpr int16_t QVRKxNetworkSetup = 76;
constexpr int16_t InventorySetupScreen = 74;
constexpr int16_t InventoryTriggerSetup = 75;
constexpr int16_t LogSetupScreen0 = 77;
constexpr int16_t LogSetupScreen1 = 78;
constexpr int16_t LogSetupScreen2 = 79;
constexpr int16_t LogSetupScreen3 = 80;
constexpr int16_t LogSetupScreen4 = 81;
constexpr int16_t MenuScreen = 82;
constexpr int16_t MeterScreen0 = 83;
constexpr int16_t MeterScreen1 = 84;
constexpr int16_t MeterScreen2 = 85;
constexpr int16_t PumpControlSetupScreen = 86;
constexpr int16_t RegisterScreen0 = 87;
constexpr int16_t RegisterScreen1 = 88;
constexpr int16_t RegisterScreen2 = 89;
constexpr int16_t RegisterScreen3 = 90;
constexpr int16_t RegisterScreen4 = 91;
constexpr int16_t SDXAnalogInputSetup = 92;
constexpr int16_t SDXAnalogTriggerSetup = 93;
constexpr int16_t SaleNumberSelect = 94;
constexpr int16_t SaleNumberSelectQR = 95;
constexpr int16_t SecurityScreen0 = 96;
constexpr int16_t SecurityScreen1 = 97;
constexpr int16_t SecurityScreen2 = 98;
constexpr int16_t SecurityScreen3 = 99;
constexpr int16_t SecurityScreen4 = 100;
constexpr int16_t SecurityScreen5 = 101;
constexpr int16_t SecurityScreen6 = 102;
constexpr int16_t SecurityScreen7 = 103;
constexpr int16_t SecurityScreen8 = 104;
constexpr int16_t ServicesScreen0 = 105;
constexpr int16_t SetupScreen = 106;
constexpr int16_t TankLevelScreen = 107;
constexpr int16_t TankTransferScreen = 108;
constexpr int16_t TicketLookUp = 109;
constexpr int16_t WaterSensorSetupScreen = 110;
constexpr int16_t WirelessScreen1 = 111;
constexpr int16_t WirelessScreen2 = 112;
constexpr int16_t WirelessScreen3 = 113;
constexpr int16_t dPAnalogInputSetup = 114;
constexpr int16_t dPSensorSetupScreen = 115;
// The fourth wireless page has no number: it holds the place after the
// third (ScreenTable::NewUnnumbered).
constexpr int16_t WirelessScreen4After = WirelessScreen3;
// The second services page, the tank setup and the waste-oil setup have no
// number either.
constexpr int16_t ServicesScreen1After = ServicesScreen0;
constexpr int16_t TankSetupScreenAfter = TankLevelScreen;
constexpr int16_t WasteOilSetupAfter = WaterSensorSetupScreen;
}  // namespace ScreenNo

namespace ScreenTable {

using ClassTest = bool (*)(XObject* screen);

template <class T>
bool IsA(XObject* screen)
{
    return EwCastObject<T>(screen) != nullptr;
}

// Registers the class of a number. A number outside 0-kLastScreenNumber or
// one already registered is refused: false and a line in the message log.
bool RegisterClass(int16_t number, XClass cls, ClassTest test);
template <class T>
bool Register(int16_t number)
{
    return RegisterClass(number, EwClassOf<T>(), &IsA<T>);
}

// A place without a number in the chain of a stage, right after the class of
// number `after`; refused like RegisterClass for an `after` outside the
// table or a place already taken.
bool RegisterUnnumberedClass(int16_t after, XClass cls, ClassTest test);
template <class T>
bool RegisterUnnumbered(int16_t after)
{
    return RegisterUnnumberedClass(after, EwClassOf<T>(), &IsA<T>);
}

// A new screen of a number; null, with a line in the message log, when the
// number has no class registered.
XPtr<Core::Group> New(int16_t number);

// A new screen of the class without a number that holds the place after
// `after`; null, with a line in the message log, when there is none.
XPtr<Core::Group> NewUnnumbered(int16_t after);

// The number of a screen by the rule above; -1 for a class without one (and
// for null).
int16_t NumberOf(Core::Group* screen);

// Forgets every registration (tests).
void Clear();

}  // namespace ScreenTable

// ---- What the layers below tell the screens they opened ----

// The ready screen.
class HomeScreen {
public:
    // Applies the day or night colours of the kit's current styles.
    virtual void UpdateDayNightMode() = 0;
    // The slot that observes the device's start result after the display
    // test.
    virtual XSlot StartDeliveryErrorSlot() = 0;

protected:
    ~HomeScreen() = default;
};

// The boot text screen: the text grows while the register starts.
class BootTextScreen {
public:
    virtual void AppendBootText(const XString& text) = 0;

protected:
    ~BootTextScreen() = default;
};

// The error screen: the result code it shows.
class ResultCodeScreen {
public:
    virtual void OnSetrc(uint16_t rc) = 0;
    // The title above the error, set before the code: a text constant, or a
    // number between two constants ("<before><number><after>"), which a
    // change of language words anew, or a text put together, which stays.
    virtual void OnSetTitle(const XStringConstant& title) = 0;
    virtual void OnSetTitle(const XStringConstant& before, int32_t number, const XStringConstant& after) = 0;
    virtual void OnSetTitle(const XString& title) = 0;

protected:
    ~ResultCodeScreen() = default;
};

// The message box: its command number.
class CommandScreen {
public:
    virtual void OnSetCommand(uint8_t command) = 0;

protected:
    ~CommandScreen() = default;
};

// The loading screen: its wait text, which selects the job.
class WaitTextScreen {
public:
    virtual void OnSetMessageInfo(const XString& text) = 0;

protected:
    ~WaitTextScreen() = default;
};

}  // namespace Application
