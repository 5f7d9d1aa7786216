// The main of every test program. Tests and the programs they start find the
// source and build trees through QV_SOURCE_DIR and QV_BINARY_DIR; when ctest
// did not set them (a test program run by hand), the trees it was built from
// are used.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_DEFAULT, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_DEFAULT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
