// The printer-native QR label after a delivery ticket: the ticket's lines
// once more as a QR code that the printer itself renders, on the Blaster and
// Zebra label printers and the ESC/POS printer of type 1; the other types
// print only the caption.
//
// While the label is sent (PrintingQRcode), line sends take the printer
// status as it is instead of asking for it, and the status query of type 1
// becomes the request for the stored symbol's size information.
#include "delivery/printing/printer_internal.h"

#include "delivery/tickets/ticket_line_blocks.h"
#include "foundation/log/message_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// ESC/POS: initialise, centre, QR model 2, module size (byte 21), error
// correction L, store the symbol data of the length in bytes 33 and 34 (the
// data and the three bytes 31 50 30).
constexpr uint8_t SetupEpsonQRPrint[] = {0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32,
                                         0x00, 0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x00, 0x1D, 0x28, 0x6B, 0x03,
                                         0x00, 0x31, 0x45, 0x30, 0x1D, 0x28, 0x6B, 0x00, 0x00, 0x31, 0x50, 0x30};
static_assert(sizeof SetupEpsonQRPrint == 38);
constexpr std::size_t kModuleByte = 21;
constexpr std::size_t kLengthLowByte = 33;
constexpr std::size_t kLengthHighByte = 34;
constexpr uint32_t kStoreCommandBytes = 3;
// Print the stored symbol, then print and feed one line.
constexpr uint8_t PrintEpsonQRcode[] = {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30, 0x1B, 0x64, 0x01};
constexpr uint8_t ResetEpsonPrinter[] = {0x1B, 0x40};
constexpr int32_t kSizeReplyTimeoutMs = 10000;

constexpr char Caption[] = " SCAN QR FOR DIGITAL COPY OF TICKET\n";
static_assert(sizeof Caption - 1 == 36);
constexpr char EndBlasterQRPrint[] = "~\nNOINDEX\nE\n";
constexpr char ZebraQRPrint[] = "ENDQR\r\nPRINT\r\n";

bool Errors() { return (PRNstatus.load() & PRN_ERRORS) != 0; }

void Warn()
{
    message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Printer problem occurred. PRNstatus = %X",
                                   unsigned(PRNstatus.load()));
}

// A label command through the line send, so that it goes out only while the
// status shows no error.
void SendCommand(const char* text, uint32_t size)
{
    StorePrinterErrors(SendBufferToPrinter(text, size, PRNstatus.load(), PauseOnError.load()));
}

void SendText(const char* text) { SendCommand(text, static_cast<uint32_t>(std::strlen(text))); }

// The data: the ticket's lines as printed, raw, up to the first empty one.
void SendQRdataToPrinter(const char (*lines)[38], std::size_t count)
{
    if (Errors())
        return;
    for (std::size_t i = 0; i < count && lines[i][0] != '\0'; ++i) {
        SendBufferAndWait(lines[i], static_cast<uint32_t>(strnlen(lines[i], 38)));
        if (Errors()) {
            Warn();
            return;
        }
    }
}

uint8_t ModuleSize(uint32_t size, uint8_t type)
{
    if (type == kZebra)
        return size <= 554 ? 5 : size <= 924 ? 4 : 3;
    return size <= 554 ? 4 : size <= 1109 ? 3 : 2;
}

uint16_t LabelHeight(uint32_t size, uint8_t module, double scale)
{
    return static_cast<uint16_t>(std::floor(std::sqrt(static_cast<double>(size) * module) * scale));
}

}  // namespace

void PrintQRcodeLabel(uint8_t job, uint32_t ticketSize, const char (*lines)[38], std::size_t lineCount)
{
    if (job != PRN_JOB_ORIGINAL_TICKET && job != PRN_JOB_DUPLICATE_TICKET)
        return;
    SendCommand(BlankLine, sizeof BlankLine - 1);
    SendCommand(Caption, sizeof Caption - 1);
    PrintingQRcode = true;
    const uint8_t type = PrinterType.load();
    const uint8_t module = ModuleSize(ticketSize, type);
    char text[64];
    if (type == kBlaster) {
        SendBlasterOverhead = false;
        if (!Errors()) {
            (void)std::snprintf(text, sizeof text, "! 0 100 %d 1\nBARCODE QR 250 25 %d M=2 A~\n~QA,",
                                int(LabelHeight(ticketSize, module, 10)), int(module));
            SendText(text);
            SendQRdataToPrinter(lines, lineCount);
            SendText(EndBlasterQRPrint);
        }
        SendBlasterOverhead = true;
    } else if (type == kEpsonNewFontA) {
        if (!Errors()) {
            uint8_t setup[sizeof SetupEpsonQRPrint];
            std::memcpy(setup, SetupEpsonQRPrint, sizeof setup);
            const uint32_t length = ticketSize + kStoreCommandBytes;
            setup[kModuleByte] = module;
            setup[kLengthLowByte] = static_cast<uint8_t>(length & 0xFF);
            setup[kLengthHighByte] = static_cast<uint8_t>((length >> 8) & 0xFF);
            SendCommand(reinterpret_cast<const char*>(setup), sizeof setup);
            SendQRdataToPrinter(lines, lineCount);
        }
        if (!Errors()) {
            StorePrinterErrors(QueryPrinterStatus(kSizeReplyTimeoutMs, PRNstatus.load()));
            if (Errors()) {
                // The stored symbol is dropped rather than printed.
                Warn();
                SendBufferAndWait(ResetEpsonPrinter, sizeof ResetEpsonPrinter);
            } else {
                SendCommand(reinterpret_cast<const char*>(PrintEpsonQRcode), sizeof PrintEpsonQRcode);
            }
        }
    } else if (type == kZebra) {
        if (!Errors()) {
            const int zebraModule = ModuleSize(ticketSize, kZebra);
            (void)std::snprintf(text, sizeof text, "! 0 200 200 %d 1\r\n",
                                int(LabelHeight(ticketSize, static_cast<uint8_t>(zebraModule), 9)));
            SendText(text);
            (void)std::snprintf(text, sizeof text, "B QR 100 10 M 2 U %d\r\nMA,", zebraModule);
            SendText(text);
            SendQRdataToPrinter(lines, lineCount);
            SendText(ZebraQRPrint);
        }
    }
    PrintingQRcode = false;
}
