// What the tests of the tickets and the transaction record take from the
// neighbours they leave out, as the test sets it: the recovery's delivery
// tank (delivery control) and the delivery status word (the host link).
#include "tests/delivery/delivery_neighbour_fakes.h"
#include "delivery/delivery_control.h"
#include "link/services/host_link.h"

uint8_t WasteOilTankIX = 0;
uint16_t FakeDeliveryStatus = 0;

uint16_t GetDeliveryStatus(bool) { return FakeDeliveryStatus; }
