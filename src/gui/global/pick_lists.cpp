// The pick lists of the sensor and interlock setup pages: which analog input
// of the I/O board or of the sensor board may serve as the water sensor, the
// dP sensor (and the pump control) or the tank-level sensor, and which
// digital input may be the waste-oil interlock.
//
// An analog input is a candidate while it has no service yet or already
// serves the job; its candidate text is its name, or a default name when it
// has none. The candidate tables (text_tables.h) keep an input's text at the
// input's own position, an empty text for an input that is no candidate, and
// keep their texts when a read fails. The option list of a picking field
// offers the non-empty texts in input order; beside it we keep the input
// behind each offered position, so that a pick maps back to the input the
// operator saw highlighted even when two inputs carry one name.
#include "gui/global/lr_global.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/texts/application_texts.h"

namespace Application {

namespace {

constexpr int32_t kSensorInputs = 6;
// The number shown for sensor-board input 0; the others follow it.
constexpr int32_t kFirstSensorInputNumber = 11;
constexpr int32_t kBoardIO = 1;
constexpr int32_t kBoardSensor = 2;
// The index a pick list answers when it offers nothing at a position.
constexpr int32_t kNoListIndex = 300;

}  // namespace

// ---- Candidates ----

bool LRGlobal::ReadPickService(int32_t serviceField, int32_t& service)
{
    if (RefreshCopy(serviceField) != 0)
        return false;
    QVRFields::QVRField* field = GetQVRField(serviceField);
    service = field ? StringToInt32(field->FieldValue) : 0;
    return true;
}

void LRGlobal::PopulateAnalogCandidates(XString* ioTable, XString* sensorTable, int32_t jobService)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    auto serves = [jobService](int32_t service) { return service == 0 || service == jobService; };

    // The I/O board's one analog input.
    int32_t service = 0;
    if (ReadPickService(QVRF_AnalogPortService, service)) {
        if (serves(service)) {
            (void)RefreshCopy(QVRF_AnalogPortName);
            QVRFields::QVRField* nameField = GetQVRField(QVRF_AnalogPortName);
            const XString text = nameField ? nameField->FieldValue : XString();
            ioTable[0] = text.empty() ? EwGetVariantOfString(IOPortNamePrefix) : text;
        } else {
            ioTable[0] = XString();
        }
    }

    // The sensor board's inputs, on the sensor board selected last.
    if (!device.SondrixBoardsPresent) {
        for (int32_t j = 0; j < kSensorInputs; ++j)
            sensorTable[j] = XString();
        return;
    }
    for (int32_t j = 0; j < kSensorInputs; ++j) {
        if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(j)) != 0)
            continue;
        if (!ReadPickService(QVRF_SDXAnalogPortService, service))
            continue;
        if (!serves(service)) {
            sensorTable[j] = XString();
            continue;
        }
        XPtr<QVRFields::QVRReturnInfo> name = GetQVRFieldValue(QVRF_SDXAnalogPortName);
        if (name->ReturnCode != 0)
            continue;
        if (QVRFields::QVRField* nameField = GetQVRField(QVRF_SDXAnalogPortName))
            nameField->OnSetFieldValue(name->FieldValue);
        sensorTable[j] = name->FieldValue.empty()
            ? EwGetVariantOfString(SDXPortNamePrefix) + EwNewStringInt(j + kFirstSensorInputNumber)
            : name->FieldValue;
    }
}

void LRGlobal::PopulateWaterSensorSensorsArray()
{
    PopulateAnalogCandidates(IOWaterSensorListItems.data(), SXBWaterSensorListItems.data(), WaterSensorService);
}

void LRGlobal::PopulatedPSensorSensorsArray()
{
    PopulateAnalogCandidates(IOWaterSensorListItems.data(), SXBWaterSensorListItems.data(), DPGaugeService);
}

void LRGlobal::PopulateActiveTankLevelSensorsArray()
{
    PopulateAnalogCandidates(IOActiveTankLevelSensorListItems.data(), SXBActiveTankLevelSensorListItems.data(),
                             TankInventoryService);
}

// ---- Option lists ----

void LRGlobal::PopulatePickList(int32_t boardField, int32_t targetField, const XString* ioTable, int32_t ioSize,
                                const XString* sensorTable, int32_t sensorSize, PickListInputs& kept)
{
    QVRFields::QVRField* board = GetQVRField(boardField);
    QVRFields::QVRField* target = GetQVRField(targetField);
    if (!board || !target)
        return;
    const int32_t b = StringToInt32(board->FieldValue);
    if (b != kBoardIO && b != kBoardSensor)
        return;
    const XString* table = b == kBoardIO ? ioTable : sensorTable;
    const int32_t size = b == kBoardIO ? ioSize : sensorSize;

    target->ActiveListSize = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < size; ++i) {
        target->ListItems.Set(i, table[i]);
        if (table[i].empty())
            continue;
        target->ActiveListItems.Set(count, table[i]);
        kept.input[count] = i;
        ++count;
    }
    kept.count = count;
    target->ListSize = count;
    target->ActiveListSize = count;
}

