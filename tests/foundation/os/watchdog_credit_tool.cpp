// wdt_tool OP VALUE [OP VALUE ...] | read
//
// Runs watchdog-credit operations in one process (so the first-call rule of
// kick can be seen) and prints each result on its own line: 1 or 0 for
// restart, kick and update, the credit for read.
#include "foundation/os/watchdog_credit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* op = argv[i];
        if (std::strcmp(op, "read") == 0) {
            std::printf("%u\n", WDTread());
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "wdt_tool: %s needs a value\n", op);
            return 2;
        }
        const auto value = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        bool ok;
        if (std::strcmp(op, "restart") == 0)
            ok = WDTrestart(value);
        else if (std::strcmp(op, "kick") == 0)
            ok = WDTkick(value);
        else if (std::strcmp(op, "update") == 0)
            ok = WDTupdate(value);
        else {
            std::fprintf(stderr, "wdt_tool: unknown operation %s\n", op);
            return 2;
        }
        std::printf("%d\n", ok ? 1 : 0);
    }
    return 0;
}
