// Stands in for the differential-pressure transducer
// (delivery/differential_pressure.h): none is connected or answers, so there
// is no pressure to read and no correction.
#include "delivery/differential_pressure.h"

bool dPConnected = false;
bool TransducerPresent = false;
bool dPAnalog = false;
bool NewTransducerDelivery = false;
uint8_t LiveTransducerException = 0;
uint8_t LiveTransducerStatus = 0;

void dPAnalogInput() { }

double GetPressureCorrection(int32_t) { return 1.0; }
