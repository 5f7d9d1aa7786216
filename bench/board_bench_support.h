// What the benchmarks that run the board link against the board simulator
// share: an IPC namespace of their own (the board link's queue has a fixed
// name), a sandbox root, and the simulator on the board link's port
// (/dev/ttymxc3) pacing its bytes at wire speed, steered through its control
// socket.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace QvBench {

// The sandbox root the program runs in (empty before MakeSandboxRoot).
const std::string& SandboxRoot();

// Each prints why it failed, naming `program`, and answers false.
bool OwnIpcNamespace(const char* program);
bool MakeSandboxRoot(const char* program);
// Puts the sandbox's RAM disk (/mnt/ramdisk) in memory, as the board's is: a
// tmpfs in a mount namespace of the program's own, so that a bench whose
// register saves its record image there times the save, not the flushes of
// this machine's disk. Call it after MakeSandboxRoot and before any thread
// starts; RemoveSandboxRoot unmounts it.
bool RamDiskInMemory(const char* program);
void RemoveSandboxRoot();

// Starts board_sim with --pace and waits until it answers; false when it did
// not come up.
bool StartBoardSim();
void StopBoardSim();
// Sends one control command and returns the reply line ("" when the
// simulator cannot be reached).
std::string BoardSimCommand(const std::string& line);
// Any simulator of the build tree (its path there, "sim/printer/printer_sim"):
// started with its arguments until `ready` answers true (its pid, or -1 when
// it did not come up), one control command to the socket at its logical
// path, and stopped.
pid_t StartSimulator(const std::string& program, const std::vector<std::string>& args, bool (*ready)());
std::string SimulatorCommand(const std::string& socketPath, const std::string& line);
// One control command to a simulator's socket at a real path (a sandbox
// root of another's making): the reply line, "" when it cannot be reached.
std::string SocketCommand(const std::string& socketFile, const std::string& line);
void StopSimulator(pid_t& pid);

// The whole run of a program whose benchmarks drive the register against
// the simulator: its IPC namespace and sandbox root, the simulator, the
// register's side as startRegister makes it (false: it did not start), the
// benchmarks, then stopRegister and everything removed again. 1 when any of
// it failed or the benchmarks set `failed`, which `failure` then explains.
int RunWithBoardSim(int argc, char** argv, const char* program, bool (*startRegister)(), void (*stopRegister)(),
                    const bool& failed, const char* failure);

}  // namespace QvBench
