// The record image file QVRKxCal.bin on the RAM disk and on flash.
//
// A save never leaves a moment without a complete image:
//
//   1. write the image to QVRKxCal.tmp and fsync it;
//   2. rename QVRKxCal.tmp -> QVRKxCal.new   (.bin old, .new complete)
//   3. rename QVRKxCal.bin -> QVRKxCal.tmp   (.tmp old, .new complete)
//   4. rename QVRKxCal.new -> QVRKxCal.bin   (.bin new, .tmp the previous image)
//
// and the folder is fsynced after each rename so the order reaches the
// medium. Whichever step a power loss or a kill interrupts, the next read or
// write finds .new (complete) or .bin (complete) and takes the newest of
// them: the recovery at the start of ReadCalibrationData and
// WriteCalibrationData is the inverse of this sequence. A file of any size
// other than QVRKX_CAL_FILE_SIZE is never trusted: it is deleted and counts
// as missing. A missing .tmp or .bin is made under a temporary name and
// renamed into place once complete, so no cut copy ever bears their names.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

const char QVRKxDBPath[] = "/var/ramdisk-backup";
const char QVRKxDBRAMPath[] = "/mnt/ramdisk";
const char QVRKxCalBin[] = "QVRKxCal.bin";
const char QVRKxCalTmp[] = "QVRKxCal.tmp";
const char QVRKxCalNew[] = "QVRKxCal.new";

// Warnings name this module the way the message log expects.
#define RECORDS_WARNING(...) (void)message_log_add_debug_printf("Fields", __LINE__, __func__, __VA_ARGS__)

namespace {

constexpr uint8_t RAM_DISK = 1;

// The image in memory came from a whole read of its file (or was replaced
// as a whole since). Changed under DBmutex.
bool imageSound = true;
// A refused save is reported once, not on every main-loop pass.
bool refusalReported = false;

// The three file names of one drive, logical (for messages) and mapped.
struct ImagePaths {
    std::string binLogical, tmpLogical;
    std::string dir, bin, tmp, next;

