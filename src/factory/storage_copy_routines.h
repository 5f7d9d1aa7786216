// The flash, SD-card and copy routines of the factory hardware test, which
// no menu item offers.
#pragma once

#include "factory/factory_test_support.h"

#include <cstdint>

// Lists, mounts, reads and unmounts the MTD flash partition (jffs2 on
// /media/mtd3), shows the outcome and waits for Backspace. A partition that
// was mounted is unmounted again, also after a failed listing.
void TestMTD();
// The SD card checked as the USB stick is: listed, mounted, read, unmounted
// and checked. 1 PASS or 0 FAIL, after the result pause.
uint8_t TestSDCard(unsigned mode);
// Copy the medium's Import folder into /home/user, or /home/user/Export onto
// the medium, between a mount and an unmount; show the outcome and wait for
// Backspace. A medium that does not mount is neither copied nor unmounted.
void ImportFromSDCard();
void ExportToSDCard();
void ImportFromUSB();
void ExportToUSB();

// The flash and SD-card shell steps: true when the step passed.
bool lsblk_mtd3();
bool mount_mtd3();
bool ls_mtd3();
bool unmount_mtd3();
bool fsck_mtd();
bool lsblk_mmcblk1p1();
bool mount_mmcblk1p1();
bool ls_mmcblk1p1();
bool unmount_mmcblk1p1();
bool fsck_mmcblk1p1();
bool import_mmcblk1p1();
bool export_mmcblk1p1();
bool import_sda1();
bool export_sda1();

namespace factory {

extern const ShellStep kLsblkMtd3Step;
extern const ShellStep kMountMtd3Step;
extern const ShellStep kLsMtd3Step;
extern const ShellStep kUnmountMtd3Step;
extern const ShellStep kFsckMtdStep;
extern const ShellStep kLsblkMmcblk1p1Step;
extern const ShellStep kMountMmcblk1p1Step;
extern const ShellStep kLsMmcblk1p1Step;
extern const ShellStep kUnmountMmcblk1p1Step;
extern const ShellStep kFsckMmcblk1p1Step;
extern const ShellStep kImportMmcblk1p1Step;
extern const ShellStep kExportMmcblk1p1Step;
extern const ShellStep kImportSda1Step;
extern const ShellStep kExportSda1Step;

}  // namespace factory
