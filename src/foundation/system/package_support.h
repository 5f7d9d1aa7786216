// Shared by the files of the software-package module only: the folders and
// the developer-mode marker, the rule for file names from a drive, the
// private work folder of a check and the shell steps judged by their exit
// status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kImportFolder = "/home/user/Import";
inline constexpr const char* kSoftwareKeyring = "/root/keys/software.pgp";
inline constexpr const char* kArchiveOutput = "/home/user/Import/Temp.tar.gz";

// A file name taken from a drive: at least one character, all of them
// letters, digits or ". _ + -", and short enough for a file name. Anything
// else is refused before it reaches a command line.
bool IsSafePackageName(const char* name);
// An absolute path whose every part is such a name.
bool IsSafePackagePath(const char* path);

// The part of a file name from its first "." on; empty when it has none.
std::string_view PackageKind(const char* name);

// The developer-mode marker /root/devmode counts when it holds at least one byte.
bool DevModeCounts();

// A path quoted for a command line (the runner maps it into the root).
std::string QuotedPath(std::string_view logical);

// Runs a step built as "command && echo Done" and judges it by that word:
// 0 or 212. The command's own output must go to standard error (">&2") or a
// file, so that nothing it prints can be taken for the word.
uint8_t RunPackageStep(const std::string& command);

// A private folder for one check (mode 0700, a fresh name under /tmp),
// removed with everything in it when the object goes.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool made() const { return !machine_.empty(); }
    // The logical path of a file in the folder, for commands and messages.
    std::string logical(std::string_view name) const;
    // The path on this machine, for the program's own file calls.
    std::string machine(std::string_view name) const;

private:
    std::string logical_;
    std::string machine_;
};
