// The tank-level gauge: TitanLogix Finch-II gauges on the first port with the
// tank-inventory (11) or the recovery (15) service. "TLF2" switches their
// reporting on until the line carries a byte; "TLF2Input" reads the level
// reports they then send by themselves and writes each volume into the
// inventory of the tank the gauge's name gives ("_" and the tank number,
// 1 the first tank). A report for tank 0, for a tank beyond field 370
// NumberOfTanks, or with a volume that is no number or does not fit the
// inventory (x 1000 within 32 bits) changes nothing.
#pragma once

// A port entry with the service exists; the service runs; a report header
// was heard.
extern bool TLF2Connected;
extern bool TLF2Installed;
extern bool TLF2Present;

// Starts the gauge's threads on its port; stops them, waiting for them at
// most a second (a thread that does not end in time is logged and left what
// it uses).
void SetupTLF2();
void ShutdownTLF2();
