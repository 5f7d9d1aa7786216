// Accessors of the tank inventory: the number of tanks (370), the selected
// tank's settings (371-381, 400), its four inventory triggers (394-399), the
// delivery tank and the inventory's decimals and options (382-385), and the
// reshape of the delivery tank's strapping table (435).
//
// The tanks are the twelve entries of SystemDataRW.Tank. A per-tank field
// addresses the tank of TankIX, or of SDKTankIX when a host reads or writes
// it (each host link keeps its own selection apart from the screens'), and
// answers 113 when that selection lies beyond the tanks. Tank volumes are
// kept with three decimals and shown with the inventory's decimals (field
// 383), truncated, never rounded.
//
// The strapping tables and the level measurement belong to delivery
// processing's tank gauging; the setters call into it (upper_layer_calls.h)
// where a change of capacity, inventory or sensor scaling concerns it.
#pragma once

#include <cstdint>

// The tank selections of the screens (field 371) and of a host (field 371 in
// host form), 0-11, and the inventory trigger (field 394), 0-3. RAM only,
// 0 at start.
extern uint8_t TankIX;
extern uint8_t SDKTankIX;
extern uint8_t InventoryTriggerIX;

uint8_t GetNumberOfTanks(void* value, bool sdk);
uint8_t SetNumberOfTanks(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankIndex(void* value, bool sdk);
uint8_t SetTankIndex(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankName(void* value, bool sdk);
uint8_t SetTankName(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankCapacity(void* value, bool sdk);
uint8_t SetTankCapacity(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankDataPresentation(void* value, bool sdk);
uint8_t SetTankDataPresentation(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankInputMethod(void* value, bool sdk);
uint8_t SetTankInputMethod(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankLevelSensor(void* value, bool sdk);
uint8_t SetTankLevelSensor(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankInventory(void* value, bool sdk);
uint8_t SetTankInventory(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankPercentFull(void* value, bool sdk);
uint8_t SetTankPercentFull(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankProduct(void* value, bool sdk);
uint8_t SetTankProduct(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankHighLevelQty(void* value, bool sdk);
uint8_t SetTankHighLevelQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankStatus(void* value, bool sdk);
uint8_t GetDeliveryTank(void* value, bool sdk);
uint8_t SetDeliveryTank(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryDecimals(void* value, bool sdk);
uint8_t SetInventoryDecimals(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankLowLevelShutdown(void* value, bool sdk);
uint8_t SetTankLowLevelShutdown(const void* value, bool writeToDB, bool sdk);
uint8_t GetRecirculationDelivery(void* value, bool sdk);
uint8_t SetRecirculationDelivery(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerIX(void* value, bool sdk);
uint8_t SetInventoryTriggerIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerActivate(void* value, bool sdk);
uint8_t SetInventoryTriggerActivate(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerThreshold(void* value, bool sdk);
uint8_t SetInventoryTriggerThreshold(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerAction(void* value, bool sdk);
uint8_t SetInventoryTriggerAction(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerDOUTBoard(void* value, bool sdk);
uint8_t SetInventoryTriggerDOUTBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetInventoryTriggerDOUT(void* value, bool sdk);
uint8_t SetInventoryTriggerDOUT(const void* value, bool writeToDB, bool sdk);
uint8_t GetTankAnalogPortBoard(void* value, bool sdk);
uint8_t SetTankAnalogPortBoard(const void* value, bool writeToDB, bool sdk);
uint8_t GetReshapeStrappingTable(void* value, bool sdk);
uint8_t SetReshapeStrappingTable(const void* value, bool writeToDB, bool sdk);