void LRGlobal::PopulateWaterSensorSensorsLists()
{
    PopulatePickList(GUIF_WaterSensorBoardSelection, GUIF_WaterLevelSensorSelection, IOWaterSensorListItems.data(),
                     int32_t(IOWaterSensorListItems.size()), SXBWaterSensorListItems.data(),
                     int32_t(SXBWaterSensorListItems.size()), waterSensorPicks_);
}

void LRGlobal::PopulateActiveTankLevelSensorsLists()
{
    PopulatePickList(QVRF_TankAnalogPortBoard, GUIF_TankLevelSensorSelection, IOActiveTankLevelSensorListItems.data(),
                     int32_t(IOActiveTankLevelSensorListItems.size()), SXBActiveTankLevelSensorListItems.data(),
                     int32_t(SXBActiveTankLevelSensorListItems.size()), tankLevelPicks_);
}

void LRGlobal::PopulateWasteOilInterlockLists()
{
    PopulatePickList(QVRF_WasteOilInterlockBoard, GUIF_WasteOilInterlockIX, IOWasteOilInterlockListItems.data(),
                     int32_t(IOWasteOilInterlockListItems.size()), SDXWasteOilInterlockListItems.data(),
                     int32_t(SDXWasteOilInterlockListItems.size()), wasteOilPicks_);
}

int32_t LRGlobal::PickListInput(int32_t fieldNum, int32_t position)
{
    const PickListInputs* kept = fieldNum == GUIF_WaterLevelSensorSelection ? &waterSensorPicks_
        : fieldNum == GUIF_TankLevelSensorSelection                         ? &tankLevelPicks_
        : fieldNum == GUIF_WasteOilInterlockIX                              ? &wasteOilPicks_
                                                                            : nullptr;
    QVRFields::QVRField* field = kept ? GetQVRField(fieldNum) : nullptr;
    if (!field)
        return -1;
    if (position < 0 || position >= field->ActiveListSize)
        return kNoListIndex;
    // A list refilled since our last build (its option rule, after a language
    // change) no longer matches what we kept: its texts decide then.
    if (position >= kept->count || field->ActiveListItems[position] != field->ListItems[kept->input[position]])
        return -1;
    return kept->input[position];
}

// ---- Availability ----

bool LRGlobal::IsIOWaterSensorAvailable()
{
    int32_t service = 0;
    return ReadPickService(QVRF_AnalogPortService, service) && (service == 0 || service == WaterSensorService);
}

bool LRGlobal::IsIODPSensorAvailable()
{
    int32_t service = 0;
    return ReadPickService(QVRF_AnalogPortService, service) && (service == 0 || service == DPGaugeService);
}

bool LRGlobal::IsIOActiveTankLevelSensorAvailable()
{
    int32_t service = 0;
    return ReadPickService(QVRF_AnalogPortService, service) && (service == 0 || service == TankInventoryService);
}

bool LRGlobal::IsSensorBoardCandidate(uint8_t board, int32_t jobService)
{
    if (SetQVRFieldValue(QVRF_ActiveSDXBoard, EwNewStringUInt(board)) != 0)
        return false;
    for (int32_t j = 0; j < kSensorInputs; ++j) {
        int32_t service = 0;
        if (SetQVRFieldValue(QVRF_SDXAnalogPortIX, EwNewStringInt(j)) != 0)
            continue;
        if (!ReadPickService(QVRF_SDXAnalogPortService, service))
            continue;
        if (service == 0 || service == jobService)
            return true;
    }
    return false;
}

bool LRGlobal::IsSondrixWaterSensorAvailable(uint8_t board)
{
    return IsSensorBoardCandidate(board, WaterSensorService);
}

bool LRGlobal::IsSondrixDPSensorAvailable(uint8_t board) { return IsSensorBoardCandidate(board, DPGaugeService); }

bool LRGlobal::IsSondrixActiveTankLevelSensorAvailable(uint8_t board)
{
    return IsSensorBoardCandidate(board, TankInventoryService);
}

// ---- The waste-oil setup ----

void LRGlobal::ReadWasteOilParams()
{
    for (int32_t n : {int32_t(QVRF_WasteOilThreshold), int32_t(QVRF_WasteOilInterlockBoard)})
        (void)RefreshCopy(n);
    PopulateWasteOilInterlockLists();
    XPtr<QVRFields::QVRReturnInfo> input = GetQVRFieldValue(QVRF_WasteOilInterlockIX);
    if (input->ReturnCode != 0)
        return;
    for (int32_t n : {QVRF_WasteOilInterlockIX, GUIF_WasteOilInterlockIX})
        if (QVRFields::QVRField* field = GetQVRField(n))
            field->OnSetFieldValue(input->FieldValue);
}

}  // namespace Application
