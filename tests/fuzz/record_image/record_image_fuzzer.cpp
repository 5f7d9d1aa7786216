// libFuzzer target: the record image file read at start-up.
//
// A register with freshly cleared records in a sandbox root on a RAM file
// system; their image is the base every input changes. An input is
//
//   mode byte:  the files on flash (low 3 bits, below), 0x80 reseal: the CRC
//               of every record slot a change touched is made to match again
//   changes:    each an operation byte and its operands:
//                 0-13  bytes of a record: the record type (in the order of
//                       the image), instance byte (0xFF the type's shadow),
//                       offset (2 bytes, in the record), length byte (1-16),
//                       the bytes
//                 14    bytes anywhere: offset (3 bytes), length, the bytes
//                 15    a record's header: type, instance, status, CRC-error
//
// The files on flash (/var/ramdisk-backup): 0 QVRKxCal.bin is the image; 1
// it is one byte long beside a QVRKxCal.tmp of the base; 2 it is one byte
// short and alone; 3 QVRKxCal.new is the image beside a QVRKxCal.bin of the
// base; 4 the same with a QVRKxCal.tmp of the base as well; 5 only
// QVRKxCal.tmp, which is the image. Then the real start-up read runs
// (ReadActiveDataStructures from flash) and the fields are read.
//
// The judge is the start-up read worked through apart from the register's
// code on a copy of the file it must take: the file recovery, the commits a
// shadow completes (into the instance the shadow names), the product made
// the default one, the profile, the validation of the active instances,
// the live records loaded through their shadows, every copy's CRC checked.
// Properties:
//   - the image in memory and every live record are byte for byte the
//     judge's: a record whose status or CRC does not hold is marked damaged,
//     and one that is taken as sound holds exactly the file's data;
//   - a damaged live record puts the register into calibration mode alone;
//   - the active product, profile, service and sensor board are within
//     their ranges;
//   - the RAM disk holds the image as read, flash a whole QVRKxCal.bin and
//     no QVRKxCal.new; nothing is written outside the root;
//   - every field (the operating system's name and version apart) reads,
//     as a value, in the host's form and as a text, without a read or write
//     outside its record (the address sanitizer watches) and with a result
//     the field layer gives.
#include "fields/access/field_access.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_image.h"
#include "platform/root_prefix.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/fuzz/common/register_records.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace qvfuzz;
namespace fs = std::filesystem;

constexpr size_t kFileSize = 144924;
constexpr uint8_t kStable = 187, kShadowComplete = 189;
constexpr uint32_t kCalibrationMode = 0x80000000u;
constexpr size_t kHeader = 12;

// The record types as the image holds them: size, instances, the first
// slot, the slot size, the shadow's slot, and the member that names the
// instance (none for the single records).
struct Layout {
    const char* name;
    size_t size;
    unsigned count;
    size_t first, stride, shadow;
    size_t indexOffset;  // 0: none
    size_t indexWidth;
    void* live;
};

enum Type : size_t {
    CalRO,
    CalWM,
    CalRW,
    SysWM,
    SysRW,
    SysFactory,
    IOFactory,
    IORW,
    IOWM,
    SDXFactory,
    SDXRW,
    SDXWM,
    Service_,
    Profile_,
    kTypes
};

