// What the tests of the link services share: an IPC namespace of the test's
// own (the link's queue names are fixed; each case runs in its own process),
// and the register's records freshly cleared with the message log running.
#pragma once

namespace qvtest {

// Takes an IPC namespace with queues of 16 messages; fails the test when it
// cannot (the tests need to be root).
void own_ipc_namespace();
// Starts the message log, loads the records of an empty root and clears them.
void start_cleared_records();

}  // namespace qvtest
