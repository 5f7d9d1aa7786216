// Placeholder: the start-of-delivery wizard's cases come here.
#include <gtest/gtest.h>

TEST(DeliverySetupWizard, Placeholder) { SUCCEED(); }
