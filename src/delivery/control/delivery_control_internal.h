// What the modules of delivery processing share among themselves: the list
// values they test, the delivery quantity, the service activation look-up,
// the start permission and the flow-valve request. The service numbers are
// those of fields/access/pseudo_port_service_accessors.h.
#pragma once

#include "fields/records/persistent_records.h"

#include <cstdint>

// Yes/No lists store 0 for Yes.
inline constexpr uint8_t kYes = 0;
inline constexpr uint8_t kNo = 1;

// The result of every flow operation while the board link is not open.
inline constexpr uint8_t kNoBoardLink = 215;

// Whether the delivery is compensated: field 57 CompensationType is not 0.
// The caller holds DBmutex.
inline bool CompensatedDelivery() { return CalibrationDataWM.compType != 0; }

// The delivery quantity: the net quantity of a compensated delivery, the
// gross quantity otherwise, read from the record as every delivered quantity
// inside delivery processing is (delivery_control.h). The caller holds
// DBmutex.
inline int32_t DeliveryQty() { return CompensatedDelivery() ? CalibrationDataRO.netQty : CalibrationDataRO.grossQty; }

// ServiceActivated's answer for a service that cannot be selected.
inline constexpr uint8_t kServiceNotSelectable = 0xFF;

// The "activated" list value of a service (0 = Yes; 1 when it cannot be
// read), or kServiceNotSelectable. The service selection (field 32733) is
// put back as it was. The caller holds DBmutex.
uint8_t ServiceActivated(uint16_t service);
// The start permission of a new delivery: 0, or the first refusal.
uint8_t CheckDeliveryStart();
// Sets both flow-valve outputs (solenoid1 | solenoid2 of IOBoardDataWM) to
// setting on the I/O board, unless they hold it already; the request's
// result. The caller holds DBmutex.
uint8_t SetFlowValves(uint32_t setting);
// Whether the flow valves may open now: not while either board reports the
// deadman expired, nor while the optical air eliminator reports air.
bool ValveGateOpen();
