// The diagnostics pages: the ring of the board information, register state,
// inputs, outputs and board error pages, the sensor values, valve test,
// message log and CAN monitor pages (gui/screens/diagnostics/diag_ring.h).
// The first page is opened by the main menu, the error-help page and the
// delivery screen's diagnostics key; the CAN receive monitor also by the
// services page.
#pragma once

namespace Screens {

// Registers the diagnostics pages in the screen table; once at start-up.
void RegisterDiagnosticsScreens();

// Each file's pages.
void RegisterBoardInformationPage();
void RegisterRegisterStatePage();
void RegisterIndicatorPages();
void RegisterSensorValuesPage();
void RegisterValveTestPage();
void RegisterMessageLogPage();
void RegisterCanMonitorPages();

}  // namespace Screens
