// Stands in for the calibration step pages (gui/screens/calibration/step_pages.h)
// until they are built: each shows a grey page with its name, takes no keys,
// and traces its making; pages 7 and 8 show the texts their opener set:
//   SecurityScreen3 | SecurityScreen7 | SecurityScreen8
#include "gui/screens/calibration/security_screens.h"

#include "gui/bridge/screen_table.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

namespace {

template <class Page>
void place_step_texts(Page& page)
{
    page.ANAInstruction.SetName("ANAInstruction");
    page.ANAInstruction.OnSetBounds({20, 60, 780, 170});
    page.LoopCurrent.SetName("LoopCurrent");
    page.LoopCurrent.OnSetBounds({20, 320, 780, 360});
    page.Add(&page.ANAInstruction);
    page.Add(&page.LoopCurrent);
}

}  // namespace

QV_STAND_IN_PAGE(SecurityScreen3)

struct SecurityScreen7::Parts : StandIns::Page {
    using Page::Page;
};
SecurityScreen7::SecurityScreen7()
    : parts_(std::make_unique<Parts>(*this))
{
    parts_->show("SecurityScreen7");
    place_step_texts(*this);
}
SecurityScreen7::~SecurityScreen7() = default;

struct SecurityScreen8::Parts : StandIns::Page {
    using Page::Page;
};
SecurityScreen8::SecurityScreen8()
    : parts_(std::make_unique<Parts>(*this))
{
    parts_->show("SecurityScreen8");
    place_step_texts(*this);
    ANALoopCurrent.SetName("ANALoopCurrent");
    ANALoopCurrent.OnSetBounds({20, 370, 780, 410});
    Add(&ANALoopCurrent);
}
SecurityScreen8::~SecurityScreen8() = default;

// The places of the steps in the screen table, the probe's first step (its
// stand-in in security_page.cpp) with them.
void RegisterStepPages()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<SecurityScreen2>(No::SecurityScreen2);
    (void)Register<SecurityScreen3>(No::SecurityScreen3);
    (void)Register<SecurityScreen7>(No::SecurityScreen7);
    (void)Register<SecurityScreen8>(No::SecurityScreen8);
}

}  // namespace Screens
