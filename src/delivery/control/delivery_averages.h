// Delivery averages and no-flow timing: the volume-weighted averages of
// temperature, density and the analog inputs, the running average of the
// compensated flow rate, the densitometer's flow counter, and the time for
// which the delivered quantity has not changed, which drives the end of flow
// after an end, the automatic no-flow end and the end of hose stuffing.
//
// The delivery quantity q is the net quantity of a compensated delivery
// (field 57 not 0) and the gross quantity otherwise. All steps run on the
// main thread inside the register-state pass, with DBmutex held.
#pragma once

#include <cstdint>

// The quantity seen on the previous pass.
extern int32_t SaveQty;
// The densitometer's count of samples taken at a trustworthy flow (shared
// with the densitometer, which sets it to -10 at a new delivery).
extern int32_t DensitySampleCount;

// A sample v at quantity q weighted into the average A, with L the quantity
// of the previous sample.
double WeightedAverage(double average, double sample, int32_t lastQty, int32_t qty);
// The averaging of one or more half-second steps (while the board reports
// flow or the recovery service is on).
void UpdateDeliveryAverages(unsigned halfSeconds, int32_t qty);
// The seconds without a change of quantity, every pass of a delivery.
void UpdateNoFlowTime(int32_t qty, unsigned now);
// The automatic no-flow end and the end of hose stuffing, every pass of a
// delivery whose end prompts are not done.
void CheckNoFlowEnd(int32_t qty);
