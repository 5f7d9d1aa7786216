// Stands in for the board polling (link/services/board_polling.h): the
// polling counts as started, though nothing is polled.
#include "link/services/board_polling.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t StartPollIOBoardsThread()
{
    stand_in_trace("StartPollIOBoardsThread");
    return 0;
}
