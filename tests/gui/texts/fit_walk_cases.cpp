// The screens no reference image shows, opened only to check that their texts
// fit in every language (text_fit); without QV_FIT_LANGUAGES they are skipped.
// They walk every screen of the screen table (a long page once more at its
// last row), every message of the message box, the error screen's own forms
// and the codes whose text is translated, the other dialogs, the delivery
// statuses of the ready screen's status line, every status of the wireless
// pages, and the field editors of a text, a number and a list with their
// information.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

// Sets a text again after every change of language, for the screens that set
// theirs once when opened (a message's text, the status line): the check
// switches the language under an open screen.
class Retext : public XObject {
public:
    explicit Retext(std::function<void()> apply)
        : apply_(std::move(apply))
    {
        apply_();
    }
    void __ReInit() override
    {
        apply_();
        // A screen that takes the focus again after the change sets its own
        // texts then: once more at the end of the pass.
        EwIdleSignal(EwNewSlot(this, &Retext::again), this);
    }

private:
    void again(XObject*) { apply_(); }

    std::function<void()> apply_;
};

class FitWalk : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }

    // The register booted with the I/O board on line and the seal open, the
    // ready screen alone on the stack.
    void BootOpen()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        BootReady(REG_CALIBRATION_MODE);
    }

    void CloseAll()
    {
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }

    // A screen opened over the ready screen and measured; a page whose rows
    // reach past its list measured again with its last row selected.
    void Walk(XPtr<Core::Group> screen, const std::string& name)
    {
        ASSERT_NE(screen, nullptr) << name;
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get())) << name;
        (void)RunUntil([&] { return Top() == screen.get(); }, 20);
        harness->RunPasses(6);
        ExpectScreen("walk_" + name);
        if (auto* page = EwCastObject<Frame::Pages::Page>(screen.get()); page && Top() == screen.get()) {
            auto& list = page->LR.VerticalList;
            const int32_t items = list.OnGetNoOfItems();
            for (int32_t i = 0; i < items; ++i)
                ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
            harness->RunPasses(3);
            if (list.OnGetScrollOffset() != 0)
                ExpectScreen("walk_" + name + "_end");
        }
        CloseAll();
    }

    // A dialog of the screen table opened over the ready screen, `set` run
    // on it now and after every change of language, then measured.
    template <class D>
    void WalkDialog(int16_t number, const std::string& name, std::function<void(D&)> set)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        auto* dialog = EwCastObject<D>(screen.get());
        ASSERT_NE(dialog, nullptr) << name;
        XPtr<Retext> retext = EwNewObject<Retext>([dialog, set] { set(*dialog); });
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get())) << name;
        harness->RunPasses(3);
        ExpectScreen("walk_" + name);
        CloseAll();
    }

    // The delivery status line of the ready screen showing a status text.
    void WalkStatus(const XStringConstant& status, const std::string& name)
    {
        auto tell = [this, &status] {
            device->OnSetDeliveryStatusText(EwGetVariantOfString(status));
            EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatusText,
                                          &Application::DeviceClass::OnSetDeliveryStatusText));
        };
        XPtr<Retext> retext = EwNewObject<Retext>(tell);
        harness->RunPasses(3);
        ExpectScreen("walk_status_" + name);
    }
};

TEST_F(FitWalk, EveryNumberedScreen)
{
    if (fitcheck::Languages().empty())
        GTEST_SKIP() << "only for text_fit";
    BootOpen();
    for (int16_t n = 35; n <= Application::kLastScreenNumber; ++n) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(n);
        if (!screen)
            continue;
        Walk(screen, std::to_string(n));
    }
    for (int16_t after : {No::WirelessScreen4After, No::ServicesScreen1After, No::TankSetupScreenAfter,
                          No::WasteOilSetupAfter, No::DeadmanSetup})
        Walk(Application::ScreenTable::NewUnnumbered(after), "after_" + std::to_string(after));
}

TEST_F(FitWalk, EveryMessageAndError)
{
    if (fitcheck::Languages().empty())
        GTEST_SKIP() << "only for text_fit";
    Boot();
    CloseAll();
    // Every row of the message box but the empty ones (0, 41, 64).
    for (uint8_t command = 1; command <= 66; ++command) {
        if (command == 41 || command == 64)
            continue;
        WalkDialog<Application::ConfirmationScreen>(No::ConfirmationScreen, "message_" + std::to_string(command),
                                                    [command](Application::ConfirmationScreen& box) {
                                                        box.Command = 0;
                                                        box.OnSetCommand(command);
                                                    });
    }
    // The codes whose text is the register's own in every language, and the
    // codes the error screen shows in a form of its own.
    for (uint16_t code : {100, 238, 245, 247, 292, 293, 294, 295, 296, 297, 298, 299, 113, 50, 288, 284, 1}) {
        // The generic form adds its message to the text already there (a
        // caller's prefix), so the text is emptied before each new setting.
        WalkDialog<Application::ErrorScreen>(
            No::ErrorScreen, "error_" + std::to_string(code), [code](Application::ErrorScreen& screen) {
                for (int32_t i = 0; i < screen.CountViews(); ++i)
                    if (auto* text = dynamic_cast<Views::Text*>(screen.GetViewAtIndex(i));
                        text && text->Name() == "InfoText")
                        text->OnSetString(XString());
                screen.OnSetrc(code);
            });
    }
    // The other dialogs with texts of their own.
    for (int16_t number : {int16_t(No::BootInfo), int16_t(No::ClearAllInfo), int16_t(4), int16_t(No::LogScreen),
                           int16_t(No::PrintInProgress), int16_t(13), int16_t(No::WaterSensorShutDownScreen),
                           int16_t(No::dPShutDownScreen)})
        WalkDialog<Core::Group>(number, "dialog_" + std::to_string(number), [](Core::Group&) {});
}

