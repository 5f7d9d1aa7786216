// A recursive mutex: the owning thread may lock it again; each lock needs one
// unlock. The field layer's DBmutex is one of these.
#pragma once

#include <pthread.h>

struct qv_mutex {
    pthread_mutexattr_t pthread_mutex_attr;
    pthread_mutex_t pthread_mutex;

    // So a qv_mutex works with std::lock_guard and std::scoped_lock.
    void lock() { pthread_mutex_lock(&pthread_mutex); }
    void unlock() { pthread_mutex_unlock(&pthread_mutex); }
    // Takes the mutex only when that needs no wait.
    bool try_lock() { return pthread_mutex_trylock(&pthread_mutex) == 0; }
};

void qv_mutex_init(qv_mutex* mutex);
void qv_mutex_destroy(qv_mutex* mutex);
void qv_mutex_lock(qv_mutex* mutex);
void qv_mutex_unlock(qv_mutex* mutex);
