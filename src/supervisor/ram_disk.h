// The RAM disk /mnt/ramdisk and its flash copy /var/ramdisk-backup.
//
// The register keeps its record image and the watchdog credit on a tmpfs that
// the supervisor mounts and fills from flash before the applications start,
// and saves back to flash and unmounts after they have stopped.
#pragma once

// Mounts the RAM disk and fills it from flash. A RAM disk that is already
// mounted (the supervisor was restarted under running applications) is newer
// than its flash copy and is kept as it is.
void ramdisk_restore();

// Saves the RAM disk to flash and unmounts it. Every file is written under a
// temporary name, synced and renamed, so that a power loss during the save
// leaves each flash file either old or new, never cut. When anything could not
// be saved the RAM disk stays mounted (its content is the only good copy) and
// false is returned.
bool ramdisk_save();
