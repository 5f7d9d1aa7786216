// What the device object needs of the GUI's global object (gui/global). The
// global object sits above the bridge, so the bridge knows it only through
// this interface; the global object implements it and is handed down at
// start-up with SetGlobalObject, before the GUI starts.
//
// Each operation is documented where the global object declares it
// (gui/global/lr_global.h).
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/texts/text_tables.h"

namespace QVRFields {
class QVRField;
class QVRReturnInfo;
}  // namespace QVRFields

namespace Application {

class GlobalOperations : public LRGlobalTables {
public:
    // The screen stack.
    virtual bool LoadNewScreen(Core::Root* rootScreen, Core::Group* screenToLoad) = 0;
    virtual Core::Root* GetRootScreen() = 0;
    virtual void CloseModalScreen(Core::Group* screen) = 0;
    virtual bool PopAllModalDialogs() = 0;

    // Fields.
    virtual QVRFields::QVRField* GetQVRField(int32_t fieldNum) = 0;
    virtual XPtr<QVRFields::QVRReturnInfo> GetQVRFieldValue(int32_t fieldNum) = 0;
    virtual XPtr<QVRFields::QVRReturnInfo> GetFieldTypeFieldValue(uint8_t fieldTypeValue, int32_t fieldNum) = 0;
    virtual uint8_t SetQVRFieldValue(int32_t fieldNum, const XString& fieldValStr) = 0;
    virtual bool OpenEditDialog(Core::Root* root, int32_t FieldNum, int32_t UnitOfMeasure,
                                const XString& extraInfo) = 0;
    virtual int32_t StringToInt32(const XString& aString) = 0;
    virtual uint32_t StringToUInt32(const XString& aString) = 0;

    // Operations of the screens' own modules.
    virtual void UpdateProduct() = 0;
    virtual void UpdateDiskValues() = 0;
    virtual void UpdateDirectorySizes() = 0;
    virtual void UpdateDriveFigures(bool disk, bool folders) = 0;
    virtual void CheckCustomHomeFields() = 0;
    virtual void UpdateActiveTankLevels() = 0;
    virtual void ReadAllTankLevelParams() = 0;
    virtual void ReadWasteOilParams() = 0;
    virtual void ApplyBackLightSetting() = 0;
    virtual XString GetNextStartDeliveryPrompt() = 0;
    virtual XString GetNextEndDeliveryPrompt() = 0;
    virtual bool CheckWaterSensorShutdownDeliveryStopped() = 0;
    virtual uint8_t BeginDelivery(bool checkTanks) = 0;
    virtual int32_t UpdateKFactorProdArray() = 0;

    // Active errors.
    virtual void AddToCurrentErrors(uint16_t rc) = 0;
    virtual void RemoveFromCurrentErrors(uint16_t rc) = 0;
    virtual bool IsErrorOnField(const XString& value) = 0;
};

// Hands the bridge the call that fetches the global object (the kit's auto
// object, made on the first fetch). Called once at start-up.
void SetGlobalObject(GlobalOperations* (*fetch)());

// The global object. A program that starts the GUI without handing it down
// is built wrongly: the first use says so on stderr and aborts.
GlobalOperations& GlobalObject();

}  // namespace Application
