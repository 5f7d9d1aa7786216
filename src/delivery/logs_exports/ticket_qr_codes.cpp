// The ticket QR-code files (delivery/logs_exports/ticket_qr_codes.h).
//
// The text file is written from the stored ticket; the image is made by the
// outside tools qrencode, mv and convert through the shell command runner.
// qrencode reads the text file (-r), so the image carries the ticket itself.
// A rendering first draws the code at one pixel per module into a scratch
// image, only to learn its width from the PNG header, and then draws it again
// as large as the width allows (or moves the scratch image into place when
// one pixel per module is all that fits). Each command is chained with "&&",
// so "Done" is printed only when every step of it succeeded.
#include "delivery/logs_exports/ticket_qr_codes.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/mariadb.h"
#include "foundation/db/register_table_records.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "platform/shell_quote.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kDTText = "/var/lib/KD7000/general/DTQRCode.txt";
constexpr const char* kDTImage = "/var/lib/KD7000/general/DTQRCode.png";
constexpr const char* kDTBitmap = "/var/lib/KD7000/general/DTQRCode.bmp";
constexpr const char* kScratchImage = "/tmp/Temp.png";
// Two digits of tank index, one of part, then the extension, both counted from 0: tank 3, part 1
// gives STQRC031.txt, STQRC031.png and STQRC031.bmp.
constexpr const char* kSTNameFormat = "/var/lib/KD7000/general/STQRC%02u%u.%s";
constexpr unsigned kTicketImageWidth = 160;

// Codes from the field and database calls are returned through the same byte and compared with
// kOk, so their success values must stay equal to it. 242, 243 and 247 are also returned for the
// strapping text files, not just for images.
constexpr uint8_t kOk = 0;
constexpr uint8_t kTextNotCreated = 4;
constexpr uint8_t kTextCloseFailed = 5;
constexpr uint8_t kTextWriteFailed = 7;
constexpr uint8_t kBadArgument = 208;
constexpr uint8_t kToolFailed = 212;
constexpr uint8_t kImageNotOpened = 242;
constexpr uint8_t kImageNotClosed = 243;
constexpr uint8_t kNotAnImage = 244;
constexpr uint8_t kImageWriteFailed = 247;
constexpr uint8_t kImageTooShort = 246;

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;
constexpr unsigned kTicketLines = 82;
constexpr unsigned kTanks = 12;
constexpr unsigned kParts = 4;
// Part p holds the points from kPartStart[p] up to, but not including, kPartStart[p + 1]: part 0
// is 0 to 39, and part 3 is 120 to 160, one point more than the others. The fifth entry only
// closes part 3.
constexpr unsigned kPartStart[kParts + 1] = {0, 40, 80, 120, 161};  // STstartIX

constexpr unsigned char PNGsignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr char PNGheaderChunk[4] = {'I', 'H', 'D', 'R'};

// The result of unlink is dropped, so callers can clear a name whether or not a file was ever made
// under it.
void Remove(const char* logical) { (void)::unlink(qv_path(logical).c_str()); }

bool Run(const std::string& command) { return ExecSysCommand(command.c_str(), "Done", nullptr, 0) == SYS_COMMAND_OK; }

bool QREncodePNGCmd(const char* txt, unsigned moduleSize, const char* png)
{
    return Run("qrencode -r " + shell_word(txt) + " -s " + std::to_string(moduleSize) + " -o " + shell_word(png)
               + " && echo Done");
}

bool MoveCmd(const char* from, const char* to)
{
    return Run("mv " + shell_word(from) + " " + shell_word(to) + " && echo Done");
}

bool PNGtoBMPCmd(const char* png, const char* bmp)
{
    return Run("convert " + shell_word(png) + " -type truecolor " + shell_word(bmp) + " && echo Done");
}

