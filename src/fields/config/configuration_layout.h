// The shape of the configuration file that the export writes and the import
// reads: how many of each repeated setting it holds, the keys of its
// numbered members and objects, and the walk through a selection that both
// make for each of them.
#pragma once

#include <cstdint>
#include <string>

#include "fields/config/configuration_support.h"
#include "fields/field_numbers.h"

namespace config {

// The profile whose home and setup fields the file carries.
inline constexpr unsigned kFileProfile = 15;
inline constexpr unsigned kHomePositionsPerSide = 6;
inline constexpr unsigned kHomePositions = 2 * kHomePositionsPerSide;
inline constexpr unsigned kSetupPositions = 24;
// ServicesActivated carries the services from this one on.
inline constexpr unsigned kFirstSwitchableService = 2;
inline constexpr unsigned kServices = 17;
inline constexpr unsigned kPorts = 10;
inline constexpr unsigned kSerialPorts = 6;  // ports 0-5; 6-9 are network ports
inline constexpr unsigned kTriggers = 4;
inline constexpr unsigned kIODigitalInputs = 6;
inline constexpr unsigned kIODigitalOutputs = 6;
inline constexpr unsigned kIOSolenoids = 4;
inline constexpr unsigned kProducts = 16;
inline constexpr unsigned kLinearPoints = 16;
inline constexpr unsigned kTanks = 12;
inline constexpr unsigned kStrapPoints = 161;
inline constexpr unsigned kSDXAnalogPorts = 6;
inline constexpr unsigned kSDXDigitalInputs = 4;
inline constexpr unsigned kSDXDigitalOutputs = 4;
inline constexpr unsigned kSDXSolenoids = 3;

// Keys of numbered members and objects.
inline constexpr Numbered kSlaveNodeKey{"QVRKxNetSlaveNode", 3};
inline constexpr Numbered kHomeLeftKey{"HomeScreenLeft", 0};
inline constexpr Numbered kHomeRightKey{"HomeScreenRight", 0};
inline constexpr Numbered kSetupFieldKey{"DeliveryPrompt", 2};
inline constexpr Numbered kAnalogTriggerKey{"AnalogTrigger", 0};
inline constexpr Numbered kIOOutputKey{"DOut", 0};
inline constexpr Numbered kCalibrationKey{"Calibration", 2};
inline constexpr Numbered kLinearPointKey{"LinearPoint", 2};
inline constexpr Numbered kTankKey{"Tank", 2};
inline constexpr Numbered kTankTriggerKey{"Trigger", 0};
inline constexpr Numbered kStrapPointKey{"mA", 3};
inline constexpr Numbered kSensorBoardKey{"SDX", 3};
inline constexpr Numbered kSDXAnalogPortKey{"AnalogPortANA1", 0};
inline constexpr Numbered kSDXOutputKey{"DOut1", 0};
inline constexpr const char* kMeterObject = "Meter000";
inline constexpr const char* kServicesObject = "ServicesActivated";
inline constexpr const char* kStrapTableObject = "StrapTable";

// The numbered lines of a text field, each reached through a selection.
struct TextLines {
    uint16_t selector;
    uint16_t field;
    unsigned count;
    Numbered key;
};
inline constexpr TextLines kTextLines[] = {
    {QVRF_HeaderIX, QVRF_TicketHeader, 12, {"TicketHeader", 2}},
    {QVRF_FooterIX, QVRF_TicketFooter, 8, {"TicketFooter", 0}},
    {QVRF_DeliveryPromptIX, QVRF_DeliveryPromptName, 6, {"StartDeliveryPrompt", 0}},
    {QVRF_DeliveryPromptIX, QVRF_EndDeliveryPromptName, 4, {"EndDeliveryPrompt", 0}},
};

// The key of home-screen position 0-11: six on the left, six on the right.
inline std::string HomeFieldKey(unsigned position)
{
    return position < kHomePositionsPerSide ? Key(kHomeLeftKey, position + 1)
                                            : Key(kHomeRightKey, position - kHomePositionsPerSide + 1);
}

// Moves the selection through values(0) .. values(count - 1), calling
// step(i) after each move, under one hold of DBmutex, and puts it back; the
// first error ends the walk. A walk over nothing does not touch the
// selection, which may have no value then (no sensor board).
template <typename Value, typename Step>
uint8_t ForEachSelected(uint16_t selector, unsigned count, Value values, Step step)
{
    if (count == 0)
        return 0;
    Selection selection(selector);
    uint8_t rc = selection.rc();
    for (unsigned i = 0; rc == 0 && i < count; ++i) {
        rc = selection.select(values(i));
        if (rc == 0)
            rc = step(i);
    }
    return rc;
}

template <typename Step>
uint8_t ForEachSelected(uint16_t selector, unsigned count, Step step)
{
    return ForEachSelected(
        selector, count, [](unsigned i) { return i; }, step);
}

}  // namespace config
