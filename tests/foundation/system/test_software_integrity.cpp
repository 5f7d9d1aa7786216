// The start-up's software-integrity check: a program file read whole passes
// and gives its CRC; one that cannot be read whole fails, and the flag that
// gates deliveries follows the last check.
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

}  // namespace
