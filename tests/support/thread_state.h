// Waiting for another thread of the test to reach a blocking call.
//
// A test that checks a thread did NOT wake (a wait for two bits woken by one,
// a seventeenth message sent to a full queue) must first know the thread is
// really waiting; a fixed sleep only hopes so, and on a busy machine it may
// check before the thread got that far. The kernel tells: a thread blocked in
// a wait sleeps (state S or D in /proc/self/task/TID/stat).
#pragma once

#include <chrono>
#include <sys/types.h>

namespace qvtest {

// The calling thread's id, for await_thread_blocked.
pid_t current_tid();

// Waits until thread tid of this process sleeps in the kernel; false when it
// did not within the deadline (or is gone).
bool await_thread_blocked(pid_t tid, std::chrono::milliseconds deadline = std::chrono::seconds(60));

// The id of this process's thread named name (as qv_thread_create names it),
// or 0 when there is none.
pid_t find_thread(const char* name);

// The number of threads of this process (entries of /proc/self/task).
int thread_count();

}  // namespace qvtest
