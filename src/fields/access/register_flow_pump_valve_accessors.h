// Accessors of the register fields 402-415 and 418-444: the staging of the
// digital valve, the delivery and end-of-delivery prompts, the additive,
// standby, reference and printing options, the pump and valve timing of the
// pump-control service, the network and power options, and the waste-oil
// (recovery) settings with their interlock input.
//
// Getters and setters follow the member pattern of member_access.h; the ones
// that do more say so at their definition. The digital valve's settings reach
// the I/O board with the delivery parameters, not when they are set.
#pragma once

#include <cstdint>

// The feature-state bits these fields set: FEAT_END_PROMPTS_DONE (every
// end-of-delivery prompt was named) and FEAT_USE_ADDITIVE (the additive is in
// use).
#include "fields/records/delivery_state_words.h"

// The prompt fields 419-422 address (0-5; the end prompts 0-3).
extern uint8_t DeliveryPromptIX;
// Set when the additive setting was written; the start of a delivery reads
// and clears it.
extern bool UseAdditiveSet;

uint8_t GetStartFlowVolume(void* value, bool sdk);
uint8_t SetStartFlowVolume(const void* value, bool writeToDB, bool sdk);
uint8_t GetStartFlowRate(void* value, bool sdk);
uint8_t SetStartFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetStartFlowRateDeadBand(void* value, bool sdk);
uint8_t SetStartFlowRateDeadBand(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryFlowRate(void* value, bool sdk);
uint8_t SetDeliveryFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryFlowRateDeadBand(void* value, bool sdk);
uint8_t SetDeliveryFlowRateDeadBand(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageOneFlowVolume(void* value, bool sdk);
uint8_t SetStageOneFlowVolume(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageOneFlowRate(void* value, bool sdk);
uint8_t SetStageOneFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageOneFlowRateDeadBand(void* value, bool sdk);
uint8_t SetStageOneFlowRateDeadBand(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageTwoFlowVolume(void* value, bool sdk);
uint8_t SetStageTwoFlowVolume(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageTwoFlowRate(void* value, bool sdk);
uint8_t SetStageTwoFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetStageTwoFlowRateDeadBand(void* value, bool sdk);
uint8_t SetStageTwoFlowRateDeadBand(const void* value, bool writeToDB, bool sdk);
uint8_t GetFlowScanTime(void* value, bool sdk);
uint8_t SetFlowScanTime(const void* value, bool writeToDB, bool sdk);
uint8_t GetValveDwellTime(void* value, bool sdk);
uint8_t SetValveDwellTime(const void* value, bool writeToDB, bool sdk);
uint8_t GetAdaptiveValveControl(void* value, bool sdk);
uint8_t SetAdaptiveValveControl(const void* value, bool writeToDB, bool sdk);

uint8_t GetDeliveryPromptIX(void* value, bool sdk);
uint8_t SetDeliveryPromptIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryPromptName(void* value, bool sdk);
uint8_t SetDeliveryPromptName(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryPrompt(void* value, bool sdk);
uint8_t SetDeliveryPrompt(const void* value, bool writeToDB, bool sdk);
uint8_t GetEndDeliveryPromptName(void* value, bool sdk);
uint8_t SetEndDeliveryPromptName(const void* value, bool writeToDB, bool sdk);
uint8_t GetEndDeliveryPrompt(void* value, bool sdk);
uint8_t SetEndDeliveryPrompt(const void* value, bool writeToDB, bool sdk);

uint8_t GetUseAdditive(void* value, bool sdk);
uint8_t SetUseAdditive(const void* value, bool writeToDB, bool sdk);
uint8_t GetUseStandbyMode(void* value, bool sdk);
uint8_t SetUseStandbyMode(const void* value, bool writeToDB, bool sdk);
uint8_t GetNetForReferenceOnly(void* value, bool sdk);
uint8_t SetNetForReferenceOnly(const void* value, bool writeToDB, bool sdk);
uint8_t GetPumpControlEnabled(void* value, bool sdk);
uint8_t SetPumpControlEnabled(const void* value, bool writeToDB, bool sdk);
uint8_t GetPumpPauseRun(void* value, bool sdk);
uint8_t SetPumpPauseRun(const void* value, bool writeToDB, bool sdk);
uint8_t GetPumpStartDelay(void* value, bool sdk);
uint8_t SetPumpStartDelay(const void* value, bool writeToDB, bool sdk);
uint8_t GetPumpResumeDelay(void* value, bool sdk);
uint8_t SetPumpResumeDelay(const void* value, bool writeToDB, bool sdk);
uint8_t GetPumpStopDelay(void* value, bool sdk);
uint8_t SetPumpStopDelay(const void* value, bool writeToDB, bool sdk);
uint8_t GetValveStartDelay(void* value, bool sdk);
uint8_t SetValveStartDelay(const void* value, bool writeToDB, bool sdk);
uint8_t GetValveResumeDelay(void* value, bool sdk);
uint8_t SetValveResumeDelay(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintQRcode(void* value, bool sdk);
uint8_t SetPrintQRcode(const void* value, bool writeToDB, bool sdk);
uint8_t GetEthernetOperationMode(void* value, bool sdk);
uint8_t SetEthernetOperationMode(const void* value, bool writeToDB, bool sdk);
uint8_t GetPromptsRequired(void* value, bool sdk);
uint8_t SetPromptsRequired(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintLineFlushQty(void* value, bool sdk);
uint8_t SetPrintLineFlushQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetEnableLowPowerMode(void* value, bool sdk);
uint8_t SetEnableLowPowerMode(const void* value, bool writeToDB, bool sdk);

uint8_t GetWasteOilThreshold(void* value, bool sdk);
uint8_t SetWasteOilThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetWasteOilInterlockBoard(void* value, bool sdk);
uint8_t SetWasteOilInterlockBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetWasteOilInterlockIX(void* value, bool sdk);
uint8_t SetWasteOilInterlockIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetWasteOilStart(void* value, bool sdk);
uint8_t GetWasteOilEnd(void* value, bool sdk);
uint8_t GetWasteOilTotal(void* value, bool sdk);
