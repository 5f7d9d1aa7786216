#include "tests/support/thread_state.h"

#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace qvtest {

pid_t current_tid() { return ::gettid(); }

namespace {

// The state letter of /proc/self/task/TID/stat: the field after the command
// name, which is in parentheses and may itself hold blanks or parentheses.
char thread_state(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return 0;
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return 0;
    return stat[close + 2];
}

}  // namespace

bool await_thread_blocked(pid_t tid, std::chrono::milliseconds deadline)
{
    // Three readings in a row, a little apart: a thread that sleeps for a
    // moment on its way (a page fault, a lock taken in passing) is not yet
    // in the wait the test is about.
    const auto end = std::chrono::steady_clock::now() + deadline;
    int sleeping = 0;
    while (std::chrono::steady_clock::now() < end) {
        const char state = thread_state(tid);
        if (state == 0)
            return false;
        sleeping = (state == 'S' || state == 'D') ? sleeping + 1 : 0;
        if (sleeping == 3)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

pid_t find_thread(const char* name)
{
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir)
        return 0;
    pid_t found = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string comm;
        if (std::getline(in, comm) && comm == name) {
            found = static_cast<pid_t>(std::stoi(entry->d_name));
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int thread_count()
{
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir)
        return -1;
    int n = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++n;
    ::closedir(dir);
    return n;
}

}  // namespace qvtest
