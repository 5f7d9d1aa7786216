// The choice sets of the list fields: for every list field the list editors
// offer, which entries its page shows (the build rule) and how many rows the
// drop-down may show of them (the count rule), with the services that gate
// some of its options. One row per field, so that the entries a page builds
// and the rows its item source counts cannot drift apart.
//
// A row of a list stands for a position among the options offered now, not
// for the stored option number; the list editors translate.
//
// GUI thread only: building a set and counting it read the register through
// the global object, and change the register's service selection (field
// 32733) as a side effect of the gate checks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "fields/access/pseudo_port_service_accessors.h"
#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

// The services whose activation gates options of the digital input and
// output functions, of the delivery-ticket formats and of the tank input
// methods. The list editors translate positions with the same services.
inline constexpr int32_t GateServiceG1 = SmartPumpService;
inline constexpr int32_t GateServiceG2 = RecoveryService;
inline constexpr int32_t GateServiceG3 = LPGPressureReliefService;
inline constexpr int32_t GateServiceG4 = LineFlushingService;
inline constexpr int32_t TankInputGateService = TankInventoryService;

// How a page builds the entries of a field.
enum class ChoiceBuild : uint8_t {
    None,                   // no entries
    Copy,                   // the field object's offered options
    KFactorProducts,        // the calibrated products' number texts
    ServiceNames,           // the names of the services a port may take
    WaterSensorBoards,      // no board, the boards that can take a water sensor
    TankLevelSensorBoards,  // no board, the boards that can take a tank-level sensor
    Boards,                 // no board, the I/O board, each sensor board
    Gated,                  // the offered options less those of services not activated
    Tanks,                  // the first NumberOfTanks offered options
    SplitScreenFields,      // the split-screen fields, price units named
    HomeFields,             // the home fields, price units named
    SetupFields,            // the setup fields, price units named
};

// How the item source counts the rows of a field.
enum class ChoiceCount : uint8_t {
    ActiveListSize,  // the field object's offered options
    Gated,           // the same less the options of services not activated
    NumberOfTanks,   // the register's number of tanks
    SplitScreenMax,  // the device's MaxSplitScreenFields
    HomeFieldsMax,   // the device's MaxDynamicHomeFields
    SetupFieldsMax,  // the device's MaxSetupFields
};

// Options first..last are offered only while the service is activated;
// kLastOption stands for the last option offered.
struct ChoiceGate {
    int32_t service;
    int32_t first;
    int32_t last;
};
inline constexpr int32_t kLastOption = -1;

struct ChoiceSetRule {
    int32_t field;
    // The GUI field object whose options the rule reads.
    const char* object;
    ChoiceBuild build;
    ChoiceCount count;
    // In the order their services are checked.
    std::span<const ChoiceGate> gates;
};

// Every list field's rule, by field number.
std::span<const ChoiceSetRule> ChoiceSetRules();
// The rule of a field; null for a field that has none.
const ChoiceSetRule* FindChoiceSet(int32_t field);

// The entries of a field's choice set, built now (rebuilding the offered
// options of the service and board pickers in their field objects first).
std::vector<XString> BuildChoices(int32_t field);
// The number of rows of a field's list, evaluated now; 0 without a rule.
int32_t CountChoices(int32_t field);

// What the board pickers ask of the boards: the number of sensor boards and
// whether a board's analog port can take a water (or, while the opener mark
// says so, differential-pressure) or tank-level sensor.
struct BoardAnswers {
    std::function<int32_t()> sensorBoards;
    std::function<bool()> ioWaterSensor;
    std::function<bool()> ioTankLevelSensor;
    std::function<bool(uint8_t board)> sensorBoardWaterSensor;
    std::function<bool(uint8_t board)> sensorBoardTankLevelSensor;
};
// The register's answers, through the global object.
BoardAnswers RegisterBoardAnswers();
// The board choices of a board picker (build Boards, WaterSensorBoards or
// TankLevelSensorBoards) from the answers given, built into the field
// object's offered options.
std::vector<XString> BuildBoardChoices(QVRFields::QVRField& field, ChoiceBuild build, const BoardAnswers& boards);

// True unless the service, loaded into the register's service selection,
// reads as not activated.
bool GateServiceActivated(int32_t service);

}  // namespace Widgets
