// The root prefix of every file the programs touch.
//
// On the board the programs see the real file system. On a PC the same code
// runs inside a sandbox tree: the environment variable QV_ROOT names that
// tree, and every absolute path goes through qv_path() on its way to the
// kernel. Messages and logs keep the logical path; only the open, mkdir,
// rename, mmap ... calls see the prefixed one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The sandbox root as read from QV_ROOT (empty on the board). Read once; the
// value is kept without a trailing '/'.
const std::string& qv_root();

// Reads QV_ROOT again. Only tests that change the variable in-process call it.
void qv_root_reload();

// Maps a logical absolute path to the path on this machine.
//
// - A path that is not absolute is returned as it is.
// - The path is normalised lexically ("//", "." and ".." are folded) before
//   the root is put in front, so "/mnt/../../etc" can never climb out of the
//   root: ".." at the top stays at the top.
// - The process's own view in /proc is not prefixed; kernel settings under
//   /proc/sys are, like everything else.
std::string qv_path(std::string_view logical);

// The machine's own stream devices (/dev/null, /dev/zero, /dev/random,
// /dev/urandom, /dev/stdin, /dev/stdout, /dev/stderr and /dev/fd/N): no
// register file, the same in every root, so they are used as they are.
inline constexpr const char* kNullDevice = "/dev/null";
bool qv_is_stream_device(std::string_view path);

// Maps the logical path of installed read-only data (fonts, images) to the
// path on this machine: the one inside the root when the root holds the file,
// else the logical path itself, as a PC shares such data with its sandboxes.
std::string qv_data_path(std::string_view logical);

// The IPv4 address (host byte order) a listening service of the register
// binds to: every address of the board (INADDR_ANY) on the board, loopback
// alone (INADDR_LOOPBACK) in a sandbox root, where several registers share
// one PC and nothing of theirs is for the network.
uint32_t qv_listen_address();
