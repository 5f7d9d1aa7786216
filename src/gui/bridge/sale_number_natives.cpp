// The sale-number browser and the QR-code texts.
#include "gui/bridge/sale_number_natives.h"

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/access/pseudo_ticket_and_board_accessors.h"
#include "fields/field_numbers.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_database.h"
#include "foundation/db/register_table_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/util/string_helpers.h"
#include "platform/root_prefix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket
constexpr uint16_t kSaleNumberKey = 0;
constexpr uint8_t kLastRow = kSaleWindowRows - 1;
constexpr uint8_t kClassWarning = 2;
constexpr uint16_t kOpGetDateFormat = 74;
constexpr uint16_t kOpGetTimeFormat = 182;
constexpr uint8_t kTicketDateFormat = 2;
constexpr uint8_t kTicketTimeFormat = 0;
constexpr unsigned kPathSize = 256;
constexpr const char* kNoQRFile = "Could not open file or it does not exist!\n";

// Backing storage of the rows. EWSaleNumberStr and EWDateTimeStr point into it permanently, so
// moving the window copies texts from row to row and leaves the pointers as they are.
char SaleNumberStrs[kSaleWindowRows][kSaleNumberTextSize];
char DateTimeStrs[kSaleWindowRows][kSaleDateTimeTextSize];

// 10 at the end of the table is no error.
uint8_t past_end_ok(uint8_t rc) { return rc == QVMDB_NO_RECORD ? uint8_t{QVMDB_OK} : rc; }

// Reads a one-byte format field. A failed read is logged as a warning with the operation number
// and the result code, then the field's default is tried; if that fails too, the result is 0.
uint8_t format_field(uint16_t field, uint16_t operation)
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(field, &value, false);
    if (rc == fieldrc::Ok)
        return value._Byte;
    (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, "GetDateAndTimeFormat", kClassWarning, operation, rc);
    FieldStorage fallback{};
    return GetDefaultFieldValue(field, &fallback) == fieldrc::Ok ? fallback._Byte : 0;
}

struct Formats {
    uint8_t date = 0;
    uint8_t time = 0;
};

// The register's date and time formats (fields 19 and 265); a failed read is
// reported and its field's default taken, or 0.
Formats GetDateAndTimeFormat()
{
    return {format_field(QVRF_DateFormat, kOpGetDateFormat), format_field(QVRF_TimeFormat, kOpGetTimeFormat)};
}

// The thread's database connection for one call: opened for it, or the one
// the thread holds already (which stays open).
class Connection {
public:
    // StartDatabase gives QVMDB_OK for a connection it has just opened and QVMDB_CONNECTION_OPEN
    // when the thread held one already. rc_ keeps the difference, because finish() may stop only
    // the first kind.
    Connection()
        : rc_(StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable))
    { }
    // A connection held already counts as success here, so callers test for QVMDB_OK alone.
    uint8_t start() const { return rc_ == QVMDB_CONNECTION_OPEN ? uint8_t{QVMDB_OK} : rc_; }
    bool openedHere() const { return rc_ == QVMDB_OK; }
    // Ends a connection opened for the call; its error replaces only a
    // result of 0.
    uint8_t finish(uint8_t result)
    {
        if (openedHere()) {
            const uint8_t stopped = StopDatabase();
            // From here on the object no longer counts as the opener. The destructor calls
            // finish() again after an explicit call, and without this line it would stop the
            // database twice.
            rc_ = QVMDB_CONNECTION_OPEN;
            if (result == QVMDB_OK)
                result = stopped;
        }
        return result;
    }
    ~Connection() { (void)finish(QVMDB_OK); }

private:
    uint8_t rc_;
};

// Holds the ticket table for one call. Declare it after the Connection: locals are destroyed in
// reverse order, so an early return closes the table before the connection ends.
class TicketTable {
public:
    // The comma chain runs from left to right: the flag is cleared, the table opened, the flag set
    // from the result, and that result returned. After a failed open, close() therefore has
    // nothing to do.
    uint8_t open() { return opened_ = false, rc_ = QVMDBOpenTable(kTicketTable, &th_), opened_ = rc_ == QVMDB_OK, rc_; }
    uint16_t handle() const { return th_; }
    uint8_t close(uint8_t result)
    {
        if (opened_) {
            opened_ = false;
            const uint8_t closed = QVMDBCloseTable(th_);
            if (result == QVMDB_OK)
                result = closed;
        }
        return result;
    }
    ~TicketTable() { (void)close(QVMDB_OK); }

private:
    uint16_t th_ = 0;
    uint8_t rc_ = 0;
    bool opened_ = false;
};

