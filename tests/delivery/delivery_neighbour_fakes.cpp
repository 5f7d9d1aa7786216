// What the tests of the tickets and the transaction record take from the
// neighbours they leave out, as the test sets it: the recovery's delivery
// tank (delivery control), the delivery status word (the host link), and the
// field devices' flags the tickets read (no transducer answers, no mass meter
// is connected), which keep the devices' services and their ports out.
#include "tests/delivery/delivery_neighbour_fakes.h"
#include "delivery/control/delivery_control.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "link/services/host_link.h"

uint8_t WasteOilTankIX = 0;
uint16_t FakeDeliveryStatus = 0;
bool TransducerPresent = false;
bool MassMeterConnected = false;

uint16_t GetDeliveryStatus(bool) { return FakeDeliveryStatus; }
