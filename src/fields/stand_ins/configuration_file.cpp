// Stands in for the configuration file (fields/config/configuration_file.h)
// until it is built: nothing is written or read, and each call answers 242,
// the file cannot be opened, so that no screen reports a configuration as
// saved or loaded. Calls are traced with their arguments.
#include "fields/config/configuration_file.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace {

constexpr uint8_t kCannotOpen = 242;

}  // namespace

uint8_t SaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive)
{
    stand_in_trace("SaveJSONConfiguration %s %u %u", fileName ? fileName : "", dataSet, drive);
    return kCannotOpen;
}

uint8_t LoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorStr)
{
    stand_in_trace("LoadJSONConfiguration %s %u %d", fileName ? fileName : "", drive, int(clearAll));
    if (errorStr)
        *errorStr = nullptr;
    return kCannotOpen;
}
