// The production load of the eMMC and the update of the register's package.
//
// Booted from the SD card, the board sees the eMMC's first partition as
// /dev/mmcblk0p1. The load saves the eMMC's drift file into the SD-card
// system's /etc/adjtime, runs the installer, and puts /etc/adjtime (the saved
// one, or for a blank eMMC the SD-card system's own) onto the new system.
// Only the installer's success text decides the result; the mounts and
// copies around it only decide whether the drift file travels.
#include "factory/emmc_load.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"

#include <cstring>

namespace factory {

// Each command is judged by its exit status as well as by its text ("a &&
// echo Done"), so a failed copy or mount is not reported as done; the mount
// folder is made with -p, so one left by an earlier run does not fail it.
const ShellStep kMountMmcblk0p1Step = {"mount_mmcblk0p1",
                                       "Mount /dev/mmcblk0p1 Partition.\n\r",
                                       {{{"mkdir -p /media/mmcblk0p1 2>&1 && echo Done", "Done"},
                                         {"mount -v /dev/mmcblk0p1 /media/mmcblk0p1 2>&1 && echo Done", "Done"}}}};
const ShellStep kUnmountMmcblk0p1Step = {"unmount_mmcblk0p1",
                                         "Unmount /dev/mmcblk0p1 Partition.\n\r",
                                         {{{"sync && echo Done", "Done"},
                                           {"umount -v /dev/mmcblk0p1 2>&1", "unmounted"},
                                           {"rmdir /media/mmcblk0p1 2>&1 && echo Done", "Done"}}}};
const ShellStep kBackupAdjtimeFromEmmcStep = {
    "backup_adjtime_from_emmc",
    "Backup /etc/adjtime from eMMC.\n\r",
    {{{"cp -f -v /media/mmcblk0p1/etc/adjtime /etc/adjtime 2>&1 && echo Done", "Done"}}}};
const ShellStep kRestoreAdjtimeToEmmcStep = {
    "restore_adjtime_to_emmc",
    "Restore /etc/adjtime to eMMC.\n\r",
    {{{"cp -f -v /etc/adjtime /media/mmcblk0p1/etc/adjtime 2>&1 && echo Done", "Done"}}}};
// The installer runs for minutes: each line it prints is shown as it comes,
// and renews the three-minute credit.
const ShellStep kRunInstallScriptStep = {
    "run_install_script",
    "Run Install Script.\n\r",
    {{{"/usr/sbin/debian-install.sh -b mx6cb -t res 2>&1 && echo Done", "Debian installed successfully"}}},
    true,
    true,
    true};
const ShellStep kRunDpkgUpdateStep = {
    "run_dpkg_update", "Run dpkg update.\n\r", {{{"dpkg -i /root/Import/KD7000.deb 2>&1 && echo Done", "Setting up"}}}};
// The package is named "kd7000": the listing is searched without regard to
// case, since grep's status now counts.
const ShellStep kRunDpkgListKD7000Step = {
    "run_dpkg_list_kd7000", "Run dpkg list KD7000.\n\r", {{{"dpkg -l | grep -i kd7000 2>&1 && echo Done", "Done"}}}};

}  // namespace factory

namespace {

display_layer_struct* console() { return &nlr_display_layer; }

bool mount_mmcblk0p1() { return run_shell_step(factory::kMountMmcblk0p1Step); }

// The first mount, which also tells a partition that an earlier load left
// mounted: mount refuses it as "already mounted", a failed mount, but the
// partition is in use all the same.
bool mount_mmcblk0p1(bool* already_mounted)
{
    char said[256];
    const bool mounted = run_shell_step(factory::kMountMmcblk0p1Step, said, sizeof said);
    *already_mounted = !mounted && std::strstr(said, "already mounted");
    return mounted;
}
bool unmount_mmcblk0p1() { return run_shell_step(factory::kUnmountMmcblk0p1Step); }
bool backup_adjtime_from_emmc() { return run_shell_step(factory::kBackupAdjtimeFromEmmcStep); }
bool restore_adjtime_to_emmc() { return run_shell_step(factory::kRestoreAdjtimeToEmmcStep); }
bool run_install_script() { return run_shell_step(factory::kRunInstallScriptStep); }
bool run_dpkg_update() { return run_shell_step(factory::kRunDpkgUpdateStep); }
bool run_dpkg_list_kd7000() { return run_shell_step(factory::kRunDpkgListKD7000Step); }

// Polls every 50 ms until Backspace, with no time-out in any mode.
void wait_for_backspace()
{
    while (wait_for_key_press(0) != KEYPAD_KEY_BACKSPACE) { }
}

}  // namespace

uint8_t LoadEMMCFirmware(unsigned)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Load eMMC with Production Firmware\n\r\n\r");

    // The eMMC's drift file, when it has a system: a blank eMMC cannot be
    // mounted, and then nothing is saved. Should the partition stay mounted
    // after the backup, the installer is not run: it would rewrite a file
    // system in use. A partition still mounted from an earlier load is saved
    // from and unmounted as a freshly mounted one is.
    bool unmounted = true;
    bool already_mounted = false;
    if (mount_mmcblk0p1(&already_mounted) || already_mounted) {
        (void)backup_adjtime_from_emmc();
        unmounted = unmount_mmcblk0p1();
    }
    const bool installed = unmounted && run_install_script();

    // Also after a failed install: a partly installed eMMC may take the file.
    if (mount_mmcblk0p1()) {
        (void)restore_adjtime_to_emmc();
        (void)unmount_mmcblk0p1();
    }

    if (installed) {
        outstr(layer, "\n\rSuccess.\n\r");
        outstr(layer, "\n\r");
        set_foreground_color(layer, CONSOLE_YELLOW);
        outstr(layer, "1. Power Down Board.\n\r");
        outstr(layer, "2. Wait 30 Seconds for Heartbeat to Stop.\n\r");
        outstr(layer, "3. Remove SD Card.\n\r");
        outstr(layer, "4. Power Up Board.\n\r");
        set_foreground_color(layer, CONSOLE_WHITE);
    } else {
        outstr(layer, "\n\rFailure.\n\r");
    }
    wait_for_backspace();
    return installed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

void UpdateKD7000Service()
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Update KD7000 Service (with KD7000.deb file in Import Directory)\n\r\n\r");
    const bool passed = run_dpkg_update() && run_dpkg_list_kd7000();
    outstr(layer, passed ? "\n\rSuccess.\n\r" : "\n\rFailure.\n\r");
    wait_for_backspace();
}
