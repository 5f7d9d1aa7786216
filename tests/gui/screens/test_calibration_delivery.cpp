// The calibration delivery screen on the rig: the size of its digits on the
// real field text, the keys against the board simulator's log (Stop,
// Resume, End, the idle F1 and F2), the status texts of an ordinary and of
// a tank calibration run, End clearing both strapping-table flags also when
// refused, the lock icon, the blinking errors and the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/field_devices/tank_inventory.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/calibration_delivery.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

constexpr uint32_t kFlowing = REG_DELIVERY_ACTIVE | REG_CALIBRATION_MODE;
constexpr uint32_t kPausedRun = REG_DELIVERY_ACTIVE | REG_PAUSED | REG_CALIBRATION_MODE;

const XColor kAvailable = XColor::Rgb(0xF2F2F2);
const XColor kDisabled = XColor::Rgb(0x616161);

// The delivery commands the board received (0x24 and its argument).
const char* const kCommands = R"jq(select(.request == "command") | .data)jq";

class CalibRig : public ReadyRig {
protected:
    void TearDown() override
    {
        ::UpdateStrapTable = false;
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }
    void WithBoard()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
    }
    // Boots and opens a calibration run in `status` as the poller reports it:
    // the main menu that calibration mode opens over the ready screen shows
    // the calibration delivery screen. `below` is the stack under it.
    void OpenRun(uint32_t status)
    {
        BootReady();
        SetDeliveryStatus(status);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "CalibrationDelivery"; })) << TopName();
        below = Stack();
        below.pop_back();
        ASSERT_EQ(below, (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
        harness->RunPasses(3);
    }
    Screens::CalibrationDelivery& Calib()
    {
        auto* calib = EwCastObject<Screens::CalibrationDelivery>(Top());
        EXPECT_NE(calib, nullptr) << TopName();
        return *calib;
    }
    std::vector<std::string> Log() { return board->select(kCommands); }
    bool OnStack()
    {
        const std::vector<std::string> s = Stack();
        return std::find(s.begin(), s.end(), "CalibrationDelivery") != s.end();
    }
    // Stop's and Resume's states: the caption and its underline.
    void ExpectKeys(XColor stop, XColor resume, const char* when)
    {
        NLRScreens::NLRCalibrationDelivery& nlr = Calib().NLR;
        EXPECT_EQ(nlr.Button3.OnGetColor(), stop) << when;
        EXPECT_EQ(nlr.Line5.OnGetColor(), stop) << when;
        EXPECT_EQ(nlr.Button4.OnGetColor(), resume) << when;
        EXPECT_EQ(nlr.Line6.OnGetColor(), resume) << when;
        EXPECT_EQ(nlr.Button5.OnGetColor(), XColor::Rgb(0xFFFFFF)) << when << ": End always";
    }
    std::string Status() { return Utf8(device->DeliveryStatusText); }

    std::vector<std::string> below;
};

// ---- The digits ----

TEST_F(CalibRig, TheCalibrationQuantityTakesTheFontOfItsLength)
{
    OpenRun(kFlowing);
    Widgets::QVRTextField& total = Calib().LR.CalibDeliveryTotal;
    ASSERT_EQ(total.QVRField, QVRF_GrossCalibQty);
    // The figure as the field layer words it (three decimals); each step
    // changes the font, so a figure that kept the last one fails.
    struct Step {
        double quantity;
        const char* shown;
        Resources::Font& (*font)();
    };
    for (const Step& step : std::vector<Step>{{1234.567, "1234.567", QVRResources::FontDelivDataM},
                                              {1.234, "1.234", QVRResources::FontDelivDataXXL},
                                              {123.456, "123.456", QVRResources::FontDelivDataXL},
                                              {12.345, "12.345", QVRResources::FontDelivDataXL},
                                              {12345.678, "12345.678", QVRResources::FontDelivDataM}}) {
        {
            std::lock_guard lock(DBmutex);
            CalibrationDataRO.meterQty = step.quantity;
        }
        ASSERT_TRUE(RunUntil([&] { return Utf8(total.OnGetString()) == step.shown; })) << Utf8(total.OnGetString());
        EXPECT_EQ(total.OnGetFont(), &step.font()) << step.shown;
    }
}

// ---- The keys ----

