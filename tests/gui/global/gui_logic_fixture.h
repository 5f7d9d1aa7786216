// A GUI for the device and global objects' tests: the real root with the
// ready screen in the headless harness, over the fake natives, with the
// device's boot display ended and its first field load run when a test asks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "tests/gui/global/native_fakes.h"

namespace guitest {

class GuiLogic : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boot texts end, the first load runs and the poller starts.
    void Boot();
    // Runs passes until the condition holds (at most n passes).
    template <class F>
    bool RunUntil(F condition, int n = 200)
    {
        for (int i = 0; i < n; ++i) {
            if (condition())
                return true;
            harness->RunPasses(1);
        }
        return condition();
    }
    // One poll pass now (the timer's slot, as an expiry runs it).
    void Poll() { device->onFieldUpdateTimer(nullptr); }
    // The class name of the top modal screen, and the modal groups from the
    // bottom up.
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    std::vector<std::string> Stack();

    Application::DeviceClass* device = nullptr;
    Application::LRGlobal* global = nullptr;
    std::unique_ptr<GuiTest::Harness> harness;
};

// The class of a kit object without its namespace ("ConfirmationScreen").
std::string ClassOf(const XObject* object);

}  // namespace guitest
