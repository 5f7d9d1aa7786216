// Stands in for the differential-pressure transducer
// (delivery/differential_pressure.h): none answers.
#include "delivery/differential_pressure.h"

bool TransducerPresent = false;
