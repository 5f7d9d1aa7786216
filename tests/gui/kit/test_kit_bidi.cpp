// Right-to-left text: the drawing order of mixed runs and the mirrored alignment.
#include <gtest/gtest.h>
