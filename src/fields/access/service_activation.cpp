// Switching the loaded service on or off (pseudo field 32736), and what
// switching it off takes away from everything that used it.
//
// The removal walks selections: the port table, the sensor board's analog
// ports, the boards' digital inputs and outputs, the tanks and their
// triggers. Each walk remembers where the selection stood and puts it back.
// A selection that cannot be read is not walked, since it could not be put
// back. The whole switch runs under DBmutex, so no other thread moves a
// selection under the walk or sees it half done.
//
// Every step stores and commits as it goes; a later failure undoes nothing.
// The first failure is the result, and the remaining steps still run, so that
// as little as possible keeps using a service that is off.
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint8_t Yes = 0;
constexpr uint8_t No = 1;
constexpr uint8_t NotUsed = 0;
constexpr uint16_t NoService = 0;
constexpr uint8_t NumPorts = 10;
constexpr uint8_t NumSDXAnalogPorts = 6;
constexpr uint8_t NumTanks = 12;
constexpr uint8_t NumInventoryTriggers = 4;
constexpr uint8_t FlushingIdle = 0;
constexpr uint8_t FlushingReady = 1;
// Product types the LPG pressure-relief service sets: LPG while it is on.
constexpr uint8_t ProductTypeLPG = 5;
constexpr uint8_t ProductTypeNotLPG = 7;
// Assignments that belong to a service.
constexpr uint8_t SmartPumpSensorInput = 4;
constexpr uint8_t SmartPumpOutput = 10;

// The first failure of the removal.
class Outcome {
public:
    void note(uint8_t rc)
    {
        if (rc_ == fieldrc::Ok)
            rc_ = rc;
    }
    uint8_t rc() const { return rc_; }

private:
    uint8_t rc_ = fieldrc::Ok;
};

// One board's inputs or outputs as its selection and assignment accessors
// reach them.
struct AssignmentWalk {
    uint8_t count;
    QVRFieldGetter getSelection;
    QVRFieldSetter setSelection;
    QVRFieldGetter get;
    QVRFieldSetter set;
};

const AssignmentWalk IOInputs{6, GetDigitalInputIX, SetDigitalInputIX, GetDigitalInput, SetDigitalInput};
const AssignmentWalk IOOutputs{6, GetDigitalOutputIX, SetDigitalOutputIX, GetDigitalOutput, SetDigitalOutput};
const AssignmentWalk SDXInputs{4, GetSDXDigitalInputIX, SetSDXDigitalInputIX, GetSDXDigitalInput, SetSDXDigitalInput};
const AssignmentWalk SDXOutputs{4, GetSDXDigitalOutputIX, SetSDXDigitalOutputIX, GetSDXDigitalOutput,
                                SetSDXDigitalOutput};

