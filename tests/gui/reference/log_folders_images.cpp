// The log copy selection, delete and copy pages' reference images, with the
// seal open (level 3): the copy selection with every folder ticked, and with
// the messages and the water detector's log unticked; the delete page; the
// copy page with the USB stick chosen. The drive and folder figures are the
// machine's own, so the device's poll is stopped once the page is up and
// the figures are given fixed values, as a poll would hand them over.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/log_folders.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

// Size, available, used (KiB), use (%), then the folders' sizes (bytes):
// transactions, messages, water detector, smart pump, dP gauge.
const std::pair<int32_t, const char16_t*> kFigures[] = {
    {GUIF_DriveSize, u"3817472"}, {GUIF_MemoryAvailable, u"2654208"}, {GUIF_MemoryUsed, u"1163264"},
    {GUIF_UsePercent, u"30"},     {GUIF_TransDirSize, u"48213"},      {GUIF_MsgDirSize, u"1048576"},
    {GUIF_WaterDirSize, u"0"},    {GUIF_SmartPumpDirSize, u"2210"},   {GUIF_dPGaugeDirSize, u"96"},
};

class LogFolderImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_CALIBRATION_MODE; });
    }
    void TearDown() override
    {
        SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // The register up at level 3, the main menu the open seal brings closed.
    void Start()
    {
        Boot();
        harness->RunPasses(3);
        ASSERT_TRUE(RunUntil([&] {
            Poll();
            return device->SystemSecurity == 3;
        }));
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    template <class P = Frame::Pages::Page>
    P& Open(int16_t number)
    {
        auto* shown = EwCastObject<P>(ShowOnTop(Application::ScreenTable::New(number).get()));
        if (!shown)
            throw std::runtime_error("not the page asked for");
        return *shown;
    }
    // The figures fixed: no poll after this.
    void FixFigures()
    {
        device->FieldUpdateTimer.OnSetEnabled(false);
        for (const auto& [field, text] : kFigures) {
            global->GetQVRField(field)->OnSetFieldValue(XString(text));
            EwNotifyObjObservers(device, uint32_t(field));
        }
        harness->RunPasses(4);
    }
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    void OkOn(Frame::Pages::Page& page, int32_t item)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
    }
};

TEST_F(LogFolderImages, CopySelectionWithEveryFolderTicked)
{
    Start();
    Open(No::LogSetupScreen2);
    FixFigures();
    ExpectScreen("log_copy_selection");
}

TEST_F(LogFolderImages, CopySelectionWithTwoFoldersUnticked)
{
    Start();
    auto& page = Open(No::LogSetupScreen2);
    FixFigures();
    OkOn(page, 2);
    OkOn(page, 6);
    page.LR.VerticalList.OnSetSelectedItem(1);
    harness->RunPasses(3);
    ExpectScreen("log_copy_selection_unticked");
}

TEST_F(LogFolderImages, DeletePage)
{
    Start();
    Open(No::LogSetupScreen3);
    FixFigures();
    ExpectScreen("log_delete");
}

TEST_F(LogFolderImages, CopyPageWithTheUSBStickChosen)
{
    Start();
    Open(No::LogSetupScreen4);
    FixFigures();
    ExpectScreen("log_copy_drives");
}

}  // namespace
}  // namespace guitest