// The width of a PNG image from its header: 0, or a result code.
uint8_t ImageWidth(const char* logical, uint32_t* width)
{
    UniqueFd fd(::open(qv_path(logical).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return kImageNotOpened;
    // These bytes reach to the end of the image's dimensions: 8 of signature, 4 of chunk length,
    // the chunk type at 12, the width at 16 and the height at 20. The width is stored high byte
    // first, so 00 00 00 2D is 45 pixels.
    unsigned char header[24] = {};
    std::size_t got = 0;
    // One read may return fewer bytes than asked for, so it is repeated. End of file or an error
    // leaves the count short, which becomes kImageTooShort.
    while (got < sizeof header) {
        const ssize_t n = ::read(fd.get(), header + got, sizeof header - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    uint8_t rc = kOk;
    if (got < sizeof header)
        rc = kImageTooShort;
    else if (std::memcmp(header, PNGsignature, sizeof PNGsignature) != 0
             || std::memcmp(header + 12, PNGheaderChunk, sizeof PNGheaderChunk) != 0)
        rc = kNotAnImage;
    else
        *width = uint32_t{header[16]} << 24 | uint32_t{header[17]} << 16 | uint32_t{header[18]} << 8 | header[19];
    if (!fd.close() && rc == kOk)
        rc = kImageNotClosed;
    return rc;
}

uint8_t ReadByteField(uint16_t field, uint8_t* value)
{
    FieldStorage v{};
    const uint8_t rc = GetFieldValue(field, &v, false);
    if (rc == fieldrc::Ok)
        *value = v._Byte;
    return rc;
}

uint8_t SelectTank(uint8_t tank) { return SetFieldValue(QVRF_TankIndex, &tank, true, false); }

// Writes the points of one part of a tank's strapping table.
uint8_t WriteStrapPart(unsigned tank, unsigned part, const char* path)
{
    UniqueFd fd(::open(qv_path(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return kImageNotOpened;
    // The points are gathered in memory between AccessDB and ReleaseDB and written out afterwards,
    // so the slower file write stays outside that section.
    std::string text;
    (void)AccessDB();
    for (unsigned ix = kPartStart[part]; ix < kPartStart[part + 1]; ++ix) {
        const TankStrapTableStructure& point = SystemDataRW.Tank[tank].StrapTable[ix];
        char line[96];
        const int n = std::snprintf(line, sizeof line, "IX=%u Qty=%.6lf Count=%.6lf\n", ix, point.qty, point.avgCount);
        // snprintf returns the length the full line needs, not what it stored, so a line of 96
        // characters or more is appended as its first 95.
        text.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
    }
    (void)ReleaseDB();
    if (!write_all(fd.get(), text.data(), text.size()))
        return kImageWriteFailed;
    return fd.close() ? kOk : kImageNotClosed;
}

}  // namespace

void DeleteDTQRCodeFiles()
{
    Remove(kDTBitmap);
    Remove(kDTImage);
    Remove(kDTText);
}

uint8_t CreateDTQRText(int32_t saleNumber)
{
    // The old image and bitmap go together with the old text before any step that can fail, so
    // that an earlier sale's code does not stay behind when this ticket is missing or cannot be
    // read.
    DeleteDTQRCodeFiles();
    UniqueFd fd(::open(qv_path(kDTText).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644));
    if (!fd)
        return kTextNotCreated;
    uint16_t th = 0;
    uint8_t rc = QVMDBOpenTable(kTicketTable, &th);
    if (rc == QVMDB_OK) {
        DLTicketRecord ticket{};
        rc = QVMDBReadRecEQ(th, kSaleNumberKey, &ticket, static_cast<int>(saleNumber));
        // A record counts only when it carries the requested number; one with another number is
        // handled like no record at all.
        if (rc == QVMDB_OK && ticket.saleNumber == saleNumber) {
            // Lines are written back to back as stored, with no newline added, up to the first
            // empty one. strnlen bounds the length for a line that fills its array without a
            // terminator.
            for (unsigned i = 0; i < kTicketLines && ticket.lineText[i][0] != '\0'; ++i) {
                const std::size_t length = strnlen(ticket.lineText[i], sizeof ticket.lineText[i]);
                if (!write_all(fd.get(), ticket.lineText[i], length)) {
                    rc = kTextWriteFailed;
                    break;
                }
            }
        } else if (rc == QVMDB_OK || rc == QVMDB_NO_RECORD) {
            rc = QVMDB_OK;  // no stored ticket of that sale: an empty text
        }
        const uint8_t closed = QVMDBCloseTable(th);
        // The table is closed after a failed read or write too, and the close result is kept only
        // when nothing failed before it.
        if (rc == QVMDB_OK)
            rc = closed;
    }
    if (!fd.close() && rc == kOk)
        rc = kTextCloseFailed;
    // A partly written text is removed, so that a later rendering cannot draw half a ticket.
    if (rc != kOk)
        Remove(kDTText);
    return rc;
}

uint8_t CreateQRCodeFile(const char* txtPath, const char* pngPath, const char* bmpPath, unsigned maxWidth)
{
    if (!txtPath || (!pngPath && !bmpPath))
        return kBadArgument;
    // When only a bitmap is wanted, the scratch image doubles as the PNG that convert reads.
    const char* image = pngPath ? pngPath : kScratchImage;
    uint8_t rc = kOk;
    uint32_t width = 0;
    if (!QREncodePNGCmd(txtPath, 1, kScratchImage))
        rc = kToolFailed;
    if (rc == kOk)
        rc = ImageWidth(kScratchImage, &width);
    if (rc == kOk) {
        // The division rounds down, so the final image never exceeds maxWidth. With a limit of
        // 160, a scratch width of 45 gives 3 pixels per module and an image of 135; a width of 100
        // gives 1, and the scratch image is used as it is; a width of 200 gives 0 and fails with
        // kNotAnImage.
        const unsigned moduleSize = width == 0 ? 0 : maxWidth / width;
        if (moduleSize == 0)
            rc = kNotAnImage;
        else if (moduleSize == 1 && image != kScratchImage && !MoveCmd(kScratchImage, image))
            rc = kToolFailed;
        else if (moduleSize >= 2 && !QREncodePNGCmd(txtPath, moduleSize, image))
            rc = kToolFailed;
    }
    if (rc == kOk && bmpPath && !PNGtoBMPCmd(image, bmpPath))
        rc = kToolFailed;
    // This has to wait until after the conversion, because image may be the scratch file itself.
    // After a move there is nothing left to remove.
    Remove(kScratchImage);
    return rc;
}

uint8_t CreateDTQRCode(int32_t saleNumber)
{
    const uint8_t rc = CreateDTQRText(saleNumber);
    if (rc != kOk)
        return rc;
    // A sale without a stored ticket has nothing to draw.
    struct stat st { };
    // kOk is returned here without an image having been made, so success alone does not tell a
    // caller that the PNG exists.
    if (::stat(qv_path(kDTText).c_str(), &st) != 0 || st.st_size == 0)
        return kOk;
    return CreateQRCodeFile(kDTText, kDTImage, nullptr, kTicketImageWidth);
}

uint8_t CreateSTQRCFileNames(unsigned tank, unsigned part, STQRCFileNames* names)
{
    if (tank >= kTanks || part >= kParts || !names)
        return kBadArgument;
    (void)std::snprintf(names->txt, sizeof names->txt, kSTNameFormat, tank, part, "txt");
    (void)std::snprintf(names->png, sizeof names->png, kSTNameFormat, tank, part, "png");
    (void)std::snprintf(names->bmp, sizeof names->bmp, kSTNameFormat, tank, part, "bmp");
    return kOk;
}

uint8_t DeleteSTQRCodeFiles()
{
    uint8_t tanks = 0;
    const uint8_t rc = ReadByteField(QVRF_NumberOfTanks, &tanks);
    if (rc != fieldrc::Ok)
        return rc;
    // The configured tank count is capped at kTanks, because file names are only given out for
    // tanks 0 to 11.
    for (unsigned t = 0; t < tanks && t < kTanks; ++t) {
        for (unsigned f = 0; f < kParts; ++f) {
            STQRCFileNames names{};
            if (CreateSTQRCFileNames(t, f, &names) != kOk)
                continue;
            Remove(names.bmp);
            Remove(names.png);
            Remove(names.txt);
        }
    }
    return kOk;
}

uint8_t CreateSTQRText()
{
    uint8_t rc = DeleteSTQRCodeFiles();
    uint8_t remembered = 0;
    // The selected tank is read before the loop changes it; if that fails, the function stops, as
    // it could not put the selection back.
    if (rc == kOk)
        rc = ReadByteField(QVRF_TankIndex, &remembered);
    if (rc != kOk)
        return rc;
    uint8_t tanks = 0;
    rc = ReadByteField(QVRF_NumberOfTanks, &tanks);
    // Each tank gets four texts, so 3 tanks make 12 files. The first failure ends both loops and
    // leaves the texts already written in place.
    for (unsigned t = 0; rc == kOk && t < tanks && t < kTanks; ++t) {
        rc = SelectTank(static_cast<uint8_t>(t));
        for (unsigned f = 0; rc == kOk && f < kParts; ++f) {
            STQRCFileNames names{};
            rc = CreateSTQRCFileNames(t, f, &names);
            if (rc == kOk)
                rc = WriteStrapPart(t, f, names.txt);
        }
    }
    // This runs after a failed loop as well, so the tank selection is put back either way. The
    // loop's own failure takes precedence over one from restoring.
    const uint8_t restored = SelectTank(remembered);
    return rc == kOk ? restored : rc;
}

uint8_t CreateSTQRCode()
{
    // All texts are written before the first image is drawn, and the tank selection is already
    // back by then, since drawing needs only the file names. A failed image stops the rest but
    // keeps those already drawn.
    uint8_t rc = CreateSTQRText();
    uint8_t tanks = 0;
    if (rc == kOk)
        rc = ReadByteField(QVRF_NumberOfTanks, &tanks);
    for (unsigned t = 0; rc == kOk && t < tanks && t < kTanks; ++t) {
        for (unsigned f = 0; rc == kOk && f < kParts; ++f) {
            STQRCFileNames names{};
            rc = CreateSTQRCFileNames(t, f, &names);
            if (rc == kOk)
                rc = CreateQRCodeFile(names.txt, names.png, nullptr, kTicketImageWidth);
        }
    }
    return rc;
}
