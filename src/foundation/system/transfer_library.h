// The transfer library's global state (libcurl): initialised once by the
// start-up before the logs start, released by the shutdown. The export upload
// is started after a transaction only when the initialisation succeeded.
#pragma once

// The result of curl_global_init; 0 means it succeeded (and must be cleaned
// up at shutdown). -1 until the start-up has run.
extern int curlRC;
