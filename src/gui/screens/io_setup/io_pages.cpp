/*
 * Supplies the layout, exit handling and page creation that ring pages build into their
 * definitions; it keeps no state itself.
 */
#include "gui/screens/io_setup/io_pages.h"

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Screens::IOPages {

void RingFrame(Frame::Pages::Definition& def)
{
    def.headingBox = {280, 9, 517, 42};
    def.leftArrowBox = {265, 7, 295, 47};
    def.rightArrowBox = {498, 6, 528, 46};
    def.closeLabel = &QVRStringsSetupMenu;
}

void ResetPortsOnLeave(Frame::Pages::Page&, Frame::Pages::Leave how)
{
    // The test excludes paging alone, so a newly added Leave value would also reset the ports.
    if (how != Frame::Pages::Leave::Paged)
        EWResetPortAssignments();
}

XPtr<Core::Group> NewPage(int16_t number) { return Application::ScreenTable::New(number); }

// Read afresh at each call, so a kept result can go stale after a recount.
bool SevenPages() { return EwGetAutoObject<Application::DeviceClass>()->SondrixBoardsPresent; }

}  // namespace Screens::IOPages
