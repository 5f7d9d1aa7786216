// The pages the setup menu opens in this folder: the five register pages
// (register_pages.h), the meter pages (meter_pages.h) and the two
// customisation pages (custom_pages.h).
#pragma once

namespace Screens {

// Registers the register, meter and customisation pages in the screen table
// and their definitions with the page engine; once at start-up.
void RegisterSetupPages();

// Each module's share of it.
void RegisterRegisterPages();
void RegisterMeterPages();
void RegisterCustomPages();

}  // namespace Screens
