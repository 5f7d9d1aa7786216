// The three delivery-state words of the I/O-board record IOBoardDataRW:
// registerState (the register's own delivery state and its pending
// requests), featureState (faults and requests of the optional features, the
// remote inputs and the end-of-delivery prompts) and status (the I/O board's
// status word, copied in by the board polling, plus the few bits the register
// sets or clears itself).
//
// The words live in the persistent record, so a delivery open when the power
// failed is still there at the next start. They are read and written only
// with DBmutex held, and a change becomes permanent when the record is
// committed (UpdateIOBoardDataRW). 0 in every word means no delivery, no
// fault, no request.
//
// A delivery's states, as registerState shows them:
//
//   no delivery
//     --(start: IOStartDelivery)--> active, paused, hose stuffing
//           (REG_NEW_DELIVERY | REG_DELIVERY_ACTIVE | REG_PAUSED |
//            REG_HOSE_STUFFING | REG_STATUS_UNREAD)
//     --(IOHighFlowDelivery / IOLowFlowDelivery)--> flowing (REG_PAUSED clear)
//     --(IOPauseDelivery)--> paused --(a start again: resume)--> flowing ...
//     --(IOEndDelivery, or REG_END_REQUEST set by a rule)--> end requested
//     --(register-state pass executes it)--> ending (REG_DELIVERY_ENDING)
//     --(quantity unchanged for 1 s, 2 s with a mass meter)--> finished
//           (REG_DELIVERY_FINISHED: shift totals and finish time recorded)
//     --(FEAT_END_PROMPTS_DONE from the screens, a host, calibration mode)-->
//        end bookkeeping --> no delivery (or, with pump control and the pump
//        running, still active until the pump-stop timer clears it)
//
// A prompted start adds REG_START_PROMPTS before the start. Pause and end
// requests (REG_PAUSE_REQUEST, REG_END_REQUEST) may be set by any thread; the
// register-state pass on the main thread carries them out. The start-up
// recovery turns an active delivery into paused or end-requested.
#pragma once

#include <cstdint>

// registerState
inline constexpr uint32_t REG_NEW_DELIVERY = 0x00000001u;     // started; the screens have not read the word
inline constexpr uint32_t REG_DELIVERY_ACTIVE = 0x00000002u;  // a delivery is open
inline constexpr uint32_t REG_LOW_FLOW = 0x00000004u;         // valves in the low-flow setting
inline constexpr uint32_t REG_PAUSED = 0x00000008u;           // flow stopped, valves closed
inline constexpr uint32_t REG_PAUSE_REQUEST = 0x00000010u;    // the next pass pauses
inline constexpr uint32_t REG_END_REQUEST = 0x00000020u;      // the next pass ends
inline constexpr uint32_t REG_SLOW_DOWN = 0x00000040u;        // past the preset's slow-down point
inline constexpr uint32_t REG_PRESET_REACHED = 0x00000080u;   // a preset was reached
inline constexpr uint32_t REG_NO_FLOW_END = 0x00000100u;      // ended for want of flow
inline constexpr uint32_t REG_GROSS_PRESET_ACTIVE = 0x00000200u;
inline constexpr uint32_t REG_NET_PRESET_ACTIVE = 0x00000400u;
inline constexpr uint32_t REG_GROSS_PRESET_REACHED = 0x00000800u;
inline constexpr uint32_t REG_NET_PRESET_REACHED = 0x00001000u;
inline constexpr uint32_t REG_DELIVERY_ENDING = 0x00002000u;    // end executed; waiting for no flow and the prompts
inline constexpr uint32_t REG_TICKET_PENDING = 0x00004000u;     // the last ticket was not yet printed once
inline constexpr uint32_t REG_HOSE_STUFFING = 0x00008000u;      // below the no-flow start quantity
inline constexpr uint32_t REG_STATUS_UNREAD = 0x00010000u;      // the screens have not read the word
inline constexpr uint32_t REG_PRINTING = 0x00020000u;           // a print job of this register runs
inline constexpr uint32_t REG_DELIVERY_FINISHED = 0x00040000u;  // flow stopped after the end; totals recorded
inline constexpr uint32_t REG_START_PROMPTS = 0x00100000u;      // a host asked for a prompted start
inline constexpr uint32_t REG_LOW_FLOW_TIMEOUT = 0x01000000u;
inline constexpr uint32_t REG_HIGH_FLOW_TIMEOUT = 0x02000000u;
inline constexpr uint32_t REG_PULSER_REVERSAL_SHUTDOWN = 0x04000000u;
inline constexpr uint32_t REG_TEMPERATURE_SHUTDOWN = 0x08000000u;
inline constexpr uint32_t REG_POWER_LOSS_END = 0x10000000u;  // the delivery cut by a power loss was ended
inline constexpr uint32_t REG_CONFIG_EVENT_COUNTED = 0x20000000u;
inline constexpr uint32_t REG_CALIB_EVENT_COUNTED = 0x40000000u;
inline constexpr uint32_t REG_CALIBRATION_MODE = 0x80000000u;  // the weights-and-measures seal is open

