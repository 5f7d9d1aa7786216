// USB hot-plug watch: a thread follows block devices appearing and
// disappearing under /dev/block and, after each change, probes which
// partition a USB stick got, so that the drive operations mount the right one.
#pragma once

// Values of the watch's status word.
enum : unsigned long {
    OS_NOTIFY_STOPPED = 0x1000000,  // not started, or stopped
    OS_NOTIFY_RUNNING = 0x2000000,
};

// Values of the USB-disk status word.
enum : long {
    USB_DISK_NOT_PROBED = 0,
    USB_DISK_NONE = 1,  // neither /sys/class/block/sda1 nor sdb1
    USB_DISK_SDA1 = 2,
    USB_DISK_SDB1 = 4,  // sda1 absent, sdb1 present
    USB_DISK_PROBE_FAILED = 16,
};

void os_notifications_startup();
void os_notifications_shutdown();

unsigned long GetOSNotifyStatus();
// Always 0; the status goes to *val.
unsigned char GetUSBDiskStatus(long* val);
void SetOSNotifyStatus(unsigned long val);
unsigned char SetUSBDiskStatus(long val);

// The inotify steps of the watch thread; 0 ok, 1 failure.
unsigned char os_watch_init();
unsigned char os_watch_run();
unsigned char os_watch_shutdown();
