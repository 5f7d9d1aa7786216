// The sale-number browser of the ticket look-up screens: a window of at most
// 15 stored deliveries, in ascending sale-number order, with a selected row,
// read from the ticket table of the register's database; and the text of a
// delivery's QR-code file. The screens read the window's globals directly
// after each call. Everything runs on the GUI thread; each call uses the
// thread's database connection, opening one for the call when there is none.
//
// Result codes are the database library's; "no such record" at the end of
// the table counts as success. A call that fails keeps what it had already
// moved into the window.
#pragma once

#include <cstdint>

inline constexpr unsigned kSaleWindowRows = 15;
inline constexpr unsigned kSaleNumberTextSize = 12;  // "%-11ld"
inline constexpr unsigned kSaleDateTimeTextSize = 20;
// The messages of EWGetSaleNumberData need a longer date-time buffer.
inline constexpr unsigned kSaleMessageTextSize = 48;
inline constexpr unsigned kQRTextSize = 5000;

// Row i: the sale number as text, the delivery's date and time in the
// register's formats, and the sale number.
extern char* const EWSaleNumberStr[kSaleWindowRows];
extern char* const EWDateTimeStr[kSaleWindowRows];
extern int32_t EWSaleNumber[kSaleWindowRows];
extern uint8_t EWNumSaleNumberEntries;
// Always a row of the window (0 when it is empty).
extern uint8_t EWSaleNumberSelectIX;
// A stored delivery lies before row 0 / after row 14 of a full window.
extern bool EWSaleNumberMoreAbove;
extern bool EWSaleNumberMoreBelow;

// The window around a sale number: from it (or the next higher stored one)
// on; when fewer follow, earlier deliveries fill it from the top, and the
// selection stays on the requested delivery (or the last row).
uint8_t EWSaleNumberInit(int32_t saleNumber);
// Move the selection, and the window when the selection is at its edge.
uint8_t EWSaleNumberScrollUp();
uint8_t EWSaleNumberScrollDown();
uint8_t EWSaleNumberPageUp();
uint8_t EWSaleNumberPageDown();

// One delivery's texts (numberText kSaleNumberTextSize bytes, dateTimeText
// kSaleMessageTextSize bytes), or the texts that say why there are none.
uint8_t EWGetSaleNumberData(char* numberText, char* dateTimeText, int32_t saleNumber);
// The QR-code text of a delivery, made the displayed one first, or of the
// delivery on display, into text (kQRTextSize bytes): carriage returns
// become blanks, a longer text is cut. An error text when there is no file.
uint8_t EWGetSaleNumberQRCodeText(char* text, int32_t saleNumber);
uint8_t EWGetQRCodeText(char* text);
