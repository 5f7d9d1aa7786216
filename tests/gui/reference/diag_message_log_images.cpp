// The diagnostics message log page's reference images: the message log
// chosen, with its category (parameter changes) and the range the page set
// from the register's date and time (fixed here: 03/14/25, 09:26:53); the
// water detector log chosen, which shows its own row only.
#include <gtest/gtest.h>

#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class DiagMessageLogImages : public ReferenceImages {
protected:
    // The register up, the ready screen on top, the page's log and category
    // chosen and the device's date and time as the page will copy them.
    void Start(const char16_t* logType)
    {
        BootReady();
        device->EWF_LogType.OnSetFieldValue(logType);
        device->EWF_LogMsgType.OnSetFieldValue(u"3");
        device->QVRF_Date_UL_EW.OnSetFieldValue(u"03/14/25");
        device->QVRF_Time_UL_EW.OnSetFieldValue(u"09:26:53");
    }
    void Open() { ASSERT_NE(ShowOnTop(Application::ScreenTable::New(No::DiagScreen7).get()), nullptr); }
};

TEST_F(DiagMessageLogImages, MessageLogWithItsFilter)
{
    Start(u"0");
    Open();
    ExpectScreen("diag_message_log_messages");
}

TEST_F(DiagMessageLogImages, WaterDetectorLog)
{
    Start(u"1");
    Open();
    ExpectScreen("diag_message_log_water");
}

}  // namespace
}  // namespace guitest
