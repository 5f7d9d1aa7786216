// Accessors of the pseudo fields that read or write one record member or one
// RAM value.
//
// Getter: 50 when the record holding the member carries its CRC-error flag
// (GetFieldValue then hands out the default), 113 when a selection indexes
// beyond its array, otherwise the member's bytes (texts cut to the field size
// and always terminated; reals as the stored double, or as a 4-byte float in
// host form).
//
// Setter: the writing pattern of member_access.h; configuration settings
// advance the configuration event counter.
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/string_helpers.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

uint8_t LineFlushingState = 0;
// The values from here down live in RAM only and start at zero with every program start. Those
// with a getter at the end of the file carry no record flag, so their getters have no damage to
// report.
double ValveOpenTime = 0;
double ValveCloseTime = 0;
double LiveRawdP = 0;
double LiveCorrecteddP = 0;
// A whole number among the doubles: its getter copies four raw bytes whatever the sdk flag says,
// so its type and that copy length have to change together.
int32_t LivedPFlowRate = 0;
double Temperature = 0;
int32_t FlowRate = 0;
double IOadc420mAValue = 0;
double SDXadc420mAValue[6] = {};
uint16_t AvgAirSample = 0;

namespace {

// Passed by setters whose change must advance the configuration event counter; NoCounter is for
// settings that are stored without touching it.
constexpr EventCounter Counter = EventCounter::Configuration;
constexpr EventCounter NoCounter = EventCounter::None;

} // namespace

// --- SystemDataRW settings ---------------------------------------------------

uint8_t GetActiveDeliveryAtStart(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.defaultDeliveryScreen, 1, v); }
// The type argument fixes how many bytes are taken from v, and it must match the width the getter
// passes, here 1. The two numbers after v are the lowest and highest accepted values, both
// included.
uint8_t SetActiveDeliveryAtStart(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.defaultDeliveryScreen, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetEthernetIPAddress(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.ethernetIPAddress, 16, v); }
uint8_t SetEthernetIPAddress(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.ethernetIPAddress, sizeof SystemDataRW.ethernetIPAddress, v, 7, 15, w, UpdateSystemDataRW); }
uint8_t GetFlushTotal(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.flushTotal, 4, v); }
// The limits keep the total to nine digits on either side of zero, well inside the int32_t maximum
// of 2147483647.
uint8_t SetFlushTotal(const void* v, bool w, bool) { return StoreInteger<int32_t>(SystemDataRW.Header, &SystemDataRW.flushTotal, v, -999999999, 999999999, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetFlushNumber(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.flushNumber, 4, v); }
// The limits span the whole of int32_t, so no value is refused for its range.
uint8_t SetFlushNumber(const void* v, bool w, bool) { return StoreInteger<int32_t>(SystemDataRW.Header, &SystemDataRW.flushNumber, v, INT32_MIN, INT32_MAX, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetSearchKey(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.searchKey, 1, v); }
uint8_t SetSearchKey(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.searchKey, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetDisplayedSaleNumber(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.displayedSaleNumber, 4, v); }
uint8_t GetQVRKxNetTicketPrinting(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.KxNetTicketPrinting, 1, v); }
uint8_t SetQVRKxNetTicketPrinting(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.KxNetTicketPrinting, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetFeatureLoggingFrequency(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.featuresLogFrequency, 4, v); }
uint8_t GetSplitScreenDataDisplay(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.splitScreenDisplay, 2, v); }
uint8_t SetSplitScreenDataDisplay(const void* v, bool w, bool) { return StoreInteger<uint16_t>(SystemDataRW.Header, &SystemDataRW.splitScreenDisplay, v, 0, UINT16_MAX, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetLiveNetworkIPAddress(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.liveNetworkIPAddress, 16, v); }
uint8_t GetQVRKxNetRole(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.KxNetRole, 1, v); }
uint8_t GetQVRKxNetNumSlaves(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.KxNetNumSlaves, 1, v); }
uint8_t GetLanguage(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.language, 1, v); }
uint8_t SetLanguage(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.language, v, 0, 14, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetNetworkName(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.networkName, 33, v); }
uint8_t SetNetworkName(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.networkName, sizeof SystemDataRW.networkName, v, 0, 32, w, UpdateSystemDataRW); }
uint8_t GetNetworkPassword(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.networkPassword, 33, v); }
// The lower limit is 8 characters, while the network name and the FTP texts start from 0. As with
// the other texts, the getter's 33 is the upper limit of 32 plus the terminator.
uint8_t SetNetworkPassword(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.networkPassword, sizeof SystemDataRW.networkPassword, v, 8, 32, w, UpdateSystemDataRW); }
uint8_t GetNetworkIPAddress(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.networkIPAddress, 16, v); }
uint8_t SetNetworkIPAddress(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.networkIPAddress, sizeof SystemDataRW.networkIPAddress, v, 7, 15, w, UpdateSystemDataRW); }
uint8_t GetFTPUserName(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.ftpUserName, 21, v); }
uint8_t SetFTPUserName(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.ftpUserName, sizeof SystemDataRW.ftpUserName, v, 0, 20, w, UpdateSystemDataRW); }
uint8_t GetFTPPassword(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.ftpPassword, 33, v); }
uint8_t SetFTPPassword(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.ftpPassword, sizeof SystemDataRW.ftpPassword, v, 0, 32, w, UpdateSystemDataRW); }
uint8_t GetFTPURL(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.ftpURL, 51, v); }
uint8_t SetFTPURL(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.ftpURL, sizeof SystemDataRW.ftpURL, v, 0, 50, w, UpdateSystemDataRW); }
uint8_t GetFileFormatCompTran(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.fileFormatCompTran, 1, v); }
uint8_t SetFileFormatCompTran(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.fileFormatCompTran, v, 0, 3, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetQVRKxNetPassThroughQVP(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.KxNetPassThroughQVP, 1, v); }
uint8_t SetQVRKxNetPassThroughQVP(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.KxNetPassThroughQVP, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetDayBrightness(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.dayBrightness, 1, v); }
// The upper limit is needed because a byte could carry values up to 255: 100 is stored, 101 is
// refused.
uint8_t SetDayBrightness(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.dayBrightness, v, 0, 100, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetNightBrightness(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.nightBrightness, 1, v); }
uint8_t SetNightBrightness(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.nightBrightness, v, 0, 100, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetDayNightMode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.dayNightMode, 1, v); }
uint8_t SetDayNightMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.dayNightMode, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetUIState(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.uiState, 4, v); }
uint8_t SetUIState(const void* v, bool w, bool) { return StoreInteger<uint32_t>(SystemDataRW.Header, &SystemDataRW.uiState, v, 0, UINT32_MAX, w, UpdateSystemDataRW, NoCounter); }

