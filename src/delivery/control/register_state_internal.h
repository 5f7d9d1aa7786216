// The parts of the register-state pass that live in their own files.
#pragma once

#include <cstdint>

// The delivery supervision of a pass of an active delivery (the flow, the
// faults, the averages, the end of flow, the requests and the end
// bookkeeping). halfSeconds counts the whole half-seconds since the last step;
// now is the pass's tick count.
void SuperviseDelivery(uint8_t ioNode, unsigned halfSeconds, unsigned now);
// The loop current of the selected tank's level sensor; false when the tank
// has none (or its settings cannot be read).
bool TankSensorCurrent(double& mA);
// The seal switch followed into and out of calibration mode.
void FollowSealSwitch();
// The remote print, start and stop inputs, one per pass.
void ServeRemoteRequests();
// False until the first pass has stamped the record image: a calibration
// mode change found then prints no calibration ticket.
extern bool PrintDiagnosticTicket;
