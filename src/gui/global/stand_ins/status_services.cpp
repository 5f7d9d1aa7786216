// Stands in for the global object's services behind the title bars' status
// icons (gui/global/lr_global.h) until their modules are built. The printer
// icon and the service selection follow their rules; no Ethernet port has a
// service yet, so IsEthernetSetup is false. Traces
//   PrintInProgress opened   (when the printer asks for a pause)
#include "gui/global/lr_global.h"

#include "fields/field_numbers.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"

namespace Application {

namespace {

constexpr int32_t kServiceType = 32735;
// Printer not ready: paper out or off line.
constexpr uint8_t kPrinterNotReady = 0x10 | 0x40;

void read_into_object(LRGlobal& global, int32_t fieldNum)
{
    XPtr<QVRFields::QVRReturnInfo> read = global.GetQVRFieldValue(fieldNum);
    QVRFields::QVRField* field = global.GetQVRField(fieldNum);
    if (read->ReturnCode == 0 && field)
        field->OnSetFieldValue(read->FieldValue);
}

}  // namespace

Resources::Bitmap* LRGlobal::ProcessPrinterStatus(Core::Root* root)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    read_into_object(*this, QVRF_DisplayPrinterIcon);
    if (!device->PrinterConnected)
        return nullptr;
    if (device->PrinterPauseNeeded && !device->PrintInProgressScreen) {
        device->PrintInProgressScreen = ScreenTable::New(ScreenNo::PrintInProgress);
        (void)LoadNewScreen(root, device->PrintInProgressScreen.get());
        stand_in_trace("PrintInProgress opened");
    }
    QVRFields::QVRField* icon = GetQVRField(QVRF_DisplayPrinterIcon);
    if (!icon || icon->FieldValue.empty() || StringToInt32(icon->FieldValue) != 0)
        return nullptr;
    return (device->PrinterStatus & kPrinterNotReady) ? &QVRResources::PrinterError() : &QVRResources::PrinterOK();
}

bool LRGlobal::IsEthernetSetup() { return false; }

void LRGlobal::ReadServiceParams(const XString& serviceIndex)
{
    if (SetQVRFieldValue(QVRF_ServiceIX, serviceIndex) != 0)
        return;
    read_into_object(*this, QVRF_ServiceName);
    read_into_object(*this, kServiceType);
    read_into_object(*this, QVRF_ServiceActivated);
}

}  // namespace Application
