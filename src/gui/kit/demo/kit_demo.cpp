// kit_demo: renders the demo scene and writes it out.
//
//   kit_demo [--png FILE] [--tree FILE] [--fb DEVICE]
//
// --png and --tree take machine paths; --fb takes the logical path of the
// frame buffer (it goes through the root prefix, like the program's own).
// Exit status 0 when everything asked for was written, 1 otherwise, 2 for a
// usage error.
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/kit/demo/demo_scene.h"
#include "gui/kit/harness/gui_harness.h"

int main(int argc, char** argv)
{
    std::string png, tree, fb;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--png") && hasValue)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--tree") && hasValue)
            tree = argv[++i];
        else if (!std::strcmp(argv[i], "--fb") && hasValue)
            fb = argv[++i];
        else {
            std::fprintf(stderr, "usage: kit_demo [--png FILE] [--tree FILE] [--fb DEVICE]\n");
            return 2;
        }
    }
    int status = 0;
    {
        GuiTest::Harness harness;
        Demo::BuildScene(harness.Root());
        harness.RunPasses(2);
        if (!png.empty() && !harness.DumpPng(png)) {
            std::fprintf(stderr, "kit_demo: cannot write %s\n", png.c_str());
            status = 1;
        }
        if (!tree.empty() && !harness.WriteTreeDump(tree)) {
            std::fprintf(stderr, "kit_demo: cannot write %s\n", tree.c_str());
            status = 1;
        }
        if (!fb.empty()) {
            std::string error;
            auto display = Graphics::FrameBufferDisplay::Open(fb, &error);
            if (!display) {
                std::fprintf(stderr, "kit_demo: %s\n", error.c_str());
                status = 1;
            } else {
                display->BackBuffer().CopyFrom(harness.Screen(), harness.Screen().Area());
                display->Present(harness.Screen().Area());
            }
        }
    }
    return status;
}
