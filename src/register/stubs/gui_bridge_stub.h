// Stand-ins for the GUI bridge the start-up and the main loop call. To be
// replaced by src/gui/bridge.
#pragma once

int EwInit();
// Appends a text to the boot overlay.
void ew_show(const char* text);
void ew_hide();
// One GUI pass.
void EwProcess();