// The sale number travels through the variadic part of the database call, where the compiler
// converts nothing to a declared type, so it is passed explicitly as an int.
uint8_t read(uint8_t (*how)(uint16_t, uint16_t, void*, ...), uint16_t th, DLTicketRecord* rec, int32_t saleNumber)
{
    return how(th, kSaleNumberKey, rec, static_cast<int>(saleNumber));
}

void row_texts(const DLTicketRecord& rec, const Formats& formats, char* number, size_t numberSize, char* dateTime,
               size_t dateTimeSize)
{
    // Left-justified in 11 places: 1234 becomes "1234" and seven blanks. The longest value,
    // -2147483648, has 11 characters too, so with its terminator it fits the 12 bytes of
    // kSaleNumberTextSize.
    std::snprintf(number, numberSize, "%-11ld", static_cast<long>(rec.saleNumber));
    // One byte longer than the record's field, which is copied by size and need not end in a zero
    // byte. The format conversions then work on these copies, and the record stays as it was read.
    char date[sizeof rec.date + 1] = {};
    char time[sizeof rec.time + 1] = {};
    std::memcpy(date, rec.date, sizeof rec.date);
    std::memcpy(time, rec.time, sizeof rec.time);
    date[sizeof date - 1] = time[sizeof time - 1] = '\0';
    (void)QVP02DateToDate(kTicketDateFormat, date, formats.date);
    (void)QVP02TimeToTime(kTicketTimeFormat, time, formats.time);
    std::snprintf(dateTime, dateTimeSize, "%s %s", date, time);
}

void write_row(uint8_t row, const DLTicketRecord& rec, const Formats& formats)
{
    row_texts(rec, formats, EWSaleNumberStr[row], kSaleNumberTextSize, EWDateTimeStr[row], kSaleDateTimeTextSize);
    EWSaleNumber[row] = rec.saleNumber;
}

void copy_row(uint8_t to, uint8_t from)
{
    strncpy0(EWSaleNumberStr[to], EWSaleNumberStr[from], kSaleNumberTextSize);
    strncpy0(EWDateTimeStr[to], EWDateTimeStr[from], kSaleDateTimeTextSize);
    EWSaleNumber[to] = EWSaleNumber[from];
}

// Rows 0 .. last-1 move one place down; row 0 is then free.
void shift_down(uint8_t last)
{
    // Going from the bottom up copies each row before it is overwritten. With last = 3, row 2 goes
    // to 3, row 1 to 2 and row 0 to 1; with last = 0 nothing moves.
    for (int row = int(last) - 1; row >= 0; --row)
        copy_row(uint8_t(row + 1), uint8_t(row));
}

// Rows 1 .. 14 move one place up; row 14 is then free.
void shift_up()
{
    // The opposite order to shift_down, for the same reason: row 1 goes to 0 before row 2 goes to
    // 1.
    for (uint8_t row = 1; row < kSaleWindowRows; ++row)
        copy_row(uint8_t(row - 1), row);
}

// Probes for one neighbour beyond each end of the window. Both flags are cleared before their
// read, so a failed read leaves its flag false; a hard error on the upper probe also skips the
// lower one.
uint8_t SetMoreAboveBelow(uint16_t th)
{
    DLTicketRecord rec{};
    EWSaleNumberMoreAbove = false;
    uint8_t rc = read(QVMDBReadRecLT, th, &rec, EWSaleNumber[0]);
    if (rc == QVMDB_OK)
        EWSaleNumberMoreAbove = true;
    rc = past_end_ok(rc);
    EWSaleNumberMoreBelow = false;
    // A window that is not full has already run out of later deliveries, so there is nothing to
    // look for below it.
    if (rc == QVMDB_OK && EWNumSaleNumberEntries == kSaleWindowRows) {
        rc = read(QVMDBReadRecGT, th, &rec, EWSaleNumber[kLastRow]);
        if (rc == QVMDB_OK)
            EWSaleNumberMoreBelow = true;
        rc = past_end_ok(rc);
    }
    return rc;
}

