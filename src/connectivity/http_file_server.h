// The HTTP file server: export files, logs and configuration files offered to
// a laptop or back office on the same network, and uploads accepted.
#pragma once

#include <cstdint>

// Starts the server when the port assignments ask for it: 0 when it runs, 1
// when it is not enabled or fails to start.
int http_start();
// Stops the server; always 0.
int http_shutdown();

// Seam for tests: the clock the deadline of a request's arrival is measured
// on, in milliseconds; null gives back the monotonic clock.
using http_clock_fn = int64_t (*)();
void http_set_clock(http_clock_fn clock);
