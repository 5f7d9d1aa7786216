// The boards' digital input, output and solenoid masks, rebuilt from the
// assignment fields of their positions: bit i of a mask stands for input or
// output i, bit 16 + i for solenoid output i. The board parameter download
// and the I/O rules work with the masks, never with the assignments.
#pragma once

// The I/O board's masks in IOBoardDataWM (inputs, outputs, solenoids), then
// the record committed; nothing while the record is damaged.
void RebuildIOBoardMasks();
// The same for the selected sensor board's SDXDataWM, when the register has
// a sensor board.
void RebuildSDXMasks();
