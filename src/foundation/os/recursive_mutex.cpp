/*
 * Sets up and operates a recursive pthread mutex; null pointers are ignored. qv_mutex_init must
 * come before the first lock.
 */
#include "foundation/os/recursive_mutex.h"

void qv_mutex_init(qv_mutex* mutex)
{
    if (!mutex)
        return;
    pthread_mutexattr_init(&mutex->pthread_mutex_attr);
    // With the default type, a second lock by the owning thread could deadlock.
    pthread_mutexattr_settype(&mutex->pthread_mutex_attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex->pthread_mutex, &mutex->pthread_mutex_attr);
}

void qv_mutex_destroy(qv_mutex* mutex)
{
    if (!mutex)
        return;
    pthread_mutex_destroy(&mutex->pthread_mutex);
    pthread_mutexattr_destroy(&mutex->pthread_mutex_attr);
}

void qv_mutex_lock(qv_mutex* mutex)
{
    if (mutex)
        pthread_mutex_lock(&mutex->pthread_mutex);
}

void qv_mutex_unlock(qv_mutex* mutex)
{
    if (mutex)
        pthread_mutex_unlock(&mutex->pthread_mutex);
}
