// The densitometer: a serial field device whose density reading the register
// averages over a delivery and uses for the mass of a delivery.
#pragma once

// Set while a densitometer answers.
extern bool DensitometerPresent;
// Set by delivery control at a new delivery; the densitometer's poller takes
// it and starts its sampling afresh.
extern bool NewDensitometerDelivery;