// Sets to Not Used, with commit, every entry assigned one of `roles`.
void ClearAssigned(const AssignmentWalk& walk, std::initializer_list<uint8_t> roles, Outcome& outcome)
{
    uint8_t remembered = 0;
    if (walk.getSelection(&remembered, false) != fieldrc::Ok)
        return;
    for (uint8_t entry = 0; entry < walk.count; ++entry) {
        if (const uint8_t rc = walk.setSelection(&entry, false, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        uint8_t role = 0;
        if (const uint8_t rc = walk.get(&role, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        for (uint8_t r : roles) {
            if (role != r)
                continue;
            uint8_t notUsed = NotUsed;
            outcome.note(walk.set(&notUsed, true, false));
        }
    }
    (void)walk.setSelection(&remembered, false, false);
}

void RemoveFromPorts(uint16_t service, Outcome& outcome)
{
    uint8_t remembered = 0;
    (void)GetPortNumber(&remembered, false);
    for (uint8_t port = 0; port < NumPorts; ++port) {
        if (const uint8_t rc = SetPortNumber(&port, false, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        uint16_t serving = 0;
        if (const uint8_t rc = GetIOPortService(&serving, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        if (serving != service)
            continue;
        uint16_t none = NoService;
        outcome.note(SetIOPortService(&none, true, false));
    }
    (void)SetPortNumber(&remembered, false, false);
}

void RemoveFromAnalogPorts(uint16_t service, Outcome& outcome)
{
    uint16_t none = NoService;
    uint16_t serving = 0;
    if (GetFieldValue(QVRF_AnalogPortService, &serving, false) == fieldrc::Ok && serving == service)
        outcome.note(SetFieldValue(QVRF_AnalogPortService, &none, true, false));

    uint8_t remembered = 0;
    if (GetFieldValue(QVRF_SDXAnalogPortIX, &remembered, false) != fieldrc::Ok)
        return;
    for (uint8_t port = 0; port < NumSDXAnalogPorts; ++port) {
        if (const uint8_t rc = SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        if (GetFieldValue(QVRF_SDXAnalogPortService, &serving, false) == fieldrc::Ok && serving == service)
            outcome.note(SetFieldValue(QVRF_SDXAnalogPortService, &none, true, false));
    }
    (void)SetFieldValue(QVRF_SDXAnalogPortIX, &remembered, false, false);
}

template <typename T>
void Clear(uint16_t field, T zero, bool commit, Outcome& outcome)
{
    outcome.note(SetFieldValue(field, &zero, commit, false));
}

// Every tank's capacity, presentation, input method, level sensor and its
// board, its level limits and its four triggers, the inventory decimals, and
// the number of tanks.
void ClearTanks(Outcome& outcome)
{
    uint8_t rememberedTank = 0;
    uint8_t rememberedTrigger = 0;
    if (GetFieldValue(QVRF_TankIndex, &rememberedTank, false) != fieldrc::Ok
        || GetFieldValue(QVRF_InventoryTriggerIX, &rememberedTrigger, false) != fieldrc::Ok)
        return;
    for (uint8_t tank = 0; tank < NumTanks; ++tank) {
        if (const uint8_t rc = SetFieldValue(QVRF_TankIndex, &tank, false, false); rc != fieldrc::Ok) {
            outcome.note(rc);
            break;
        }
        TankDefinitionStructure& t = SystemDataRW.Tank[tank];
        t.lowLevelInventory = 0;
        t.highLevelInventory = 0;
        t.invertLevelSensor = 0;
        Clear<int32_t>(QVRF_TankCapacity, 0, false, outcome);
        Clear<uint8_t>(QVRF_TankDataPresentation, 0, false, outcome);
        Clear<uint8_t>(QVRF_InventoryDecimals, 0, false, outcome);
        Clear<uint8_t>(QVRF_TankInputMethod, 0, false, outcome);
        Clear<uint8_t>(QVRF_TankAnalogPortBoard, 0, false, outcome);
        Clear<uint8_t>(QVRF_TankLevelSensor, 0, true, outcome);
        for (uint8_t trigger = 0; trigger < NumInventoryTriggers; ++trigger) {
            if (const uint8_t rc = SetFieldValue(QVRF_InventoryTriggerIX, &trigger, false, false); rc != fieldrc::Ok) {
                outcome.note(rc);
                break;
            }
            Clear<uint8_t>(QVRF_InventoryTriggerActivate, 0, false, outcome);
            Clear<double>(QVRF_InventoryTriggerThreshold, 0.0, false, outcome);
            Clear<uint8_t>(QVRF_InventoryTriggerAction, 0, false, outcome);
            Clear<uint8_t>(QVRF_InventoryTriggerDOUTBoard, 0, false, outcome);
            Clear<uint8_t>(QVRF_InventoryTriggerDOUT, 0, true, outcome);
        }
    }
    (void)SetFieldValue(QVRF_TankIndex, &rememberedTank, false, false);
    (void)SetFieldValue(QVRF_InventoryTriggerIX, &rememberedTrigger, false, false);
    Clear<uint8_t>(QVRF_NumberOfTanks, 0, true, outcome);
}

// The register's role, slaves, ticket printing and pass-through as a new
// register has them.
void ResetNetwork(Outcome& outcome)
{
    if (Damaged(SystemDataRW.Header))
        return;
    SystemDataRW.KxNetRole = DefaultSystemDataRW.KxNetRole;
    SystemDataRW.KxNetNumSlaves = DefaultSystemDataRW.KxNetNumSlaves;
    SystemDataRW.KxNetTicketPrinting = DefaultSystemDataRW.KxNetTicketPrinting;
    SystemDataRW.KxNetPassThroughQVP = DefaultSystemDataRW.KxNetPassThroughQVP;
    std::copy(std::begin(DefaultSystemDataRW.KxNetSlaveNode), std::end(DefaultSystemDataRW.KxNetSlaveNode),
              std::begin(SystemDataRW.KxNetSlaveNode));
    upper_layer::ClearKxNetStatus();
    outcome.note(UpdateSystemDataRW());
}

void RemoveService(uint16_t service, Outcome& outcome)
{
    RemoveFromPorts(service, outcome);
    RemoveFromAnalogPorts(service, outcome);
    if (service == SmartPumpService) {
        ClearAssigned(IOInputs, {SmartPumpSensorInput}, outcome);
        ClearAssigned(IOOutputs, {SmartPumpOutput}, outcome);
    }
    if (service == TankInventoryService)
        ClearTanks(outcome);
    if (service == QVRKxNetService)
        ResetNetwork(outcome);
}

// The inputs and outputs of both boards that only line flushing uses.
void RemoveLineFlushing(Outcome& outcome)
{
    ClearAssigned(IOInputs, {11, 12, 13}, outcome);
    ClearAssigned(IOOutputs, {13, 14, 15}, outcome);
    ClearAssigned(SDXInputs, {10, 11, 12}, outcome);
    ClearAssigned(SDXOutputs, {13, 14, 15}, outcome);
}

}  // namespace

uint8_t SetServiceActivated(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(Service.Header))
        return fieldrc::DamagedRecord;
    const uint8_t activated = Take<uint8_t>(v);
    if (activated > No)
        return fieldrc::OutOfRange;
    // The service this call switches, whatever a step below selects.
    const uint16_t service = ServiceIX;
    Service.activated = activated;
    Outcome outcome;
    outcome.note(FinishStore(w, UpdateService, EventCounter::None));
    if (outcome.rc() == fieldrc::Ok && activated == No)
        RemoveService(service, outcome);
    if (outcome.rc() == fieldrc::Ok && service == LPGPressureReliefService) {
        uint8_t productType = activated == Yes ? ProductTypeLPG : ProductTypeNotLPG;
        outcome.note(SetFieldValue(QVRF_ProductType, &productType, true, false));
    }
    if (outcome.rc() == fieldrc::Ok && service == LineFlushingService) {
        LineFlushingState = FlushingIdle;
        if (activated == No)
            RemoveLineFlushing(outcome);
        else
            LineFlushingState = FlushingReady;
    }
    return outcome.rc();
}
