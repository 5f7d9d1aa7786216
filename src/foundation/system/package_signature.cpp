// Signature checks of software packages.
//
// A Debian package is checked in process when we run as root: its members
// are taken out with ar into a private folder, the signature member is
// parsed, its issuer looked up in the keyring and its signer's user id
// matched against that key, and the RSA PKCS#1 signature over the SHA-1 of
// the three members, the hashed area and the trailer is verified with
// libgcrypt, which is what gpg --verify does with such a signature. A
// process that is not root leaves the last step to gpg (its commands run
// through sudo) and takes its VALIDSIG for the same key.
//
// A signed archive is always checked by gpg: it counts as valid only when gpg
// exits with 0 and its status output (in a file of its own, so no text of
// the archive can pose as it) reports VALIDSIG. gpg knows no key but those of
// the keyring, so VALIDSIG means a key of the keyring made the signature.
#include "foundation/system/package_signature.h"

#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/system/openpgp_packets.h"
#include "foundation/system/package_support.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <gcrypt.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kValid = 0;
constexpr uint8_t kDebNotValid = 1;
constexpr uint8_t kArchiveNotValid = 212;
// The message record type of the software's own (debug) messages.
constexpr uint8_t kSoftwareMessageRecord = 5;
constexpr size_t kSha1Size = 20;

// The members of a signed Debian package, in the order they stand in it;
// the first three, in this order, are the signed message.
constexpr std::array<const char*, 4> kDebMembers = {"debian-binary", "control.tar.gz", "data.tar.xz", "_gpgbuilder"};
constexpr size_t kSignedMembers = 3;

struct buffer {
    std::unique_ptr<unsigned char[]> buf;
    size_t len = 0;
};

// The in-process check's working record: the key's RSA modulus and exponent,
// the signed message and the signature member.
struct GPGRSASigVerData {
    buffer n;
    buffer e;
    buffer msg;
    buffer sig;
    gcry_cipher_algos cipher = GCRY_CIPHER_NONE;
};

void GPGInit(GPGRSASigVerData* data)
{
    data->n = {};
    data->e = {};
    data->msg = {};
    data->sig = {};
    data->cipher = GCRY_CIPHER_NONE;
}

// A debug message with its log record; the log writes its own line end.
void report(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const char* function, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
    (void)message_log_add_debug_printf(__FILE__, __LINE__, function, "%s", text);
    (void)CreateMsgLogRecordText(kSoftwareMessageRecord, "%s", text);
}

// A new buffer of size bytes and one spare; null when memory runs out.
std::unique_ptr<unsigned char[]> allocate(size_t size)
{
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size + 1]);
}

buffer copy_of(const std::vector<uint8_t>& bytes)
{
    buffer out;
    out.buf = allocate(bytes.size());
    if (out.buf) {
        std::copy(bytes.begin(), bytes.end(), out.buf.get());
        out.len = bytes.size();
    }
    return out;
}

