// The wireless monitor link: the register's side of the helper program that
// drives WiFi, Bluetooth and Ethernet.
#pragma once

// Starts the module; failures show in the wireless status words.
void SetupWireless();
