// Stands in for the densitometer (delivery/densitometer.h): none answers.
#include "delivery/densitometer.h"

bool DensitometerPresent = false;
bool NewDensitometerDelivery = false;
