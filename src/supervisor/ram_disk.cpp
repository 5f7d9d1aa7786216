#include "supervisor/ram_disk.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"
#include "supervisor/application_control.h"
#include "supervisor/supervisor_notify.h"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kRamDisk = "/mnt/ramdisk";
constexpr const char* kFlashCopy = "/var/ramdisk-backup";

// Runs one step of the RAM-disk handling. "Done" follows only a step that
// succeeded, so the journal tells a failed step from a good one; the steps go
// on whatever the outcome, and the output shows what went wrong.
void run(const std::string& command) { (void)send_command(command.c_str(), "Done"); }

bool report(const std::string& logical, const char* what)
{
    notifyf("STATUS=Error: Could not %s %s\nERRNO=%i", what, logical.c_str(), errno);
    return false;
}

bool copy_contents(int from, int to)
{
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!write_all(to, buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

// One file: written as ".<name>.tmp" in the flash folder, synced, renamed over
// the old copy, then the folder synced so that the rename itself is durable.
bool save_file(const std::string& from, const std::string& toFolder, int toFolderFd, const std::string& name,
               mode_t mode)
{
    const std::string source = from + "/" + name;
    const std::string target = toFolder + "/" + name;
    const std::string temporary = "." + name + ".tmp";

    UniqueFd in(::open(qv_path(source).c_str(), O_RDONLY | O_CLOEXEC));
    if (!in)
        return report(source, "read");
    {
        UniqueFd out(::openat(toFolderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777));
        if (!out)
            return report(target, "write");
        if (!copy_contents(in.get(), out.get()) || ::fsync(out.get()) != 0) {
            (void)report(target, "write");
            (void)::unlinkat(toFolderFd, temporary.c_str(), 0);
            return false;
        }
    }
    if (::renameat(toFolderFd, temporary.c_str(), toFolderFd, name.c_str()) != 0) {
        (void)report(target, "rename");
        (void)::unlinkat(toFolderFd, temporary.c_str(), 0);
        return false;
    }
    if (::fsync(toFolderFd) != 0)
        return report(toFolder, "sync");
    notifyf("STATUS='%s' -> '%s'\n", source.c_str(), target.c_str());
    return true;
}

// Copies a folder tree (logical paths) like "cp -r from/* to/": names that
// begin with '.' are left out, as the shell's '*' leaves them out when the
// tree is restored. Returns false when anything could not be saved.
bool save_tree(const std::string& from, const std::string& to)
{
    DIR* folder = ::opendir(qv_path(from).c_str());
    if (!folder)
        return report(from, "read");
    UniqueFd toFd(::open(qv_path(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!toFd) {
        ::closedir(folder);
        return report(to, "open");
    }
    bool saved = true;
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat st { };
        if (::fstatat(dirfd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            saved = report(from + "/" + name, "read") && saved;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (::mkdirat(toFd.get(), name.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST) {
                saved = report(to + "/" + name, "create") && saved;
                continue;
            }
            (void)::fsync(toFd.get());
            saved = save_tree(from + "/" + name, to + "/" + name) && saved;
        } else if (S_ISREG(st.st_mode)) {
            saved = save_file(from, to, toFd.get(), name, st.st_mode) && saved;
        } else {
            notifyf("STATUS=Skipped %s/%s: not a regular file or folder.\n", from.c_str(), name.c_str());
        }
    }
    ::closedir(folder);
    return saved;
}

bool ramdisk_mounted()
{
    return send_command(("mountpoint " + shell_path(kRamDisk) + " 2>&1").c_str(), "is a mountpoint") == 1;
}

}  // namespace

void ramdisk_restore()
{
    if (ramdisk_mounted()) {
        notifyf("STATUS=%s is already mounted; its content is kept.\n", kRamDisk);
        return;
    }
    const std::string ramDisk = shell_path(kRamDisk);
    run("mkdir -p " + ramDisk + " 2>&1 && echo Done");
    run("mount -t tmpfs -o size=16m tmpfs " + ramDisk + " 2>&1 && echo Done");
    run("cp -f -v -r " + shell_path(kFlashCopy) + "/* " + ramDisk + " 2>&1 && echo Done");
}

bool ramdisk_save()
{
    const std::string ramDisk = shell_path(kRamDisk);
    run("sync 2>&1 && echo Done");
    run("mkdir -p " + shell_path(kFlashCopy) + " 2>&1 && echo Done");

    notifyf("STATUS=# save %s/* to %s/\n", kRamDisk, kFlashCopy);
    // No RAM disk folder at all: nothing was started on it, nothing to save.
    struct stat st { };
    const bool saved =
        (::stat(qv_path(kRamDisk).c_str(), &st) != 0 && errno == ENOENT) || save_tree(kRamDisk, kFlashCopy);
    notify("STATUS=\n");
    if (!saved) {
        notifyf("STATUS=Error: %s is not saved to flash; it stays mounted.\n", kRamDisk);
        return false;
    }
    run("umount " + ramDisk + " 2>&1 && sync && echo Done");
    run("rmdir " + ramDisk + " 2>&1 && echo Done");
    return true;
}
