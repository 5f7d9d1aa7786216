// The delivery features that the register-state pass runs as steps of its
// pass and that delivery control arms at start, resume, pause and end:
// preset supervision, the pump and valve timers of the Pump Control service,
// the smart pump's air supervision and creep test, the digital valve test, the
// LPG pressure-relief pulse of solenoid 1, the reset of hose stuffing and the
// clearing of a sensor-board output's blink.
//
// All run on the main thread with DBmutex held by their caller, except
// ClearHoseStuffing and ClearSDXAnalogDOUTBlinking, which take it themselves.
//
// Smart pump (IOBoardDataRW.smartPumpState):
//   IDLE --(start with the Smart Pump service)--> ACTIVE
//   ACTIVE --(air for a pass, more than 10 s into the delivery)--> SHUTDOWN
//   SHUTDOWN --(liquid again while paused)--> RESUME
//   RESUME --(resume from the register's screens)--> ACTIVE
//   SHUTDOWN --(resume from the register's screens)--> OVERRIDE (until the end)
// Creep test: START (screens) --(flow above 20)--> INIT --(air)--> RUN
//   --> PERFORMED, INCOMPLETE or FAILED, each with an end request; a pause or
//   an end before that gives INCOMPLETE. The end bookkeeping sets IDLE.
#pragma once

#include "delivery/tickets/ticket_texts.h"

#include <cstdint>

enum SmartPumpState : uint8_t {
    SMART_PUMP_IDLE = 0,
    SMART_PUMP_ACTIVE = 1,
    SMART_PUMP_RESUME = 2,
    SMART_PUMP_OVERRIDE = 3,
    SMART_PUMP_SHUTDOWN = 4,
    SMART_PUMP_START = 5,
    SMART_PUMP_INIT = 6,
    SMART_PUMP_RUN = 7,
    SMART_PUMP_PERFORMED = 8,
    SMART_PUMP_INCOMPLETE = 9,
    SMART_PUMP_FAILED = 10,
};
// The state names of tickets and logs, by state: SmartPumpStateText of the
// tickets' texts.

// The pump and valve timers, in half-second steps (0: not running), and the
// pump output (0: the pump runs).
extern uint8_t PumpStartTimer;
extern uint8_t ValveDelayTimer;
extern uint8_t PumpStopTimer;
extern uint8_t RunPumpOn;
// Start of the smart pump's current watch (ticks).
extern unsigned SmartPumpTick;
// The digital valve test's start (ticks).
extern unsigned ValveStartTime;
// LPG pressure relief: half-second steps of flow (0-8) and the remaining
// steps of the relief pulse.
extern uint8_t FlowTime;
extern uint8_t ToggleS1Solenoid;
// Sensor-board outputs (bit i: output i) that blink for an analog or
// inventory trigger.
extern uint32_t AISDXDOutSetting;

// Preset supervision: gross, net, mass, staged and price presets.
void UpdatePresetState();
// One half-second step of the pump and valve timers (Pump Control on).
void SetPumpAndValveState();
// The smart pump's air watch, every pass.
void CheckSmartPump(unsigned tick);
// The creep test, given the absolute flow rate (raw) and the pass's ticks.
void PerformCreepTest(int32_t flow, unsigned tick);
// The digital valve test's measuring step of a pass.
void CheckDigitalValveTest(unsigned tick);
// The LPG relief's flow counter (a pass of an active delivery; halfSeconds
// is the pass's count of half-second steps).
void CountLPGReliefFlow(unsigned halfSeconds);
// The LPG relief pulse of a pass: may put solenoid 1 into the I/O mask and
// set or clear it in the setting.
void ProcessLPGReliefPulse(unsigned halfSeconds, uint32_t* ioDOutMask, uint32_t* ioDOutSetting);
// Ends hose stuffing by hand while nothing flows: the quantities zeroed in
// the records and on the board. Field 259's read or the last board request's
// result; 35 when nothing was done.
uint8_t ClearHoseStuffing();
// Stops sensor-board output 0-3 blinking for a trigger; 51 for another output.
uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output);
