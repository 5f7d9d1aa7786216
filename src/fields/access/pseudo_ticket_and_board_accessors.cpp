// The sale-number look-up and the sensor-board count.
//
// The look-up asks the stored-ticket table before anything is stored: a sale
// without a stored ticket shows the newest one, an empty table sale 0; only
// once the ticket was loaded for printing does the record take the number,
// so the number shown is always that of the ticket in the print buffer.
//
// The sensor-board count keeps the database's sensor-board tables, the
// record and the boards' states in step: the tables are set up first, then
// the count is stored, then every board the count covers is taken on line and
// its firmware version compared with the register's.
#include "fields/access/pseudo_ticket_and_board_accessors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "link/protocol/board_link_requests.h"

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;
constexpr int32_t kLastSaleNumber = 999999;

constexpr uint8_t kMaxSensorBoards = 1;
// The UIState bit that asks for a board's firmware to be brought up to date.
constexpr uint32_t kUIStateBoardUpgrade = 0x10000000u;

// The sale number whose stored ticket the look-up shows: the wanted one when
// it is stored, else the newest stored one, else 0 (*found false). The
// database library's code when the table cannot be read.
uint8_t FindStoredSale(int32_t wanted, int32_t* sale, bool* found)
{
    uint16_t th = 0;
    uint8_t rc = QVMDBCreateOpenTable(kTicketTable, &th);
    if (rc != QVMDB_OK)
        return rc;
    DLTicketRecord ticket{};
    rc = QVMDB_NO_RECORD;
    if (wanted >= 0 && wanted <= kLastSaleNumber)
        rc = QVMDBReadRecEQ(th, kSaleNumberKey, &ticket, static_cast<int>(wanted));
    if (rc == QVMDB_NO_RECORD)
        rc = QVMDBReadRecHI(th, kSaleNumberKey, &ticket);
    const uint8_t closed = QVMDBCloseTable(th);
    if ((rc == QVMDB_OK || rc == QVMDB_NO_RECORD) && closed != QVMDB_OK)
        rc = closed;
    *found = rc == QVMDB_OK;
    *sale = *found ? ticket.saleNumber : 0;
    return rc == QVMDB_NO_RECORD ? uint8_t{QVMDB_OK} : rc;
}

// Clears the state of every board the old or the new count covered, takes
// those of the new count on line and reads their firmware version; a board
// whose version differs is marked for an upgrade, and so is UIState.
void BringSensorBoardsOnLine(uint8_t oldCount, uint8_t newCount)
{
    bool upgrade = false;
    const unsigned boards = std::min<unsigned>(std::max(oldCount, newCount), std::size(SystemDataWM.sdxNode));
    for (unsigned board = 0; board < boards; ++board) {
        const uint8_t node = SystemDataWM.sdxNode[board];
        if (node < 1 || node > QVP02IOMaxNode)
            continue;
        QVP02IOStatus[node] = 0;
        if (board >= newCount)
            continue;
        QVP02IOStatus[node] = QVP02IO_NODE_ONLINE;
        char version[QVP02_MAX_VALUE] = {};
        if (QVP02IOMustGetField(QVP02IOmh, node, QVRF_KD7000Revision, version) != fieldrc::Ok)
            continue;
        version[sizeof version - 1] = '\0';
        if (std::strcmp(version, QVP02IOBoardVersion) != 0) {
            QVP02IOStatus[node] |= QVP02IO_NODE_UPGRADE;
            upgrade = true;
        }
    }
    FieldStorage uiState{};
    if (!upgrade || GetFieldValue(QVRF_UIState, &uiState, false) != fieldrc::Ok)
        return;
    uiState._uLong |= kUIStateBoardUpgrade;
    (void)SetFieldValue(QVRF_UIState, &uiState, true, false);
}

}  // namespace

uint8_t SetDisplayedSaleNumber(const void* v, bool w, bool)
{
    {
        std::lock_guard lock(DBmutex);
        if (Damaged(SystemDataRW.Header))
            return fieldrc::DamagedRecord;
    }
    int32_t sale = 0;
    bool found = false;
    if (const uint8_t rc = FindStoredSale(Take<int32_t>(v), &sale, &found); rc != QVMDB_OK)
        return rc;
    if (const uint8_t rc = upper_layer::LoadDeliveryTicket(sale); rc != fieldrc::Ok)
        return rc;
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    SystemDataRW.displayedSaleNumber = sale;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::Configuration);
}

// The count is stored and committed even when the tables could not be set
// up (nothing is rolled back), but that failure is still the result.
uint8_t SetNumSDXBoards(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t count = Take<uint8_t>(v);
    if (count > kMaxSensorBoards)
        return fieldrc::OutOfRange;
    const bool tablesReady = PerformSetupSondrix(count);
    uint8_t rc = tablesReady ? fieldrc::Ok : fieldrc::OutOfRange;
    const uint8_t oldCount = SystemDataWM.numSDXBoards;
    SystemDataWM.numSDXBoards = count;
    if (w)
        rc = UpdateSystemDataWM();
    if (rc == fieldrc::Ok && KD7010LoadState == 0 && KD7011LoadState == 0)
        BringSensorBoardsOnLine(oldCount, count);
    if (rc == fieldrc::Ok && !tablesReady)
        rc = fieldrc::OutOfRange;
    return rc;
}
