// The writing half of the member accessors and the push of a stored value to
// the I/O board.
#include "fields/access/member_access.h"

#include <cmath>
#include <cstring>

#include "fields/access/field_side_effects.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

namespace {
constexpr uint8_t kOffline = 210;

// A persistent record's commit, its live record and the shadow that holds
// the live record as last loaded or committed.
struct Committed {
    RecordCommit commit;
    void* live;
    const void* shadow;
    std::size_t size;
};

#define QV_COMMITTED(name) \
    Committed { Update##name, &name, &NVSRAM.Shadow##name.record, sizeof name }
const Committed kCommitted[] = {
    QV_COMMITTED(CalibrationDataRO),
    QV_COMMITTED(CalibrationDataWM),
    QV_COMMITTED(CalibrationDataRW),
    QV_COMMITTED(SystemDataWM),
    QV_COMMITTED(SystemDataRW),
    QV_COMMITTED(SystemDataFactory),
    QV_COMMITTED(IOBoardDataFactory),
    QV_COMMITTED(IOBoardDataRW),
    QV_COMMITTED(IOBoardDataWM),
    QV_COMMITTED(SDXDataFactory),
    QV_COMMITTED(SDXDataRW),
    QV_COMMITTED(SDXDataWM),
    QV_COMMITTED(Service),
    QV_COMMITTED(Profile),
};
#undef QV_COMMITTED

// A value the record cannot keep must not stay in the live record either:
// the register would use it while the caller was told it failed, and the
// next commit of the record that succeeds would keep it.
void put_back(RecordCommit commit)
{
    for (const Committed& c : kCommitted)
        if (c.commit == commit)
            std::memcpy(c.live, c.shadow, c.size);
}
}  // namespace

uint8_t FinishStore(bool writeToDB, RecordCommit commit, EventCounter counter)
{
    if (!writeToDB)
        return fieldrc::Ok;
    const uint8_t rc = commit();
    if (rc != fieldrc::Ok) {
        put_back(commit);
        return rc;
    }
    if (counter == EventCounter::Configuration)
        (void)UpdateConfigEventCounter();
    else if (counter == EventCounter::Calibration)
        (void)UpdateCalibEventCounter();
    return rc;
}

uint8_t StoreText(const RecordHeaderStructure& header, char* member, std::size_t memberSize, const void* value,
                  std::size_t minLength, std::size_t maxLength, bool writeToDB, RecordCommit commit,
                  EventCounter counter)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    const auto* text = static_cast<const char*>(value);
    const std::size_t length = strnlen(text, maxLength + 1);
    if (length < minLength || length > maxLength || length >= memberSize)
        return fieldrc::OutOfRange;
    strncpy0(member, text, memberSize);
    return FinishStore(writeToDB, commit, counter);
}

uint8_t StoreReal(const RecordHeaderStructure& header, double& member, const void* value, bool sdk, double low,
                  double high, bool writeToDB, RecordCommit commit, EventCounter counter)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    const double real = TakeReal(value, sdk);
    // Written so that a NaN fails: it compares false with everything.
    if (!(real >= low && real <= high))
        return fieldrc::OutOfRange;
    member = real;
    return FinishStore(writeToDB, commit, counter);
}

uint8_t PushToIOBoard(uint16_t field, void* value)
{
    if (Damaged(SystemDataWM.Header) || Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t node = SystemDataWM.ioNode;
    if (!QVP02IOOnline(node))
        return kOffline;
    return QVP02IOMustSetField(QVP02IOmh, node, field, value);
}

uint8_t PushProductValueToIOBoard(uint16_t field, void* value)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    if (IOBoardDataRW.defaultCalibration != IOBoardDataRW.activeCalibration)
        return fieldrc::Ok;
    return PushToIOBoard(field, value);
}