TEST_F(CalibRig, FlowingStopPausesAtOnceThenStopIsGreyAndResumeRuns)
{
    WithBoard();
    OpenRun(kFlowing);
    ExpectKeys(kAvailable, kDisabled, "flowing");
    EXPECT_EQ(Status(), Text(QVRStringsCalibDelivActiveStatus));
    const size_t sent = Log().size();
    // Resume is grey while the run flows: nothing is sent.
    Press("F4");
    harness->RunPasses(5);
    EXPECT_EQ(Log().size(), sent);
    // Passes without a clock step: the poller's timer cannot run, so what
    // changes comes from the accepted command alone.
    harness->Key(28, true);
    (void)harness->Pass();
    harness->Key(28, false);
    (void)harness->Pass();
    ASSERT_EQ(device->DeliveryStatus & REG_PAUSED, 0u) << "not polled yet";
    ExpectKeys(kDisabled, kAvailable, "stop accepted");
    EXPECT_EQ(Status(), Text(QVRStringsCalibDelivStoppedStatus));
    ASSERT_TRUE(qvtest::wait_until([&] { return Log().size() > sent; }));
    EXPECT_EQ(Log().back(), "\"2401\"") << "pause";
    ASSERT_TRUE(RunUntil([&] { return (device->DeliveryStatus & REG_PAUSED) != 0; }));
    harness->RunPasses(3);
    ExpectKeys(kDisabled, kAvailable, "paused, as polled");
    // Stop is grey now.
    Press("F3");
    harness->RunPasses(5);
    EXPECT_EQ(Log().size(), sent + 1);
    Press("F4");
    ExpectKeys(kAvailable, kDisabled, "resume accepted");
    ASSERT_TRUE(qvtest::wait_until([&] { return Log().size() > sent + 1; }));
    EXPECT_EQ(Log().back(), "\"2400\"") << "run";
    EXPECT_EQ(Status(), Text(QVRStringsCalibDelivActiveStatus));
    EXPECT_EQ(TopName(), "CalibrationDelivery");
}

TEST_F(CalibRig, F1AndF2DoNothing)
{
    WithBoard();
    OpenRun(kFlowing);
    const std::vector<std::string> stack = Stack();
    const size_t sent = Log().size();
    NLRScreens::NLRCalibrationDelivery& nlr = Calib().NLR;
    const XRect stop = nlr.Button3.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F1 pass:2"));
    ASSERT_TRUE(harness->RunKeyScript("+F2 pass:2"));
    EXPECT_EQ(nlr.Button3.OnGetBounds(), stop);
    ASSERT_TRUE(harness->RunKeyScript("-F2 -F1 pass:3"));
    harness->RunPasses(5);
    EXPECT_EQ(Stack(), stack);
    EXPECT_EQ(Log().size(), sent);
    ExpectKeys(kAvailable, kDisabled, "after F1 and F2");
}

TEST_F(CalibRig, ATankRunKeepsTheTankTextPausedAndFlowing)
{
    OpenRun(kFlowing);
    device->UpdateStrapTable = true;
    for (uint32_t status : {kPausedRun, kFlowing, kPausedRun}) {
        SetDeliveryStatus(status);
        EXPECT_EQ(Status(), Text(QVRStringsCalibTankActiveStatus)) << status;
        EXPECT_EQ(Utf8(Calib().NLR.StatusText.OnGetString()), Text(QVRStringsCalibTankActiveStatus)) << status;
    }
    ExpectKeys(kDisabled, kAvailable, "tank run paused");
    // An ordinary run, paused, says it stopped.
    device->UpdateStrapTable = false;
    SetDeliveryStatus(kFlowing);
    SetDeliveryStatus(kPausedRun);
    EXPECT_EQ(Status(), Text(QVRStringsCalibDelivStoppedStatus));
}

// ---- End ----

TEST_F(CalibRig, ARefusedEndStillClearsBothStrapTableFlagsAndShowsTheCalibrationEndError)
{
    // No board link: the register refuses the end itself.
    OpenRun(kFlowing);
    device->UpdateStrapTable = true;
    ::UpdateStrapTable = true;
    Press("F5");
    ASSERT_EQ(TopName(), "ErrorScreen");
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Utf8(error->Title), Text(QVRStringsCalibDeliveryEndError));
    EXPECT_NE(error->rc, 0);
    EXPECT_FALSE(device->UpdateStrapTable);
    EXPECT_FALSE(::UpdateStrapTable);
    EXPECT_TRUE(OnStack()) << "the screen stays";
}

TEST_F(CalibRig, ARefusedStopShowsTheCalibrationStopErrorAndKeepsTheKeys)
{
    // No board link: the register refuses the pause itself.
    OpenRun(kFlowing);
    Press("F3");
    ASSERT_EQ(TopName(), "ErrorScreen");
    auto* error = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Utf8(error->Title), Text(QVRStringsCalibDeliveryStopError));
    EXPECT_EQ(error->rc, 215);
    // The open run leaves the refusal up until its key.
    harness->RunPasses(10);
    ASSERT_EQ(TopName(), "ErrorScreen");
    Press("Ok");
    ASSERT_EQ(TopName(), "CalibrationDelivery");
    ExpectKeys(kAvailable, kDisabled, "after the refusal");
    EXPECT_EQ(Status(), Text(QVRStringsCalibDelivActiveStatus));
}

