/*
 * Gives a test a database server behind one socket path in its sandbox root, either through a link
 * to the shared server or from a private one started by script. The constructor clears what
 * earlier tests left, and statements then go through the command-line client over that socket.
 * Whether the server is private decides what the later calls may do: restarting and halting throw
 * on a shared one.
 */
#include "tests/foundation/db/db_server.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace qvtest {

DbServer::DbServer(bool ownServer)
{
    const std::string path = source_dir() + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // Both branches end with a socket at this sandbox path, so sql() need not know which server
    // answers.
    const std::string socket = root_.at("/var/run/mysqld/mysqld.sock");
    const char* shared = std::getenv("QV_TEST_MARIADB_ROOT");
    int status = 0;
    if (shared && *shared && !ownServer) {
        if (symlink((std::string(shared) + "/var/run/mysqld/mysqld.sock").c_str(), socket.c_str()) != 0)
            throw std::runtime_error("cannot link the shared server's socket");
    } else {
        private_ = true;
        const std::string said =
            run_capture(source_dir() + "/scripts/mariadb start " + root_.path() + " 2>&1", &status);
        if (status != 0)
            throw std::runtime_error("cannot start a private server: " + said + server_logs());
    }
    // The empty database name matters: KD7000 may not exist yet, and the client would fail to
    // select it.
    sql("DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';", "");
    if (chdir(root_.path().c_str()) != 0)
        throw std::runtime_error("cannot enter the sandbox root");
}

// The ends of the installation and server logs, for a server that failed.
std::string DbServer::server_logs() const
{
    const std::string run = root_.at("/var/run/mysqld");
    return "\n" + run_capture("tail -n 20 " + run + "/install.log " + run + "/mariadbd.log 2>&1");
}

DbServer::~DbServer()
{
    // Leave the sandbox root before root_ is destroyed after this body.
    if (chdir("/") != 0)
        return;
    if (private_)
        (void)run_capture(source_dir() + "/scripts/mariadb stop " + root_.path());
}

std::string DbServer::sql(const std::string& statements, const std::string& database)
{
    // Statements reach the client through its input, so their quotes and backslashes never pass
    // through the shell.
    const std::string file = root_.at("/statements.sql");
    write_file(file, "SET SESSION sql_mode = '';\n" + statements + "\n");
    return run_capture("mariadb --no-defaults --socket=" + root_.at("/var/run/mysqld/mysqld.sock")
                       + " -uroot -pTWM7KaZ -N -B " + database + " < " + file + " 2>&1");
}

void DbServer::restart()
{
    if (!private_)
        throw std::runtime_error("only a private server is restarted");
    int status = 0;
    const std::string said = run_capture(source_dir() + "/scripts/mariadb restart " + root_.path() + " 2>&1", &status);
    if (status != 0)
        throw std::runtime_error("the server did not come back: " + said + server_logs());
}

void DbServer::halt()
{
    if (!private_)
        throw std::runtime_error("only a private server is halted");
    // Read the pid before the signal, because a server that shuts down removes its pid file.
    const pid_t pid = static_cast<pid_t>(std::stol(read_file(root_.at("/var/run/mysqld/mysqld.pid"))));
    if (kill(pid, SIGTERM) != 0)
        throw std::runtime_error("the server could not be stopped");
    // A busy machine may take a while to let it go: two minutes.
    for (int i = 0; i < 1200 && kill(pid, 0) == 0; ++i)
        usleep(100000);
    // Signal 0 delivers nothing; it only asks whether the process still exists.
    if (kill(pid, 0) == 0)
        throw std::runtime_error("the server did not stop");
}

void DbServer::unplug()
{
    if (private_)
        (void)run_capture(source_dir() + "/scripts/mariadb stop " + root_.path());
    else
        unlink(root_.at("/var/run/mysqld/mysqld.sock").c_str());
    // Keeps the destructor from stopping the server a second time; restart() and halt() throw from
    // here on.
    private_ = false;
}

}  // namespace qvtest
