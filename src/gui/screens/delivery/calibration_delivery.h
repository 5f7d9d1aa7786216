// The calibration delivery screen: a delivery run with the seal open.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/screen_frame.h"

namespace Screens {

class CalibrationDelivery : public Frame::Screen {
public:
    CalibrationDelivery();
    ~CalibrationDelivery() override;
};

}  // namespace Screens
