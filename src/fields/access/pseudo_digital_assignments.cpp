// What the digital inputs, outputs and solenoid outputs of the I/O board and
// the sensor board are used for, and how those assignments keep each other
// consistent.
//
// Every setter: 50 on a damaged board record, 113 for a value the entry does
// not take or a selection past its array; the assignment is stored with what
// it brings along, the board record committed when asked, and the
// configuration event counter advanced after a successful commit. The
// companions change in the same record and go with the same commit.
#include <algorithm>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr EventCounter Counter = EventCounter::Configuration;
constexpr uint8_t NotUsed = 0;
constexpr uint8_t Yes = 0;
constexpr uint8_t AirEliminator = 1;  // D-In7 Air and SDXD-In5 Air
constexpr uint8_t AirSolenoid = 3;
constexpr uint8_t WasteOilInterlockInput = 9;
constexpr uint8_t DeadmanOutput = 11;
constexpr uint8_t LastIOInputRole = 13;
constexpr uint8_t LastOutputRole = 15;
constexpr uint8_t LastIOSolenoidRole = 3;
// The I/O board is the interlock's board 1; 0 is none.
constexpr uint8_t InterlockOnIOBoard = 1;
constexpr uint8_t InterlockNowhere = 0;
// S3, the air solenoid when every solenoid output is taken.
constexpr uint8_t DefaultAirSolenoid = 2;

template <std::size_t N>
bool AnyAssigned(const uint8_t (&entries)[N], uint8_t role)
{
    return std::find(std::begin(entries), std::end(entries), role) != std::end(entries);
}

template <std::size_t N>
void Unassign(uint8_t (&entries)[N], uint8_t role)
{
    std::replace(std::begin(entries), std::end(entries), role, NotUsed);
}

// Reads entry `ix` of a board's assignment array.
template <std::size_t N>
uint8_t ReadEntry(const RecordHeaderStructure& header, const uint8_t (&entries)[N], uint8_t ix, void* v)
{
    if (ix >= N)
        return fieldrc::OutOfRange;
    return ReadMember(header, &entries[ix], 1, v);
}

// An output leaving the deadman role gets the deadman timing of a new board.
template <typename Record>
uint8_t StoreOutput(Record& record, const Record& defaults, uint8_t ix, const void* v, bool w, RecordCommit commit)
{
    if (Damaged(record.Header))
        return fieldrc::DamagedRecord;
    const uint8_t role = Take<uint8_t>(v);
    if (ix >= std::size(record.digitalOutput) || role > LastOutputRole)
        return fieldrc::OutOfRange;
    const uint8_t old = record.digitalOutput[ix];
    record.digitalOutput[ix] = role;
    if (old == DeadmanOutput && role != DeadmanOutput)
        record.DeadmanDetail[ix] = defaults.DeadmanDetail[ix];
    return FinishStore(w, commit, Counter);
}

}  // namespace

// --- The I/O board ----------------------------------------------------------

uint8_t GetDigitalInput(void* v, bool)
{
    return ReadEntry(IOBoardDataWM.Header, IOBoardDataWM.digitalInput, IODINix, v);
}
uint8_t GetDigitalInput7(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.digitalInput7, 1, v); }
uint8_t GetDigitalOutput(void* v, bool)
{
    return ReadEntry(IOBoardDataWM.Header, IOBoardDataWM.digitalOutput, IODOUTix, v);
}
uint8_t GetSolenoidOutput(void* v, bool)
{
    return ReadEntry(IOBoardDataWM.Header, IOBoardDataWM.solenoidOutput, IOSOUTix, v);
}

// An input given or losing the waste-oil interlock moves the interlock, when
// the recovery service is on: to this input of the I/O board, or nowhere.
// The check selects the recovery service, which stays selected.
uint8_t SetDigitalInput(const void* v, bool w, bool sdk)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t role = Take<uint8_t>(v);
    if (IODINix >= std::size(IOBoardDataWM.digitalInput) || role > LastIOInputRole)
        return fieldrc::OutOfRange;
    const uint8_t input = IODINix;
    const uint8_t old = IOBoardDataWM.digitalInput[input];
    IOBoardDataWM.digitalInput[input] = role;
    uint8_t rc = FinishStore(w, UpdateIOBoardDataWM, Counter);
    if (rc != fieldrc::Ok || (old != WasteOilInterlockInput && role != WasteOilInterlockInput))
        return rc;

    uint16_t recovery = RecoveryService;
    rc = SetServiceIX(&recovery, w, sdk);
    uint8_t activated = 0;
    if (rc != fieldrc::Ok || GetServiceActivated(&activated, sdk) != fieldrc::Ok || activated != Yes)
        return rc;
    uint8_t board = role == WasteOilInterlockInput ? InterlockOnIOBoard : InterlockNowhere;
    rc = SetFieldValue(QVRF_WasteOilInterlockBoard, &board, w, sdk);
    if (rc == fieldrc::Ok && role == WasteOilInterlockInput) {
        uint8_t ix = input;
        rc = SetFieldValue(QVRF_WasteOilInterlockIX, &ix, w, sdk);
    }
    return rc;
}