// The end masks: what the end bookkeeping, the pump-stop timer and the
// start-up recovery clear (REG_NEW_DELIVERY to REG_END_REQUEST,
// REG_DELIVERY_ENDING, REG_HOSE_STUFFING, REG_STATUS_UNREAD); the second keeps
// REG_DELIVERY_ACTIVE while the pump runs on.
inline constexpr uint32_t REG_END_MASK = 0x0001A03Fu;
inline constexpr uint32_t REG_END_MASK_KEEP_ACTIVE = 0x0001A03Du;
// What the preparation of a new delivery keeps of registerState, and the
// featureState bits it clears.
inline constexpr uint32_t REG_NEW_DELIVERY_KEEP = 0xE3FEC000u;
inline constexpr uint32_t FEAT_NEW_DELIVERY_CLEAR = 0x00000C3Bu;

// featureState
inline constexpr uint32_t FEAT_MASS_PRESET_ACTIVE = 0x0001u;
inline constexpr uint32_t FEAT_MASS_PRESET_REACHED = 0x0002u;
inline constexpr uint32_t FEAT_DENSITY_ERROR = 0x0008u;
inline constexpr uint32_t FEAT_DP_OVERRANGE = 0x0010u;
inline constexpr uint32_t FEAT_DP_TRANSDUCER_ERROR = 0x0020u;
inline constexpr uint32_t FEAT_REMOTE_PRINT = 0x0080u;
inline constexpr uint32_t FEAT_REMOTE_START = 0x0100u;
inline constexpr uint32_t FEAT_REMOTE_STOP = 0x0200u;
inline constexpr uint32_t FEAT_MASS_METER_ERROR = 0x0400u;
inline constexpr uint32_t FEAT_HOST_TIMEOUT = 0x0800u;
inline constexpr uint32_t FEAT_AIR_ELIMINATOR_ACTIVE = 0x1000u;
inline constexpr uint32_t FEAT_END_PROMPTS_PENDING = 0x2000u;  // nothing sets it; the bookkeeping would wait
inline constexpr uint32_t FEAT_END_PROMPTS_DONE = 0x4000u;
inline constexpr uint32_t FEAT_USE_ADDITIVE = 0x8000u;

// status (the I/O board's word)
inline constexpr uint32_t IOB_CLOCK_FAULT = 0x00000001u;
inline constexpr uint32_t IOB_PULSER_FAULT = 0x00000002u;
inline constexpr uint32_t IOB_PARAMETER_FAULT = 0x00000004u;
inline constexpr uint32_t IOB_TEMPERATURE_FAULTS = 0x000007F8u;
inline constexpr uint32_t IOB_WM_SEAL_OPEN = 0x00000800u;  // also set by the polling when a request fails
inline constexpr uint32_t IOB_DEADMAN_STATE = 0x00003000u;
inline constexpr uint32_t IOB_DEADMAN_WARNING = 0x00001000u;
inline constexpr uint32_t IOB_DEADMAN_EXPIRED = 0x00002000u;  // the flow valves may not open
inline constexpr uint32_t IOB_PRESET_STAGE = 0x0C000000u;     // the staged preset: 1 running, 2 stop
inline constexpr uint32_t IOB_PRESET_ACKS = 0xF0000000u;
inline constexpr uint32_t IOB_GROSS_SLOW_DOWN = 0x10000000u;
inline constexpr uint32_t IOB_NET_SLOW_DOWN = 0x20000000u;
inline constexpr uint32_t IOB_GROSS_PRESET_REACHED = 0x40000000u;
inline constexpr uint32_t IOB_NET_PRESET_REACHED = 0x80000000u;
