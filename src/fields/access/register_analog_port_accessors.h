// Accessors of the 4-20 mA analog ports: the one port of the I/O board
// (IOBoardDataWM.AnalogPort) and the six ports of the sensor board
// (SDXDataWM.AnalogPort[SDXAnalogPortIX]). Every I/O-board field has a
// sensor-board twin that addresses the selected port and commits SDXDataWM;
// the twins share one implementation and differ only in the port they are
// handed.
//
// A port has a service, a scaling from the loop current to an engineering
// value (the values at 4 and at 20 mA), a reading range, a unit, error
// actions, print flags and four threshold triggers (TriggerDefinitionStructure)
// that can stop or end a delivery or drive a digital output. The field layer
// keeps these settings, works out the live engineering value on demand and
// asks the boards for their calibration and raw loop current; the triggers
// themselves are evaluated by delivery processing.
//
// Getters answer 50 when the record holding the member is damaged, 113 when
// a selection (port, trigger) lies beyond its array. Setters follow the
// writing pattern of member_access.h; the settings of the configuration
// (unit, scaling, reading range, print flags, error threshold, trigger output
// and delay) advance the configuration event counter after a commit.
#pragma once

#include <cstdint>

#include "fields/access/member_access.h"

// The selections of the analog-port fields: the I/O-board port's trigger
// (field 310, 0-3), the sensor-board port (field 329, 0-5) and its trigger
// (field 333, 0-3). RAM only, 0 at start.
extern uint8_t IOAnalogTriggerIX;
extern uint8_t SDXAnalogPortIX;
extern uint8_t SDXAnalogTriggerIX;

// Frees digital output `output` of board `board` (1 the I/O board, 2 up to
// 1 + the number of sensor boards a sensor board) for a trigger that takes
// it: its assignment becomes 0 (Not Used). Returns the commit of the record
// changed, or nullptr when nothing changed: no board (0) or one beyond the
// boards, an output the board does not have, or a damaged record (which is
// neither changed nor committed).
RecordCommit ReleaseDigitalOutput(uint8_t board, uint8_t output);
// Finishes the store of a trigger's output: with the write flag, commits the
// trigger's record and then, when the output was released on another
// record, that record too, and advances the configuration event counter
// after both succeeded. The first failing commit is the result.
uint8_t FinishOutputStore(bool writeToDB, RecordCommit own, RecordCommit released);

uint8_t GetAnalogPortService(void* value, bool sdk);
uint8_t SetAnalogPortService(const void* value, bool writeToDB, bool sdk);
uint8_t GetCalibrateAnalogPort(void* value, bool sdk);
uint8_t SetCalibrateAnalogPort(const void* value, bool writeToDB, bool sdk);
uint8_t GetRawAnalogPortValue(void* value, bool sdk);
uint8_t GetAnalogTriggerIX(void* value, bool sdk);
uint8_t SetAnalogTriggerIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerActivate(void* value, bool sdk);
uint8_t SetAnalogTriggerActivate(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerThreshold(void* value, bool sdk);
uint8_t SetAnalogTriggerThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerAction(void* value, bool sdk);
uint8_t SetAnalogTriggerAction(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerDOUT(void* value, bool sdk);
uint8_t SetAnalogTriggerDOUT(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerDOUTBoard(void* value, bool sdk);
uint8_t SetAnalogTriggerDOUTBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogActionBelow4mA(void* value, bool sdk);
uint8_t SetAnalogActionBelow4mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogActionAbove20mA(void* value, bool sdk);
uint8_t SetAnalogActionAbove20mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogPortName(void* value, bool sdk);
uint8_t SetAnalogPortName(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogPortUOM(void* value, bool sdk);
uint8_t SetAnalogPortUOM(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogPortValueAt4mA(void* value, bool sdk);
uint8_t SetAnalogPortValueAt4mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogPortValueAt20mA(void* value, bool sdk);
uint8_t SetAnalogPortValueAt20mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogPortValueLive(void* value, bool sdk);
uint8_t GetAnalogPortValueAverage(void* value, bool sdk);
uint8_t GetAnalogPortValueLow(void* value, bool sdk);
uint8_t GetAnalogPortValueHigh(void* value, bool sdk);
uint8_t GetPrintLowAnalogValue(void* value, bool sdk);
uint8_t SetPrintLowAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintHighAnalogValue(void* value, bool sdk);
uint8_t SetPrintHighAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintAvgAnalogValue(void* value, bool sdk);
uint8_t SetPrintAvgAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetErrorThreshold(void* value, bool sdk);
uint8_t SetErrorThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogState(void* value, bool sdk);
uint8_t SetAnalogState(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogMinReading(void* value, bool sdk);
uint8_t SetAnalogMinReading(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogMaxReading(void* value, bool sdk);
uint8_t SetAnalogMaxReading(const void* value, bool writeToDB, bool sdk);
uint8_t GetAnalogTriggerDelay(void* value, bool sdk);
uint8_t SetAnalogTriggerDelay(const void* value, bool writeToDB, bool sdk);

uint8_t GetSDXAnalogPortIX(void* value, bool sdk);
uint8_t SetSDXAnalogPortIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortService(void* value, bool sdk);
uint8_t SetSDXAnalogPortService(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXCalibrateAnalogPort(void* value, bool sdk);
uint8_t SetSDXCalibrateAnalogPort(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXRawAnalogPortValue(void* value, bool sdk);
uint8_t GetSDXAnalogTriggerIX(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerActivate(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerActivate(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerThreshold(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerAction(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerAction(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerDOUT(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerDOUT(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerDOUTBoard(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerDOUTBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogActionBelow4mA(void* value, bool sdk);
uint8_t SetSDXAnalogActionBelow4mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogActionAbove20mA(void* value, bool sdk);
uint8_t SetSDXAnalogActionAbove20mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortName(void* value, bool sdk);
uint8_t SetSDXAnalogPortName(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortUOM(void* value, bool sdk);
uint8_t SetSDXAnalogPortUOM(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortValueAt4mA(void* value, bool sdk);
uint8_t SetSDXAnalogPortValueAt4mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortValueAt20mA(void* value, bool sdk);
uint8_t SetSDXAnalogPortValueAt20mA(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogPortValueLive(void* value, bool sdk);
uint8_t GetSDXAnalogPortValueAverage(void* value, bool sdk);
uint8_t GetSDXAnalogPortValueLow(void* value, bool sdk);
uint8_t GetSDXAnalogPortValueHigh(void* value, bool sdk);
uint8_t GetPrintLowSDXAnalogValue(void* value, bool sdk);
uint8_t SetPrintLowSDXAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintHighSDXAnalogValue(void* value, bool sdk);
uint8_t SetPrintHighSDXAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintAvgSDXAnalogValue(void* value, bool sdk);
uint8_t SetPrintAvgSDXAnalogValue(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogErrorThreshold(void* value, bool sdk);
uint8_t SetSDXAnalogErrorThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogState(void* value, bool sdk);
uint8_t SetSDXAnalogState(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogMinReading(void* value, bool sdk);
uint8_t SetSDXAnalogMinReading(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogMaxReading(void* value, bool sdk);
uint8_t SetSDXAnalogMaxReading(const void* value, bool writeToDB, bool sdk);
uint8_t GetSDXAnalogTriggerDelay(void* value, bool sdk);
uint8_t SetSDXAnalogTriggerDelay(const void* value, bool writeToDB, bool sdk);