TEST_F(FitWalk, DeliveryAndWirelessStatuses)
{
    if (fitcheck::Languages().empty())
        GTEST_SKIP() << "only for text_fit";
    Boot();
    CloseAll();
    const std::array<std::pair<const XStringConstant*, const char*>, 23> statuses = {{
        {&QVRStringsStatusIdle, "idle"},
        {&QVRStringsStatusReady, "ready"},
        {&QVRStringsStatusReadyCreep, "ready_creep"},
        {&QVRStringsActiveStatusText, "active"},
        {&QVRStringsStatusEndingDelivery, "ending"},
        {&QVRStringsStatusStopped, "stopped"},
        {&QVRStringsStatusPowerFailStop, "power_fail_stop"},
        {&QVRStringsStatusPowerFailEnd, "power_fail_end"},
        {&QVRStringsStatusPresetReached, "preset_reached"},
        {&QVRStringsStatusPumpAndPrintNotActive, "not_active"},
        {&QVRStringsStatusNoFlowStop, "no_flow"},
        {&QVRStringsStatusProdNotCalib, "not_calibrated"},
        {&QVRStringsStatusTicketPending, "ticket_pending"},
        {&QVRStringsStatusClearance, "clearance"},
        {&QVRStringsStatusClearanceComplete, "clearance_complete"},
        {&QVRStringsStatusCharge, "charge"},
        {&QVRStringsCreepTestInProgress, "creep_test"},
        {&QVRStringsCreepTestSuccess, "creep_success"},
        {&QVRStringsStatusPrintCmdSent, "print_sent"},
        {&QVRStringsStatusCalibPrintSent, "calibration_print_sent"},
        {&QVRStringsCalibDelivActiveStatus, "calibration_active"},
        {&QVRStringsCalibDelivStoppedStatus, "calibration_stopped"},
        {&QVRStringsCalibTankActiveStatus, "calibration_tank"},
    }};
    for (const auto& [status, name] : statuses)
        WalkStatus(*status, name);

    // Every status text of the three wireless pages, on its page.
    struct Page {
        XPtr<Core::Group> (*make)();
        const Screens::Wireless::WirelessTable& table;
        const char* name;
    };
    const Page pages[] = {
        {[] { return Application::ScreenTable::New(No::WirelessScreen1); }, Screens::BluetoothTable(), "bluetooth"},
        {[] { return Application::ScreenTable::New(No::WirelessScreen2); }, Screens::WiFiDirectTable(), "wifi_direct"},
        {[] { return Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After); }, Screens::WiFiTable(),
         "wifi"},
    };
    for (const Page& p : pages) {
        const auto& t = p.table;
        std::vector<const XStringConstant*> texts = {t.radio.enabling,     t.radio.disabling, t.radio.enabled,
                                                     t.radio.enableFailed, t.search.starting, t.search.running,
                                                     t.search.stopping};
        for (const auto& op : t.ops)
            texts.insert(texts.end(), {op.wait, op.success, op.failure});
        XPtr<Core::Group> screen = p.make();
        auto* page = EwCastObject<Screens::Wireless::WirelessPage>(screen.get());
        ASSERT_NE(page, nullptr) << p.name;
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(4);
        int i = 0;
        for (const XStringConstant* text : texts) {
            if (!text)
                continue;
            page->SetStatus(text);
            harness->RunPasses(2);
            ExpectScreen("walk_" + std::string(p.name) + "_status_" + std::to_string(i++));
        }
        page->SetStatus(nullptr);
        CloseAll();
    }
}

TEST_F(FitWalk, FieldEditors)
{
    if (fitcheck::Languages().empty())
        GTEST_SKIP() << "only for text_fit";
    Boot();
    CloseAll();
    // A text, a number, a whole number and a list field: the editor, then
    // its information (F1).
    const std::pair<int32_t, const char*> fields[] = {{QVRF_ProductName, "text"},
                                                      {QVRF_FlowRate, "number"},
                                                      {QVRF_NumberOfTanks, "integer"},
                                                      {QVRF_VolumeUOM, "list"}};
    for (const auto& [field, name] : fields) {
        ASSERT_TRUE(global->OpenEditDialog(global->GetRootScreen(), field, -1, XString())) << name;
        ASSERT_TRUE(harness->RunKeyScript("wait:300 pass:3"));
        ExpectScreen(std::string("walk_editor_") + name);
        ASSERT_TRUE(harness->RunKeyScript("F1 wait:300 pass:3"));
        ExpectScreen(std::string("walk_editor_") + name + "_information");
        CloseAll();
    }
}

}  // namespace
}  // namespace guitest
