// Thread creation and delays. Every thread of the register is detached and
// named (at most 15 characters, the kernel's limit); it ends itself with
// qv_thread_exit(qv_thread_self()).
#pragma once

#include <cstddef>
#include <pthread.h>

using qv_thread_handle_t = pthread_t;
using qv_thread_priority_t = int;
using ThreadFunction = void*(void*);

enum { QV_THREAD_NAME_MAX = 15 };

// Returns 0 or an error number; 22 (EINVAL) when the entry is null, the
// priority lies outside the SCHED_RR range, the stack size is 0 or the name
// is longer than 15 characters. A null name becomes "<unnamed>".
int qv_thread_create(qv_thread_handle_t* th, ThreadFunction* ThreadAddr, const char* threadName,
                     qv_thread_priority_t priority, size_t stackSize, void* data);
// Ends the calling thread when th is its own handle. The register's threads
// are all detached, so another thread cannot be joined: then nothing happens.
void qv_thread_exit(qv_thread_handle_t th);
qv_thread_handle_t qv_thread_self();
void qv_thread_delay(long ms);
