// The board link thread: the one thread that talks to the I/O board and the
// sensor boards, serving the requests that the wrappers of
// link/protocol/board_link_requests.h post on its queue.
#pragma once

// Opens the queue and starts the thread; called once by the start-up before
// the port assignments are applied.
void SetupQVP02IO();
// Stops the board polling and the thread and closes the queue; true when the
// queue was closed.
bool ShutdownQVP02IOThread();