const Layout kLayout[kTypes] = {
    {"CalibrationDataRO", 125, 16, 0, 128, 50456, offsetof(CalibrationDataROStructure, calibration), 1,
     &CalibrationDataRO},
    {"CalibrationDataWM", 313, 16, 2048, 316, 50584, offsetof(CalibrationDataWMStructure, calibration), 1,
     &CalibrationDataWM},
    {"CalibrationDataRW", 138, 16, 7104, 140, 50900, offsetof(CalibrationDataRWStructure, calibration), 1,
     &CalibrationDataRW},
    {"SystemDataWM", 333, 1, 9344, 336, 51040, 0, 0, &SystemDataWM},
    {"SystemDataRW", 34797, 1, 9680, 34800, 51376, 0, 0, &SystemDataRW},
    {"SystemDataFactory", 28, 1, 44480, 28, 86176, 0, 0, &SystemDataFactory},
    {"IOBoardDataFactory", 57, 1, 44508, 60, 86204, 0, 0, &IOBoardDataFactory},
    {"IOBoardDataRW", 228, 1, 44568, 228, 86264, 0, 0, &IOBoardDataRW},
    {"IOBoardDataWM", 478, 1, 44796, 480, 86492, 0, 0, &IOBoardDataWM},
    {"SDXDataFactory", 57, 1, 45276, 60, 86972, offsetof(SDXDataFactoryStructure, KxIX), 1, &SDXDataFactory},
    {"SDXDataRW", 365, 1, 45336, 368, 87032, offsetof(SDXDataRWStructure, KxIX), 1, &SDXDataRW},
    {"SDXDataWM", 963, 1, 45704, 964, 87400, offsetof(SDXDataWMStructure, KxIX), 1, &SDXDataWM},
    {"Service", 73, 17, 46668, 76, 88364, offsetof(ServiceStructure, serviceIX), 2, &Service},
    {"Profile", 156, 16, 47960, 156, 88440, offsetof(ProfileStructure, profileIX), 2, &Profile},
};
static_assert(sizeof(CalibrationDataROStructure) == 125 && sizeof(CalibrationDataWMStructure) == 313
              && sizeof(CalibrationDataRWStructure) == 138 && sizeof(SystemDataWMStructure) == 333
              && sizeof(SystemDataRWStructure) == 34797 && sizeof(SystemDataFactoryStructure) == 28
              && sizeof(IOBoardDataFactoryStructure) == 57 && sizeof(IOBoardDataRWStructure) == 228
              && sizeof(IOBoardDataWMStructure) == 478 && sizeof(SDXDataFactoryStructure) == 57
              && sizeof(SDXDataRWStructure) == 365 && sizeof(SDXDataWMStructure) == 963
              && sizeof(ServiceStructure) == 73 && sizeof(ProfileStructure) == 156);
static_assert(QVRKX_CAL_FILE_SIZE == kFileSize);

// The order the live records are loaded in: the I/O board's read/write
// record, which names the product, before the calibration records.
constexpr Type kLoadOrder[] = {SysFactory, SysWM, SysRW,      IOFactory, IOWM,  IORW,     CalWM,
                               CalRO,      CalRW, SDXFactory, SDXWM,     SDXRW, Service_, Profile_};

constexpr size_t kActiveCalibration = offsetof(IOBoardDataRWStructure, activeCalibration);
constexpr size_t kDefaultCalibration = offsetof(IOBoardDataRWStructure, defaultCalibration);
constexpr size_t kRegisterState = offsetof(IOBoardDataRWStructure, registerState);
constexpr size_t kProfileIX = offsetof(SystemDataWMStructure, profileIX);

std::string root;
std::string flash, ramDisk;
Bytes base;

// ---- Records in an image ----

uint8_t* slot(Bytes& image, Type t, unsigned instance)
{
    return image.data() + kLayout[t].first + instance * kLayout[t].stride;
}
uint8_t* shadow(Bytes& image, Type t) { return image.data() + kLayout[t].shadow; }

uint32_t stored_crc(const uint8_t* record)
{
    uint32_t crc;
    std::memcpy(&crc, record, 4);
    return crc;
}

void set_crc(uint8_t* record, uint32_t crc) { std::memcpy(record, &crc, 4); }

uint32_t crc_of(const uint8_t* record, size_t size) { return record_crc(record + kHeader, size - kHeader); }

bool crc_holds(const uint8_t* record, size_t size) { return crc_of(record, size) == stored_crc(record); }

unsigned own_index(Type t, const uint8_t* record)
{
    const Layout& l = kLayout[t];
    if (l.indexWidth == 0)
        return 0;
    if (l.indexWidth == 1)
        return record[l.indexOffset];
    return record[l.indexOffset] | unsigned(record[l.indexOffset + 1]) << 8;
}

// A record copied as the commit copies it: the CRC and its error flag, then
// the data; the copy ends stable and keeps its own other header bytes.
void copy_record(uint8_t* to, const uint8_t* from, size_t size)
{
    std::memcpy(to, from, 4);
    to[5] = from[5];
    std::memcpy(to + kHeader, from + kHeader, size - kHeader);
    to[4] = kStable;
}

// ---- The input ----

struct Input {
    unsigned files = 0;
    Bytes image;
};

