// console_text: prints the text of a text-console frame, for the system
// scripts to wait on and check.
//
//   console_text FRAMEBUFFER            one screen line a line, top to bottom
//   console_text --colours FRAMEBUFFER  "TOP<tab>LEFT<tab>TEXT<tab>FG<tab>BG" a
//                                       line: the cells' pixel position and,
//                                       one character per cell, the
//                                       foreground and background palette
//                                       index (0 black, 2 red, 4 green,
//                                       6 yellow, 7 white; '?' unknown)
//
// Status 1 when the file cannot be read as a frame, 2 for a wrong call.
#include "tests/factory/console_reader.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    bool colours = false;
    int at = 1;
    if (argc == 3 && std::string(argv[1]) == "--colours") {
        colours = true;
        at = 2;
    }
    if (at != argc - 1) {
        std::fprintf(stderr, "usage: console_text [--colours] FRAMEBUFFER\n");
        return 2;
    }
    std::vector<qvtest::ConsoleLine> lines;
    if (!qvtest::read_console_file(argv[at], &lines)) {
        std::fprintf(stderr, "console_text: %s cannot be read as a frame of 800 x 480 pixels\n", argv[at]);
        return 1;
    }
    for (const qvtest::ConsoleLine& line : lines) {
        if (colours)
            std::printf("%d\t%d\t%s\t%s\t%s\n", line.top, line.left, line.text().c_str(), line.foregrounds().c_str(),
                        line.backgrounds().c_str());
        else
            std::printf("%s\n", line.text().c_str());
    }
    return 0;
}
