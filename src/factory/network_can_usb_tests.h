// The network, CAN and USB tests of the factory hardware test.
//
// Ethernet pings the factory gateway, WiFi asks the station for the network
// it is associated with, the CAN test sends or receives the test frame on
// can0 at 500000 bit/s, and the USB test lists, mounts, reads, unmounts and
// checks a stick on /dev/sda1. Each is a short chain of shell steps.
#pragma once

#include <cstdint>

// The shell step's row (factory/factory_test_support.h). Not included here:
// the register's start-up includes this header beside console colour macros
// of its own.
struct ShellStep;

// Mode 2 runs the stand-alone CAN tester, which never returns; the other
// modes return 1 when at least one of the two CAN tests ran and none failed,
// else 0. The automatic sequence runs the transmit test and then the receive
// test, and stops at the first that fails.
uint8_t TestCANBus(unsigned mode);
// Sends the test frame every second until Backspace; in automatic mode the
// sixth send ends it with 1. 0 when it was ended with a key, or when a send
// failed (which in automatic mode hands the test to the operator at once).
uint8_t TestCANBusTX(unsigned mode);
// Waits for five test frames: 1 PASS or 0 FAIL.
uint8_t TestCANBusRX(unsigned mode);
// Ten pings to the factory gateway: 1 PASS or 0 FAIL.
uint8_t TestEthernet(unsigned mode);
// The WiFi station reports the network it is associated with: 1 PASS or 0 FAIL.
uint8_t TestWiFi(unsigned mode);
// A USB stick is listed, mounted, read, unmounted and checked: 1 PASS or 0 FAIL.
uint8_t TestUSBPort(unsigned mode);

// Sends the test frame once, showing the tool's output; true when cansend
// put it on the bus.
bool CANBusSend();
// Shows what candump receives until five frames came or 50 s passed without
// one; true when exactly five whole lines held the test frame's data.
bool CANBusDump();

// The shell steps: true when the step passed.
bool PingGateway();
// Passes when the first line of the station's report names an SSID.
bool iw_wlan0_scan();
bool ConfigureCANBusPortUp();
bool ConfigureCANBusPortDown();
// The USB stick's steps, which the import and export routines use too.
bool lsblk_sda();
bool mount_sda1();
bool ls_sda1();
bool unmount_sda1();
bool fsck_sda1();

namespace factory {

// The steps of a drive check: listed, mounted, read, unmounted, checked.
struct StorageSteps {
    bool (*lsblk)();
    bool (*mount)();
    bool (*ls)();
    bool (*unmount)();
    bool (*fsck)();
};

// Runs a drive check as the USB test does: a drive that is not listed fails
// at once and nothing is mounted; a mounted drive is listed and unmounted
// (both always run); then the file system is checked, also when the mount
// failed, but never while the drive may still be mounted (a failed unmount).
// True when the listing, the unmount and the check all passed.
bool storage_check(const StorageSteps& steps);

// The shell steps of this file, one row each. Every command that is judged
// by "Done" runs as "a && echo Done", so a failing command is not done.
extern const ShellStep kPingGatewayStep;
extern const ShellStep kIwWlan0ScanStep;
extern const ShellStep kCanPortUpStep;
extern const ShellStep kCanPortDownStep;
extern const ShellStep kLsblkSdaStep;
extern const ShellStep kMountSda1Step;
extern const ShellStep kLsSda1Step;
extern const ShellStep kUnmountSda1Step;
extern const ShellStep kFsckSda1Step;

// The two CAN commands, run line by line with the credit renewed per line.
// cansend's complaint (a port that is down, a full queue) goes to the screen
// with its output.
inline constexpr const char* kCanSendCommand = "cansend can0 500#1E.10.20.30.40.50.60.70 2>&1 && echo Done";
inline constexpr const char* kCanDumpCommand = "candump -T 50000 -n 5 can0 && echo Done";
// The test frame's data as candump shows it, and how many frames pass.
inline constexpr const char* kCanTestFrameData = "1E 10 20 30 40 50 60 70";
inline constexpr unsigned kCanDumpFrames = 5;

// Counts the whole output lines that hold the test frame's data, from the
// pieces the shell runner reads (a line, or up to 255 characters of a longer
// one); a text split between two pieces of one line still counts. A last line
// without a line end counts when finish() is called.
class CanDumpCounter {
public:
    void add(const char* piece);
    void finish();
    unsigned lines() const { return lines_; }

private:
    // The end of the line so far, long enough to hold all but one character
    // of the frame's data.
    char tail_[32] = {};
    bool line_open_ = false;
    bool found_ = false;
    unsigned lines_ = 0;
};

}  // namespace factory
