// Rebuilding the boards' masks from their assignments.
//
// Each kind of assignment (a board's inputs, outputs or solenoid outputs) is
// walked through its selection field: every position is selected in turn,
// its option read, and the option's mask given the position's bit. The walk
// holds the field mutex from the first selection to the commit, so that no
// other thread moves the selection under it or sees a mask half built, and it
// puts the selection back where it found it. A field access that fails is
// logged and its position sets no bit; the walk goes on.
#include "link/services/assignment_masks.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

#include <initializer_list>
#include <mutex>

namespace {

constexpr uint8_t kOk = 0;
constexpr unsigned kSolenoidBit = 16;

// An option that sets a mask; firstOnly: only the lowest position so
// assigned.
template <typename Record>
struct OptionMask {
    uint8_t option;
    uint32_t Record::*mask;
    bool firstOnly;
};

// One kind of assignment of a board.
template <typename Record>
struct AssignmentKind {
    uint16_t indexField;
    uint16_t valueField;
    uint8_t count;
    unsigned firstBit;
    // The operation names a failure is logged under.
    const char* getIndex;
    const char* setIndex;
    const char* getValue;
    std::initializer_list<OptionMask<Record>> options;
    // Masks cleared besides those the options set.
    std::initializer_list<uint32_t Record::*> alsoCleared;
};

void link_error(unsigned line, const char* source, uint8_t rc)
{
    (void)message_log_add_error_printf(__FILE__, line, source, "%s error; rc = %u", source, unsigned(rc));
}

uint8_t select(uint16_t indexField, uint8_t position)
{
    FieldStorage value{};
    value._Byte = position;
    return SetFieldValue(indexField, &value, false, false);
}

template <typename Record>
void Rebuild(Record& record, const AssignmentKind<Record>& kind)
{
    FieldStorage saved{};
    if (const uint8_t rc = GetFieldValue(kind.indexField, &saved, false); rc != kOk) {
        link_error(__LINE__, kind.getIndex, rc);
        return;
    }
    for (const auto& o : kind.options)
        record.*o.mask = 0;
    for (auto mask : kind.alsoCleared)
        record.*mask = 0;

    for (uint8_t i = 0; i < kind.count; ++i) {
        if (const uint8_t rc = select(kind.indexField, i); rc != kOk) {
            link_error(__LINE__, kind.setIndex, rc);
            continue;
        }
        FieldStorage option{};
        if (const uint8_t rc = GetFieldValue(kind.valueField, &option, false); rc != kOk) {
            link_error(__LINE__, kind.getValue, rc);
            continue;
        }
        for (const auto& o : kind.options) {
            if (o.option != option._List || (o.firstOnly && record.*o.mask != 0))
                continue;
            record.*o.mask |= 1u << (kind.firstBit + i);
        }
    }
    if (const uint8_t rc = select(kind.indexField, saved._Byte); rc != kOk)
        link_error(__LINE__, kind.setIndex, rc);
}

using IO = IOBoardDataWMStructure;
using SDX = SDXDataWMStructure;

const AssignmentKind<IO> IOInputs{QVRF_DigitalInputIX,
                                  QVRF_DigitalInput,
                                  6,
                                  0,
                                  "GetDigitalInputIX",
                                  "SetDigitalInputIX",
                                  "GetDigitalInput",
                                  {{1, &IO::pulserChA, false},
                                   {2, &IO::pulserChB, false},
                                   {3, &IO::pulserChC, false},
                                   {4, &IO::smartPumpInput, true},
                                   {5, &IO::deadmanInputs, false}},
                                  {}};

const AssignmentKind<IO> IOOutputs{QVRF_DigitalOutputIX,
                                   QVRF_DigitalOutput,
                                   6,
                                   0,
                                   "GetDigitalOutputIX",
                                   "SetDigitalOutputIX",
                                   "GetDigitalOutput",
                                   {{1, &IO::aux1, false},
                                    {2, &IO::aux2, false},
                                    {5, &IO::reverseFlow, false},
                                    {6, &IO::pulseOutput, false},
                                    {8, &IO::xlDisplayA, false},
                                    {9, &IO::xlDisplayB, false},
                                    {13, &IO::flushCharge, false},
                                    {14, &IO::flushClearance, false},
                                    {15, &IO::flushValve, false}},
                                   {}};

const AssignmentKind<IO> IOSolenoids{
    QVRF_SolenoidOutputIX,
    QVRF_SolenoidOutput,
    4,
    kSolenoidBit,
    "GetSolenoidOutputIX",
    "SetSolenoidOutputIX",
    "GetSolenoidOutput",
    {{1, &IO::solenoid1, false}, {2, &IO::solenoid2, false}, {3, &IO::airSolenoid, false}},
    {}};

const AssignmentKind<SDX> SDXInputs{QVRF_SDXDigitalInputIX,
                                    QVRF_SDXDigitalInput,
                                    4,
                                    0,
                                    "GetDigitalInputIX",
                                    "SetDigitalInputIX",
                                    "GetDigitalInput",
                                    {{4, &SDX::smartPumpInput, true}, {5, &SDX::deadmanInputs, false}},
                                    {}};

// The sensor board has no reverse-flow or pulse output of its own: options 5
// and 6 set nothing there, and their masks are cleared.
const AssignmentKind<SDX> SDXOutputs{QVRF_SDXDigitalOutputIX,
                                     QVRF_SDXDigitalOutput,
                                     4,
                                     0,
                                     "GetDigitalOutputIX",
                                     "SetDigitalOutputIX",
                                     "GetDigitalOutput",
                                     {{1, &SDX::aux1, false},
                                      {2, &SDX::aux2, false},
                                      {8, &SDX::xlDisplayA, false},
                                      {9, &SDX::xlDisplayB, false},
                                      {13, &SDX::flushCharge, false},
                                      {14, &SDX::flushClearance, false},
                                      {15, &SDX::flushValve, false}},
                                     {&SDX::reverseFlow, &SDX::pulseOutput}};

const AssignmentKind<SDX> SDXSolenoids{
    QVRF_SDXSolenoidOutputIX,
    QVRF_SDXSolenoidOutput,
    3,
    kSolenoidBit,
    "GetSolenoidOutputIX",
    "SetSolenoidOutputIX",
    "GetSolenoidOutput",
    {{1, &SDX::solenoid1, false}, {2, &SDX::solenoid2, false}, {3, &SDX::airSolenoid, false}},
    {}};

}  // namespace

void RebuildIOBoardMasks()
{
    std::lock_guard lock(DBmutex);
    if (IOBoardDataWM.Header.crcError != 0)
        return;
    Rebuild(IOBoardDataWM, IOInputs);
    Rebuild(IOBoardDataWM, IOOutputs);
    Rebuild(IOBoardDataWM, IOSolenoids);
    (void)UpdateIOBoardDataWM();
}

void RebuildSDXMasks()
{
    std::lock_guard lock(DBmutex);
    FieldStorage boards{};
    if (GetFieldValue(QVRF_NumSDXBoards, &boards, false) != kOk || boards._Byte < 1)
        return;
    if (SDXDataWM.Header.crcError != 0)
        return;
    Rebuild(SDXDataWM, SDXInputs);
    Rebuild(SDXDataWM, SDXOutputs);
    Rebuild(SDXDataWM, SDXSolenoids);
    (void)UpdateSDXDataWM();
}
