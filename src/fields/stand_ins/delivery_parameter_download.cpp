// Stands in for fields/access/delivery_parameter_download.h: nothing is sent.
#include "fields/access/delivery_parameter_download.h"

uint8_t SetDeliveryParameters(uint8_t) { return 0; }
