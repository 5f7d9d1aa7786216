// The board polling: the thread that keeps the boards' delivery values and
// status current in the records.
#pragma once

#include <cstdint>

// Opens the board link and starts the polling thread: 0, 200 when it runs
// already, or the error that stopped it.
uint8_t StartPollIOBoardsThread();
