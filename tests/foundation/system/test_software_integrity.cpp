// The start-up's software-integrity check: a program file read whole passes
// and gives its CRC and the CRC-32 shown as the program's checksum; one that
// cannot be read whole fails, and the flag that gates deliveries follows the
// last check. The expected CRC-32 figures were taken by Python's zlib.crc32
// over the same bytes.
#include "foundation/system/software_integrity.h"
#include "foundation/util/record_crc.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

TEST(SoftwareIntegrity, AFileReadWholePassesAndOneThatCannotBeFails)
{
    qvtest::SandboxRoot root;
    // More than one read's worth, and not a whole number of words.
    std::string program(200 * 1024 + 3, '\0');
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<char>(i * 7 + 1);
    const std::string path = root.at("/program");
    qvtest::write_file(path, program);
    uint32_t crc = 0;
    CortexCrcInit(crc);
    CortexCrcUpdate(crc, program.data(), program.size());

    EXPECT_TRUE(SoftwareIntegrityCheckFile(path.c_str()));
    EXPECT_TRUE(SoftwareIntegrityPassed);
    EXPECT_EQ(SoftwareIntegrityCRC, crc);
    EXPECT_EQ(SoftwareIntegrityCRC32, 0x24EE36A6u);

    // One bit changed near the end of the program file changes its figure.
    program[program.size() - 2] ^= 0x01;
    qvtest::write_file(path, program);
    EXPECT_TRUE(SoftwareIntegrityCheckFile(path.c_str()));
    EXPECT_EQ(SoftwareIntegrityCRC32, 0x3DF507E7u);

    struct Case {
        const char* what;
        std::string path;
    };
    qvtest::write_file(root.at("/empty"), "");
    ASSERT_EQ(mkdir(root.at("/folder").c_str(), 0755), 0);
    for (const Case& c : {Case{"missing", root.at("/missing")}, Case{"empty", root.at("/empty")},
                          Case{"a folder", root.at("/folder")}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SoftwareIntegrityCheckFile(c.path.c_str()));
        EXPECT_FALSE(SoftwareIntegrityPassed) << "deliveries would start";
    }
    // The running program itself.
    EXPECT_TRUE(SoftwareIntegrityCheck());
}

// The operating system's checksum: the CRC-32 of its identity file, or no
// figure for a file that cannot be read whole.
TEST(SoftwareIntegrity, TheCRC32OfAWholeFile)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at("/release"), "123456789");
    uint32_t crc = 7;
    EXPECT_TRUE(FileCRC32(root.at("/release").c_str(), &crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    crc = 7;
    EXPECT_FALSE(FileCRC32(root.at("/missing").c_str(), &crc));
    EXPECT_EQ(crc, 7u) << "left as it was";
    EXPECT_FALSE(FileCRC32(root.at("/release").c_str(), nullptr));
}

}  // namespace
