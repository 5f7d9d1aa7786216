#include "tests/link/services/service_test_support.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>

namespace qvtest {

void own_ipc_namespace()
{
    ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
    std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
}

void start_cleared_records()
{
    message_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
}

}  // namespace qvtest