Input build(const uint8_t* data, size_t size)
{
    Input in;
    in.files = data[0] & 0x07;
    const bool reseal = data[0] & 0x80;
    in.image = base;
    std::vector<std::pair<Type, int>> touched;  // instance -1: the shadow
    size_t at = 1;
    auto take = [&](size_t n) -> const uint8_t* {
        if (at + n > size)
            return nullptr;
        const uint8_t* p = data + at;
        at += n;
        return p;
    };
    while (at < size) {
        const uint8_t op = data[at++] % 16;
        if (op < kTypes) {
            const auto t = static_cast<Type>(op);
            const uint8_t* h = take(4);
            if (!h)
                break;
            const int instance = h[0] == 0xFF ? -1 : h[0] % kLayout[t].count;
            const size_t offset = (h[1] | size_t(h[2]) << 8) % kLayout[t].size;
            const size_t n = std::min<size_t>(h[3] % 16 + 1, kLayout[t].size - offset);
            const uint8_t* bytes = take(n);
            if (!bytes)
                break;
            uint8_t* record = instance < 0 ? shadow(in.image, t) : slot(in.image, t, instance);
            std::memcpy(record + offset, bytes, n);
            touched.emplace_back(t, instance);
        } else if (op == 14) {
            const uint8_t* h = take(4);
            if (!h)
                break;
            const size_t offset = (h[0] | size_t(h[1]) << 8 | size_t(h[2]) << 16) % kFileSize;
            const size_t n = std::min<size_t>(h[3] % 16 + 1, kFileSize - offset);
            const uint8_t* bytes = take(n);
            if (!bytes)
                break;
            std::memcpy(in.image.data() + offset, bytes, n);
        } else {
            const uint8_t* h = take(4);
            if (!h)
                break;
            const auto t = static_cast<Type>(h[0] % kTypes);
            const int instance = h[1] == 0xFF ? -1 : h[1] % kLayout[t].count;
            uint8_t* record = instance < 0 ? shadow(in.image, t) : slot(in.image, t, instance);
            record[4] = h[2];
            record[5] = h[3];
        }
    }
    if (reseal) {
        for (const auto& [t, instance] : touched) {
            uint8_t* record = instance < 0 ? shadow(in.image, t) : slot(in.image, t, instance);
            set_crc(record, crc_of(record, kLayout[t].size));
        }
    }
    return in;
}

// ---- The start-up read, worked through ----

struct Expected {
    Bytes image;                     // the record image after the read
    std::array<Bytes, kTypes> live;  // the live records
    bool damaged = false;
    unsigned profile = 0;
};

Expected start_up(const Bytes& read, unsigned serviceIX, unsigned sdxIX)
{
    Expected e;
    e.image = read;
    Bytes& image = e.image;
    // Commits a power loss cut short: the shadow completes the instance it
    // names; one that names no instance is dropped.
    for (size_t t = 0; t < kTypes; ++t) {
        uint8_t* s = shadow(image, Type(t));
        if (s[4] != kShadowComplete)
            continue;
        const unsigned instance = own_index(Type(t), s);
        if (instance < kLayout[t].count)
            copy_record(slot(image, Type(t), instance), s, kLayout[t].size);
        s[4] = kStable;
    }
    // The default product becomes the active one; the CRC of a sound record
    // is made to cover it.
    uint8_t* io = slot(image, IORW, 0);
    const bool ioSound = io[5] == 0 && io[4] == kStable && crc_holds(io, kLayout[IORW].size);
    io[kActiveCalibration] = ioSound && io[kDefaultCalibration] < 16 ? io[kDefaultCalibration] : 0;
    if (ioSound)
        set_crc(io, crc_of(io, kLayout[IORW].size));
    const uint8_t* wm = slot(image, SysWM, 0);
    const unsigned profileIX = wm[kProfileIX] | unsigned(wm[kProfileIX + 1]) << 8;
    e.profile = wm[5] == 0 && profileIX < 16 ? profileIX : DefaultSystemDataWM.profileIX;

    auto active = [&](Type t) -> unsigned {
        switch (t) {
        case CalRO:
        case CalWM:
        case CalRW: return io[kActiveCalibration];
        case SDXFactory:
        case SDXRW:
        case SDXWM: return sdxIX;
        case Service_: return serviceIX;
        case Profile_: return e.profile;
        default: return 0;
        }
    };
    // The active instances are validated: stable, and their CRC holds.
    for (size_t t = 0; t < kTypes; ++t) {
        const unsigned instance = active(Type(t));
        if (instance >= kLayout[t].count)
            continue;
        uint8_t* copy = slot(image, Type(t), instance);
        copy[5] = copy[4] == kStable && crc_holds(copy, kLayout[t].size) ? 0 : 1;
    }
    // The live records, through their shadows.
    for (const Type t : kLoadOrder) {
        const Layout& l = kLayout[t];
        e.live[t].assign(l.size, 0);
        const unsigned instance = active(t);
        if (instance >= l.count) {
            e.live[t][5] = 1;
            continue;
        }
        uint8_t* s = shadow(image, t);
        std::memset(s, 0, l.stride);
        copy_record(s, slot(image, t, instance), l.size);
        std::memcpy(e.live[t].data(), s, l.size);
    }
    // Every copy of every instance is checked again, by its CRC alone.
    for (size_t t = 0; t < kTypes; ++t)
        for (unsigned i = 0; i < kLayout[t].count; ++i) {
            uint8_t* copy = slot(image, Type(t), i);
            copy[5] = crc_holds(copy, kLayout[t].size) ? 0 : 1;
        }
    for (size_t t = 0; t < kTypes; ++t)
        if (t != SysFactory && e.live[t][5] == 1)
            e.damaged = true;
    if (e.damaged) {
        const uint32_t state = kCalibrationMode;
        std::memcpy(e.live[IORW].data() + kRegisterState, &state, 4);
    }
    return e;
}