struct SexpRelease {
    void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<gcry_sexp, SexpRelease>;
struct MpiRelease {
    void operator()(gcry_mpi_t mpi) const { gcry_mpi_release(mpi); }
};
using Mpi = std::unique_ptr<gcry_mpi, MpiRelease>;
struct MdClose {
    void operator()(gcry_md_hd_t md) const { gcry_md_close(md); }
};
using Md = std::unique_ptr<gcry_md_handle, MdClose>;

// An unsigned big-endian number; parameter names it in the failure message.
Mpi scan_unsigned(const buffer& value, const char* parameter, const char* function)
{
    gcry_mpi_t mpi = nullptr;
    const gcry_error_t err = gcry_mpi_scan(&mpi, GCRYMPI_FMT_USG, value.buf.get(), value.len, nullptr);
    if (err) {
        report(function, "error scanning RSA parameter %s: %s\n", parameter, gcry_strerror(err));
        return nullptr;
    }
    return Mpi(mpi);
}

// The RSA PKCS#1 verification of a version 4 signature: SHA-1 over the
// message, the signature's hashed part and its trailer.
bool rsa_verify(const GPGRSASigVerData& data, const PgpSignature& signature, const char* function)
{
    gcry_md_hd_t handle = nullptr;
    if (gcry_md_open(&handle, GCRY_MD_SHA1, 0))
        return false;
    const Md md(handle);
    gcry_md_write(handle, data.msg.buf.get(), data.msg.len);
    const std::vector<uint8_t> trailer = PgpSignatureTrailer(signature);
    gcry_md_write(handle, trailer.data(), trailer.size());
    unsigned char digest[kSha1Size];
    std::memcpy(digest, gcry_md_read(handle, GCRY_MD_SHA1), sizeof digest);
    // The signature keeps the first two bytes of the digest in clear; a
    // mismatch is a changed message, not worth an RSA operation.
    if (digest[0] != signature.left16[0] || digest[1] != signature.left16[1])
        return false;

    gcry_sexp_t raw = nullptr;
    gcry_error_t err =
        gcry_sexp_build(&raw, nullptr, "(data (flags pkcs1)(hash %s %b))", "sha1", int(sizeof digest), digest);
    const Sexp dataExp(raw);
    if (err) {
        report(function, "gcry_sexp_build failed for RSA data input: %s\n", gcry_strerror(err));
        return false;
    }
    const Mpi n = scan_unsigned(data.n, "n", function);
    const Mpi e = n ? scan_unsigned(data.e, "e", function) : nullptr;
    if (!n || !e)
        return false;
    raw = nullptr;
    err = gcry_sexp_build(&raw, nullptr, "(public-key(rsa(n%m)(e%m)))", n.get(), e.get());
    const Sexp keyExp(raw);
    if (err) {
        report(function, "error building S-expression: %s\n", gcry_strerror(err));
        return false;
    }
    const buffer value = copy_of(signature.value);
    if (!value.buf)
        return false;
    const Mpi s = scan_unsigned(value, "signature", function);
    if (!s)
        return false;
    raw = nullptr;
    err = gcry_sexp_build(&raw, nullptr, "(sig-val(rsa(s %m)))", s.get());
    const Sexp sigExp(raw);
    if (err) {
        report(function, "error building S-expression: %s\n", gcry_strerror(err));
        return false;
    }
    return gcry_pk_verify(sigExp.get(), dataExp.get(), keyExp.get()) == 0;
}

std::string read_text(const std::string& machinePath)
{
    std::ifstream in(machinePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when gpg's status file reports a valid signature, by the key with
// this fingerprint when one is given.
bool gpg_reported_valid(const PrivateFolder& folder, const PgpFingerprint* by)
{
    std::istringstream status(read_text(folder.machine("status")));
    const std::string prefix = "[GNUPG:] VALIDSIG " + (by ? PgpFingerprintHex(*by) + " " : std::string());
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(prefix))
            return true;
    return false;
}

// gpg with a fresh home folder in the work folder, knowing no key but those
// of the keyring, and its status lines going to a file of their own.
std::string gpg_command(const PrivateFolder& folder, const char* keyring)
{
    return "gpg --batch --no-autostart --no-auto-key-retrieve --homedir " + QuotedPath(folder.logical("gnupg"))
        + " --no-default-keyring --keyring " + QuotedPath(keyring) + " --status-file "
        + QuotedPath(folder.logical("status"));
}

bool make_gpg_home(const PrivateFolder& folder) { return ::mkdir(folder.machine("gnupg").c_str(), 0700) == 0; }

bool write_file(const std::string& machinePath, const buffer& data)
{
    UniqueFd fd(::open(machinePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    return fd && write_all(fd.get(), data.buf.get(), data.len) && fd.close();
}

// A file opened for reading, with its size when it was opened.
struct OpenedFile {
    UniqueFd fd;
    size_t size = 0;
};

// Opens a file (a logical path) for reading; no descriptor, with a message,
// when it cannot be opened or its size is not known.
OpenedFile open_for_reading(const char* fname)
{
    OpenedFile file;
    file.fd = UniqueFd(::open(qv_path(fname).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.fd) {
        report("GPGReadFile", "can't open `%s': %s\n", fname, std::strerror(errno));
        return file;
    }
    struct stat st { };
    if (::fstat(file.fd.get(), &st) != 0) {
        report("GPGReadFile", "can't stat `%s': %s\n", fname, std::strerror(errno));
        file.fd = UniqueFd();
        return file;
    }
    file.size = static_cast<size_t>(st.st_size);
    return file;
}

// Reads the whole of an opened file, its size as it was opened, into `to`.
bool read_whole(const OpenedFile& file, const char* fname, unsigned char* to)
{
    size_t done = 0;
    while (done < file.size) {
        const ssize_t n = ::read(file.fd.get(), to + done, file.size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank while it was read is as bad as one that
            // could not be read at all.
            report("GPGReadFile", "error reading `%s': %s\n", fname, n < 0 ? std::strerror(errno) : "file changed");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// True when the package is an ar archive of exactly the four members, in
// their order, and nothing after them. The headers are read here rather than
// listed by "ar t": a process less for every check. Whatever ar itself would
// take for another member, a name table, a symbol table, a long name, is a
// name other than the four and refuses the package, and so does a member that
// runs past the end of the file.
bool holds_exactly_the_members(const std::string& package)
{
    constexpr std::string_view kMagic = "!<arch>\n";
    constexpr size_t kHeaderSize = 60;
    constexpr size_t kNameSize = 16;
    constexpr size_t kSizeAt = 48;
    constexpr size_t kSizeSize = 10;
    constexpr std::string_view kHeaderEnd = "`\n";

    UniqueFd fd(::open(qv_path(package).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st { };
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    const auto read_at = [&](uint64_t offset, char* to, size_t size) {
        return ::pread(fd.get(), to, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    };
    char magic[kMagic.size()];
    if (!read_at(0, magic, sizeof magic) || std::string_view(magic, sizeof magic) != kMagic)
        return false;
    uint64_t offset = kMagic.size();
    for (const char* expected : kDebMembers) {
        char header[kHeaderSize];
        if (!read_at(offset, header, sizeof header) || std::string_view(header + kSizeAt + kSizeSize, 2) != kHeaderEnd)
            return false;
        // The name is padded with blanks; GNU ar ends it with a '/' as well.
        std::string_view name(header, kNameSize);
        name.remove_suffix(name.size() - (name.find_last_not_of(' ') + 1));
        if (name.ends_with('/'))
            name.remove_suffix(1);
        if (name != expected)
            return false;
        // The size is decimal, padded with blanks.
        uint64_t size = 0;
        size_t digits = 0;
        for (; digits < kSizeSize && header[kSizeAt + digits] >= '0' && header[kSizeAt + digits] <= '9'; ++digits)
            size = size * 10 + static_cast<uint64_t>(header[kSizeAt + digits] - '0');
        for (size_t i = digits; i < kSizeSize; ++i)
            if (header[kSizeAt + i] != ' ')
                return false;
        if (digits == 0 || size > fileSize)
            return false;
        offset += kHeaderSize + size;
        if (offset > fileSize)
            return false;
        // A member of odd size is followed by one byte of padding, which
        // the last member may go without.
        if (size % 2 != 0 && offset < fileSize)
            ++offset;
    }
    return offset == fileSize;
}

// Takes the members out of the package into the work folder and reads them:
// the signed message into msg, the signature member into sig. The package
// must hold exactly the four members, in their order: a second member of
// the same name could be signed while the package manager installs the
// other.
bool extract_members(const std::string& package, const PrivateFolder& folder, GPGRSASigVerData& data)
{
    if (!holds_exactly_the_members(package))
        return false;

    for (size_t i = 0; i < kDebMembers.size(); ++i)
        if (RunPackageStep("ar p " + QuotedPath(package) + " " + kDebMembers[i] + " > "
                           + QuotedPath(folder.logical(kDebMembers[i])))
            != 0)
            return false;

    // The signed members are read straight into the message, one after the
    // other: no copy of each beside it.
    std::array<OpenedFile, kSignedMembers> signedMembers;
    size_t total = 0;
    for (size_t i = 0; i < kSignedMembers; ++i) {
        signedMembers[i] = open_for_reading(folder.logical(kDebMembers[i]).c_str());
        if (!signedMembers[i].fd)
            return false;
        total += signedMembers[i].size;
    }
    data.msg.buf = allocate(total);
    data.msg.len = 0;
    if (!data.msg.buf) {
        report("GPGReadFile", "error reading `%s': %s\n", kDebMembers[0], std::strerror(ENOMEM));
        return false;
    }
    for (size_t i = 0; i < kSignedMembers; ++i) {
        if (!read_whole(signedMembers[i], folder.logical(kDebMembers[i]).c_str(), data.msg.buf.get() + data.msg.len))
            return false;
        data.msg.len += signedMembers[i].size;
    }
    data.msg.buf[data.msg.len] = 0;
    const std::string signature = folder.logical(kDebMembers[kSignedMembers]);
    data.sig.buf = GPGReadFile(signature.c_str(), &data.sig.len);
    return data.sig.buf != nullptr;
}

// What this check accepts: a signature over a binary document made with an
// RSA key and SHA-1, with no critical subpacket we would have to understand.
bool acceptable(const PgpSignature& signature, const PgpPublicKey& key)
{
    const bool rsaKey = key.algorithm == PGP_PUBKEY_RSA || key.algorithm == PGP_PUBKEY_RSA_SIGN_ONLY;
    return rsaKey && signature.publicKeyAlgorithm == key.algorithm && signature.type == PGP_SIGNATURE_BINARY_DOCUMENT
        && signature.hashAlgorithm == PGP_HASH_SHA1 && !signature.unknownCriticalSubpacket && !key.n.empty()
        && !key.e.empty();
}

// The last step for a process that is not root: gpg verifies the signature
// member over the message, written out beside it.
bool gpg_verifies(const PrivateFolder& folder, const char* publicKey, const GPGRSASigVerData& data,
                  const PgpPublicKey& key)
{
    if (!write_file(folder.machine("message"), data.msg) || !make_gpg_home(folder))
        return false;
    const std::string command = gpg_command(folder, publicKey) + " --verify "
        + QuotedPath(folder.logical(kDebMembers[kSignedMembers])) + " " + QuotedPath(folder.logical("message"))
        + " >&2";
    return RunPackageStep(command) == 0 && gpg_reported_valid(folder, &key.fingerprint);
}

bool check_deb_package(const char* upgradeFile, const char* publicKey)
{
    size_t keyLength = 0;
    const auto keyFile = GPGReadPubKeyFile(publicKey, &keyLength);
    if (!keyFile)
        return false;
    const PrivateFolder folder;
    if (!folder.made())
        return false;
    GPGRSASigVerData data;
    GPGInit(&data);
    if (!extract_members(std::string(kImportFolder) + "/" + upgradeFile, folder, data))
        return false;

    const auto keyring = PgpParseKeyring({keyFile.get(), keyLength});
    const auto signature = PgpParseSignature({data.sig.buf.get(), data.sig.len});
    if (!keyring || !signature)
        return false;
    const PgpIssuer issuer = PgpFindIssuer(*keyring, *signature);
    if (!issuer.key || !PgpNamesUserId(*issuer.block, *signature) || !acceptable(*signature, *issuer.key))
        return false;
    if (::geteuid() != 0)
        return gpg_verifies(folder, publicKey, data, *issuer.key);
    if (!GcryptReady())
        return false;
    data.n = copy_of(issuer.key->n);
    data.e = copy_of(issuer.key->e);
    if (!data.n.buf || !data.e.buf)
        return false;
    return rsa_verify(data, *signature, "GPGVerifyDebPackage");
}

// Puts the unwrapped archive in its place in one step, so that no half
// written archive ever stands there: a rename, or across file systems a copy
// beside the target that is then renamed.
bool move_into_place(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    const std::string part = to + ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(part, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<unsigned char[]> GPGReadFile(const char* fname, size_t* r_length)
{
    if (!fname || !r_length)
        return nullptr;
    *r_length = 0;
    const OpenedFile file = open_for_reading(fname);
    if (!file.fd)
        return nullptr;
    std::unique_ptr<unsigned char[]> data = allocate(file.size);
    if (!data) {
        report(__func__, "error reading `%s': %s\n", fname, std::strerror(ENOMEM));
        return nullptr;
    }
    if (!read_whole(file, fname, data.get()))
        return nullptr;
    data[file.size] = 0;
    *r_length = file.size;
    return data;
}

std::unique_ptr<unsigned char[]> GPGReadPubKeyFile(const char* fname, size_t* r_length)
{
    return GPGReadFile(fname, r_length);
}

uint8_t GPGVerifyDebPackage(const char* upgradeFile, const char* publicKey)
{
    if (!IsSafePackageName(upgradeFile) || !IsSafePackagePath(publicKey))
        return kDebNotValid;
    if (DevModeCounts())
        return kValid;
    return check_deb_package(upgradeFile, publicKey) ? kValid : kDebNotValid;
}

uint8_t GPGVerifyTarGz(const char* upgradeFile, const char* outputFile)
{
    if (!IsSafePackagePath(upgradeFile) || !IsSafePackagePath(outputFile))
        return kArchiveNotValid;
    if (RunPackageStep("rm -f " + QuotedPath(outputFile)) != 0)
        return kArchiveNotValid;
    const char* name = std::strrchr(upgradeFile, '/') + 1;
    if (DevModeCounts() && std::strstr(name, "unsigned"))
        return RunPackageStep("cp " + QuotedPath(upgradeFile) + " " + QuotedPath(outputFile) + " >&2") == 0
            ? kValid
            : kArchiveNotValid;

    // gpg would make a missing keyring file; a missing keyring is a failed check.
    size_t keyLength = 0;
    if (!GPGReadPubKeyFile(kSoftwareKeyring, &keyLength))
        return kArchiveNotValid;
    const PrivateFolder folder;
    if (!folder.made() || !make_gpg_home(folder))
        return kArchiveNotValid;
    const std::string command = gpg_command(folder, kSoftwareKeyring) + " -v --output "
        + QuotedPath(folder.logical("archive")) + " --decrypt " + QuotedPath(upgradeFile) + " >&2";
    if (RunPackageStep(command) != 0 || !gpg_reported_valid(folder, nullptr))
        return kArchiveNotValid;
    return move_into_place(folder.machine("archive"), qv_path(outputFile)) ? kValid : kArchiveNotValid;
}
