/*
 * Gives the shared start and shutdown event group its storage.
 */
#include "foundation/system/start_shutdown_event.h"

qv_event_t KD7000StateEvent;
