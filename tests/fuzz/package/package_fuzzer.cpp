// libFuzzer target: software packages and their OpenPGP signatures.
//
// A root on a RAM file system holds the register's keyring: the public half
// of a key made for this target alone by make_seeds.sh, whose secret half is
// gone, so that no input the fuzzer makes can carry a new valid signature;
// signed.sha256 lists every message that key signed. The first byte of an
// input chooses what the rest is:
//
//   0 a keyring, parsed (PgpParseKeyring);
//   1 a detached signature, parsed (PgpParseSignature) and looked up in the
//     keyring (PgpFindIssuer, PgpNamesUserId);
//   2 a Debian package, copied into the import folder and checked
//     (VerifyKD7000, in process since the target runs as root);
//   3 a signed archive, copied in and checked (VerifyKD7000, gpg); one that
//     fails its check is, for one input in eight, given to the installer
//     (UpgradeKD7000 without restart) all the same;
//   4 an archive to install, described as entries (kind, name, link target;
//     the words of the names from a small list, see make_seeds.sh), written
//     as a tar file and installed with the developer-mode marker set, whose
//     check lets an archive named "unsigned" through.
//
// Properties:
//   - a key's id is the low 64 bits of its fingerprint; a signature's hashed
//     part is its own bytes, and its signer's user id comes from that part;
//     the key found for a signature is the one it names;
//   - a package or archive passes its check only when what it carries is a
//     message the key signed (its SHA-256 in signed.sha256); a check gives
//     only its own codes;
//   - an archive whose check fails leaves no archive to install, and the
//     installer then installs nothing;
//   - installing an archive writes nothing outside its folder kx_update,
//     whatever ".." or absolute names and links its members have: every
//     other file of the root is as it was (the installer's own script and
//     log apart), the canary outside/x.txt above all;
//   - no check leaves its private work folder behind.
#include "foundation/system/openpgp_packets.h"
#include "foundation/system/software_packages.h"
#include "platform/root_prefix.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <gcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace qvfuzz;
namespace fs = std::filesystem;

constexpr uint8_t kDebNotValid = 1;
constexpr uint8_t kArchiveNotValid = 212;
constexpr const char* kCanaryText = "canary\n";

std::string root, import, kxUpdate;
std::vector<PgpKeyBlock> keyring;
std::set<std::string> signedMessages;  // SHA-256, lower-case hex

Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        fail("cannot write %s", path.c_str());
}

