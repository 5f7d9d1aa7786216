// Software packages: which check a file needs, and its installation.
//
// A Debian package is installed by dpkg. A signed archive is unwrapped by its
// check into /home/user/Import/Temp.tar.gz; the updater script, written anew
// for every installation, unpacks it into the per-package folder kx_update
// and runs the package's own custom_updater.sh there, whose log
// custom_script.txt is then read for lines that say "failed". After either
// the package manager completes the dependencies, and when asked the
// register marks the upgrade, saves its data to flash and restarts.
//
// Every step is judged by its exit status: the tools' own output goes to the
// console, and only "Done" from the step itself reports success.
#include "foundation/system/software_packages.h"

#include "foundation/system/package_signature.h"
#include "foundation/system/package_support.h"
#include "foundation/system/shell_paths.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr uint8_t kDebNotValid = 1;
constexpr uint8_t kArchiveNotValid = 212;
constexpr uint8_t kUpgradeFailed = 215;
constexpr uint8_t kRamDisk = 1;
// A value as the field layer passes it: room for its largest form.
constexpr size_t kValueBufferSize = 72;
// Lines of the package's log are copied up to this many characters.
constexpr size_t kLogLineSize = 255;

constexpr const char* kUpdaterScript = "/usr/bin/updater.sh";
constexpr const char* kErrorsCheckFile = "/home/user/Import/kx_update/errors_check.txt";
constexpr const char* kCustomScriptLog = "/home/user/Import/kx_update/custom_script.txt";

// The updater script, in its parts. Two lines make it sound: "set -e" ends
// it at the first failed step (a broken archive must not have its updater
// run half unpacked), and "result=1" makes a missing archive a failure
// rather than the success of an empty "exit".
constexpr const char* kUpdaterScriptParts[] = {
    "#!/bin/bash\n",
    "set -e\n",
    "\ntmp_dir=/home/user/Import/kx_update\n",
    "updater=custom_updater.sh\n",
    "\nfile=$1\n",
    "\nresult=1\n",
    "\nif [ -f /home/user/Import/Temp.tar.gz ]; then\n",
    "\n   echo $file\n",
    "\n   rm -f -r $tmp_dir\n",
    "\n   mkdir $tmp_dir\n",
    "\n   echo $file $tmp_dir\n",
    "\n   cp /home/user/Import/Temp.tar.gz $tmp_dir/$file\n",
    "\n   rm -f /home/user/Import/Temp.tar.gz\n",
    "\n   cd $tmp_dir\n",
    "\n   tar xvf $file\n",
    "\n   sh custom_updater.sh \n",
    "\n   result=$?\n",
    "\nfi\n",
    "\nexit $result\n",
};

SoftwarePackageCalls g_calls{};

bool is_debian_package(const char* name) { return PackageKind(name).find("deb") != std::string_view::npos; }

uint8_t install_debian_package(const char* name)
{
    return RunPackageStep("dpkg -i --force-depends " + QuotedPath(std::string(kImportFolder) + "/" + name) + " >&2");
}

// Writes the updater script with the paths of this machine in it; false
// when it cannot be written whole.
bool write_updater_script()
{
    std::string text;
    for (const char* part : kUpdaterScriptParts)
        text += part;
    text = qv_shell_paths(text);
    UniqueFd fd(::open(qv_path(kUpdaterScript).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0755));
    return fd && write_all(fd.get(), text.data(), text.size()) && fd.close();
}

// Copies the package's log into errors_check.txt and onto the console; every
// line that says "failed" is an error. 0 without errors (or without a log),
// else 215; also 215 when errors_check.txt cannot be written.
uint8_t VerifyIfThereAreErrors()
{
    std::FILE* check = std::fopen(qv_path(kErrorsCheckFile).c_str(), "a");
    if (!check)
        return kUpgradeFailed;
    bool written = std::fputs("\nReading custom_script.txt file \n", check) >= 0;
    std::ifstream log(qv_path(kCustomScriptLog), std::ios::binary);
    uint8_t rc = 0;
    if (log) {
        int errors = 0;
        for (std::string line; std::getline(log, line);) {
            // The whole line is judged, whatever part of it is copied.
            if (line.find("failed") != std::string::npos) {
                ++errors;
                rc = kUpgradeFailed;
            }
            const std::string copied = line.substr(0, kLogLineSize);
            written = written && std::fprintf(check, "%s\n", copied.c_str()) >= 0;
            std::printf("%s\n", copied.c_str());
        }
        written = written && std::fprintf(check, "\nDone reading error count = %d\n", errors) >= 0;
    }
    written = std::fclose(check) == 0 && written;
    return written ? rc : kUpgradeFailed;
}

