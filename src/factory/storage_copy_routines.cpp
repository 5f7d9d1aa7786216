// The flash, SD-card and copy routines of the factory hardware test.
//
// Every step is a shell step whose commands end in "&& echo Done", so a
// failing mount, copy or unmount fails its step instead of printing "Done"
// (a mount's "already mounted" is a failure, not a mount). The mount folders
// are made with mkdir -p: a folder left by an earlier run does not fail the
// mount. fsck -M leaves a mounted file system alone, and then reports
// nothing checked.
#include "factory/storage_copy_routines.h"

#include "factory/network_can_usb_tests.h"
#include "foundation/drivers/text_console.h"

namespace factory {

const ShellStep kLsblkMtd3Step = {
    "lsblk_mtd3", "List MTD3 block device.\n\r", {{{"lsblk /dev/mtdblock3 2>&1 && echo Done", "disk"}}}};
// mount -v: util-linux names what it mounted only when asked to be verbose.
const ShellStep kMountMtd3Step = {"mount_mtd3",
                                  "Mount /dev/mtdblock3 Partition.\n\r",
                                  {{{"mkdir -p /media/mtd3 && echo Done", "Done"},
                                    {"mount -v -t jffs2 /dev/mtdblock3 /media/mtd3 2>&1 && echo Done", "Done"}}}};
const ShellStep kLsMtd3Step = {
    "ls_mtd3", "List /media/mtd3 Directory.\n\r", {{{"ls /media/mtd3 -la 2>&1 && echo Done", "total"}}}, true, false};
const ShellStep kUnmountMtd3Step = {"unmount_mtd3",
                                    "Unmount /dev/mtdblock3 Partition.\n\r",
                                    {{{"sync && echo Done", "Done"},
                                      {"umount -v /dev/mtdblock3 2>&1", "unmounted"},
                                      {"rmdir /media/mtd3 2>&1 && echo Done", "Done"}}}};
const ShellStep kFsckMtdStep = {"fsck_mtd",
                                "FileSystem Check /dev/mtdblock3 Partition.\n\r",
                                {{{"fsck -M -t jffs2 /dev/mtdblock3 2>&1 && echo Done", "files"}}}};
// The card as a whole, as the USB test lists its stick: only the disk is of
// type "disk", its partition is "part".
const ShellStep kLsblkMmcblk1p1Step = {
    "lsblk_mmcblk1p1", "List mmcblk1 block device.\n\r", {{{"lsblk /dev/mmcblk1 && echo Done", "disk"}}}};
const ShellStep kMountMmcblk1p1Step = {"mount_mmcblk1p1",
                                       "Mount /dev/mmcblk1p1 Partition.\n\r",
                                       {{{"mkdir -p /media/mmcblk1p1 && echo Done", "Done"},
                                         {"mount -v /dev/mmcblk1p1 /media/mmcblk1p1 2>&1 && echo Done", "Done"}}}};
const ShellStep kLsMmcblk1p1Step = {"ls_mmcblk1p1",
                                    "List /media/mmcblk1p1 Directory.\n\r",
                                    {{{"ls /media/mmcblk1p1 -la && echo Done", "total"}}},
                                    true,
                                    false};
const ShellStep kUnmountMmcblk1p1Step = {"unmount_mmcblk1p1",
                                         "Unmount /dev/mmcblk1p1 Partition.\n\r",
                                         {{{"sync && echo Done", "Done"},
                                           {"umount -v /dev/mmcblk1p1 2>&1", "unmounted"},
                                           {"rmdir /media/mmcblk1p1 && echo Done", "Done"}}}};
const ShellStep kFsckMmcblk1p1Step = {"fsck_mmcblk1p1",
                                      "FileSystem Check /dev/mmcblk1p1 Partition.\n\r",
                                      {{{"fsck -M /dev/mmcblk1p1 && echo Done", "files"}}}};
const ShellStep kImportMmcblk1p1Step = {"import_mmcblk1p1",
                                        "Import files and directories from /media/mmcblk1p1/Import Directory.\n\r",
                                        {{{"cp -f -v -r /media/mmcblk1p1/Import /home/user && echo Done", "Done"}}}};
const ShellStep kExportMmcblk1p1Step = {"export_mmcblk1p1",
                                        "Export files and directories to /media/mmcblk1p1/Export Directory.\n\r",
                                        {{{"cp -f -v -r /home/user/Export /media/mmcblk1p1 && echo Done", "Done"}}}};
const ShellStep kImportSda1Step = {"import_sda1",
                                   "Import files and directories from /media/sda1/Import Directory.\n\r",
                                   {{{"cp -f -v -r /media/sda1/Import /home/user && echo Done", "Done"}}}};
const ShellStep kExportSda1Step = {"export_sda1",
                                   "Export files and directories to /media/sda1/Export Directory.\n\r",
                                   {{{"cp -f -v -r /home/user/Export /media/sda1 && echo Done", "Done"}}}};

}  // namespace factory

