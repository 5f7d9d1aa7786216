// The sensor board's water sensors, as the transaction log and the water log
// walk them.
#pragma once

#include <cstdint>
#include <functional>

// Calls visit(port) for each of the sensor board's six analog ports that has
// the water-sensor service (8), with that port selected (SDXAnalogPortIX),
// in port order; nothing without a sensor board. A port that cannot be
// selected is skipped. The selection is put back afterwards (0 when it could
// not be read).
void ForEachSensorBoardWaterPort(const std::function<void(uint8_t port)>& visit);
