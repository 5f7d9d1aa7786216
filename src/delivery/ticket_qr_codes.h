// The QR-code files of the delivery ticket.
#pragma once

// Removes the last ticket's QR-code files.
void DeleteDTQRCodeFiles();
