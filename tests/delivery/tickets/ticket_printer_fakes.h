// The status the test printer answers (tests linked with
// ticket_printer_fakes.cpp).
#pragma once

extern int FakeTicketPrinterStatus;
