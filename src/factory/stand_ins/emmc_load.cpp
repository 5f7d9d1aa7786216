// Stands in for the production load of the eMMC (factory/emmc_load.h): it
// fails, since a load that has not run never succeeds.
#include "factory/emmc_load.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t LoadEMMCFirmware(unsigned mode)
{
    stand_in_trace("LoadEMMCFirmware %u", mode);
    return 0;
}
