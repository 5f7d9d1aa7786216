// The mass meter: a Modbus transmitter whose mass quantity and flow rate the
// register reads.
#pragma once

// Set while a link to the mass meter is open.
extern bool MassMeterConnected;