// The frequency of the feature log is stored without a look at the record's
// flag: it only paces a log.
uint8_t SetFeatureLoggingFrequency(const void* v, bool w, bool)
{
    // Taken as a signed number so that a negative input is recognised and refused below instead of
    // turning into a huge positive one.
    const int32_t frequency = Take<int32_t>(v);
    // Both ends are accepted: 0 and 300 are stored, -1 and 301 are refused before the record is
    // touched.
    if (frequency < 0 || frequency > 300)
        return fieldrc::OutOfRange;
    // Copies exactly the four bytes that GetFeatureLoggingFrequency hands out.
    std::memcpy(&SystemDataRW.featuresLogFrequency, &frequency, sizeof frequency);
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// A port's TCP port is committed only when it changes.
uint8_t GetWiFiPort(void* v, bool)
{
    // The selection is tested before the element's address is formed. An index equal to the array
    // size is already too large, since the entries count from 0.
    if (PortIX >= std::size(SystemDataRW.Port))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Port[PortIX].wiFiPort, 2, v);
}

uint8_t SetWiFiPort(const void* v, bool w, bool)
{
    // The flag is tested first because the comparison below relies on the stored port. A damaged
    // record therefore answers DamagedRecord here even when the selection is out of range, whereas
    // GetWiFiPort looks at the selection first.
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    if (PortIX >= std::size(SystemDataRW.Port))
        return fieldrc::OutOfRange;
    // All values of uint16_t are accepted, 0 to 65535, so no range test follows.
    const uint16_t port = Take<uint16_t>(v);
    // Returning here keeps a repeated write of the same port from causing another commit, even
    // when w asks for one.
    if (port == SystemDataRW.Port[PortIX].wiFiPort)
        return fieldrc::Ok;
    SystemDataRW.Port[PortIX].wiFiPort = port;
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// --- SystemDataRW arrays indexed by a selection --------------------------------

uint8_t GetQVRKxNetSlaveNode(void* v, bool)
{
    // The slave selection is used directly as a zero-based index into the node array, so it must
    // be below the array size before the element is addressed.
    if (QVRKxNetSlaveDeviceIX >= std::size(SystemDataRW.KxNetSlaveNode))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.KxNetSlaveNode[QVRKxNetSlaveDeviceIX], 1, v);
}