TEST_F(CalibRig, AnAcceptedEndClearsTheFlagsAndTheRunsEndClosesTheScreenOnce)
{
    WithBoard();
    OpenRun(kFlowing);
    device->UpdateStrapTable = true;
    ::UpdateStrapTable = true;
    device->CalibDelivJustEnded = false;
    const size_t sent = Log().size();
    Press("F5");
    EXPECT_FALSE(device->UpdateStrapTable);
    EXPECT_FALSE(::UpdateStrapTable);
    EXPECT_EQ(TopName(), "CalibrationDelivery") << "no error";
    ASSERT_TRUE(RunUntil([&] { return (device->DeliveryStatus & REG_END_REQUEST) != 0; }));
    EXPECT_EQ(Log().size(), sent) << "the end closes the valves; the board's run goes on until the register ends it";
    EXPECT_FALSE(device->CalibDelivJustEnded) << "not before the run is over";
    // The register closes the run (its end processing is not part of the
    // rig): the seal still open, the delivery over.
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    ASSERT_TRUE(RunUntil([&] { return !OnStack(); }));
    harness->RunPasses(5);
    EXPECT_TRUE(device->CalibDelivJustEnded);
    EXPECT_EQ(Stack(), below) << "only the calibration screen closed";
}

// ---- The lock icon ----

TEST_F(CalibRig, TheLockIconFollowsTheSealAtTheNextUpdate)
{
    OpenRun(kFlowing);
    Views::Image& lock = Calib().NLR.SecurityImage;
    EXPECT_EQ(lock.OnGetBitmap(), &QVRResources::UnLockActive()) << "seal open";
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_EQ(lock.OnGetBitmap(), &QVRResources::LockActive()) << "seal closed";
    SetDeliveryStatus(kPausedRun);
    EXPECT_EQ(lock.OnGetBitmap(), &QVRResources::UnLockActive()) << "seal open again";
}

// ---- The status line ----

TEST_F(CalibRig, BlinkingErrorsThatShrinkFromThreeToOneRestartAtTheFirst)
{
    OpenRun(kFlowing);
    NLRScreens::NLRCalibrationDelivery& nlr = Calib().NLR;
    const std::vector<uint16_t> codes = {250, 35, 113};
    std::vector<std::string> texts;
    for (size_t i = 0; i < codes.size(); ++i) {
        device->ActiveErrorCodes[i] = codes[i];
        texts.push_back(Utf8(global->GetErrorStr(codes[i])));
    }
    ASSERT_NE(texts[0], texts[1]);
    ASSERT_NE(texts[0], texts[2]);
    ASSERT_NE(texts[1], texts[2]);
    device->OnSetNumActiveErrors(3);
    TellDeliveryStatusText();
    Views::Text& text = nlr.StatusText;
    EXPECT_TRUE(nlr.BoolEffect.OnGetEnabled());
    EXPECT_EQ(nlr.StatusRect.OnGetColor(), XColor::Rgb(0xFF0000));
    auto nextCycle = [&] {
        EXPECT_TRUE(RunUntil([&] { return !text.OnGetVisible(); }, 400));
        EXPECT_TRUE(RunUntil([&] { return text.OnGetVisible(); }, 400));
        return Utf8(text.OnGetString());
    };
    std::vector<std::string> shown = {Utf8(text.OnGetString())};
    shown.push_back(nextCycle());
    shown.push_back(nextCycle());
    EXPECT_EQ(shown, (std::vector<std::string>{texts[0], texts[0], texts[1]}));
    // The third error is next, but the list has shrunk to one.
    device->OnSetNumActiveErrors(1);
    EXPECT_EQ(nextCycle(), texts[0]);
    EXPECT_EQ(nextCycle(), texts[0]);
    // No error any more: the status text returns on the fuelling colour.
    device->OnSetNumActiveErrors(0);
    EXPECT_TRUE(RunUntil([&] { return !nlr.BoolEffect.OnGetEnabled(); }, 400));
    EXPECT_EQ(Utf8(text.OnGetString()), Text(QVRStringsCalibDelivActiveStatus));
    EXPECT_TRUE(text.OnGetVisible());
    EXPECT_EQ(nlr.StatusRect.OnGetColor(), XColor::Rgb(0xFFFF00));
}

}  // namespace
}  // namespace guitest
