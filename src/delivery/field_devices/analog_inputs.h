// Analog input processing: the 4-20 mA inputs of the I/O board and the
// sensor boards assigned to the water-sensor service (8), their averages and
// their triggers, which pause or end a delivery or make an output blink, and
// the loop faults that end one.
//
// Each port has a status word (analogPortStatus of IOBoardDataRW and
// SDXDataRW) that the screens read; its bits:
//
//   ANA_PAUSED         a pause trigger of this port paused the delivery
//   ANA_ENDED          an end trigger ended it (latched until acknowledged)
//   ANA_LOOP_FAULT     a loop fault ended it (latched until acknowledged)
//   ANA_RESUMED        the delivery was resumed after ANA_PAUSED (set by
//                      delivery control); a pause trigger no longer pauses it
//   ANA_RESUME_SHOWN   the output shows the resume again
//   ANA_STANDBY        the delivery started and has had no flow yet (set by
//                      delivery control when standby mode is used); the
//                      armed output blinks (ANA_STANDBY_BLINK) and rests
//                      (ANA_STANDBY_DARK) in turn until the first flow
//   ANA_CAUSE          bit 12 + i: trigger i was the cause
//
// Delivery control clears the words at a start and turns ANA_PAUSED into
// ANA_RESUMED at a resume; the screens' acknowledgement clears the latched
// bits.
#pragma once

#include <cstdint>

inline constexpr uint32_t ANA_PAUSED = 0x2;
inline constexpr uint32_t ANA_ENDED = 0x4;
inline constexpr uint32_t ANA_LOOP_FAULT = 0x8;
inline constexpr uint32_t ANA_RESUMED = 0x10;
inline constexpr uint32_t ANA_RESUME_SHOWN = 0x20;
inline constexpr uint32_t ANA_STANDBY = 0x40;
inline constexpr uint32_t ANA_STANDBY_BLINK = 0x80;
inline constexpr uint32_t ANA_STANDBY_DARK = 0x100;
inline constexpr uint32_t ANA_CAUSE = 0xF000;

// One register-state pass of the analog inputs, on the main thread: the I/O
// board's port on every pass, one sensor-board port a pass (when there is a
// sensor board), nothing in calibration mode. Triggers may set pause or end
// requests and output bits in the two settings of the pass.
void ProcessAnalogInputs(uint8_t ioNode, uint8_t sdxNode, uint8_t numSDXBoards, uint32_t* ioDOutSetting,
                         uint32_t* sdxDOutSetting);

// When each input last had no loop fault and no trigger condition (ticks of
// 10 ms); a fault or a trigger acts once its condition has lasted longer than
// the port's time. The first pass starts them; a new delivery restarts them.
extern unsigned LastErrorTicks;
extern unsigned LastTriggerTicks;
extern unsigned SDXLastErrorTicks[6];
extern unsigned SDXLastTriggerTicks[6];
