// Stands in for the completed-transaction record
// (delivery/transaction_record.h): nothing is appended; the call is traced.
#include "delivery/transaction_record.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t CreateTransLogRecord()
{
    stand_in_trace("CreateTransLogRecord");
    return 0;
}
