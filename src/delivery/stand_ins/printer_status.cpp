// Stands in for the printer status and print requests
// (delivery/printer_status.h): the network print word, which nothing sets
// while no ticket is printed over the register network.
#include "delivery/printer_status.h"

uint32_t QVRKxNetStatus = 0;
