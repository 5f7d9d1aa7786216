// Stands in for the port assignments (link/services/port_services.h).
// No port service is started.
#include "link/services/port_services.h"

#include "foundation/stand_ins/stand_in_support.h"

uint16_t SerialPortShutdownDelay = 65535;

uint8_t ResetPortAssignments()
{
    stand_in_trace("ResetPortAssignments");
    return 0;
}

void ShutdownServices() { stand_in_trace("ShutdownServices %u", unsigned(SerialPortShutdownDelay)); }
