// Stands in for the board link thread (link/services/board_link_thread.h):
// no queue and no thread are made.
#include "link/services/board_link_thread.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupQVP02IO() { stand_in_trace("SetupQVP02IO"); }

bool ShutdownQVP02IOThread()
{
    stand_in_trace("ShutdownQVP02IOThread");
    return true;
}