// The log getters share one selection, LogIX, and only read the record. The setters for start,
// end, retention and check state are kept with the network and profile accessors because a change
// there must also reach the logging library.
uint8_t GetLogStartTime(void* v, bool)
{
    if (LogIX >= std::size(SystemDataRW.Log))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Log[LogIX].startTime, 4, v);
}

uint8_t GetLogEndTime(void* v, bool)
{
    if (LogIX >= std::size(SystemDataRW.Log))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Log[LogIX].endTime, 4, v);
}

uint8_t GetLogRetain(void* v, bool)
{
    if (LogIX >= std::size(SystemDataRW.Log))
        return fieldrc::OutOfRange;
    // Two bytes here, against four for the times and one for the check state: the length has to
    // follow the member's width, or the caller gets too few bytes or a neighbour's.
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Log[LogIX].retain, 2, v);
}

uint8_t GetLogCheckState(void* v, bool)
{
    if (LogIX >= std::size(SystemDataRW.Log))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Log[LogIX].checked, 1, v);
}

uint8_t GetLogControl(void* v, bool)
{
    if (LogIX >= std::size(SystemDataRW.Log))
        return fieldrc::OutOfRange;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Log[LogIX].control, 1, v);
}

// --- SystemDataWM settings ---------------------------------------------------

uint8_t GetDeadmanTotalTimeout(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.deadmanTotalTimeout, 2, v); }
uint8_t GetDeadmanWarningTimeout(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.deadmanWarningTimeout, 2, v); }
uint8_t GetBluetoothInUse(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.bluetoothInUse, 1, v); }
// Bluetooth and Wi-Fi use pass Counter, so a change to either advances the configuration event
// counter. The deadman times in the same record pass NoCounter.
uint8_t SetBluetoothInUse(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.bluetoothInUse, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetWiFiInUse(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.wiFiInUse, 1, v); }
uint8_t SetWiFiInUse(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.wiFiInUse, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetNumSDXBoards(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.numSDXBoards, 1, v); }
// Reads just the stored number. Its setter is declared with the network and profile accessors,
// since choosing another profile also loads it into Profile.
uint8_t GetProfileIX(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.profileIX, 2, v); }

// The warning must come before the total time-out runs out.
uint8_t SetDeadmanTotalTimeout(const void* v, bool w, bool)
{
    // The flag comes first because the range test below compares against the stored warning time,
    // which means nothing in a damaged record.
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const int16_t total = Take<int16_t>(v);
    // Equality is refused too: with a warning of 30, a total of 30 fails and 31 passes. Since each
    // setter compares with the stored partner, the order matters when both change. Going from
    // warning 20 and total 30 to 40 and 60 needs the total first, because a warning of 40 is
    // refused while the total is still 30; lowering both below the old warning needs the warning
    // first.
    if (total < 1 || total > 3600 || total <= SystemDataWM.deadmanWarningTimeout)
        return fieldrc::OutOfRange;
    SystemDataWM.deadmanTotalTimeout = total;
    return FinishStore(w, UpdateSystemDataWM, NoCounter);
}

uint8_t SetDeadmanWarningTimeout(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const int16_t warning = Take<int16_t>(v);
    // The mirror of the test in SetDeadmanTotalTimeout, keeping the warning strictly below the
    // total. With the largest total of 3600, the largest accepted warning is 3599.
    if (warning < 1 || warning > 3600 || warning >= SystemDataWM.deadmanTotalTimeout)
        return fieldrc::OutOfRange;
    SystemDataWM.deadmanWarningTimeout = warning;
    return FinishStore(w, UpdateSystemDataWM, NoCounter);
}

uint8_t GetDeadmanToggleTime(void* v, bool sdk)
{
    // Reals cannot go through ReadMember, which copies a member's bytes as they are, so the flag
    // is tested here and PutReal then writes the form the caller expects.
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    PutReal(SystemDataWM.deadmanToggleTime, v, sdk);
    return fieldrc::Ok;
}

