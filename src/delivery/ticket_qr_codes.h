// The QR-code files of the delivery ticket.
#pragma once

#include <cstdint>

// Removes the last ticket's QR-code files.
void DeleteDTQRCodeFiles();
// Writes the QR-code files of the stored ticket of a sale: 0 or a result
// code.
uint8_t CreateDTQRCode(int32_t saleNumber);