// Which way a full window moves: the stored deliveries before row 0 come in
// at the top, those after row 14 at the bottom.
struct Direction {
    uint8_t (*read)(uint16_t, uint16_t, void*, ...);
    uint8_t edgeRow;  // the row whose number the next read starts from
    void (*shift)();  // makes the edge row free
};
// Direction needs a function without arguments, so this wrapper fixes the argument for a full
// window: rows 0 to 13 move down and the old row 14 drops out.
void shift_all_down() { shift_down(kLastRow); }
constexpr Direction kEarlier{QVMDBReadRecLT, 0, shift_all_down};
constexpr Direction kLater{QVMDBReadRecGT, kLastRow, shift_up};

// Moves a full window by up to `most` deliveries; *moved counts them. Then
// the more flags, when no read failed.
uint8_t move_window(const Direction& way, uint8_t most, uint16_t th, const Formats& formats, uint8_t* moved)
{
    // Example: the window shows 21 to 35 and only 18, 19 and 20 are stored before it. With most =
    // 15 the reads give 20, 19, 18 and then no record; *moved is 3 and the window shows 18 to 32.
    DLTicketRecord rec{};
    int32_t from = EWSaleNumber[way.edgeRow];
    uint8_t rc = QVMDB_OK;
    // The count is tested first, so once it is reached no further read takes place and rc still
    // holds the success of the last one. The caller must start *moved at 0.
    while (*moved < most && (rc = read(way.read, th, &rec, from)) == QVMDB_OK) {
        from = rec.saleNumber;
        // Shift before writing: the edge row still holds a delivery that belongs in the window and
        // must be copied away first.
        way.shift();
        write_row(way.edgeRow, rec, formats);
        ++*moved;
    }
    rc = past_end_ok(rc);
    return rc == QVMDB_OK ? SetMoreAboveBelow(th) : rc;
}

// A move of the window at its edge: the connection, the table and the
// formats around move(th, formats), then the flags when it succeeded.
template <class Move>
uint8_t with_window(Move move)
{
    Connection connection;
    if (const uint8_t rc = connection.start(); rc != QVMDB_OK)
        return rc;
    TicketTable table;
    uint8_t rc = table.open();
    if (rc == QVMDB_OK) {
        const Formats formats = GetDateAndTimeFormat();
        rc = move(table.handle(), formats);
    }
    // The table is closed before the connection ends, and the first error wins: a failed close or
    // stop shows only when the move itself succeeded.
    return connection.finish(table.close(rc));
}

}  // namespace

char* const EWSaleNumberStr[kSaleWindowRows] = {
    SaleNumberStrs[0],  SaleNumberStrs[1],  SaleNumberStrs[2],  SaleNumberStrs[3],  SaleNumberStrs[4],
    SaleNumberStrs[5],  SaleNumberStrs[6],  SaleNumberStrs[7],  SaleNumberStrs[8],  SaleNumberStrs[9],
    SaleNumberStrs[10], SaleNumberStrs[11], SaleNumberStrs[12], SaleNumberStrs[13], SaleNumberStrs[14],
};
char* const EWDateTimeStr[kSaleWindowRows] = {
    DateTimeStrs[0],  DateTimeStrs[1],  DateTimeStrs[2],  DateTimeStrs[3],  DateTimeStrs[4],
    DateTimeStrs[5],  DateTimeStrs[6],  DateTimeStrs[7],  DateTimeStrs[8],  DateTimeStrs[9],
    DateTimeStrs[10], DateTimeStrs[11], DateTimeStrs[12], DateTimeStrs[13], DateTimeStrs[14],
};
int32_t EWSaleNumber[kSaleWindowRows];
uint8_t EWNumSaleNumberEntries = 0;
uint8_t EWSaleNumberSelectIX = 0;
bool EWSaleNumberMoreAbove = false;
bool EWSaleNumberMoreBelow = false;

