// The text console drawing into memory instead of the frame buffer, read
// back with the console reader: a unit test sees the texts and colours a
// routine wrote without a frame-buffer device.
#pragma once

#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/text_console.h"
#include "tests/factory/console_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

class MemoryConsole {
public:
    // Binds the console layer to this memory, cleared to black, with the
    // default palette, cursor 0,0, white on black.
    MemoryConsole()
        : pixels_(size_t(kConsoleWidth) * kConsoleHeight, 0)
    {
        nlr_display_memory = {pixels_.data(), nlr_color_lookup_table};
        setup_default_palette_buffer(&nlr_display_memory);
        nlr_display_layer = {&nlr_display_memory, 0, 0, 7, 0, 0, 0};
    }
    ~MemoryConsole() { nlr_display_layer.display_memory_ptr = nullptr; }
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    // The cells of the line whose cells start at pixel row `top` (line k of
    // text written with line feeds from the top: top = 14 k; text placed at
    // row n's baseline: top = 14 n - 12); none when nothing stands there.
    std::vector<ConsoleCell> line_cells(int top) const
    {
        for (const ConsoleLine& line : read_console(pixels_.data()))
            if (line.top == top)
                return line.cells;
        return {};
    }
    std::string line(int top) const
    {
        for (const ConsoleLine& line : read_console(pixels_.data()))
            if (line.top == top)
                return line.text();
        return {};
    }
    // The first `count` lines of a screen written with line feeds from the
    // top, "" for an empty one.
    std::vector<std::string> lines(int count) const
    {
        std::vector<std::string> texts(static_cast<size_t>(count));
        for (const ConsoleLine& line : read_console(pixels_.data()))
            if (line.top % kConsoleCellHeight == 0 && line.top / kConsoleCellHeight < count)
                texts[static_cast<size_t>(line.top / kConsoleCellHeight)] = line.text();
        return texts;
    }

private:
    std::vector<uint32_t> pixels_;
};

}  // namespace qvtest
