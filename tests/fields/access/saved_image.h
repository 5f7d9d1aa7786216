// The record image as the register leaves it on flash, read back from the
// file: saved as an orderly shutdown saves it, every record's CRC checked by
// check_image.py (which computes it on its own), and the stored bytes of a
// member taken from the file, not from memory.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "fields/records/persistent_records.h"
#include "tests/support/sandbox_root.h"

namespace savedimage {

class Image {
public:
    // Saves the image to flash and reads the file back; a record the checker
    // finds unsound fails the calling test.
    explicit Image(const qvtest::SandboxRoot& root)
    {
        WriteCalibrationData(0);
        const std::string file = root.at("/var/ramdisk-backup/QVRKxCal.bin");
        int status = -1;
        const std::string out = qvtest::run_capture(
            "python3 " + qvtest::source_dir() + "/tests/fields/records/check_image.py " + file, &status);
        EXPECT_EQ(status, 0) << out;
        bytes_ = qvtest::read_file(file);
    }

    // The stored value of type T at `offset` in the file.
    template <typename T>
    T at(std::size_t offset) const
    {
        T value{};
        EXPECT_LE(offset + sizeof value, bytes_.size());
        if (offset + sizeof value <= bytes_.size())
            std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }

    // The stored copy of a member of a live record: `member` is its address
    // in the live record, `live` the live record, `slot` the record's offset
    // in the image.
    template <typename T, typename Record>
    T member(const Record& live, const T& member, std::size_t slot) const
    {
        const auto within = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&live);
        return at<T>(slot + static_cast<std::size_t>(within));
    }

    // The stored copies of the records these tests look at.
    template <typename T>
    T systemRW(const T& member) const
    {
        return this->member(SystemDataRW, member, offsetof(RecordImageStructure, SystemDataRW));
    }
    template <typename T>
    T ioBoardRW(const T& member) const
    {
        return this->member(IOBoardDataRW, member, offsetof(RecordImageStructure, IOBoardDataRW));
    }
    template <typename T>
    T ioBoardWM(const T& member) const
    {
        return this->member(IOBoardDataWM, member, offsetof(RecordImageStructure, IOBoardDataWM));
    }
    template <typename T>
    T sdxWM(const T& member) const
    {
        return this->member(SDXDataWM, member, offsetof(RecordImageStructure, SDXDataWM));
    }

private:
    std::string bytes_;
};

}  // namespace savedimage