// Fills the window in two passes, forward from the requested number and then backward from it.
// With 1 to 20 stored and 18 requested, the first pass gives 18 to 20 and the second adds 17 down
// to 6, so 18 ends in row 12 and is selected.
uint8_t EWSaleNumberInit(int32_t saleNumber)
{
    Connection connection;
    if (const uint8_t rc = connection.start(); rc != QVMDB_OK)
        return rc;
    // Reset only after the connection has started: if that fails the previous window stays, while
    // a failure to open the table leaves an empty one.
    EWNumSaleNumberEntries = 0;
    EWSaleNumberSelectIX = 0;
    TicketTable table;
    uint8_t rc = table.open();
    if (rc != QVMDB_OK)
        return connection.finish(rc);
    const uint16_t th = table.handle();
    const Formats formats = GetDateAndTimeFormat();
    // References to the globals, so rows written before a failing read stay counted in the window.
    uint8_t& n = EWNumSaleNumberEntries;
    uint8_t& selected = EWSaleNumberSelectIX;

    // From the requested delivery (or the next stored one) on.
    DLTicketRecord rec{};
    rc = read(QVMDBReadRecGE, th, &rec, saleNumber);
    while (rc == QVMDB_OK) {
        write_row(n++, rec, formats);
        if (n == kSaleWindowRows)
            break;
        rc = read(QVMDBReadRecGT, th, &rec, rec.saleNumber);
    }
    rc = past_end_ok(rc);

    // Earlier deliveries fill the rest from the top; the selection moves
    // down with the requested one.
    if (rc == QVMDB_OK && n < kSaleWindowRows) {
        // Starting below the requested number repeats nothing: the first pass began at that number
        // or the next higher one, so every smaller number is still unread.
        int32_t below = saleNumber;
        while (n < kSaleWindowRows && (rc = read(QVMDBReadRecLT, th, &rec, below)) == QVMDB_OK) {
            below = rec.saleNumber;
            shift_down(n);
            write_row(0, rec, formats);
            // Each row put in at the top pushes the requested delivery one place down. When the
            // first pass found nothing there is no such delivery, and the count would run one past
            // the end: three earlier deliveries give 3, which is cut to row 2 below.
            if (selected < kLastRow)
                ++selected;
            ++n;
        }
        rc = past_end_ok(rc);
    }
    // A requested number above every stored one selects the last row, never
    // the place after it.
    selected = n == 0 ? 0 : std::min<uint8_t>(selected, uint8_t(n - 1));

    if (rc == QVMDB_OK)
        rc = SetMoreAboveBelow(th);
    return connection.finish(table.close(rc));
}

// Inside the window only the selection moves, without any database access. At row 0 the window
// moves by one instead, and the selection stays at row 0, which then shows the newly read
// delivery.
uint8_t EWSaleNumberScrollUp()
{
    if (EWSaleNumberSelectIX > 0) {
        --EWSaleNumberSelectIX;
        return QVMDB_OK;
    }
    // A window that is not full already holds the stored deliveries on both sides, so there is
    // nothing to move to.
    if (EWNumSaleNumberEntries != kSaleWindowRows)
        return QVMDB_OK;
    uint8_t moved = 0;
    return with_window(
        [&](uint16_t th, const Formats& formats) { return move_window(kEarlier, 1, th, formats, &moved); });
}

uint8_t EWSaleNumberScrollDown()
{
    // The sum is computed as an int, so an empty window gives 1 < 0 and the selection stays at 0.
    if (EWSaleNumberSelectIX + 1 < EWNumSaleNumberEntries) {
        ++EWSaleNumberSelectIX;
        return QVMDB_OK;
    }
    if (EWNumSaleNumberEntries != kSaleWindowRows)
        return QVMDB_OK;
    uint8_t moved = 0;
    return with_window(
        [&](uint16_t th, const Formats& formats) { return move_window(kLater, 1, th, formats, &moved); });
}

uint8_t EWSaleNumberPageUp()
{
    if (EWNumSaleNumberEntries < kSaleWindowRows) {
        EWSaleNumberSelectIX = 0;
        return QVMDB_OK;
    }
    uint8_t moved = 0;
    const uint8_t rc = with_window([&](uint16_t th, const Formats& formats) {
        return move_window(kEarlier, kSaleWindowRows, th, formats, &moved);
    });
    // The selection stays on its delivery while that is still shown.
    if (rc == QVMDB_OK) {
        // Nothing earlier was stored, so the selection goes to the first row. Otherwise, from row
        // 3 with 5 moved it follows its delivery to row 8; with 15 moved that delivery has left
        // the window and row 3 stays selected.
        if (moved == 0)
            EWSaleNumberSelectIX = 0;
        else if (EWSaleNumberSelectIX + moved <= kLastRow)
            EWSaleNumberSelectIX = uint8_t(EWSaleNumberSelectIX + moved);
    }
    return rc;
}

uint8_t EWSaleNumberPageDown()
{
    if (EWNumSaleNumberEntries < kSaleWindowRows) {
        // An empty window keeps row 0 selected.
        EWSaleNumberSelectIX = EWNumSaleNumberEntries == 0 ? 0 : uint8_t(EWNumSaleNumberEntries - 1);
        return QVMDB_OK;
    }
    uint8_t moved = 0;
    const uint8_t rc = with_window(
        [&](uint16_t th, const Formats& formats) { return move_window(kLater, kSaleWindowRows, th, formats, &moved); });
    if (rc == QVMDB_OK) {
        // The mirror of paging up: nothing moved selects the last row, row 10 with 4 moved becomes
        // row 6, and row 2 with 4 moved stays row 2, because its delivery has scrolled out.
        if (moved == 0)
            EWSaleNumberSelectIX = kLastRow;
        else if (EWSaleNumberSelectIX >= moved)
            EWSaleNumberSelectIX = uint8_t(EWSaleNumberSelectIX - moved);
    }
    return rc;
}

