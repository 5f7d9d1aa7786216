// The QR-code files of the delivery ticket.
#pragma once

#include <cstdint>

// Removes the last ticket's QR-code files.
void DeleteDTQRCodeFiles();
// Writes the QR-code files of the stored ticket of a sale: 0 or a result
// code.
uint8_t CreateDTQRCode(int32_t saleNumber);

// The ticket's text file and its image, in /var/lib/KD7000/general: the
// text is the stored ticket's lines as they are, the image its QR code at
// most 160 pixels wide. The screens show the ticket from the text file
// (pseudo field DeliveryQRCode gives its path while it exists).
//
// The text file alone: 0, 4 when it cannot be created, 7 when a write fails,
// 5 when its close fails, or the database's result; a sale without a stored
// ticket gives an empty file and 0. A failure leaves no text file.
uint8_t CreateDTQRText(int32_t saleNumber);
// Renders a text file as a QR-code PNG at most maxWidth pixels wide and, with
// a BMP path, converts it: 0; 208 without a text path or any image path, 212
// when a tool fails, 242 when the first image does not open, 246 when it is
// shorter than its header, 244 when it is no PNG or the code is wider than
// maxWidth at one pixel per module, 243 when it does not close.
uint8_t CreateQRCodeFile(const char* txtPath, const char* pngPath, const char* bmpPath, unsigned maxWidth);

// The strapping tables of the tanks as text and QR-code files, tank tt part
// f in STQRC<tt><f>.txt and .png (points 0-39, 40-79, 80-119, 120-160).
struct STQRCFileNames {
    char txt[64];
    char png[64];
    char bmp[64];
};
// 0, or 208 for a tank above 11 or a part above 3.
uint8_t CreateSTQRCFileNames(unsigned tank, unsigned part, STQRCFileNames* names);
uint8_t DeleteSTQRCodeFiles();
// The text files of every tank: 0, 242 when one cannot be created, 247 when
// a write fails, 243 when a close fails, or the tank selection's result.
uint8_t CreateSTQRText();
// The text files and their images: 0 or the first failure.
uint8_t CreateSTQRCode();
