/*
 * Gives a simulator a raw pseudo-terminal reached through a symlink, whose missing parent folders
 * are made first.
 */
#include "sim/support/sim_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void make_parent(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string dir = path.substr(0, slash);
    // mkdir makes one level, so parents come first: /a/b/c makes /a, then /a/b.
    make_parent(dir);
    (void)mkdir(dir.c_str(), 0755);
}

int open_pty(const std::string& link, int& slave, speed_t speed)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    const char* name = ptsname(master);
    slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0)
        return -1;
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    // To termios B0 means hang up, so here it can stand for no speed given.
    if (speed != B0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    tcsetattr(slave, TCSANOW, &tio);
    // symlink neither makes folders nor replaces an existing name.
    make_parent(link);
    (void)unlink(link.c_str());
    if (symlink(name, link.c_str()) != 0)
        return -1;
    return master;
}