uint8_t install_archive(const char* name)
{
    if (!write_updater_script())
        return kUpgradeFailed;
    uint8_t rc = RunPackageStep(std::string("chmod 755 ") + kUpdaterScript);
    if (rc != 0)
        return rc;
    // The package's log is read whatever the script's end, so that what it
    // says reaches errors_check.txt; a failed script fails the installation.
    const bool scriptDone = RunPackageStep(std::string("sh ") + kUpdaterScript + " " + QuotedPath(name) + " >&2") == 0;
    rc = VerifyIfThereAreErrors();
    return scriptDone ? rc : kUpgradeFailed;
}

// The records' lock, held from the RAM disk's save to the end of its copy.
// The main loop saves the image whenever the records change, through
// temporary files it renames into place: a save inside the copy would take
// away a file the copy had listed and fail it.
class RecordsHeld {
public:
    RecordsHeld() { g_calls.HoldRecords(true); }
    ~RecordsHeld() { g_calls.HoldRecords(false); }
    RecordsHeld(const RecordsHeld&) = delete;
    RecordsHeld& operator=(const RecordsHeld&) = delete;
};

// Marks the upgrade in UIState, saves the records to the RAM disk, copies
// the RAM disk to flash and restarts. A step that fails stops the restart:
// a register restarted without its data on flash would lose it.
uint8_t restart_after_upgrade()
{
    if (!g_calls.GetFieldValue || !g_calls.SetFieldValue || !g_calls.WriteCalibrationData || !g_calls.HoldRecords)
        return kUpgradeFailed;
    alignas(8) unsigned char value[kValueBufferSize] = {};
    uint32_t uiState = 0;
    if (g_calls.GetFieldValue(g_calls.uiStateField, value, false) == 0)
        std::memcpy(&uiState, value, sizeof uiState);
    uiState |= UI_APPLICATION_UPGRADED;
    std::memset(value, 0, sizeof value);
    std::memcpy(value, &uiState, sizeof uiState);
    if (g_calls.SetFieldValue(g_calls.uiStateField, value, true, false) != 0)
        return kUpgradeFailed;
    uint8_t rc = 0;
    {
        const RecordsHeld held;
        if (!g_calls.WriteCalibrationData(kRamDisk))
            return kUpgradeFailed;
        rc = RunPackageStep("mkdir -p /var/ramdisk-backup >&2");
        if (rc == 0)
            rc = RunPackageStep("cp -f -v -r /mnt/ramdisk/* /var/ramdisk-backup/ >&2 && sync");
    }
    if (rc == 0)
        rc = RunPackageStep("reboot >&2");
    return rc;
}

}  // namespace

void SetSoftwarePackageCalls(const SoftwarePackageCalls& calls) { g_calls = calls; }

uint8_t VerifyKD7000(const char* upgradeFile)
{
    if (!IsSafePackageName(upgradeFile))
        return is_debian_package(upgradeFile) ? kDebNotValid : kArchiveNotValid;
    if (is_debian_package(upgradeFile))
        return GPGVerifyDebPackage(upgradeFile, kSoftwareKeyring);
    const std::string path = std::string(kImportFolder) + "/" + upgradeFile;
    return GPGVerifyTarGz(path.c_str(), kArchiveOutput);
}

uint8_t UpgradeKD7000(const char* upgradeFile, bool allowReboot)
{
    if (!IsSafePackageName(upgradeFile) || PackageKind(upgradeFile).empty())
        return kUpgradeFailed;
    uint8_t rc = 0;
    if (is_debian_package(upgradeFile))
        rc = install_debian_package(upgradeFile);
    else if (std::strstr(upgradeFile, ".tar.gz") && PackageKind(upgradeFile).find("gz") != std::string_view::npos)
        rc = install_archive(upgradeFile);
    else
        return kUpgradeFailed;

    // The package manager completes what the package depends on, then
    // installs the packages the register's own package recommends.
    if (rc == 0)
        rc = RunPackageStep("apt-get install -f -y >&2");
    if (rc == 0)
        rc = RunPackageStep(
            "apt-get install -y $(apt-cache depends kd7000 |grep Recommends:|grep -v \"<\"|cut -d' ' -f4) >&2");
    if (rc != 0 || !allowReboot)
        return rc;
    return restart_after_upgrade();
}
