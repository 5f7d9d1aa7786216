// Named message queues of fixed-size messages between threads.
//
// A queue holds at most 16 messages, all sent at one priority, so it is first
// in, first out. Opening a name first removes any older queue of that name,
// so a restarted module never reads a stale request.
#pragma once

#include <cstddef>
#include <mqueue.h>

using qv_message_handle_t = mqd_t;

enum { QV_MESSAGE_QUEUE_DEPTH = 16, QV_MESSAGE_PRIORITY = 16 };

// Null for a null name, msgSize <= 0, or a queue that cannot be created.
qv_message_handle_t* qv_message_open(const char* name, long msgSize);
bool qv_message_close(qv_message_handle_t* mh);
// Blocks while the queue is full.
bool qv_message_send(qv_message_handle_t* mh, const void* msg, size_t msgSize);
// As send, but never waits: false at once when the queue is full. For
// senders that must not hang on a reader that has stopped.
bool qv_message_trysend(qv_message_handle_t* mh, const void* msg, size_t msgSize);
// Block until a message arrives; return its size, 0 on error or bad
// arguments. msgLimit must be at least the queue's message size.
size_t qv_message_receive(qv_message_handle_t* mh, void* msg, size_t msgLimit);
// As receive with a deadline ms ahead; 0 on time-out. The wait runs on the
// monotonic clock (the queue is polled, then read without blocking), so a
// change of the wall clock never stalls the caller.
size_t qv_message_timedreceive(qv_message_handle_t* mh, void* msg, size_t msgLimit, long ms);