std::string sha256(const Bytes& data)
{
    uint8_t digest[32];
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data.data(), data.size());
    std::string hex;
    char two[3];
    for (const uint8_t b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

bool contains(const Bytes& haystack, const Bytes& needle)
{
    return needle.empty()
        || std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

void no_work_folder_left()
{
    for (const auto& entry : fs::directory_iterator(root + "/tmp"))
        if (entry.path().filename().string().starts_with("kd7000-package."))
            fail("a check left its work folder %s", entry.path().c_str());
}

// ---- Modes 0 and 1: the packet parsers ----

void keyring_input(const Bytes& data)
{
    const auto parsed = PgpParseKeyring(data);
    if (!parsed)
        return;
    for (const PgpKeyBlock& block : *parsed)
        for (const PgpPublicKey& key : block.keys) {
            uint64_t low = 0;
            for (size_t i = 12; i < 20; ++i)
                low = low << 8 | key.fingerprint[i];
            if (key.keyId != low)
                fail("a key id is not the low half of its fingerprint");
        }
}

void signature_input(const Bytes& data)
{
    const auto signature = PgpParseSignature(data);
    if (!signature)
        return;
    if (signature->hashedPart.size() < 6 || !contains(data, signature->hashedPart))
        fail("the hashed part of a signature is not its own bytes");
    if (signature->signersUserId) {
        const Bytes id(signature->signersUserId->begin(), signature->signersUserId->end());
        if (!contains(signature->hashedPart, id))
            fail("the signer's user id was not taken from the hashed part");
    }
    if (PgpSignatureTrailer(*signature).size() != signature->hashedPart.size() + 6)
        fail("the trailer is not the hashed part and six bytes");
    const PgpIssuer issuer = PgpFindIssuer(keyring, *signature);
    if (issuer.key) {
        if (signature->issuerKeyId && *signature->issuerKeyId != issuer.key->keyId)
            fail("the key found is not the key id the signature names");
        if (signature->issuerFingerprint && *signature->issuerFingerprint != issuer.key->fingerprint)
            fail("the key found is not the fingerprint the signature names");
        (void)PgpNamesUserId(*issuer.block, *signature);
    }
}

// ---- Mode 2: Debian packages ----

// A member of an ar archive as GNU ar gives it.
Bytes ar_member(const std::string& archive, const char* member)
{
    const std::string command = "ar p '" + archive + "' " + member;
    Bytes out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        uint8_t chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.insert(out.end(), chunk, chunk + n);
        (void)::pclose(pipe);
    }
    return out;
}

void deb_input(const Bytes& data)
{
    const std::string path = import + "/fuzz.deb";
    write_file(path, data.data(), data.size());
    const uint8_t rc = VerifyKD7000("fuzz.deb");
    if (rc != 0 && rc != kDebNotValid)
        fail("a package check gave %u", rc);
    if (rc == 0) {
        Bytes message;
        for (const char* member : {"debian-binary", "control.tar.gz", "data.tar.xz"}) {
            const Bytes bytes = ar_member(path, member);
            message.insert(message.end(), bytes.begin(), bytes.end());
        }
        if (!signedMessages.contains(sha256(message)))
            fail("a package whose members were never signed passed its check");
    }
    no_work_folder_left();
}

// ---- Mode 3: signed archives ----

void archive_input(const Bytes& data)
{
    write_file(import + "/fuzz.tar.gz", data.data(), data.size());
    const std::string output = import + "/Temp.tar.gz";
    const uint8_t rc = VerifyKD7000("fuzz.tar.gz");
    if (rc != 0 && rc != kArchiveNotValid)
        fail("an archive check gave %u", rc);
    if (rc == 0) {
        if (!signedMessages.contains(sha256(read_file(output))))
            fail("an archive that was never signed passed its check");
    } else {
        if (fs::exists(output))
            fail("an archive that failed its check left %s", output.c_str());
        // The installer after a failed check, for one input in eight: it
        // costs four more shell steps.
        if (data.size() % 8 == 0 && (UpgradeKD7000("fuzz.tar.gz", false) == 0 || fs::exists(kxUpdate)))
            fail("an archive that failed its check was installed");
    }
    no_work_folder_left();
    fs::remove(output);
}

// ---- Mode 4: archives to install ----

constexpr const char* kWords[] = {"a", "b", "..", ".", "outside", "kx_update", "Import", "home", "user", "x.txt"};
constexpr size_t kUp = 2;
// No path may climb more than the four folders from kx_update to the root,
// so that no archive could reach beyond the root whatever tar made of it.
constexpr int kMostUps = 4;

struct Entry {
    char kind;  // '0' file, '5' folder, '2' symbolic link, '1' hard link
    std::string name, target;
};

// A path of the description; nullopt when the input ends inside it.
std::optional<std::string> read_path(const uint8_t*& at, const uint8_t* end, bool absolute, int& ups)
{
    if (at >= end)
        return std::nullopt;
    const size_t count = *at++ % 6 + 1;
    std::string path = absolute ? root : "";
    for (size_t i = 0; i < count; ++i) {
        if (at >= end)
            return std::nullopt;
        size_t word = *at++ % std::size(kWords);
        // An absolute path begins at the root: no ".." there.
        if (word == kUp && (absolute || ups >= kMostUps))
            word = 0;
        ups += word == kUp;
        if (!path.empty() || absolute)
            path += '/';
        path += kWords[word];
    }
    return path;
}

std::vector<Entry> describe(const Bytes& data)
{
    std::vector<Entry> entries;
    const uint8_t* at = data.data();
    const uint8_t* end = at + data.size();
    int ups = 0;
    while (at < end && entries.size() < 12) {
        const uint8_t kind = *at++;
        Entry e;
        e.kind = "0521"[kind & 3];
        const auto name = read_path(at, end, kind & 0x80, ups);
        if (!name)
            break;
        e.name = *name;
        if (e.kind == '2' || e.kind == '1') {
            const auto target = read_path(at, end, kind & 0x40, ups);
            if (!target)
                break;
            e.target = *target;
        }
        entries.push_back(e);
    }
    return entries;
}

void octal(char* field, size_t width, uint64_t value)
{
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

// The bytes gzip-compressed, as a .tar.gz is.
Bytes gzipped(const Bytes& data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("no deflate");
    Bytes out(deflateBound(&z, data.size()) + 32);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        fail("deflate did not finish");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A POSIX tar file of the entries, gzip-compressed; each file holds "fuzz\n".
Bytes tar_of(const std::vector<Entry>& entries)
{
    Bytes out;
    const std::string content = "fuzz\n";
    for (const Entry& e : entries) {
        char h[512] = {};
        std::strncpy(h, e.name.c_str(), 100);
        octal(h + 100, 8, e.kind == '5' ? 0755 : 0644);
        octal(h + 108, 8, 0);
        octal(h + 116, 8, 0);
        octal(h + 124, 12, e.kind == '0' ? content.size() : 0);
        octal(h + 136, 12, 0);
        h[156] = e.kind;
        std::strncpy(h + 157, e.target.c_str(), 100);
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (const char c : h)
            sum += static_cast<uint8_t>(c);
        std::snprintf(h + 148, 8, "%06o", sum);
        out.insert(out.end(), h, h + 512);
        if (e.kind == '0') {
            Bytes block(512, 0);
            std::memcpy(block.data(), content.data(), content.size());
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    out.resize(out.size() + 1024, 0);
    return gzipped(out);
}

struct Seen {
    fs::file_type type;
    uintmax_t size;
    int64_t changed;
    std::string target;
    bool operator==(const Seen&) const = default;
};

// Every file of the root but those the installation may change: its folder,
// its script, the import folder's archive, the work folders, the logs and
// the watchdog's files on the RAM disk.
std::map<std::string, Seen> snapshot()
{
    const std::set<std::string> passed = {root + "/tmp",           root + "/var",
                                          root + "/mnt/ramdisk",   kxUpdate,
                                          import + "/Temp.tar.gz", root + "/usr/bin/updater.sh",
                                          root + "/root/devmode"};
    std::map<std::string, Seen> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string();
        if (passed.contains(path)) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        // A folder counts by what it holds, which is walked: its own time
        // changes with every file made or removed in it.
        Seen s{it->symlink_status().type(),
               0,
               S_ISDIR(st.st_mode) ? 0 : st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
               {}};
        if (S_ISREG(st.st_mode))
            s.size = static_cast<uintmax_t>(st.st_size);
        if (S_ISLNK(st.st_mode))
            s.target = fs::read_symlink(it->path()).string();
        seen[path] = s;
    }
    return seen;
}

void install_input(const Bytes& data)
{
    const std::vector<Entry> entries = describe(data);
    const Bytes tar = tar_of(entries);
    const char* name = "fuzz_unsigned.tar.gz";
    write_file(import + "/" + name, tar.data(), tar.size());
    const auto before = snapshot();
    {
        const uint8_t one = '1';
        write_file(root + "/root/devmode", &one, 1);
    }
    const uint8_t verified = VerifyKD7000(name);
    const uint8_t installed = verified == 0 ? UpgradeKD7000(name, false) : 0;
    fs::remove(root + "/root/devmode");
    if (verified != 0)
        fail("the developer-mode check refused an archive named \"unsigned\" (%u)", verified);
    // The archives have no custom_updater.sh: the installation must fail.
    if (installed == 0)
        fail("an archive without its updater was installed");
    const auto after = snapshot();
    if (after != before) {
        for (const auto& [path, s] : after)
            if (!before.contains(path) || before.at(path) != s)
                fail("installing an archive wrote %s, outside its folder", path.c_str());
        fail("installing an archive removed a file outside its folder");
    }
    const Bytes canary = read_file(root + "/outside/x.txt");
    if (std::string(canary.begin(), canary.end()) != kCanaryText)
        fail("installing an archive changed the canary outside its folder");
    no_work_folder_left();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The package tools the register would call: the sandbox's stand-ins
    // first, so that nothing of this machine is installed.
    const std::string path = std::string(QV_FUZZ_TOP) + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    root = make_root_in(fs::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    for (const char* folder : {"/home/user/Import", "/root/keys", "/usr/bin", "/outside"})
        make_folders(root, folder);
    import = root + "/home/user/Import";
    kxUpdate = import + "/kx_update";
    const Bytes ring = read_file(std::string(QV_FUZZ_PACKAGE) + "/keyring.pgp");
    write_file(root + "/root/keys/software.pgp", ring.data(), ring.size());
    write_file(root + "/outside/x.txt", reinterpret_cast<const uint8_t*>(kCanaryText), std::strlen(kCanaryText));
    std::ifstream list(std::string(QV_FUZZ_PACKAGE) + "/signed.sha256");
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            signedMessages.insert(line);
    if (!GcryptReady() || signedMessages.empty())
        fail("no libgcrypt or no list of signed messages");
    auto parsed = PgpParseKeyring(ring);
    if (!parsed || parsed->size() != 1 || parsed->front().userIds.empty())
        fail("the test keyring does not hold its one key");
    keyring = std::move(*parsed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Bytes payload(data + 1, data + size);
    std::error_code ignored;
    fs::remove_all(kxUpdate, ignored);
    switch (data[0] % 5) {
    case 0: keyring_input(payload); break;
    case 1: signature_input(payload); break;
    case 2: deb_input(payload); break;
    case 3: archive_input(payload); break;
    default: install_input(payload); break;
    }
    return 0;
}
