// Placeholder: the menus' cases come here.
#include <gtest/gtest.h>

TEST(Menus, Placeholder) { SUCCEED(); }