namespace {

display_layer_struct* console() { return &nlr_display_layer; }

void show_outcome(bool passed) { outstr(console(), passed ? "\n\rSuccess.\n\r" : "\n\rFailure.\n\r"); }

// Waits for Backspace, with no automatic time-out.
void wait_for_backspace()
{
    unsigned mode = TEST_MODE_MENU;
    result_pause(&mode);
}

// Mounts the medium and, when that passed, copies and unmounts it; shows the
// outcome and waits for Backspace.
void copy_routine(const char* title, bool (*mount)(), bool (*copy)(), bool (*unmount)())
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, title);
    bool passed = mount();
    if (passed) {
        const bool copied = copy();
        const bool unmounted = unmount();
        passed = copied && unmounted;
    }
    show_outcome(passed);
    wait_for_backspace();
}

}  // namespace

bool lsblk_mtd3() { return run_shell_step(factory::kLsblkMtd3Step); }
bool mount_mtd3() { return run_shell_step(factory::kMountMtd3Step); }
bool ls_mtd3() { return run_shell_step(factory::kLsMtd3Step); }
bool unmount_mtd3() { return run_shell_step(factory::kUnmountMtd3Step); }
bool fsck_mtd() { return run_shell_step(factory::kFsckMtdStep); }
bool lsblk_mmcblk1p1() { return run_shell_step(factory::kLsblkMmcblk1p1Step); }
bool mount_mmcblk1p1() { return run_shell_step(factory::kMountMmcblk1p1Step); }
bool ls_mmcblk1p1() { return run_shell_step(factory::kLsMmcblk1p1Step); }
bool unmount_mmcblk1p1() { return run_shell_step(factory::kUnmountMmcblk1p1Step); }
bool fsck_mmcblk1p1() { return run_shell_step(factory::kFsckMmcblk1p1Step); }
bool import_mmcblk1p1() { return run_shell_step(factory::kImportMmcblk1p1Step); }
bool export_mmcblk1p1() { return run_shell_step(factory::kExportMmcblk1p1Step); }
bool import_sda1() { return run_shell_step(factory::kImportSda1Step); }
bool export_sda1() { return run_shell_step(factory::kExportSda1Step); }

void TestMTD()
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test MTD\n\r\n\r");
    bool passed = lsblk_mtd3() && mount_mtd3();
    if (passed) {
        // The partition is unmounted again, also after a failed listing: a
        // partition left mounted would fail the mount of the next run.
        const bool listed = ls_mtd3();
        passed = unmount_mtd3() && listed;
    }
    show_outcome(passed);
    wait_for_backspace();
}

uint8_t TestSDCard(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test SD Card\n\r\n\r");
    static constexpr factory::StorageSteps kSdCard = {lsblk_mmcblk1p1, mount_mmcblk1p1, ls_mmcblk1p1, unmount_mmcblk1p1,
                                                      fsck_mmcblk1p1};
    const bool passed = factory::storage_check(kSdCard);
    show_result_and_pause(passed, &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

void ImportFromSDCard()
{
    copy_routine("Import files from SD Card\n\r\n\r", mount_mmcblk1p1, import_mmcblk1p1, unmount_mmcblk1p1);
}

void ExportToSDCard()
{
    copy_routine("Export files to SD Card\n\r\n\r", mount_mmcblk1p1, export_mmcblk1p1, unmount_mmcblk1p1);
}

void ImportFromUSB() { copy_routine("Import files from USB Device\n\r\n\r", mount_sda1, import_sda1, unmount_sda1); }

void ExportToUSB() { copy_routine("Export files to USB Device\n\r\n\r", mount_sda1, export_sda1, unmount_sda1); }
