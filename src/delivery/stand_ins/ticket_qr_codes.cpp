// Stands in for the ticket QR-code files (delivery/ticket_qr_codes.h): none
// are made, so none are removed; the call is traced.
#include "delivery/ticket_qr_codes.h"

#include "foundation/stand_ins/stand_in_support.h"

void DeleteDTQRCodeFiles() { stand_in_trace("DeleteDTQRCodeFiles"); }
