// A simulator's serial line: a pseudo-terminal in raw mode, linked where the
// register looks for the device.
#pragma once

#include <string>
#include <termios.h>

// Makes the folders above path.
void make_parent(const std::string& path);

// A pseudo-terminal linked at link (folders made, an old link replaced): its
// master, or -1. slave is a descriptor the simulator keeps, so the line does
// not hang up while the register closes and reopens its port. A speed other
// than B0 is set on the line.
int open_pty(const std::string& link, int& slave, speed_t speed = B0);
