// Stands in for the ticket QR-code files (delivery/ticket_qr_codes.h): none
// are made, so none are removed; the calls are traced.
#include "delivery/ticket_qr_codes.h"

#include "foundation/stand_ins/stand_in_support.h"

void DeleteDTQRCodeFiles() { stand_in_trace("DeleteDTQRCodeFiles"); }

uint8_t CreateDTQRCode(int32_t saleNumber)
{
    stand_in_trace("CreateDTQRCode(%ld)", static_cast<long>(saleNumber));
    return 0;
}
