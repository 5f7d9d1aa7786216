// The board's device nodes and sysfs attributes, in one place: the drivers
// that own them, the register's spine and the supervisor name them from here
// and nowhere else.
//
// Every path is logical. Whatever opens one goes through the platform's root
// prefix (qv_path, the sysfs attributes and the frame-buffer mapping do it
// themselves), so that a sandbox root on a PC holds plain files in their
// place; messages keep the logical path.
#pragma once

#include <array>
#include <string>

namespace BoardNodes {

// ---- Display: the frame buffer, its text console, blank switch and backlight ----
inline constexpr const char* kFrameBuffer = "/dev/fb0";
inline constexpr const char* kConsole = "/dev/tty0";
inline constexpr const char* kFrameBufferBlank = "/sys/class/graphics/fb0/blank";
inline constexpr const char* kBacklightMaxBrightness = "/sys/class/backlight/backlight/max_brightness";
inline constexpr const char* kBacklightBrightness = "/sys/class/backlight/backlight/brightness";

// ---- LEDs ----
// The red LED, which shows how far a shutdown got.
inline constexpr const char* kRedLed = "/sys/class/leds/red/brightness";
inline constexpr const char* kKeypadLed = "/sys/class/leds/kypdled/brightness";

// ---- Keypad controller ----
inline constexpr const char* kKeypadSerial = "/dev/ttymxc2";

// ---- GPIO lines: the power-good input (146), the weights-and-measures switch (140 out, 142 in),
// the radio (145 power, 141 reset) and Bluetooth (178 enable) ----
inline constexpr const char* kGpioExport = "/sys/class/gpio/export";
inline constexpr const char* kPowerGoodDirection = "/sys/class/gpio/gpio146/direction";
inline constexpr const char* kPowerGoodEdge = "/sys/class/gpio/gpio146/edge";
inline constexpr const char* kPowerGoodValue = "/sys/class/gpio/gpio146/value";
inline constexpr const char* kSwitchOutputDirection = "/sys/class/gpio/gpio140/direction";
inline constexpr const char* kSwitchOutputValue = "/sys/class/gpio/gpio140/value";
inline constexpr const char* kSwitchInputDirection = "/sys/class/gpio/gpio142/direction";
// The 900 MHz radio module's power (145) and reset (141) lines and the
// Bluetooth module's enable line (178), which the factory test drives.
inline constexpr const char* kRadioPowerDirection = "/sys/class/gpio/gpio145/direction";
inline constexpr const char* kRadioPowerValue = "/sys/class/gpio/gpio145/value";
inline constexpr const char* kRadioResetDirection = "/sys/class/gpio/gpio141/direction";
inline constexpr const char* kRadioResetValue = "/sys/class/gpio/gpio141/value";
inline constexpr const char* kBluetoothEnableDirection = "/sys/class/gpio/gpio178/direction";
inline constexpr const char* kBluetoothEnableValue = "/sys/class/gpio/gpio178/value";

// ---- Removable drives ----
// The folder whose entries come and go with a USB stick, and the first
// partitions of the two sticks the register looks for.
inline constexpr const char* kBlockDevices = "/dev/block";
inline constexpr const char* kUsbPartitionA = "/sys/class/block/sda1";
inline constexpr const char* kUsbPartitionB = "/sys/class/block/sdb1";
// The folder of the device nodes: a drive named "/dev/X" is the one mounted
// at "/media/X".
inline constexpr const char* kDeviceFolder = "/dev/";
// The SD card's node: the board booted from the card when "/" is mounted
// from it.
inline constexpr const char* kSdCard = "/dev/mmcblk1";

// ---- Serial ports ----
// The node of each of the serial driver's twelve ports: four USB serial
// adapters, the two on-board UARTs, Bluetooth and the virtual lines.
inline constexpr std::array<const char*, 12> kSerialPorts = {
    "/dev/ttyUSB0", "/dev/ttyUSB1",  "/dev/ttyUSB2", "/dev/ttyUSB3", "/dev/ttymxc3", "/dev/ttymxc4",
    "/dev/rfcomm0", "/dev/vrfcomm1", "/dev/ttyV0",   "/dev/ttyV1",   "/dev/ttyV0",   "/dev/ttyV1",
};
// The node of USB serial adapter `index`, as a mass meter on a USB port opens it.
inline std::string UsbSerial(int index) { return "/dev/ttyUSB" + std::to_string(index); }

}  // namespace BoardNodes
