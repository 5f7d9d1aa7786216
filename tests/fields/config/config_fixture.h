// The register as the configuration file tests find it: freshly cleared
// records in a sandbox root with settings of its own in every part the file
// carries, the sandbox's mount tools first on PATH, a USB stick (the folder
// /dev/sda1 of the root, which fakebin mount binds at /media/sda1) and, when
// a case asks, the board link with the board simulator on its port.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

namespace configtest {

// The states of the I/O board a case runs with.
enum class Board { Online, Silent, NotInstalled };

// One member name of a field list, and whether only the full export has it.
struct Member {
    const char* name;
    bool fullOnly;
};

// The member names of the file's field lists, in their order.
extern const std::vector<Member> RegisterMembers, MeterMembers, CalibrationMembers, LinearizationMembers,
    IODeadmanMembers, SDXDeadmanMembers, COMPortMembers, WiFiPortMembers, AnalogPortMembers, AnalogTriggerMembers,
    SDXAnalogPortMembers, SDXAnalogTriggerMembers, TankMembers, InventoryTriggerMembers;

class ConfigurationFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the board link in the given state: on line (the simulator
    // answers, with its sensor board, and is polled), silent (the simulator
    // answers nothing, so the link does not open, as at a start without the
    // board) or not installed (no link thread at all).
    void StartBoard(Board state);

    // Writes a field from its text as the screens' file does; asserts it
    // was taken.
    static void Set(uint16_t field, const std::string& text);
    static std::string Get(uint16_t field);
    // Writes a field's value in its own form.
    template <typename T>
    static uint8_t Write(uint16_t field, T value)
    {
        FieldStorage stored{};
        std::memcpy(&stored, &value, sizeof value);
        return SetFieldValue(field, &stored, true, false);
    }

    // Every selection the file moves, as numbers, read now.
    static std::vector<std::string> Selections();
    // Moves every selection away from its first value.
    static void MoveSelections();

    // A file on the stick (logical path under /dev/sda1) and jq over it.
    std::string StickPath(const std::string& relative) const { return root.at("/dev/sda1/" + relative); }
    std::string Jq(const std::string& filter, const std::string& file, int* status = nullptr) const;
    // Writes text as a JSON file in the stick's configuration folder.
    void PutConfiguration(const std::string& name, const std::string& text) const;
    std::string FakebinLog() const { return qvtest::read_file(root.at("/var/log/fakebin.log")); }
    // The drives fakebin holds mounted.
    std::string Mounts() const { return qvtest::read_file(root.at("/var/lib/fakebin/mtab")); }

    // The saved part of the record image in memory.
    static std::string ImageBytes();

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
    bool linkStarted = false;
};

// The security level the field layer is handed; 4 (factory) unless a case
// sets another.
extern int8_t SecurityLevel;
// The tank levels the import handed to the tank gauging, as "tank low high".
extern std::vector<std::string> GaulixLevels;

}  // namespace configtest
