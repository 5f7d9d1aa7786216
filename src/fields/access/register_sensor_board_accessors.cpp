// The sensor board's identity, the boards' hardware revisions and the
// remote-display value.
//
// The register keeps one sensor board's records (index 0); the node, name and
// selection live in the records, everything else (UID, hardware revision) is
// the board's own and is asked of it.
#include "fields/access/register_sensor_board_accessors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "link/protocol/board_link_requests.h"

namespace {

constexpr uint8_t kOffline = 210;
constexpr uint8_t kNoAnswer = 112;  // the board has no such field
constexpr uint8_t kMaxNode = 250;
constexpr std::size_t kUIDSize = 25;
constexpr std::size_t kBoardNameLength = 16;
constexpr uint8_t kRemoteDisplayLast = 1;

// Hardware revisions, as the letters boards carry. A sensor board is always
// an A; an early I/O board answers 65535 and is told apart by whether it
// measures its supply voltage (J) or not (E).
constexpr int16_t kSensorBoardRevision = 'A';
constexpr uint16_t kEarlyBoard = 65535;
constexpr int16_t kEarlyBoardWithSupply = 'J';
constexpr int16_t kEarlyBoardWithoutSupply = 'E';

uint8_t PutRevision(int16_t revision, void* v)
{
    std::memcpy(v, &revision, sizeof revision);
    return fieldrc::Ok;
}

// Sends the remote-display value to a board on line; the board's answer is
// not the setter's concern.
void TellRemoteDisplay(uint8_t node, uint8_t value)
{
    if (node >= 1 && node <= kMaxNode && QVP02IOOnline(node))
        (void)QVP02IOMustSetField(QVP02IOmh, node, QVRF_RemoteDisplayValue, &value);
}

}  // namespace

uint8_t ReadSensorBoardText(uint16_t field, char* text, std::size_t size)
{
    text[0] = '\0';
    uint8_t node = 0;
    if (const uint8_t rc = GetSDXBoardNode(&node, false); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    char answer[QVP02_MAX_VALUE] = {};
    if (const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, field, answer); rc != fieldrc::Ok)
        return rc;
    answer[sizeof answer - 1] = '\0';
    strncpy0(text, answer, size);
    return fieldrc::Ok;
}

uint8_t GetSDXBoardUID(void* v, bool) { return ReadSensorBoardText(QVRF_SDXBoardUID, static_cast<char*>(v), kUIDSize); }

uint8_t GetSDXBoardName(void* v, bool)
{
    return ReadText(SDXDataWM.Header, SDXDataWM.sdxBoardName, sizeof SDXDataWM.sdxBoardName, v);
}

uint8_t SetSDXBoardName(const void* v, bool w, bool)
{
    return StoreText(SDXDataWM.Header, SDXDataWM.sdxBoardName, sizeof SDXDataWM.sdxBoardName, v, 0, kBoardNameLength, w,
                     UpdateSDXDataWM);
}

// The new node is stored first; the board, which still answers at its old
// node, is then told its new one there. An old node off line gives 210 with
// the new node stored.
uint8_t SetSDXBoardNode(const void* v, bool w, bool sdk)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto node = Take<uint8_t>(v);
    if (node < 1 || node > kMaxNode)
        return fieldrc::OutOfRange;
    uint8_t active = 0;
    if (const uint8_t rc = GetActiveSDXBoard(&active, sdk); rc != fieldrc::Ok)
        return rc;
    const uint8_t old = SystemDataWM.sdxNode[active];
    SystemDataWM.sdxNode[active] = node;
    if (const uint8_t rc = FinishStore(w, UpdateSystemDataWM, EventCounter::None); rc != fieldrc::Ok || node == old)
        return rc;
    if (!QVP02IOOnline(old))
        return kOffline;
    int16_t wire = node;
    return QVP02IOMustSetField(QVP02IOmh, old, QVRF_QVPNodeAddress, &wire);
}

// Only board 0 exists: it becomes the default and the active one.
uint8_t SetActiveSDXBoard(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    if (Take<uint8_t>(v) != 0)
        return fieldrc::OutOfRange;
    SystemDataRW.defaultSDXix = 0;
    if (const uint8_t rc = FinishStore(w, UpdateSystemDataRW, EventCounter::None); rc != fieldrc::Ok)
        return rc;
    return UseActiveSDXBoard(0);
}

uint8_t GetSDXBoardHardwareRev(void* v, bool sdk)
{
    uint8_t node = 0;
    if (const uint8_t rc = GetSDXBoardNode(&node, sdk); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    return PutRevision(kSensorBoardRevision, v);
}

uint8_t GetIOBoardHardwareRev(void* v, bool sdk)
{
    uint8_t node = 0;
    if (const uint8_t rc = GetIOBoardNode(&node, sdk); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    unsigned char answer[QVP02_MAX_VALUE] = {};
    if (const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, QVRF_IOBoardHardwareRev, answer); rc != fieldrc::Ok)
        return rc;
    uint16_t revision = 0;
    std::memcpy(&revision, answer, sizeof revision);
    if (revision != kEarlyBoard)
        return PutRevision(static_cast<int16_t>(revision), v);
    const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, QVRF_SupplyVoltage, answer);
    if (rc == fieldrc::Ok)
        return PutRevision(kEarlyBoardWithSupply, v);
    if (rc == kNoAnswer)
        return PutRevision(kEarlyBoardWithoutSupply, v);
    return rc;
}

uint8_t GetRemoteDisplayValue(void* v, bool)
{
    return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.remoteDisplayValue, 1, v);
}

// Both boards keep the value for their displays: the I/O board and every
// configured sensor board on line are told, whatever they answer.
uint8_t SetRemoteDisplayValue(const void* v, bool w, bool)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto shows = Take<uint8_t>(v);
    if (shows > kRemoteDisplayLast)
        return fieldrc::OutOfRange;
    IOBoardDataRW.remoteDisplayValue = shows;
    SDXDataRW.remoteDisplayValue = shows;
    if (const uint8_t rc = FinishStore(w, UpdateIOBoardDataRW, EventCounter::None); rc != fieldrc::Ok)
        return rc;
    uint8_t node = 0;
    if (GetFieldValue(QVRF_IOBoardNode, &node, false) == fieldrc::Ok)
        TellRemoteDisplay(node, shows);
    uint8_t boards = 0;
    if (const uint8_t rc = GetFieldValue(QVRF_NumSDXBoards, &boards, false); rc != fieldrc::Ok)
        return rc;
    const std::size_t count = std::min<std::size_t>(boards, std::size(SystemDataWM.sdxNode));
    for (std::size_t board = 0; board < count; ++board)
        TellRemoteDisplay(SystemDataWM.sdxNode[board], shows);
    return fieldrc::Ok;
}
