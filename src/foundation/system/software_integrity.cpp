/*
 * Reads a file in blocks and takes two checksums over the same bytes. SumFile does the reading for
 * both public paths and fills a struct local to its caller, so a failed read never reaches the
 * published CRCs. Only SoftwareIntegrityCheckFile sets the globals; FileCRC32 leaves them alone.
 */
#include "foundation/system/software_integrity.h"

#include "foundation/util/record_crc.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

bool SoftwareIntegrityPassed = false;
uint32_t SoftwareIntegrityCRC = 0;
uint32_t SoftwareIntegrityCRC32 = 0;

namespace {

constexpr size_t kChunk = 64 * 1024;

// Both sums over one read of a whole regular file. The Cortex CRC works on
// words: every update but the last covers whole words, so the updates
// together equal one over the file.
struct FileSums {
    uint32_t cortex = 0;
    uint32_t crc32 = 0;
};

bool SumFile(const char* path, FileSums& sums)
{
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat st { };
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    static_assert(kChunk % 16 == 0);
    static unsigned char buffer[kChunk];
    CortexCrcInit(sums.cortex);
    uLong crc32 = ::crc32(0L, Z_NULL, 0);
    off_t total = 0;
    for (;;) {
        size_t filled = 0;
        // A read may return less than asked, so the block is filled first: CortexCrcUpdate pads a
        // partial word, which may happen only at the file's end. 65541 bytes give blocks of 65536
        // and 5, the last padded by 3.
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
        CortexCrcUpdate(sums.cortex, buffer, filled);
        crc32 = ::crc32(crc32, buffer, static_cast<uInt>(filled));
        total += static_cast<off_t>(filled);
        if (filled < kChunk)
            break;
    }
    // Catches a file whose length changed during the read.
    if (total != st.st_size)
        return false;
    sums.crc32 = static_cast<uint32_t>(crc32);
    return true;
}

}  // namespace

bool SoftwareIntegrityCheckFile(const char* path)
{
    // Cleared first, so a failed recheck cannot leave an earlier pass standing; the CRCs keep
    // their old values.
    SoftwareIntegrityPassed = false;
    FileSums sums;
    if (!SumFile(path, sums))
        return false;
    SoftwareIntegrityCRC = sums.cortex;
    SoftwareIntegrityCRC32 = sums.crc32;
    SoftwareIntegrityPassed = true;
    return true;
}

bool SoftwareIntegrityCheck() { return SoftwareIntegrityCheckFile("/proc/self/exe"); }

bool FileCRC32(const char* path, uint32_t* crc)
{
    FileSums sums;
    if (crc == nullptr || !SumFile(path, sums))
        return false;
    *crc = sums.crc32;
    return true;
}
