// The scenarios run the supervisor, which finds and kills processes by name
// and mounts the RAM disk. So that nothing outside the test can be touched,
// the test program puts itself into new mount, PID and network namespaces
// (with /proc of the new PID namespace) before any test runs.
//
// There it is process 1, the one that adopts every orphan: the applications
// that the supervisor starts in the background end up as its children. Process
// 1 therefore only reaps, and runs the tests in a child of its own; when that
// child ends, process 1 ends, and the kernel ends whatever is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kInsideMark = "QV_SUPERVISOR_TEST_NAMESPACES";

bool only_listing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

[[noreturn]] void enter_namespaces(int argc, char** argv)
{
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        std::perror("readlink /proc/self/exe");
        std::exit(2);
    }
    ::setenv(kInsideMark, "1", 1);
    std::vector<const char*> args{"unshare", "--mount", "--pid", "--net", "--fork", "--mount-proc", "--kill-child"};
    if (::geteuid() != 0)
        args.push_back("--map-root-user");
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("unshare", const_cast<char* const*>(args.data()));
    std::perror("unshare");
    std::exit(2);
}

[[noreturn]] void reap_until_done(pid_t tests)
{
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done == tests)
            std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        if (done < 0 && errno == ECHILD)
            std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!only_listing(argc, argv)) {
        if (!std::getenv(kInsideMark))
            enter_namespaces(argc, argv);
        if (::getpid() == 1) {
            const pid_t tests = ::fork();
            if (tests < 0) {
                std::perror("fork");
                return 2;
            }
            if (tests > 0)
                reap_until_done(tests);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
