// The Chinese face behind the Latin fonts, and where Chinese text may wrap.
#include <gtest/gtest.h>
