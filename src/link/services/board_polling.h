// The board polling: the thread that keeps the boards' delivery values and
// status current in the records and in the live values of the field layer,
// and redoes a board's start-up exchange (product information, then the
// parameter download) when the link opens and after the board was lost.
#pragma once

#include <atomic>
#include <cstdint>

// The board link is open.
extern std::atomic<bool> QVP02IOInstalled;

// Opens the board link and starts the polling thread: 0 (also when the link
// is open already), 203 when no port carries the I/O boards, 215 when the
// thread cannot be started, or the error of the node read or the open.
uint8_t StartPollIOBoardsThread();
// Stops the polling thread and closes the link: 0, or 200 when the close
// failed (the link then stays open and polled).
uint8_t ShutdownPollIOBoardsThread();
