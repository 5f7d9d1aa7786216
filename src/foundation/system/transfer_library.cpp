// The transfer library's global state (foundation/system/transfer_library.h).
#include "foundation/system/transfer_library.h"

int curlRC = -1;