// Stored in tenths of a second: 0.44 is kept as 0.4.
uint8_t SetDeadmanToggleTime(const void* v, bool w, bool sdk)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    // The sdk flag must be passed on: the buffer holds a 4-byte float in host form and a double
    // otherwise, and reading the wrong form would yield a meaningless number.
    const double toggle = TakeReal(v, sdk);
    // The host passes a float: 0.1f and 1.0f lie a hair off their doubles.
    constexpr double slack = 1e-6;
    // Written as a negated inside test so that NaN is refused as well: comparisons with NaN are
    // false, so a test for below or above the limits would let it through.
    if (!(toggle >= 0.1 - slack && toggle <= 1.0 + slack))
        return fieldrc::OutOfRange;
    // The trip through fixed point with one decimal leaves whole tenths in the record. It also
    // removes the upper slack: 1.0000005 passes the test above and is kept as 1.0.
    SystemDataWM.deadmanToggleTime = xpToFP(fpToXP(toggle, 1));
    return FinishStore(w, UpdateSystemDataWM, NoCounter);
}

// --- I/O-board and sensor-board weights-and-measures records ----------------

// The deadman timing of the selected digital output. The selections never
// hold an index past their arrays, but the accessors check anyway.
namespace {

// Gives a pointer into the live record, or nullptr when the selection lies past the array.
// GetDeadman and SetDeadman turn nullptr into OutOfRange, so the one-line accessors can pass the
// result on unchecked.
DeadmanDetailDefinitionStructure* IODeadman()
{
    return IODOUTix < std::size(IOBoardDataWM.DeadmanDetail) ? &IOBoardDataWM.DeadmanDetail[IODOUTix] : nullptr;
}

// The sensor-board counterpart, with its own selection: choosing an output on one board leaves the
// other board's choice alone.
DeadmanDetailDefinitionStructure* SDXDeadman()
{
    return SDXDOUTix < std::size(SDXDataWM.DeadmanDetail) ? &SDXDataWM.DeadmanDetail[SDXDOUTix] : nullptr;
}

// Names a member independently of the board, so one getter and one setter serve both records. The
// times are two bytes wide and the settings one. A new entry needs a case in DeadmanMember and, if
// it is a time, a place in IsTime; otherwise it would be handled as a one-byte setting.
enum class Deadman { ExpiredTime, GoodTime, WarningTime, ExpiredSetting, GoodSetting, WarningSetting };

// Returns an untyped address because the members differ in width; the caller has to pair it with
// IsTime to know how many bytes to move. The detail pointer must not be null, which both callers
// test beforehand.
void* DeadmanMember(DeadmanDetailDefinitionStructure* detail, Deadman which)
{
    switch (which) {
    case Deadman::ExpiredTime: return &detail->expiredDOUTTime;
    case Deadman::GoodTime: return &detail->goodDOUTTime;
    case Deadman::WarningTime: return &detail->warningDOUTTime;
    case Deadman::ExpiredSetting: return &detail->expiredDOUTSetting;
    case Deadman::GoodSetting: return &detail->goodDOUTSetting;
    case Deadman::WarningSetting: return &detail->warningDOUTSetting;
    }
    // Reached only by a value that is not one of the enumerators. With no default case in the
    // switch, a compiler can warn when a new enumerator is left out.
    return nullptr;
}

// Decides both the width of a member and its rules: a time takes two bytes and a range of 0 to
// 1000, a setting one byte and a range of 0 to 2.
bool IsTime(Deadman which) { return which == Deadman::ExpiredTime || which == Deadman::GoodTime || which == Deadman::WarningTime; }

uint8_t GetDeadman(const RecordHeaderStructure& header, DeadmanDetailDefinitionStructure* detail, Deadman which, void* v)
{
    // Tested before DeadmanMember takes an address from the pointer. The record's flag is judged
    // afterwards by ReadMember, so a selection out of range is reported ahead of damage.
    if (detail == nullptr)
        return fieldrc::OutOfRange;
    return ReadMember(header, DeadmanMember(detail, which), IsTime(which) ? 2 : 1, v);
}

// Times are 0-1000 ms kept as whole tenths of a second (350 is stored as
// 300); settings are 0 Off, 1 On, 2 Oscillate.
uint8_t SetDeadman(RecordHeaderStructure& header, DeadmanDetailDefinitionStructure* detail, Deadman which,
                   const void* v, bool w, RecordCommit commit)
{
    // Here damage is reported ahead of a bad selection, the reverse of GetDeadman.
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    if (detail == nullptr)
        return fieldrc::OutOfRange;
    // Settings need no rounding, so the general integer store handles them completely; what
    // follows is for times only.
    if (!IsTime(which))
        return StoreInteger<uint8_t>(header, DeadmanMember(detail, which), v, 0, 2, w, commit, Counter);
    const int16_t time = Take<int16_t>(v);
    // The raw input is judged before it is cut down, so 1050 is refused rather than stored as
    // 1000, and -50 rather than stored as 0.
    if (time < 0 || time > 1000)
        return fieldrc::OutOfRange;
    // Integer division drops the remainder: 99 becomes 0, 999 becomes 900 and 1000 stays. The cast
    // is needed because the arithmetic is done in int.
    const auto stored = static_cast<int16_t>(time / 100 * 100);
    std::memcpy(DeadmanMember(detail, which), &stored, sizeof stored);
    // The commit function comes from the caller, so the write goes to the board whose header was
    // tested above.
    return FinishStore(w, commit, Counter);
}

} // namespace

