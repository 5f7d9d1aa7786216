// The start of a delivery from the GUI, and what the delivery screens and
// title bars take from the global object: the printer icon, the fuelling
// colour and the large-digit font of the delivered quantity.
//
// A start first settles the delivery tank when the tank inventory is in
// use: no tank of the current product clears it, one is taken, several open
// the delivery-tank picker, whose confirmation starts the delivery later.
// Then delivery control decides; a refusal is shown on the start-error
// screen with its code.
#include "gui/global/lr_global.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// The delivery-tank value that names no tank.
constexpr int32_t kNoDeliveryTank = 12;
// The analog alarms a new delivery shows again although the operator
// dismissed them in the last: alarm, paused by an analog input, input error.
constexpr uint16_t kAnalogAlarms[] = {289, 290, 291};
// Printer not ready: paper out or off line.
constexpr uint8_t kPrinterNotReady = 0x10 | 0x40;

}  // namespace

uint8_t LRGlobal::BeginDelivery(bool checkTanks)
{
    if (checkTanks) {
        ReadServiceParams(EwNewStringInt(TankInventoryService));
        QVRFields::QVRField* activated = GetQVRField(QVRF_ServiceActivated);
        const bool inventoryInUse = activated && StringToInt32(activated->FieldValue) == 0;
        // Each tank's read selects its product and back: only a start that
        // draws on a tank walks them.
        const int8_t tanks = inventoryInUse ? UpdateDeliveryTanks() : 0;
        int32_t tank = kNoDeliveryTank;
        if (inventoryInUse && tanks > 1) {
            (void)OpenEditDialog(GetRootScreen(), QVRF_DeliveryTank, -1, XString());
            return 0;
        }
        if (inventoryInUse && tanks == 1)
            tank = DeliveryTankAt(0);
        // A delivery tank that cannot be stored would leave the last one in
        // place, and the delivery would draw on a tank not chosen for it.
        if (const uint8_t rc = SetQVRFieldValue(QVRF_DeliveryTank, EwNewStringInt(tank)); rc != 0) {
            ShowStartError(rc);
            return rc;
        }
    }
    DeviceClass& d = device();
    if (d.IsBoardRevJOrHigher || d.SondrixBoardsPresent)
        for (uint16_t code : kAnalogAlarms)
            d.SkipErrorFlags[code] = false;
    const uint8_t rc = EWRemoteBeginDelivery();
    if (rc != 0)
        ShowStartError(rc);
    return rc;
}

void LRGlobal::ShowStartError(uint8_t rc)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ErrorScreen);
    if (!screen)
        return;
    // The title first: it says a start was refused, and the code's text
    // depends on it (a damaged record reads as a start's own refusal).
    if (auto* error = EwCastObject<ResultCodeScreen>(screen)) {
        error->OnSetTitle(QVRStringsDeliveryStartError);
        error->OnSetrc(rc);
    }
    (void)LoadNewScreen(GetRootScreen(), screen.get());
}

Resources::Bitmap* LRGlobal::ProcessPrinterStatus(Core::Root* root)
{
    DeviceClass& d = device();
    (void)RefreshCopy(QVRF_DisplayPrinterIcon);
    QVRFields::QVRField* icon = GetQVRField(QVRF_DisplayPrinterIcon);
    if (!d.PrinterConnected)
        return nullptr;
    if (d.PrinterPauseNeeded && !d.PrintInProgressScreen) {
        d.PrintInProgressScreen = ScreenTable::New(ScreenNo::PrintInProgress);
        (void)LoadNewScreen(root, d.PrintInProgressScreen.get());
    }
    // No value read yet is no "Yes".
    if (!icon || icon->FieldValue.empty() || StringToInt32(icon->FieldValue) != 0)
        return nullptr;
    return (d.PrinterStatus & kPrinterNotReady) ? &QVRResources::PrinterError() : &QVRResources::PrinterOK();
}

XColor LRGlobal::GetFuelingScreenColor() { return EwGetVariantOf(QVRResources::ColorRect1Fueling); }

Resources::Font* LRGlobal::GetDeliveryFontSize(const XString& deliveryTotal, bool mediumDisplay, bool fullDisplay)
{
    using FontOf = Resources::Font& (*)();
    // By the number of characters: 4 or fewer, 5, 6, 7, 8, 9 or more.
    // clang-format off
    static constexpr FontOf kFull[6] =   {QVRResources::FontDelivDataXXL, QVRResources::FontDelivDataXL, QVRResources::FontDelivDataXL, QVRResources::FontDelivDataM,  QVRResources::FontDelivDataM,  QVRResources::FontDelivDataM};
    static constexpr FontOf kMedium[6] = {QVRResources::FontDelivDataXL,  QVRResources::FontDelivDataL,  QVRResources::FontDelivDataM,  QVRResources::FontDelivDataS,  QVRResources::FontDelivDataS,  QVRResources::FontDelivDataS};
    static constexpr FontOf kSmall[6] =  {QVRResources::FontDelivDataL,   QVRResources::FontDelivDataM,  QVRResources::FontDelivDataM,  QVRResources::FontDelivDataS,  QVRResources::FontDelivDataXS, QVRResources::FontDelivDataXXS};
    // clang-format on
    int32_t n = int32_t(deliveryTotal.size());
    const XString period = EwGetVariantOfString(QVRStringsPeriod);
    if (!period.empty() && deliveryTotal.find(period) != XString::npos)
        --n;
    const int32_t column = n <= 4 ? 0 : n >= 9 ? 5 : n - 4;
    const FontOf* table = fullDisplay ? kFull : mediumDisplay ? kMedium : kSmall;
    return &table[column]();
}

}  // namespace Application
