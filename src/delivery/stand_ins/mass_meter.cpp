// Stands in for the mass meter (delivery/mass_meter.h): none is connected.
#include "delivery/mass_meter.h"

bool MassMeterConnected = false;
bool MassMeterPresent = false;
bool NewMassMeterProduct = false;
bool NewMassMeterDelivery = false;
