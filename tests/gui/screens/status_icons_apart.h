// The status icons of a title bar as the screen draws them: each shown icon
// drawn alone over the screen as it stands and compared with the screen
// drawn with none, which gives the pixels that icon puts on the screen. No
// pixel may be two icons', and each icon draws a picture, not a speck.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/kit/graphics_canvas.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/parts/screen_parts.h"

namespace guitest {

// The whole screen drawn now, without a pass of the GUI (no observer runs
// in between); the display's own frame is drawn again at the next pass.
inline std::vector<uint32_t> DrawnScreen(Core::Root& root)
{
    const XRect area = root.OnGetBounds();
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(area.W(), area.H());
    root.InvalidateAll();
    (void)root.Update(canvas);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < area.H(); ++y)
        pixels.insert(pixels.end(), canvas.Row(y), canvas.Row(y) + area.W());
    return pixels;
}

// Checks the shown icons of `icons`: `expectShown` of them, none drawn over
// another. Leaves the icons as it found them.
inline void ExpectStatusIconsDrawnApart(GuiTest::Harness& harness, Application::ScreenParts::StatusIcons& icons,
                                        size_t expectShown)
{
    const std::pair<const char*, Views::Image*> all[] = {
        {"PrinterImage", &icons.Printer},     {"SecurityImage", &icons.Security}, {"TankGaugeImage", &icons.TankGauge},
        {"AirSensorImage", &icons.AirSensor}, {"WifiImage", &icons.Wifi},         {"EthernetImage", &icons.Ethernet},
        {"BluetoothImage", &icons.Bluetooth},
    };
    std::vector<std::pair<const char*, Views::Image*>> shown;
    for (const auto& icon : all)
        if (icon.second->OnGetVisible())
            shown.push_back(icon);
    EXPECT_EQ(shown.size(), expectShown);

    Core::Root& root = harness.Root();
    for (const auto& icon : shown)
        icon.second->OnSetVisible(false);
    const std::vector<uint32_t> bare = DrawnScreen(root);
    std::vector<std::vector<bool>> drawn;
    for (const auto& icon : shown) {
        icon.second->OnSetVisible(true);
        const std::vector<uint32_t> with = DrawnScreen(root);
        icon.second->OnSetVisible(false);
        std::vector<bool> mine(bare.size());
        int32_t count = 0;
        for (size_t i = 0; i < bare.size(); ++i)
            count += (mine[i] = with[i] != bare[i]);
        EXPECT_GE(count, 200) << icon.first << " draws too little";
        drawn.push_back(std::move(mine));
    }
    const int32_t width = root.OnGetBounds().W();
    for (size_t a = 0; a < shown.size(); ++a) {
        for (size_t b = a + 1; b < shown.size(); ++b) {
            int32_t shared = 0;
            size_t first = 0;
            for (size_t i = 0; i < bare.size(); ++i)
                if (drawn[a][i] && drawn[b][i] && shared++ == 0)
                    first = i;
            EXPECT_EQ(shared, 0) << shown[a].first << " and " << shown[b].first << " draw over each other, first at "
                                 << int32_t(first) % width << "," << int32_t(first) / width;
        }
    }
    for (const auto& icon : shown)
        icon.second->OnSetVisible(true);
    root.InvalidateAll();
    harness.RunPasses(1);
}

}  // namespace guitest
