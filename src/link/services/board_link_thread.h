// The board link thread: the one thread that talks to the I/O board and the
// sensor boards, serving the requests that the wrappers of
// link/protocol/board_link_requests.h post on its queue. It never takes the
// field mutex; what the link's open and close read from the records is read
// by their wrappers below, on the caller's thread.
#pragma once

#include "link/protocol/board_link_requests.h"

#include <cstdint>

// Opens the queue and starts the thread; called once by the start-up before
// the port assignments are applied.
void SetupQVP02IO();
// Stops the board polling and the thread and closes the queue; true when the
// queue was closed.
bool ShutdownQVP02IOThread();

// Opens the board link. The I/O board is minDevice; the sensor boards of the
// records come along. On success every board's firmware version is read and
// UIState bit 0x10000000 says whether one differs from the register's. On
// another thread's queue (the register network's) it only opens the line.
uint8_t QVP02IOOpen(qv_message_handle_t* mh, uint8_t hostNode, uint32_t portNumber, uint8_t baudRateIX,
                    uint8_t txEnable, uint16_t timeout, uint8_t retries, bool baudSearch, QVPReqThread ReqMsgProcessor,
                    uint8_t minDevice, uint8_t maxDevice);
// Closes the board link; every board counts as off line afterwards.
uint8_t QVP02IOClose(qv_message_handle_t* mh);

// What the board link thread shares with the register network's link thread,
// which serves the same messages on another line: the product information of
// a node; a raw request, whose answer "queued" is followed by checks until it
// is final; and the thread's loop, which takes the messages of mh one at a
// time, has handle serve each and signals its caller, until ID 0: that one is
// answered 0 and whatever was posted after it is refused (87).
uint8_t QVP02IOServeProductInformation(uint16_t hQVP02ix, QVP02IOMessage& m);
uint8_t QVP02IOServeRawRequest(uint16_t hQVP02ix, QVP02IOMessage& m);
void QVP02IOServeQueue(qv_message_handle_t* mh, void (*handle)(QVP02IOMessage&));

// The UIState bit of a board whose firmware differs from the register's.
inline constexpr uint32_t UI_BOARD_UPGRADE_NEEDED = 0x10000000u;
