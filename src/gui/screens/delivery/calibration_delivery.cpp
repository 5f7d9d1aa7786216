#include "gui/screens/delivery/calibration_delivery.h"

namespace Screens {

CalibrationDelivery::CalibrationDelivery()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{ }

CalibrationDelivery::~CalibrationDelivery() = default;

}  // namespace Screens
