// Delivery control: the operations that change a delivery's state through the
// I/O board. The start permission, the start of a new delivery and the resume
// of a paused one, the host's prompted start, pause, end, closing the flow
// valves, high and low flow, and at start-up the recovery of a delivery that
// a power loss cut.
//
// The operations change the delivery-state words
// (fields/records/delivery_state_words.h, where the delivery's states are
// drawn) and send commands and output settings to the I/O board through the
// board link. They never wait for the flow itself: the register-state pass
// watches it. Each takes DBmutex for its whole run (it is recursive, so the
// pass and the start, which hold it already, call the others freely) and
// makes its board requests with it held.
//
// Without the board link every flow operation answers 215 and changes
// nothing. A failed output request leaves the state bits as they were, so
// the state still says what the register asked for last.
//
// How delivery processing reads the delivered quantities (gross, net, the
// shift totals, the last delivery): inside the layer, in control/ and
// field_devices/, straight from the record (CalibrationDataRO, with DBmutex
// held), the delivery quantity through DeliveryQty
// (delivery_control_internal.h); the register-state pass supervises a
// delivery only while the live records are sound. Through field access only
// at the edges that format them for people and peers: the tickets' field
// reads (tickets/ticket_field_reads.h) and the completed-transaction record
// (logs_exports/transaction_record.h), which take the field layer's
// decimals, checks and fallbacks.
#pragma once

#include <cstdint>

// The calibration (product) number a prompted start stored.
extern uint8_t Remotecalibration;
// Service activations read at every start and resume (0 = Yes): Pump Control
// (14) and Recovery/Non-Metered (15) with its tank, and LPG Pressure Relief
// (13), which a pause switches off for the delivery.
extern uint8_t PumpControlEnabled;
extern uint8_t WasteOilEnabled;
extern uint8_t WasteOilTankIX;
extern bool ToggleSolenoidEnabled;
// The quantity of each volume unit (field 38) below which a delivery counts
// as hose stuffing and no no-flow end is armed, in whole units.
extern const int8_t NoFlowMinQty[9];

// Starts a new delivery on the active product, or resumes the active one:
// 0, or the start permission's refusal (50, 82, 86, 96, 99, 100, 113, 115,
// 116, 120, 48, 68) or the failing step's code. A new delivery starts paused
// with its valves closed; the run command goes to the board.
uint8_t IOStartDelivery(uint8_t calibration);
// A host's start with prompts: stores the number and sets REG_START_PROMPTS
// for the screens; 0.
uint8_t IOStartDeliveryWithPrompts(uint8_t calibration);
// The screens' start after their start prompts: IOStartDelivery with the
// stored number.
uint8_t IOStartDeliveryComplete();
// Prepares a new delivery of the product made active: clears the last
// delivery's fault bits, arms its presets, takes the totals as the start
// quantities and sends the delivery parameters. 215 without the board link,
// 50 with a damaged record, 0 without change while a delivery is active.
uint8_t IOSetCalibrationData(uint8_t calibration);
// Pauses a flowing delivery: the board's pause command, both flow valves
// closed, REG_PAUSED. The output request's result (0 when nothing was to be
// done).
uint8_t IOPauseDelivery();
// Ends the active delivery: both flow valves closed and REG_END_REQUEST (the
// next pass executes the end; the board's end command comes with the end
// bookkeeping).
uint8_t IOEndDelivery();
// Closes both flow valves and changes no state bit (the shutdown handshake).
uint8_t IOCloseSolenoids();
// Opens the flow valves for high flow (low flow past the slow-down point),
// and for low flow. Both clear REG_PAUSED also while the deadman or the air
// eliminator holds the valves shut.
uint8_t IOHighFlowDelivery();
uint8_t IOLowFlowDelivery();
// noFlowStartQty from the volume unit and the decimals: 0, a read error, or
// 113 for a unit above 8.
uint8_t SetNoFlowStartQty();
// The start-up recovery: a delivery open at a power loss of at most 15 s
// goes on paused, after a longer one (or with a damaged record) it ends with
// REG_POWER_LOSS_END; the delivery parameters and the pause or end command
// go to the board. Also sets the line-flushing state from its service.
void SetupRegister();
