// A fake of the long jobs that need what a GUI logic test does not have: the
// board firmware loads (a board on the link), and the jobs on a USB stick or
// SD card (importing upgrade files, exporting logs, saving a configuration)
// with the upgrade that installs an imported file. Everything else under the
// dialogs is the register's own (deleting logs, Clear All, the upgrade
// script's error line, the version texts).
//
// The fakes stand in for the bridge's natives at link time: the program is
// linked with --wrap for each of them (see the test programs' blocks in
// CMakeLists.txt), so the dialogs' calls land here while the rest of the
// bridge's job object stays the register's. Each call is logged as one line;
// a worker job (upgrade, import, export) reports the case's result through
// the worker's mailbox as it ends, when the case set one; a board load
// reports nothing: its progress is the case's to give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jobfake {

struct State {
    std::vector<std::string> calls;
    // What a faked worker job reports as it ends (nothing when unset).
    std::optional<uint8_t> result;
    // What the configuration save returns.
    uint8_t saveRc = 0;
};

State& Jobs();
void ResetJobs();

}  // namespace jobfake
