// The firmware of the boards: the KD7010 (I/O board) and KD7011 (sensor
// board) images built into the register, the decision whether a board needs
// its image, and the start of a transfer.
//
// A load runs in three parts. The caller (the screens) decides here and
// posts the image to the board link thread, which sends it in blocks and
// reports the share sent to the progress callback; whatever the transfer's
// result, the image's load state then becomes 2. The board polling then asks
// the board for its product information and sends it its parameters again:
// on success it reports 102 and the load state returns to 0, otherwise 101,
// and it tries again on its next pass. The callback runs on those threads,
// so it must only hand its value on.
//
// Progress values: 0 the transfer is posted; 0-100 the share of the image
// sent, after every block; 100 alone when no transfer was needed; 101 the
// board has not taken its parameters after the transfer (every polling pass
// until it does); 102 done.
#pragma once

#include "link/protocol/firmware_requests.h"

#include <cstdint>

// The images, whole, as the build placed them in the program.
extern "C" {
extern const uint8_t KD7010_bin[];
extern const uint32_t KD7010_bin_len;
extern const uint8_t KD7011_bin[];
extern const uint32_t KD7011_bin_len;
}

#pragma pack(push, 1)

// The image header at address 0 of a board's SPI flash. The register
// compares it only with an erased one: a board whose header is erased holds
// no image.
struct KD7010ImageHeader {
    uint32_t imageSize;
    uint8_t status;
    uint8_t filler[11];
};
using KD7011ImageHeader = KD7010ImageHeader;
static_assert(sizeof(KD7010ImageHeader) == 16);

#pragma pack(pop)

// An erased header: 16 bytes of 0xFF.
extern const KD7010ImageHeader ClearKD7010Header;
extern const KD7011ImageHeader ClearKD7011Header;

// Loads the I/O board's image when mustLoad is set, when the board's flash
// holds no image (then with image identifier 0) or when the board reports
// another firmware version; otherwise reports 100 at once. 0 when the
// transfer was posted or none was needed; 210 while an image of either board
// is being loaded; else the failing read's or post's result, which is logged.
uint8_t LoadKD7010FactoryImage(bool mustLoad, QVP02PercentFunction PercentFunction);
// The same for sensor board sdxIX, selected as the active sensor board for
// the duration (field 349, stored) and then the board selected before again.
// Only a load of the sensor board's own image holds it back.
uint8_t LoadKD7011FactoryImage(uint8_t sdxIX, bool mustLoad, QVP02PercentFunction PercentFunction);

// The outcome of the last load of a board's image, for the screens that
// follow it: 0 while nothing has failed, else the code of what failed: the
// load could not be started (the board's node or version could not be read,
// the transfer could not be posted) or the transfer itself failed. The board
// polling reports a board done once it takes its parameters again, which
// says nothing of its image: only this says whether the image went over.
// A load refused because one is under way leaves the running load's outcome.
uint8_t KD7010TransferResult();
uint8_t KD7011TransferResult();
// The board link thread's report of a transfer's end (kd7010: the I/O
// board's image, else the sensor board's).
void NoteTransferEnd(bool kd7010, uint8_t rc);

// 201 when the I/O board's firmware version (field 283) can be read and is
// not the register's; otherwise the read's result (0).
uint8_t CheckKD7010Upgrade();
// The same for sensor board sdxIX (field 354, read with the board selected
// through field 349 as above).
uint8_t CheckKD7011Upgrade(uint8_t sdxIX);
