#include "foundation/os/threads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace {

// The callers ask for 32 KiB stacks, sized for the 32-bit board. On a 64-bit
// machine (and under the sanitizers) the same code needs more, so the request
// is raised to this floor; it never lowers a larger request.
constexpr size_t kStackFloor = 512 * 1024;

}  // namespace

int qv_thread_create(qv_thread_handle_t* th, ThreadFunction* ThreadAddr, const char* threadName,
                     qv_thread_priority_t priority, size_t stackSize, void* data)
{
    const char* name = threadName ? threadName : "<unnamed>";
    if (!th || !ThreadAddr || stackSize == 0 || std::strlen(name) > QV_THREAD_NAME_MAX
        || priority < sched_get_priority_min(SCHED_RR) || priority > sched_get_priority_max(SCHED_RR))
        return EINVAL;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return EINVAL;
    // SCHED_RR is asked for, but the scheduling is inherited from the creator,
    // so neither the policy nor the priority takes effect; callers rely on
    // that (the board runs everything at one priority).
    sched_param param{};
    param.sched_priority = priority;
    bool ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0
        && pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED) == 0
        && pthread_attr_setschedpolicy(&attr, SCHED_RR) == 0 && pthread_attr_setschedparam(&attr, &param) == 0
        && pthread_attr_setstacksize(&attr, std::max(stackSize, kStackFloor)) == 0;
    if (!ok) {
        pthread_attr_destroy(&attr);
        return EINVAL;
    }
    int rc = pthread_create(th, &attr, ThreadAddr, data);
    pthread_attr_destroy(&attr);
    if (rc == 0)
        (void)pthread_setname_np(*th, name);
    return rc;
}

void qv_thread_exit(qv_thread_handle_t th)
{
    if (pthread_equal(th, pthread_self()))
        pthread_exit(nullptr);
}

qv_thread_handle_t qv_thread_self() { return pthread_self(); }

void qv_thread_delay(long ms)
{
    if (ms > 0)
        usleep(static_cast<useconds_t>(ms) * 1000);
}
