// Stands in for the host link's security level (link/services/host_link.h):
// the factory level.
#include "link/services/host_link.h"

int8_t GetSecurityLevel()
{
    return 4;
}