// In each of these accessors the header, the detail and the commit function must belong to the
// same board. Mixing them would test one record's flag while changing or committing another.
uint8_t GetIODeadmanExpiredTime(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::ExpiredTime, v); }
uint8_t SetIODeadmanExpiredTime(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::ExpiredTime, v, w, UpdateIOBoardDataWM); }
uint8_t GetIODeadmanGoodTime(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::GoodTime, v); }
uint8_t SetIODeadmanGoodTime(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::GoodTime, v, w, UpdateIOBoardDataWM); }
uint8_t GetIODeadmanWarningTime(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::WarningTime, v); }
uint8_t SetIODeadmanWarningTime(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::WarningTime, v, w, UpdateIOBoardDataWM); }
uint8_t GetIODeadmanExpiredSetting(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::ExpiredSetting, v); }
uint8_t SetIODeadmanExpiredSetting(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::ExpiredSetting, v, w, UpdateIOBoardDataWM); }
uint8_t GetIODeadmanGoodSetting(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::GoodSetting, v); }
uint8_t SetIODeadmanGoodSetting(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::GoodSetting, v, w, UpdateIOBoardDataWM); }
uint8_t GetIODeadmanWarningSetting(void* v, bool) { return GetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::WarningSetting, v); }
uint8_t SetIODeadmanWarningSetting(const void* v, bool w, bool) { return SetDeadman(IOBoardDataWM.Header, IODeadman(), Deadman::WarningSetting, v, w, UpdateIOBoardDataWM); }
// The same set for the sensor board: SDXDataWM, SDXDeadman and UpdateSDXDataWM belong together.
uint8_t GetSDXDeadmanExpiredTime(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::ExpiredTime, v); }
uint8_t SetSDXDeadmanExpiredTime(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::ExpiredTime, v, w, UpdateSDXDataWM); }
uint8_t GetSDXDeadmanGoodTime(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::GoodTime, v); }
uint8_t SetSDXDeadmanGoodTime(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::GoodTime, v, w, UpdateSDXDataWM); }
uint8_t GetSDXDeadmanWarningTime(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::WarningTime, v); }
uint8_t SetSDXDeadmanWarningTime(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::WarningTime, v, w, UpdateSDXDataWM); }
uint8_t GetSDXDeadmanExpiredSetting(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::ExpiredSetting, v); }
uint8_t SetSDXDeadmanExpiredSetting(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::ExpiredSetting, v, w, UpdateSDXDataWM); }
uint8_t GetSDXDeadmanGoodSetting(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::GoodSetting, v); }
uint8_t SetSDXDeadmanGoodSetting(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::GoodSetting, v, w, UpdateSDXDataWM); }
uint8_t GetSDXDeadmanWarningSetting(void* v, bool) { return GetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::WarningSetting, v); }
uint8_t SetSDXDeadmanWarningSetting(const void* v, bool w, bool) { return SetDeadman(SDXDataWM.Header, SDXDeadman(), Deadman::WarningSetting, v, w, UpdateSDXDataWM); }

uint8_t GetSDXDigitalInput(void* v, bool)
{
    if (SDXDINix >= std::size(SDXDataWM.digitalInput))
        return fieldrc::OutOfRange;
    return ReadMember(SDXDataWM.Header, &SDXDataWM.digitalInput[SDXDINix], 1, v);
}

