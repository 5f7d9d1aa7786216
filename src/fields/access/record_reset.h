// Clear All and Rebuild of the persistent records.
//
// They replace records in the image directly, as the records layer does, but
// they are started through fields (the reset field, the configuration
// import) and finish by writing a field (the displayed sale number), so they
// sit with the field access, above the records.
#pragma once

#include <cstdint>

// State of the rebuild operation: 0 Clear All requested, 2 Rebuild
// requested, 1 idle.
extern uint8_t ClearAll;
extern bool ClearAllInProgress;

// Clear All (ClearAll 0) or Rebuild (ClearAll 2); always 0. Takes DBmutex.
uint8_t EditQVRReset(bool initRadio);
