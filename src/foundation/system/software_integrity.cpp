#include "foundation/system/software_integrity.h"

#include "foundation/util/record_crc.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool SoftwareIntegrityPassed = false;
uint32_t SoftwareIntegrityCRC = 0;

namespace {
constexpr size_t kChunk = 64 * 1024;
}

bool SoftwareIntegrityCheckFile(const char* path)
{
    SoftwareIntegrityPassed = false;
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat st { };
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    // Every update but the last covers whole words, so the updates together
    // equal one over the file.
    static_assert(kChunk % 16 == 0);
    static unsigned char buffer[kChunk];
    uint32_t crc = 0;
    CortexCrcInit(crc);
    off_t total = 0;
    for (;;) {
        size_t filled = 0;
        while (filled < kChunk) {
            const ssize_t n = ::read(fd.get(), buffer + filled, kChunk - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            filled += static_cast<size_t>(n);
        }
        if (filled == 0)
            break;
        CortexCrcUpdate(crc, buffer, filled);
        total += static_cast<off_t>(filled);
        if (filled < kChunk)
            break;
    }
    if (total != st.st_size)
        return false;
    SoftwareIntegrityCRC = crc;
    SoftwareIntegrityPassed = true;
    return true;
}

bool SoftwareIntegrityCheck() { return SoftwareIntegrityCheckFile("/proc/self/exe"); }
