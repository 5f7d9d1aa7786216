// The tanks of the tank inventory for the screens: each tank's settings and
// live level read into a tank record (and into the field objects the setup
// pages show), one setting written for the tank a page edits, the list of
// tanks that hold the current product (the delivery tank's choice), the
// inventory changes the register makes, and the tank gauges on screen.
//
// Every tank field is reached through the tank selection (field 371): a
// selection the register refuses ends the step, so no field of another tank
// is read or written in its place. The delivery-tank list keeps the tank
// behind each entry it offers, so that a pick maps back to the tank picked
// even when two tanks carry one name.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"

namespace Application {

namespace {

using QVRFields::Tank;

constexpr int32_t kTanks = 12;
constexpr int32_t kNoTank = 12;

// One tank field: the record's text it fills and the GUI-only field object
// that shows it too (0 for none).
struct TankField {
    int32_t field;
    void (Tank::*set)(const XString&);
    int32_t alsoShownBy;
};

// clang-format off
// Read before the tank-level sensor's pick list is built ...
constexpr TankField kSettings[] = {
    {QVRF_TankName,             &Tank::OnSetName,                  0},
    {QVRF_TankCapacity,         &Tank::OnSetMaxCapacity,           0},
    {QVRF_TankInventory,        &Tank::OnSetCurrentInventoryLevel, 0},
    {QVRF_TankPercentFull,      &Tank::OnSetCurrentPercentFull,    0},
    {QVRF_TankDataPresentation, &Tank::OnSetDataPresentation,      0},
    {QVRF_TankHighLevelQty,     &Tank::OnSetHighLevelSensor,       0},
    {QVRF_TankInputMethod,      &Tank::OnSetInputMethod,           0},
    {QVRF_TankAnalogPortBoard,  &Tank::OnSetBoard,                 0},
};
// ... and after it, which takes the board just read.
constexpr TankField kSensorAndProduct[] = {
    {QVRF_TankLevelSensor,      &Tank::OnSetSensor,                GUIF_TankLevelSensorSelection},
    {QVRF_TankProduct,          &Tank::OnSetProduct,               0},
    {QVRF_TankStatus,           &Tank::OnSetStatus,                0},
};
// clang-format on

}  // namespace

int32_t LRGlobal::NumberOfTanks()
{
    QVRFields::QVRField* count = GetQVRField(QVRF_NumberOfTanks);
    const int32_t n = count ? StringToInt32(count->FieldValue) : 0;
    // A count past the device's table (a text of ten digits wraps negative)
    // names no tank beyond it.
    return n < 0 ? 0 : n > kTanks ? kTanks : n;
}

XPtr<QVRFields::Tank> LRGlobal::ReadTankLevelParams(const XString& tankNum)
{
    XPtr<Tank> record = EwNewObject<Tank>();
    if (SetQVRFieldValue(QVRF_TankIndex, tankNum) != 0)
        return record;
    const int32_t t = StringToInt32(tankNum);
    Tank* kept = t >= 0 && t < kTanks ? device().Tanks[size_t(t)].get() : nullptr;

    auto read = [&](const TankField& row) {
        XPtr<QVRFields::QVRReturnInfo> value = GetQVRFieldValue(row.field);
        if (value->ReturnCode != 0)
            return;
        (record.get()->*row.set)(value->FieldValue);
        if (QVRFields::QVRField* field = GetQVRField(row.field))
            field->OnSetFieldValue(value->FieldValue);
        if (row.alsoShownBy != 0)
            if (QVRFields::QVRField* field = GetQVRField(row.alsoShownBy))
                field->OnSetFieldValue(value->FieldValue);
        if (kept)
            (kept->*row.set)(value->FieldValue);
    };
    for (const TankField& row : kSettings)
        read(row);
    PopulateActiveTankLevelSensorsLists();
    for (const TankField& row : kSensorAndProduct)
        read(row);

    // The product's name is read from its records: making the product the
    // register's for the read told the I/O board twice for every tank (some
    // milliseconds of the board link each, on the GUI thread).
    XPtr<QVRFields::QVRReturnInfo> product = PeekProductField(record->Product, QVRF_ProductName);
    if (product->ReturnCode == 0) {
        record->OnSetProductName(product->FieldValue);
        if (QVRFields::QVRField* field = GetQVRField(GUIF_TankProductName))
            field->OnSetFieldValue(product->FieldValue);
        if (kept)
            kept->OnSetProductName(product->FieldValue);
    }
    // Every tank read leaves the register on its default product (nothing
    // to do, and no board told, when it is on it already).
    device().PauseFieldUpdateTimer();
    (void)EWSetDefaultProduct();
    device().ResumeFieldUpdateTimer();
    return record;
}

uint16_t LRGlobal::WriteTankLevelParam(int32_t fieldNum, const XString& fieldValStr)
{
    const uint8_t selected = SetQVRFieldValue(QVRF_TankIndex, device().CurrentTankIndex);
    if (selected != 0)
        return selected;
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

void LRGlobal::ReadAllTankLevelParams()
{
    // The count is read again before every tank: a tank's read may change it.
    for (int32_t t = 0; t < NumberOfTanks(); ++t)
        device().Tanks[size_t(t)] = ReadTankLevelParams(EwNewStringInt(t));
}

int8_t LRGlobal::UpdateDeliveryTanks()
{
    QVRFields::QVRField* choice = GetQVRField(QVRF_DeliveryTank);
    QVRFields::QVRField* product = GetQVRField(QVRF_ProductNumber);
    int32_t count = 0;
    for (int32_t t = 0; t < NumberOfTanks(); ++t) {
        XPtr<Tank> tank = ReadTankLevelParams(EwNewStringInt(t));
        if (!tank->Name.empty())
            TankNameListItems[size_t(t)] = tank->Name;
        // A tank whose product could not be read holds none we know of.
        if (tank->Product.empty() || !product || StringToInt32(tank->Product) != StringToInt32(product->FieldValue))
            continue;
        if (choice)
            choice->ActiveListItems.Set(count, TankNameListItems[size_t(t)]);
        deliveryTanks_[size_t(count)] = uint8_t(t);
        ++count;
    }
    if (choice)
        choice->ActiveListSize = count;
    deliveryTankCount_ = count;
    return int8_t(count);
}

int32_t LRGlobal::DeliveryTankAt(int32_t position)
{
    if (position < 0 || position >= deliveryTankCount_)
        return kNoTank;
    return deliveryTanks_[size_t(position)];
}

uint8_t LRGlobal::AddToCurrentInventoryLevel(const XString& inventoryLevelToAdd)
{
    const std::vector<char> text = Utf8Bytes(inventoryLevelToAdd);
    device().PauseFieldUpdateTimer();
    const uint8_t rc = EWAddToCurrentInventoryLevel(text.data());
    device().ResumeFieldUpdateTimer();
    return rc;
}

uint8_t LRGlobal::TransferInventoryLevel(uint8_t fromTankIX, uint8_t toTankIX, const XString& inventoryLevelToAdd)
{
    const std::vector<char> text = Utf8Bytes(inventoryLevelToAdd);
    device().PauseFieldUpdateTimer();
    const uint8_t rc = EWTransferInventory(fromTankIX, toTankIX, text.data());
    device().ResumeFieldUpdateTimer();
    return rc;
}

void LRGlobal::ClearActiveTankLevels()
{
    DeviceClass& d = device();
    for (XWeak<Core::Group>& gauge : d.ActiveTankLevels)
        gauge = XWeak<Core::Group>();
    if (!(d.DeliveryStatus & REG_DELIVERY_ACTIVE))
        d.OnSetSpeedUpCounter(false);
}

void LRGlobal::UpdateActiveTankLevels()
{
    // A gauge may close its screen while it refreshes: each is looked up
    // afresh, and one that is gone is passed over.
    for (size_t i = 0; i < device().ActiveTankLevels.size(); ++i)
        if (auto* gauge = dynamic_cast<TankGauge*>(device().ActiveTankLevels[i].get()))
            gauge->UpdateTankLevel(&device());
}

}  // namespace Application
