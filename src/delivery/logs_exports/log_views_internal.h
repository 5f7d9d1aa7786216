// Shared between the files of the log views only: the build and rebuild of
// one screen of each view, and the rotated-file models' bindings.
#pragma once

#include "delivery/logs_exports/log_screens.h"

#include <cstddef>

int BuildNextAuditLogScreen(LogScreen* screen);
int RecoverAuditLogScreen(LogScreen* screen);
int BuildNextTransLogScreen(LogScreen* screen);
// The transaction view's rebuild; it hands the message view's screens to
// RecoverMessageLogScreen.
int RecoverLogScreen(LogScreen* screen);

int BuildNextMessageLogScreen(LogScreen* screen);
int BuildNextWaterLogScreen(LogScreen* screen);
int BuildNextSmartLogScreen(LogScreen* screen);
int BuildNextdPLogScreen(LogScreen* screen);
int RecoverMessageLogScreen(LogScreen* screen);
int RecoverWaterLogScreen(LogScreen* screen);
int RecoverSmartLogScreen(LogScreen* screen);
int RecoverdPLogScreen(LogScreen* screen);

bool MsgLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                     char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
bool WtrLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                     char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
bool SmartLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                       char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
bool dPLogModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                    char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