uint8_t EWGetSaleNumberData(char* numberText, char* dateTimeText, int32_t saleNumber)
{
    const Formats formats = GetDateAndTimeFormat();
    Connection connection;
    TicketTable table;
    uint8_t rc = table.open();
    if (rc != QVMDB_OK) {
        if (connection.openedHere()) {
            strncpy0(dateTimeText, "not found", kSaleMessageTextSize);
        } else {
            strncpy0(numberText, "Could not Start", kSaleNumberTextSize);
            std::snprintf(dateTimeText, kSaleMessageTextSize, "sale number %-11ld", static_cast<long>(saleNumber));
        }
        (void)connection.finish(QVMDB_OK);
        return rc;
    }
    DLTicketRecord rec{};
    rc = read(QVMDBReadRecGE, table.handle(), &rec, saleNumber);
    // The read accepts the next higher number as well. If 100 is requested and 102 is found, 100
    // is not stored, and the caller gets QVMDB_NO_RECORD; unlike in the window functions, it is
    // not turned into success.
    if (rc == QVMDB_OK && rec.saleNumber != saleNumber)
        rc = QVMDB_NO_RECORD;
    if (rc == QVMDB_NO_RECORD) {
        strncpy0(numberText, "not found", kSaleNumberTextSize);
        // The number is printed unsigned, so -1 would read 4294967295. Even then the message has
        // 37 characters, too long for a normal date-time row but within kSaleMessageTextSize.
        std::snprintf(dateTimeText, kSaleMessageTextSize, "Sale number %lu non-existent.\n",
                      static_cast<unsigned long>(static_cast<uint32_t>(saleNumber)));
    } else if (rc != QVMDB_OK) {
        strncpy0(dateTimeText, "Hard error ocurred", kSaleMessageTextSize);
    } else {
        row_texts(rec, formats, numberText, kSaleNumberTextSize, dateTimeText, kSaleMessageTextSize);
    }
    (void)table.close(QVMDB_OK);
    (void)connection.finish(QVMDB_OK);
    return rc;
}

// EWGetQRCodeText takes no sale number and works on the delivery on display, so the delivery must
// be selected before the call.
uint8_t EWGetSaleNumberQRCodeText(char* text, int32_t saleNumber)
{
    (void)SetDisplayedSaleNumber(&saleNumber, true, false);
    return EWGetQRCodeText(text);
}

// A failure of GetDeliveryQRCode is returned with the error text. A file that is missing or cannot
// be opened gives the same text but returns 0, so the result alone does not tell whether there is
// a QR code.
uint8_t EWGetQRCodeText(char* text)
{
    char path[kPathSize] = {};
    const uint8_t rc = GetDeliveryQRCode(path, false);
    if (rc != 0) {
        strncpy0(text, kNoQRFile, kQRTextSize);
        return rc;
    }
    // An empty path counts as no file. The "e" in the mode closes the file in any program the
    // process starts.
    FILE* file = path[0] ? std::fopen(qv_path(path).c_str(), "re") : nullptr;
    if (!file) {
        strncpy0(text, kNoQRFile, kQRTextSize);
        return 0;
    }
    // Stays -1 when the seek fails, and ftell gives -1 on failure too; no buffer is then
    // allocated.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::rewind(file);
    // One byte more than the file, zero-filled: the text is terminated
    // whatever was read.
    std::unique_ptr<char[]> whole(size >= 0 ? new (std::nothrow) char[size_t(size) + 1]() : nullptr);
    // Covers both an unknown size and a failed allocation, which gives null here rather than an
    // exception.
    if (!whole) {
        std::fclose(file);
        return 1;
    }
    const size_t got = std::fread(whole.get(), 1, size_t(size), file);
    std::fclose(file);
    // Only the bytes really read are searched. Line feeds stay, so "A\r\nB" becomes "A \nB".
    std::replace(whole.get(), whole.get() + got, '\r', ' ');
    strncpy0(text, whole.get(), kQRTextSize);
    return 0;
}
