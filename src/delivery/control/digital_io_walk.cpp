/*
 * Collects the uses of a board's inputs or outputs by moving its one shared index field from entry
 * to entry; once the walk has begun, a failed entry still leads to the write that restores the
 * index.
 */
#include "delivery/control/digital_io_walk.h"

#include "fields/access/field_access.h"
#include "foundation/log/log_record_texts.h"

unsigned ReadUses(const BoardUses& board, uint8_t* uses, WalkFailure failure, uint32_t wanted)
{
    FieldStorage saved{};
    uint8_t rc = GetFieldValue(board.indexField, &saved, false);
    if (rc != fieldrc::Ok) {
        (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, 0, kUnlistedOperation, rc);
        return 0;
    }
    unsigned read = board.count;
    for (uint8_t i = 0; i < board.count; ++i) {
        // Cleared before the wanted test, so entries passed over or failed read as 0.
        uses[i] = 0;
        if ((wanted & (1u << i)) == 0)
            continue;
        FieldStorage ix{};
        ix._Byte = i;
        FieldStorage use{};
        rc = SetFieldValue(board.indexField, &ix, false, false);
        if (rc == fieldrc::Ok)
            rc = GetFieldValue(board.useField, &use, false);
        if (rc != fieldrc::Ok) {
            (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, 0, kUnlistedOperation, rc);
            if (failure == WalkFailure::EndsWalk) {
                // Entry i itself failed: a failure at 2 leaves entries 0 and 1 valid.
                read = i;
                break;
            }
            continue;
        }
        uses[i] = use._List;
    }
    (void)SetFieldValue(board.indexField, &saved, false, false);
    return read;
}
