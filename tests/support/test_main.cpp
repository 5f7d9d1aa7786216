// The main of every test program. Tests and the programs they start find the
// source and build trees through QV_SOURCE_DIR and QV_BINARY_DIR; when ctest
// did not set them (a test program run by hand), the trees it was built from
// are used.
//
// Every test program runs in an IPC namespace of its own, with queues of 16
// messages as on the register: the register's message queues have fixed
// names, and ctest runs the cases of a program, and other programs, side by
// side. Two processes that open one name at the same moment could otherwise
// end up on one queue and take each other's messages. Run by a user who may
// not make one, the program goes on in the namespace it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sched.h>

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_DEFAULT, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_DEFAULT, 0);
    // Before any thread starts: a namespace is the calling thread's.
    if (unshare(CLONE_NEWIPC) == 0)
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