// The optical air eliminator needs a solenoid output to drive: the first free
// one in the order S3, S4, S2, S1, or S3 when none is free.
uint8_t SetDigitalInput7(const void* v, bool w, bool)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t air = Take<uint8_t>(v);
    if (air > AirEliminator)
        return fieldrc::OutOfRange;
    const uint8_t old = IOBoardDataWM.digitalInput7;
    IOBoardDataWM.digitalInput7 = air;
    auto& solenoids = IOBoardDataWM.solenoidOutput;
    if (old != AirEliminator && air == AirEliminator && !AnyAssigned(solenoids, AirSolenoid)) {
        const auto* free = std::find_if(std::begin(IOAirSolenoid), std::end(IOAirSolenoid),
                                        [&](uint8_t s) { return solenoids[s] == NotUsed; });
        solenoids[free != std::end(IOAirSolenoid) ? *free : DefaultAirSolenoid] = AirSolenoid;
    } else if (old == AirEliminator && air != AirEliminator) {
        Unassign(solenoids, AirSolenoid);
    }
    return FinishStore(w, UpdateIOBoardDataWM, Counter);
}

// The air eliminator follows its solenoid: on with the first air solenoid,
// off with the last.
uint8_t SetSolenoidOutput(const void* v, bool w, bool)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t role = Take<uint8_t>(v);
    auto& solenoids = IOBoardDataWM.solenoidOutput;
    if (IOSOUTix >= std::size(solenoids) || role > LastIOSolenoidRole)
        return fieldrc::OutOfRange;
    const uint8_t old = solenoids[IOSOUTix];
    solenoids[IOSOUTix] = role;
    if (old != role && role == AirSolenoid)
        IOBoardDataWM.digitalInput7 = AirEliminator;
    else if (old != role && old == AirSolenoid && IOBoardDataWM.digitalInput7 == AirEliminator
             && !AnyAssigned(solenoids, AirSolenoid))
        IOBoardDataWM.digitalInput7 = NotUsed;
    return FinishStore(w, UpdateIOBoardDataWM, Counter);
}

uint8_t SetDigitalOutput(const void* v, bool w, bool)
{
    return StoreOutput(IOBoardDataWM, DefaultIOBoardDataWM, IODOUTix, v, w, UpdateIOBoardDataWM);
}

// --- The sensor board -------------------------------------------------------

// The sensor board offers no air eliminator and no air solenoid: its air
// input and solenoid outputs take only Not Used, and clearing them clears
// what a stored configuration still holds of the pair.

uint8_t GetSDXDigitalInput5(void* v, bool) { return ReadMember(SDXDataWM.Header, &SDXDataWM.digitalInput5, 1, v); }
uint8_t GetSDXDigitalOutput(void* v, bool)
{
    return ReadEntry(SDXDataWM.Header, SDXDataWM.digitalOutput, SDXDOUTix, v);
}
uint8_t GetSDXSolenoidOutput(void* v, bool)
{
    return ReadEntry(SDXDataWM.Header, SDXDataWM.solenoidOutput, SDXSOUTix, v);
}

uint8_t SetSDXDigitalInput5(const void* v, bool w, bool)
{
    if (Damaged(SDXDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t air = Take<uint8_t>(v);
    if (air != NotUsed)
        return fieldrc::OutOfRange;
    if (SDXDataWM.digitalInput5 == AirEliminator)
        Unassign(SDXDataWM.solenoidOutput, AirSolenoid);
    SDXDataWM.digitalInput5 = air;
    return FinishStore(w, UpdateSDXDataWM, Counter);
}

uint8_t SetSDXSolenoidOutput(const void* v, bool w, bool)
{
    if (Damaged(SDXDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t role = Take<uint8_t>(v);
    auto& solenoids = SDXDataWM.solenoidOutput;
    if (SDXSOUTix >= std::size(solenoids) || role != NotUsed)
        return fieldrc::OutOfRange;
    const uint8_t old = solenoids[SDXSOUTix];
    solenoids[SDXSOUTix] = role;
    if (old == AirSolenoid && SDXDataWM.digitalInput5 == AirEliminator && !AnyAssigned(solenoids, AirSolenoid))
        SDXDataWM.digitalInput5 = NotUsed;
    return FinishStore(w, UpdateSDXDataWM, Counter);
}

uint8_t SetSDXDigitalOutput(const void* v, bool w, bool)
{
    return StoreOutput(SDXDataWM, DefaultSDXDataWM, SDXDOUTix, v, w, UpdateSDXDataWM);
}