uint8_t SetSDXDigitalInput(const void* v, bool w, bool)
{
    // The index is tested before the element's address is formed, so a bad selection is reported
    // ahead of a damaged record, which StoreInteger looks for afterwards.
    if (SDXDINix >= std::size(SDXDataWM.digitalInput))
        return fieldrc::OutOfRange;
    // Accepts 0 to 12 with both ends included; the change advances the configuration event
    // counter.
    return StoreInteger<uint8_t>(SDXDataWM.Header, &SDXDataWM.digitalInput[SDXDINix], v, 0, 12, w, UpdateSDXDataWM, Counter);
}

uint8_t GetTransmitterType(void* v, bool) { return ReadMember(CalibrationDataWM.Header, &CalibrationDataWM.transmitterType, 1, v); }
uint8_t SetTransmitterType(const void* v, bool w, bool) { return StoreInteger<uint8_t>(CalibrationDataWM.Header, &CalibrationDataWM.transmitterType, v, 0, 3, w, UpdateCalibrationDataWM, Counter); }

// --- I/O-board live state ------------------------------------------------------

uint8_t GetSmartPumpState(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.smartPumpState, 1, v); }
// The live states sit in IOBoardDataRW, apart from the deadman settings in IOBoardDataWM, so
// damage to one record does not block reading the other.
uint8_t GetDensityState(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.densityState, 1, v); }

// --- The loaded profile ------------------------------------------------------

uint8_t GetProfileHomeField(void* v, bool)
{
    // Reading depends on the selection and the record's flag only. Whether the profile is editable
    // matters to the setter, which answers 117 when it is not.
    if (ProfileHomeFieldIX >= std::size(Profile.homeField))
        return fieldrc::OutOfRange;
    return ReadMember(Profile.Header, &Profile.homeField[ProfileHomeFieldIX], 2, v);
}

uint8_t GetProfileSetupField(void* v, bool)
{
    // The setup fields have their own selection, so moving through them does not disturb the one
    // for home fields.
    if (ProfileSetupFieldIX >= std::size(Profile.setupField))
        return fieldrc::OutOfRange;
    return ReadMember(Profile.Header, &Profile.setupField[ProfileSetupFieldIX], 2, v);
}

// The 65 bytes are up to 64 characters and the terminator.
uint8_t GetProfileName(void* v, bool) { return ReadText(Profile.Header, Profile.name, 65, v); }
uint8_t GetProfileEditable(void* v, bool) { return ReadMember(Profile.Header, &Profile.editable, 1, v); }

// --- RAM values ------------------------------------------------------------

uint8_t GetFlushingState(void* v, bool)
{
    std::memcpy(v, &LineFlushingState, 1);
    return fieldrc::Ok;
}

// The line-flushing state lives in RAM only; no record is involved.
uint8_t SetFlushingState(const void* v, bool, bool)
{
    // The value is unsigned, so only the upper end needs testing: 0 to 18 are accepted and 19 is
    // refused with the old state kept.
    const uint8_t state = Take<uint8_t>(v);
    if (state > 18)
        return fieldrc::OutOfRange;
    // The write flag is left unnamed because there is nothing to commit; after a restart the state
    // is 0 again.
    LineFlushingState = state;
    return fieldrc::Ok;
}

// These reals pass sdk on to PutReal, so the caller's buffer must hold a 4-byte float in host form
// and a double otherwise.
uint8_t GetValveOpenTime(void* v, bool sdk) { PutReal(ValveOpenTime, v, sdk); return fieldrc::Ok; }
uint8_t GetValveCloseTime(void* v, bool sdk) { PutReal(ValveCloseTime, v, sdk); return fieldrc::Ok; }
uint8_t GetLiveRawdP(void* v, bool sdk) { PutReal(LiveRawdP, v, sdk); return fieldrc::Ok; }
uint8_t GetLiveCorrecteddP(void* v, bool sdk) { PutReal(LiveCorrecteddP, v, sdk); return fieldrc::Ok; }
// An integer has the same four-byte form for both kinds of caller, so the flag is ignored and the
// bytes are copied directly.
uint8_t GetLivedPFlowRate(void* v, bool) { std::memcpy(v, &LivedPFlowRate, 4); return fieldrc::Ok; }
// clang-format on
