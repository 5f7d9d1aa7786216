// The two log setup pages: the data logs (the differential-pressure gauge,
// smart pump, transaction and water detector logs; 77) and the message log
// with its ten categories (78), each log's enable box, time window, retain
// period and folder size over the drive footer. Left and Right lead from
// one to the other; F4 opens the log delete page and F5 the copy selection
// over them. The two are one page over a table of log rows.
//
// GUI thread only.
#pragma once

#include "gui/screens/frame/setup_page.h"

namespace Screens {

const Frame::Pages::Definition& DataLogSetupDefinition();
const Frame::Pages::Definition& MessageLogSetupDefinition();

class LogSetupScreen0 : public Frame::Pages::Page {
public:
    LogSetupScreen0();
    ~LogSetupScreen0() override;
};

class LogSetupScreen1 : public Frame::Pages::Page {
public:
    LogSetupScreen1();
    ~LogSetupScreen1() override;
};

}  // namespace Screens
