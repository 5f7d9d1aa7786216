// A MariaDB server for one test: the test run's shared server when scripts/test
// started one (QV_TEST_MARIADB_ROOT; the tests that use it run one at a time),
// otherwise a private server in the test's own sandbox root. The database
// KD7000 and the user QVRdb are removed first, so every test starts empty.
#pragma once

#include "tests/support/sandbox_root.h"

#include <string>

namespace qvtest {

class DbServer {
public:
    // Sets PATH so the sandbox's systemctl answers for the server, and makes
    // the sandbox root the working folder (the server check writes its file there).
    // ownServer starts a private server even when a shared one runs.
    explicit DbServer(bool ownServer = false);
    ~DbServer();
    DbServer(const DbServer&) = delete;
    DbServer& operator=(const DbServer&) = delete;

    // Runs statements as the administrator; returns the rows, tab-separated.
    std::string sql(const std::string& statements, const std::string& database = "KD7000");
    // Stops and starts the server again on the same data (private server only).
    void restart();
    // Makes the server unreachable for this sandbox.
    void unplug();
    // Stops the private server by its pid and keeps its data: restart()
    // brings it back with every row it held.
    void halt();
    const SandboxRoot& root() const { return root_; }

private:
    std::string server_logs() const;

    SandboxRoot root_;
    bool private_ = false;
};

}  // namespace qvtest
