// The digital I/O rules: the uses the configuration gives the boards' digital
// inputs and outputs (remote start, deadman, air eliminator, line flushing,
// the auxiliary indications ...) turned into output bits, valve commands,
// blink requests and bits of the delivery-state words.
//
// The register-state pass calls the rules on every pass, in this order:
// ProcessAuxDigitalOutputs, (the analog inputs), ProcessAirEliminator, (the
// smart pump), ProcessDeadman, (the inventory triggers), ProcessLineFlushing;
// it then sends the output words and calls ProcessRemoteStart.
//
// Output words of a pass: the I/O board's mask starts as 0x3F (D-Out1..6) and
// its setting as 0, the sensor board's as 0x0F (D-Out11..14) and 0. Rules
// only OR bits into the settings; rules that drive the solenoid outputs
// S1-S4 (bits 16-19) also OR them into the I/O mask, and a masked bit that no
// rule sets is switched off. A board is sent its word only when the masked
// bits differ from what it was last sent.
//
// Line flushing (LineFlushingState, pseudo field 32663), moved by the screens
// through that field and by this rule:
//   0 service off; 1 idle; 2 --(interlock on)--> 3 (the screens go on to 4);
//   4 valve open; 5 clearance: --> 6; 6 <--> 8 as Tank Empty goes on and off,
//   each timed: 6 --(empty for more than 60 s)--> 7, 8 --(not empty for more
//   than 60 s)--> 9; 10 (screens) --> 11 charge: --> 14; 14 --(not empty)-->
//   12, 14 --(empty more than 30 s)--> 15; 12 --(full)--> 13, 12 --(not full
//   more than 60 s)--> 15; 13 --(interlock off)--> 16 (the flush is booked);
//   16 --(screens)--> 1. An interlock opening in states 3-12 and 14 aborts to
//   17; the board polling turns 18 into 1.
#pragma once

#include <cstdint>

// What each board was last sent (the masked bits of the last output request
// that succeeded). They start with every output and solenoid marked on, so
// that the first request of each output goes out whatever the board held.
extern uint32_t LastIOdOutSetting;
extern uint32_t LastSDXdOutSetting;

void ProcessAuxDigitalOutputs(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting);
void ProcessAirEliminator(uint32_t* ioDOutMask, uint32_t* ioDOutSetting);
void ProcessDeadman(uint8_t ioDevice, uint8_t sdxDevice, uint8_t numSDXBoards, uint32_t* ioDOutMask,
                    uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting);
void ProcessLineFlushing(uint8_t ioDevice, uint8_t sdxDevice, uint8_t numSDXBoards, uint32_t* ioDOutMask,
                         uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting);
void ProcessRemoteStart(uint8_t numSDXBoards, uint8_t effectOfQVRHost);
// 0 when the waste-oil interlock is closed or not configured, 120 while it is
// open or its configuration cannot be read.
uint8_t CheckWasteOilInterlock(uint8_t numSDXBoards);
