// The file that identifies the operating system the register runs on, whose
// checksum the register reports beside its own.
//
// On the board it is the kernel image the board boots. In a sandbox root the
// system is the PC's, which the register must not look at: the sandbox's own
// os-release stands for it, so the figure belongs to the root.
#pragma once

#include <string>

// The machine path of that file.
std::string qv_os_identity_file();
