// The frame-buffer mapping: a regular file stands in for the device and is
// mapped as 800 x 480 pixels of 32 bits (sized to one frame when shorter,
// never cut when longer); a missing node, a node that is no frame buffer and
// a file that cannot be sized are refused with the step that failed, and
// nothing of a refused map stays open.
#include "platform/frame_buffer_mapping.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFrameBuffer = "/dev/fb0";
constexpr size_t kFrameBytes = 800u * 480u * 4u;

off_t file_size(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(FrameBufferMapping, ARegularFileIsMappedAsOneFrameWithoutIoctls)
{
    qvtest::SandboxRoot root;
    const struct {
        const char* what;
        off_t size;
        off_t after;
    } cases[] = {
        {"an empty file is sized to one frame", 0, off_t(kFrameBytes)},
        {"a short file is sized to one frame", 1000, off_t(kFrameBytes)},
        {"a longer file is left as it is", off_t(kFrameBytes) + 4096, off_t(kFrameBytes) + 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::truncate(root.at(kFrameBuffer).c_str(), 0), 0);
        ASSERT_EQ(::truncate(root.at(kFrameBuffer).c_str(), c.size), 0);

        FrameBufferMapping mapping;
        ASSERT_EQ(mapping.map(kFrameBuffer, {.setDepth = true, .pageFlip = true}), FrameBufferMapping::Failure::None);
        EXPECT_EQ(mapping.width(), 800);
        EXPECT_EQ(mapping.height(), 480);
        EXPECT_EQ(mapping.stride(), 800);
        EXPECT_EQ(mapping.pages(), 1) << "a file has no second page";
        EXPECT_FALSE(mapping.depth_changed());
        EXPECT_EQ(mapping.bytes(), kFrameBytes);
        EXPECT_EQ(file_size(root.at(kFrameBuffer)), c.after);

        // The last pixel of the frame reaches the file.
        mapping.pixels()[800 * 480 - 1] = 0x11223344;
        const std::string bytes = qvtest::read_file(root.at(kFrameBuffer));
        ASSERT_GE(bytes.size(), kFrameBytes);
        EXPECT_EQ(bytes.substr(kFrameBytes - 4, 4), std::string("\x44\x33\x22\x11", 4));
        EXPECT_FALSE(mapping.show_page(1));
    }
}

// The descriptors this process holds open.
size_t open_descriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The mappings of a file in this process's memory.
size_t mappings_of(const std::string& path)
{
    std::istringstream maps(qvtest::read_file("/proc/self/maps"));
    size_t count = 0;
    for (std::string line; std::getline(maps, line);)
        count += line.ends_with(" " + path) ? 1 : 0;
    return count;
}

TEST(FrameBufferMapping, ANodeThatCannotBeMappedIsRefusedByItsStep)
{
    qvtest::SandboxRoot root;
    const size_t before = open_descriptors();
    FrameBufferMapping mapping;
    ASSERT_EQ(mapping.map(kFrameBuffer, {}), FrameBufferMapping::Failure::None);
    ASSERT_EQ(mapping.map(kFrameBuffer, {}), FrameBufferMapping::Failure::None);
    EXPECT_EQ(open_descriptors(), before + 1) << "a new map gives up the old one";
    EXPECT_EQ(mappings_of(root.at(kFrameBuffer)), 1u) << "a new map gives up the old one";

    ASSERT_EQ(std::remove(root.at(kFrameBuffer).c_str()), 0);
    errno = 0;
    EXPECT_EQ(mapping.map(kFrameBuffer, {}), FrameBufferMapping::Failure::Open);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(mapping.pixels(), nullptr);
    EXPECT_EQ(mapping.bytes(), 0u);
    struct stat st { };
    EXPECT_NE(::stat(root.at(kFrameBuffer).c_str(), &st), 0) << "a missing node is never created";

    // A node that is not a regular file is asked as a device, and a pipe is
    // no frame buffer; the failed map keeps nothing open.
    ASSERT_EQ(::mkfifo(root.at(kFrameBuffer).c_str(), 0600), 0);
    errno = 0;
    EXPECT_EQ(mapping.map(kFrameBuffer, {}), FrameBufferMapping::Failure::FixedInfo);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_EQ(mapping.pixels(), nullptr);
    EXPECT_EQ(open_descriptors(), before);
}

// In a child process: files may grow to 1000 bytes only, so an empty
// stand-in file cannot be sized to a frame. Ends with status 0 when the map
// fails at that step and keeps nothing of it.
[[noreturn]] void map_beyond_the_file_size_limit()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    (void)setrlimit(RLIMIT_FSIZE, &limit);
    FrameBufferMapping mapping;
    const bool refused = mapping.map(kFrameBuffer, {}) == FrameBufferMapping::Failure::Size && errno == EFBIG;
    _exit(refused && mapping.pixels() == nullptr && mapping.width() == 0 && mapping.bytes() == 0 ? 0 : 1);
}

TEST(FrameBufferMappingDeathTest, AFileThatCannotBeSizedIsRefused)
{
    qvtest::SandboxRoot root;
    ASSERT_EQ(::truncate(root.at(kFrameBuffer).c_str(), 0), 0);
    EXPECT_EXIT(map_beyond_the_file_size_limit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
