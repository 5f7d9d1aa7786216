// Placeholder: the delivery-details pages' cases come here.
#include <gtest/gtest.h>

TEST(DeliverySetupPages, Placeholder) { SUCCEED(); }
