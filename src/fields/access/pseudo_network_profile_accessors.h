// The pseudo fields that do more than store one member: the register
// network's role, slaves and slave selection, the profile selection and the
// loaded profile's home fields, setup fields and name, the settings of the
// selected log, and the smart preset.
//
// All of them run under DBmutex inside GetFieldValue and SetFieldValue. A
// setter that walks a selection (the profile name, the slave count) does so
// whole under that lock; CheckProfileSetupField, called by name, takes it
// itself.
#pragma once

#include <cstdint>

// The most register-network slaves a master serves.
inline constexpr uint8_t MaxNumSlaves = 250;

// 32705-32708: the register network (SystemDataRW).
uint8_t SetQVRKxNetRole(const void* value, bool writeToDB, bool sdk);
uint8_t SetQVRKxNetNumSlaves(const void* value, bool writeToDB, bool sdk);
uint8_t SetQVRKxNetSlaveNode(const void* value, bool writeToDB, bool sdk);
uint8_t SetQVRKxNetSlaveDeviceIX(const void* value, bool writeToDB, bool sdk);

// 32746: the profile in use (SystemDataWM.profileIX), loaded into Profile.
uint8_t SetProfileIX(const void* value, bool writeToDB, bool sdk);
// 32748, 32750, 32751: the loaded profile's entries and name; 117 while the
// profile is not editable.
uint8_t SetProfileHomeField(const void* value, bool writeToDB, bool sdk);
uint8_t SetProfileSetupField(const void* value, bool writeToDB, bool sdk);
uint8_t SetProfileName(const void* value, bool writeToDB, bool sdk);
// Whether a field is one of the loaded profile's setup fields; false while
// the profile is damaged.
bool CheckProfileSetupField(uint16_t fieldNum);

// 32762-32765: the settings of log LogIX; every change is handed to the
// logging library.
uint8_t SetLogStartTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetLogEndTime(const void* value, bool writeToDB, bool sdk);
uint8_t SetLogRetain(const void* value, bool writeToDB, bool sdk);
uint8_t SetLogCheckState(const void* value, bool writeToDB, bool sdk);

// 32760: the preset of the first kind the preset permissions allow (mass,
// then net, then gross); 115 when none is allowed.
uint8_t GetSmartPreset(void* value, bool sdk);
uint8_t SetSmartPreset(const void* value, bool writeToDB, bool sdk);
