// Stands in for the HTTP file server (connectivity/http_file_server.h): no
// server runs.
#include "connectivity/http_file_server.h"

#include "foundation/stand_ins/stand_in_support.h"

int http_start()
{
    stand_in_trace("http_start");
    return 0;
}

int http_shutdown()
{
    stand_in_trace("http_shutdown");
    return 0;
}
