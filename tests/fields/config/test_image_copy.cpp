// The record image copied to the USB stick and back, and the configuration
// file on a full stick, checked in the files: the copy on the stick, the
// image files on the RAM disk and in flash (with the image checker), and
// the fakebin log of the commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>

#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/fields/config/config_fixture.h"

namespace {

using namespace configtest;
namespace fs = std::filesystem;

constexpr uint8_t kStick = 0;
constexpr uint8_t kFlash = 0;

class ImageCopy : public ConfigurationFixture {
public:
    using ConfigurationFixture::StickPath;

protected:
    std::string RamImage() const { return qvtest::read_file(root.at("/mnt/ramdisk/QVRKxCal.bin")); }
    std::string FlashImage() const { return qvtest::read_file(root.at("/var/ramdisk-backup/QVRKxCal.bin")); }
    std::string StickImage() const { return qvtest::read_file(StickPath("Import/QVRKxCal.bin")); }
    // Every record of the image files sound, by the checker's own CRC.
    bool Sound() const
    {
        int status = -1;
        (void)qvtest::run_capture("python3 " + qvtest::source_dir() + "/tests/fields/records/check_image.py "
                                      + root.at("/mnt/ramdisk/QVRKxCal.bin") + " "
                                      + root.at("/var/ramdisk-backup/QVRKxCal.bin"),
                                  &status);
        return status == 0;
    }
    // Nothing of a copy left on the RAM disk or the stick.
    void ExpectNoLeftovers() const
    {
        EXPECT_FALSE(fs::exists(root.at("/mnt/ramdisk/.QVRKxCal.load")));
        EXPECT_FALSE(fs::exists(StickPath("Import/.QVRKxCal.part")));
        EXPECT_EQ(Mounts(), "") << "the stick was left mounted";
    }
};

TEST_F(ImageCopy, TheImageGoesToTheStickAndBringsTheRecordsBack)
{
    WriteCalibrationData(kFlash);
    ASSERT_EQ(SaveConfiguration(kStick), 0);
    EXPECT_TRUE(StickImage() == RamImage()) << "the stick's copy is not the RAM disk's image";
    // The Import folder was made for it: the copy is not a file named Import.
    EXPECT_TRUE(fs::is_directory(StickPath("Import")));
    ExpectNoLeftovers();

    Set(QVRF_DayBrightness, "17");
    Set(QVRF_UnitID, "OTHER");
    WriteCalibrationData(kFlash);

    ASSERT_EQ(LoadConfiguration(kStick), 0);
    EXPECT_EQ(Get(QVRF_DayBrightness), "42");
    EXPECT_EQ(Get(QVRF_UnitID), "UNIT-7");
    EXPECT_EQ(Get(QVRF_TicketHeader), "ACME Fuels");
    ExpectNoLeftovers();
    // Saved to flash at once, every record sound.
    EXPECT_TRUE(Sound());
    EXPECT_NE(FlashImage().find("UNIT-7"), std::string::npos);
    EXPECT_EQ(FlashImage().find("OTHER"), std::string::npos);
}

// A copy back that is no whole image, or no copy at all, leaves the records
// and both image files as they were.
TEST_F(ImageCopy, ACopyThatIsNoWholeImageChangesNothing)
{
    WriteCalibrationData(kFlash);
    ASSERT_EQ(SaveConfiguration(kStick), 0);
    const std::string good = StickImage();
    struct Case {
        const char* name;
        void (*prepare)(ImageCopy& test, const std::string& good);
        uint8_t drive;
    };
    const Case cases[] = {
        {"one byte short",
         [](ImageCopy& t, const std::string& image) {
             qvtest::write_file(t.StickPath("Import/QVRKxCal.bin"), image.substr(1));
         },
         kStick},
        {"one byte long",
         [](ImageCopy& t, const std::string& image) {
             qvtest::write_file(t.StickPath("Import/QVRKxCal.bin"), image + "x");
         },
         kStick},
        {"no copy on the stick",
         [](ImageCopy& t, const std::string&) { fs::remove(t.StickPath("Import/QVRKxCal.bin")); }, kStick},
        {"no stick", [](ImageCopy& t, const std::string&) { fs::remove_all(t.StickPath("")); }, kStick},
        {"no such drive", [](ImageCopy&, const std::string&) {}, 2},
    };
    Set(QVRF_UnitID, "LATER");
    WriteCalibrationData(kFlash);
    const std::string records = ImageBytes();
    const std::string ram = RamImage();
    const std::string flash = FlashImage();
    for (const Case& c : cases) {
        c.prepare(*this, good);
        EXPECT_EQ(LoadConfiguration(c.drive), 212) << c.name;
        EXPECT_TRUE(ImageBytes() == records) << c.name << ": the records changed";
        EXPECT_TRUE(RamImage() == ram) << c.name << ": the RAM-disk image changed";
        EXPECT_TRUE(FlashImage() == flash) << c.name << ": the flash image changed";
        EXPECT_EQ(Get(QVRF_UnitID), "LATER") << c.name;
        ExpectNoLeftovers();
    }
    EXPECT_EQ(SaveConfiguration(2), 212);
}

// The stick is a small file system of its own (in the case's own mount
// namespace), filled up behind an earlier copy and an earlier export.
class FullStick : public ImageCopy {
protected:
    void SetUp() override
    {
        ImageCopy::SetUp();
        ASSERT_EQ(unshare(CLONE_NEWNS), 0) << "the tests need to be root";
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(mount("stick", StickPath("").c_str(), "tmpfs", 0, "size=512k"), 0) << std::strerror(errno);
        mounted = true;
        fs::create_directories(StickPath("Import"));
        fs::create_directories(StickPath("QVRKxConfig"));
        qvtest::write_file(StickPath("Import/QVRKxCal.bin"), std::string(QVRKX_CAL_FILE_SIZE, '\x11'));
        qvtest::write_file(StickPath("QVRKxConfig/site.json"), "{\"QVR.Kx\": {}}\n");
        // Fill what is left.
        std::ofstream filler(StickPath("filler"), std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    void TearDown() override
    {
        if (mounted)
            (void)umount2(StickPath("").c_str(), MNT_DETACH);
        ImageCopy::TearDown();
    }
    bool mounted = false;
};

TEST_F(FullStick, TheCopyFailsAndTheStickKeepsWhatItHeld)
{
    WriteCalibrationData(kFlash);
    EXPECT_EQ(SaveConfiguration(kStick), 212);
    EXPECT_EQ(StickImage(), std::string(QVRKX_CAL_FILE_SIZE, '\x11'));
    ExpectNoLeftovers();

    const uint8_t rc = SaveJSONConfiguration("site", 0, kStick);
    EXPECT_TRUE(rc == configrc::CannotWrite || rc == configrc::CannotClose) << unsigned(rc);
    EXPECT_EQ(qvtest::read_file(StickPath("QVRKxConfig/site.json")), "{\"QVR.Kx\": {}}\n");
    EXPECT_FALSE(fs::exists(StickPath("QVRKxConfig/site.json.part")));
}

}  // namespace
