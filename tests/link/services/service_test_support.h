// What the tests of the link services share: the register's records freshly
// cleared with the message log running. (Each case takes an IPC namespace of
// its own first, with own_ipc_namespace of link_test_support.h: the link's
// queue names are fixed.)
#pragma once

namespace qvtest {

// Starts the message log, loads the records of an empty root and clears them.
void start_cleared_records();

}  // namespace qvtest
