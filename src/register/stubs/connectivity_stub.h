// Stand-ins for the connectivity services the start-up and the shutdown
// call. To be replaced by src/connectivity.
#pragma once

#include <cstdint>

void SetupWireless();
uint8_t InitializeSSIDandWiFi();
int http_start();
void http_shutdown();
void ShutdownCANCommunication();