// ---- Files ----

void write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        fail("cannot write %s", path.c_str());
}

Bytes read_file(const std::string& path)
{
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    bytes.resize(kFileSize + 1);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

void clear_folder(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

// Lays out the flash files of an input; the image the read must take.
Bytes lay_out(const Input& in)
{
    clear_folder(flash);
    clear_folder(ramDisk);
    const std::string bin = flash + "/QVRKxCal.bin", tmp = flash + "/QVRKxCal.tmp", next = flash + "/QVRKxCal.new";
    switch (in.files) {
    case 1: {
        Bytes longer = in.image;
        longer.push_back(0);
        write_file(bin, longer.data(), longer.size());
        write_file(tmp, base.data(), kFileSize);
        return base;
    }
    case 2: write_file(bin, in.image.data(), kFileSize - 1); return Bytes(kFileSize, 0xFF);
    case 3:
        write_file(next, in.image.data(), kFileSize);
        write_file(bin, base.data(), kFileSize);
        return in.image;
    case 4:
        write_file(next, in.image.data(), kFileSize);
        write_file(bin, base.data(), kFileSize);
        write_file(tmp, base.data(), kFileSize);
        return in.image;
    case 5: write_file(tmp, in.image.data(), kFileSize); return in.image;
    default: write_file(bin, in.image.data(), kFileSize); return in.image;
    }
}

// Where the register would write had it missed the root.
const char* const kOutside[] = {"/var/ramdisk-backup/QVRKxCal.bin", "/var/ramdisk-backup/QVRKxCal.tmp",
                                "/mnt/ramdisk/QVRKxCal.bin", "/mnt/ramdisk/QVRKxCal.tmp"};
std::array<bool, std::size(kOutside)> outsideBefore{};

bool exists(const char* path)
{
    struct stat st { };
    return ::stat(path, &st) == 0;
}

// ---- Fields ----

// The result codes a field read gives: the field layer's, and the getters'
// own (a temperature fault, a stored option outside its list, the board not
// on line).
bool known_result(uint8_t rc)
{
    switch (rc) {
    case fieldrc::Ok:
    case fieldrc::NotInCatalogue:
    case fieldrc::DamagedRecord:
    case fieldrc::BadInstance:
    case fieldrc::NoSuchEntry:
    case fieldrc::OutOfRange:
    case fieldrc::NotUsed:
    case 67:
    case 86:
    case 210: return true;
    default: return false;
    }
}

// The fields read after every start: all of them but the two that ask the
// shell for the operating system's name and version, which no image changes
// and which would cost a process each time.
std::vector<uint16_t> fieldsToRead;

void choose_fields()
{
    auto consider = [](uint16_t field) {
        char name[64] = "";
        if (GetFieldName(field, name, sizeof name) == fieldrc::Ok
            && (std::strcmp(name, "LinuxOSName") == 0 || std::strcmp(name, "OSVersion") == 0))
            return;
        fieldsToRead.push_back(field);
    };
    for (uint16_t field = 0; field < QVRF_NumFields; ++field)
        consider(field);
    for (uint16_t field = QVRF_BasePsuedoFields; field < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields; ++field)
        consider(field);
    if (fieldsToRead.size() != QVRF_NumFields + QVRF_NumPsuedoFields - 2)
        fail("the operating system's fields are not where the catalogue had them");
}

void read_every_field()
{
    auto read = [](uint16_t field) {
        FieldStorage value{};
        const uint8_t rc = GetFieldValue(field, &value, false);
        if (!known_result(rc))
            fail("field %u read with %u", field, rc);
        FieldStorage hostForm{};
        const uint8_t hostRc = GetFieldValue(field, &hostForm, true);
        if (!known_result(hostRc))
            fail("field %u read in the host's form with %u", field, hostRc);
        char text[256];
        const uint8_t textRc = GetFieldString(field, text, sizeof text);
        if (!known_result(textRc))
            fail("field %u read as text with %u", field, textRc);
        if (textRc == fieldrc::Ok && strnlen(text, sizeof text) == sizeof text)
            fail("field %u's text is not terminated", field);
    };
    for (const uint16_t field : fieldsToRead)
        read(field);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    if (record_crc(abc, 3) != 0x0DB72BC9u)
        fail("the judge's record CRC is not the record CRC");
    for (size_t i = 0; i < std::size(kOutside); ++i)
        outsideBefore[i] = exists(kOutside[i]);
    // The register's root on a RAM file system: every input writes and
    // syncs two image files.
    std::string folder = std::string(fs::exists("/dev/shm") ? "/dev/shm" : "/tmp") + "/qvfuzz-records.XXXXXX";
    if (!mkdtemp(folder.data()))
        fail("no temporary folder");
    static std::string made;
    made = folder;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    root = made + "/root";
    make_register_at(QV_FUZZ_TOP, root);
    flash = qv_path(QVRKxDBPath);
    ramDisk = qv_path(QVRKxDBRAMPath);
    choose_fields();
    std::lock_guard lock(DBmutex);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&NVSRAM);
    base.assign(bytes, bytes + kFileSize);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Input in = build(data, size);
    const Bytes read = lay_out(in);
    {
        std::lock_guard lock(DBmutex);
        // A start: no service and no sensor board other than the first is
        // selected yet.
        ServiceIX = 0;
        ActiveSDXix = 0;
    }
    const bool damaged = ReadActiveDataStructures(0);
    const Expected want = start_up(read, 0, 0);

    {
        std::lock_guard lock(DBmutex);
        const auto* image = reinterpret_cast<const uint8_t*>(&NVSRAM);
        if (std::memcmp(image, want.image.data(), kFileSize) != 0) {
            size_t at = 0;
            while (image[at] == want.image[at])
                ++at;
            fail("the record image differs from the file's worked through at byte %zu (%02x, want %02x)", at, image[at],
                 want.image[at]);
        }
        for (size_t t = 0; t < kTypes; ++t) {
            const auto* live = static_cast<const uint8_t*>(kLayout[t].live);
            if (std::memcmp(live, want.live[t].data(), kLayout[t].size) != 0) {
                size_t at = 0;
                while (live[at] == want.live[t][at])
                    ++at;
                fail("the live %s differs at byte %zu (%02x, want %02x; damaged %u, want %u)", kLayout[t].name, at,
                     live[at], want.live[t][at], live[5], want.live[t][5]);
            }
        }
        if (damaged != want.damaged)
            fail("the read reports %s records", damaged ? "damaged" : "no damaged");
        if (IOBoardDataRW.activeCalibration >= NUM_PRODUCTS || ProfileIX >= NUM_PROFILES || ProfileIX != want.profile
            || ServiceIX >= NUM_SERVICES || ActiveSDXix >= NUM_SDX_BOARDS)
            fail("an active instance out of its range: product %u, profile %u, service %u, sensor board %u",
                 IOBoardDataRW.activeCalibration, ProfileIX, ServiceIX, ActiveSDXix);
    }
    if (!ImageInMemorySound())
        fail("a whole image read is not taken as whole");
    if (read_file(ramDisk + "/QVRKxCal.bin") != read)
        fail("the RAM disk does not hold the image as read");
    if (fs::exists(flash + "/QVRKxCal.new") || fs::file_size(flash + "/QVRKxCal.bin") != kFileSize)
        fail("flash is left without one whole QVRKxCal.bin");
    for (size_t i = 0; i < std::size(kOutside); ++i)
        if (exists(kOutside[i]) != outsideBefore[i])
            fail("%s was written outside the root", kOutside[i]);

    read_every_field();
    return 0;
}
