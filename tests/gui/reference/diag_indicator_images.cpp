// The diagnostics indicator pages as drawn, against their reference images,
// with the board simulator attached: the register state page over a running
// delivery (the delivery's squares and the mass preset lit; F3 hidden over
// the delivery); the inputs page with inputs 1 and 3, the W&M switch and the
// air sensor on, and the analog input (the port named "H2O probe") at
// 12.5 mA; the outputs page with both flow solenoids and auxiliary output 1
// on; the board error page with the seal switch open.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class DiagIndicatorImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "H2O probe"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.featureState = 0;
            w.digitalIn = 0;
            w.digitalOut = 0;
            w.status = 0;
        });
        ReferenceImages::TearDown();
    }
    // The register up with the board, the ready screen on top.
    void Start()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        BootReady();
    }
    template <class F>
    void Words(F change)
    {
        SetBoardWords(change);
        Poll();
        harness->RunPasses(4);
    }
    void Open(int16_t number) { ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr); }
};

TEST_F(DiagIndicatorImages, RegisterStateOverADelivery)
{
    Start();
    Words([](auto& w) { w.registerState = 0x2 | 0x200; });
    ASSERT_TRUE(RunUntil([&] { return Top() != device->OnGetIdleScreen(); })) << "the delivery screen";
    device->OnSetKnownActiveDelivery(true);
    Open(No::DiagScreen1);
    Words([](auto& w) { w.featureState = 0x1; });
    ExpectScreen("diag_register_state_delivery");
}

TEST_F(DiagIndicatorImages, InputsWithTheAnalogInput)
{
    Start();
    ASSERT_EQ(board->command("adc 12.5"), "ok");
    Open(No::DiagScreen2);
    ASSERT_TRUE(RunUntil([&] {
        Poll();
        return std::stod("0" + Shown(QVRF_RawAnalogPortValue)) == 12.5;
    }));
    Words([](auto& w) { w.digitalIn = 0x1 | 0x4 | (1u << 16) | (1u << 17); });
    ExpectScreen("diag_inputs");
}

TEST_F(DiagIndicatorImages, OutputsWithTheSolenoidsOn)
{
    Start();
    Open(No::DiagScreen3);
    Words([](auto& w) { w.digitalOut = 0x1 | (1u << 16) | (1u << 17); });
    ExpectScreen("diag_outputs");
}

TEST_F(DiagIndicatorImages, BoardErrorsWithTheSealOpen)
{
    Start();
    Open(No::DiagScreen4);
    Words([](auto& w) { w.status = 0x800; });
    ExpectScreen("diag_board_errors_seal");
}

}  // namespace
}  // namespace guitest
