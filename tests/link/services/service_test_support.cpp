/*
 * Brings the records to a known state: the message log starts first, then the records are read and
 * reset with ClearAll at 0.
 */
#include "tests/link/services/service_test_support.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

namespace qvtest {

void start_cleared_records()
{
    message_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
}

}  // namespace qvtest