    explicit ImagePaths(uint8_t drive)
    {
        const std::string base = drive == RAM_DISK ? QVRKxDBRAMPath : QVRKxDBPath;
        binLogical = base + "/" + QVRKxCalBin;
        tmpLogical = base + "/" + QVRKxCalTmp;
        dir = qv_path(base);
        bin = qv_path(binLogical);
        tmp = qv_path(tmpLogical);
        next = qv_path(base + "/" + QVRKxCalNew);
    }
};

std::size_t read_all(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void sync_dir(const std::string& dir)
{
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (fd)
        (void)::fsync(fd.get());
}

bool rename_synced(const std::string& from, const std::string& to, const std::string& dir)
{
    const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    sync_dir(dir);
    return ok;
}

// Writes a whole file under a temporary name, syncs it and only then renames
// it into place: a power loss while it is written must not leave a file of
// the right size whose pages never reached the medium, which the next start
// would take for a complete image. The temporary name begins with a dot, so
// the supervisor's copy of the folder passes it over. A file left incomplete
// is removed; the caller syncs the folder.
bool write_file_synced(const char* path, const void* data, std::size_t size)
{
    const std::string target = path;
    const std::size_t slash = target.rfind('/');
    const std::string part = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".part";
    UniqueFd fd(::open(part.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644));
    if (!fd)
        return false;
    const bool ok = write_all(fd.get(), data, size) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !ok || ::rename(part.c_str(), path) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

// When the .tmp and .bin left by earlier saves are not both there, makes
// them: .tmp as a blank image, .bin as a copy of .tmp. The folder is synced
// only when a file was made: with both in place nothing of it changed since
// the last save synced it, and every save of the main loop comes this way.
void make_missing_files(const ImagePaths& p, bool tmpExists, bool binExists)
{
    if (tmpExists && binExists)
        return;
    if (!tmpExists)
        tmpExists = CreateQVRKxCalFile(p.tmp.c_str());
    if (!binExists)
        (void)CreateQVRKxCalBINFile(tmpExists, p.tmp.c_str(), p.bin.c_str());
    sync_dir(p.dir);
}

}  // namespace

bool ValidateQVRKxCalFile(const char* path)
{
    if (!path)
        return false;
    struct stat st { };
    if (::stat(path, &st) != 0)
        return false;
    if (S_ISREG(st.st_mode) && std::size_t(st.st_size) == QVRKX_CAL_FILE_SIZE)
        return true;
    ::unlink(path);
    return false;
}

bool CreateQVRKxCalFile(const char* path)
{
    if (!path)
        return false;
    static const auto blank = [] {
        auto image = std::make_unique<uint8_t[]>(QVRKX_CAL_FILE_SIZE);
        std::memset(image.get(), 0xFF, QVRKX_CAL_FILE_SIZE);
        return image;
    }();
    return write_file_synced(path, blank.get(), QVRKX_CAL_FILE_SIZE);
}

bool CreateQVRKxCalBINFile(bool sourceExists, const char* source, const char* path)
{
    if (!path)
        return false;
    if (sourceExists && source) {
        auto image = std::make_unique<uint8_t[]>(QVRKX_CAL_FILE_SIZE);
        UniqueFd in(::open(source, O_RDONLY));
        if (in && read_all(in.get(), image.get(), QVRKX_CAL_FILE_SIZE) == QVRKX_CAL_FILE_SIZE
            && write_file_synced(path, image.get(), QVRKX_CAL_FILE_SIZE))
            return true;
    }
    return CreateQVRKxCalFile(path);
}

void ReadCalibrationData(uint8_t drive)
{
    bool complete = false;
    {
        std::lock_guard lock(DBmutex);
        const ImagePaths p(drive);
        const bool bin = ValidateQVRKxCalFile(p.bin.c_str());
        const bool tmp = ValidateQVRKxCalFile(p.tmp.c_str());
        const bool next = ValidateQVRKxCalFile(p.next.c_str());

        if (next) {
            // A save was cut short after the new image was complete.
            if (!tmp) {
                if (bin || CreateQVRKxCalFile(p.bin.c_str()))
                    (void)rename_synced(p.bin, p.tmp, p.dir);
            } else if (bin) {
                ::unlink(p.bin.c_str());
            }
            (void)rename_synced(p.next, p.bin, p.dir);
        } else {
            make_missing_files(p, tmp, bin);
        }

        UniqueFd fd(::open(p.bin.c_str(), O_RDONLY));
        if (!fd) {
            RECORDS_WARNING("WARNING! Unable to open the QVR.Kx calibration file, %s.", p.binLogical.c_str());
        } else {
            complete = read_all(fd.get(), &NVSRAM, QVRKX_CAL_FILE_SIZE) == QVRKX_CAL_FILE_SIZE;
            imageSound = complete;
            refusalReported = false;
            if (!complete)
                RECORDS_WARNING("WARNING! Not all parameters were read from the QVR.Kx calibration file, %s.",
                                p.binLogical.c_str());
            if (!fd.close())
                RECORDS_WARNING("WARNING! Unable to close the QVR.Kx calibration file, %s.", p.binLogical.c_str());
        }
    }
    // The RAM disk takes the image just read, but never an image that was
    // only partly read: that would replace a good file with a damaged one.
    if (complete)
        WriteCalibrationData(RAM_DISK);
}

bool ImageInMemorySound()
{
    std::lock_guard lock(DBmutex);
    return imageSound;
}

void ImageInMemoryReplaced()
{
    std::lock_guard lock(DBmutex);
    imageSound = true;
    refusalReported = false;
}

bool WriteCalibrationData(uint8_t drive)
{
    if (drive != RAM_DISK)
        WriteCalibrationData(RAM_DISK);

    std::lock_guard lock(DBmutex);
    const ImagePaths p(drive);
    if (!imageSound) {
        // The flag stays up: the records are saved once they are whole again.
        if (!refusalReported)
            RECORDS_WARNING(
                "WARNING! The QVR.Kx parameters were not saved to %s: the parameter file was not read whole.",
                p.binLogical.c_str());
        refusalReported = true;
        return false;
    }
    const bool bin = ValidateQVRKxCalFile(p.bin.c_str());
    const bool tmp = ValidateQVRKxCalFile(p.tmp.c_str());
    const bool next = ValidateQVRKxCalFile(p.next.c_str());

    // Finish a save that was interrupted between its renames.
    if (bin && tmp && next) {
        ::unlink(p.bin.c_str());
        (void)rename_synced(p.next, p.bin, p.dir);
    } else if (bin && next) {
        (void)rename_synced(p.bin, p.tmp, p.dir);
        (void)rename_synced(p.next, p.bin, p.dir);
    } else if (tmp && next) {
        (void)rename_synced(p.next, p.bin, p.dir);
    } else {
        make_missing_files(p, tmp, bin);
    }

    bool good = false;
    {
        UniqueFd fd(::open(p.tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644));
        if (!fd) {
            RECORDS_WARNING("WARNING! Unable to create/open the QVR.Kx parameter file, %s.", p.tmpLogical.c_str());
        } else {
            good = write_all(fd.get(), &NVSRAM, QVRKX_CAL_FILE_SIZE);
            if (!good)
                RECORDS_WARNING("WARNING! Not all parameters were written to the QVR.Kx parameter file, %s.",
                                p.tmpLogical.c_str());
            if (good && ::fsync(fd.get()) != 0) {
                good = false;
                RECORDS_WARNING("The QVR.Kx parameter file %s was not flushed to the drive.", p.tmpLogical.c_str());
            }
            if (!fd.close()) {
                good = false;
                RECORDS_WARNING("WARNING! Unable to close the QVR.Kx parameter file, %s.", p.tmpLogical.c_str());
            }
        }
    }

    if (good) {
        good = rename_synced(p.tmp, p.next, p.dir) && rename_synced(p.bin, p.tmp, p.dir)
            && rename_synced(p.next, p.bin, p.dir);
    }
    // A failed save keeps the flag, so the next main-loop pass tries again
    // instead of waiting for the next change.
    if (good)
        SaveDatabase = false;
    return good;
}
