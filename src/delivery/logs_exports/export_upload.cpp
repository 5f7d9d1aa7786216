// The export upload (delivery/logs_exports/export_upload.h).
//
// A run of the upload thread:
//   1. checks the settings (network port in use, user name, server address,
//      file format);
//   2. sends every aside file an earlier run left behind, JSON, XML, CSV;
//   3. under the export lock, moves the current file of the chosen format
//      aside, and sends it.
// Sending an aside file: the server file's size before the first attempt is
// noted beside it (durably, so a restart keeps it); each attempt asks the
// server for its file's size now, and the difference is what the server
// already holds of ours, so only the rest is appended. Success removes the
// aside file and its note; a failure leaves both as they are and ends the
// run. The first network call of a run decides the scheme: SFTP, or FTP when
// SFTP fails; the run keeps it.
//
// States of the thread (guarded by RunLock):
//   idle --SendCompTranViaFTP--> running --end of run, no request--> idle
//   running --SendCompTranViaFTP--> running with a request pending
//   running with a request pending --end of run--> running (once more)
#include "delivery/logs_exports/export_upload.h"

#include "delivery/logs_exports/export_files.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/watchdog_credit.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#define UPLOAD_DEBUG(...) (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)
#define UPLOAD_WARNING(...) message_log_add_warning_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)

qv_thread_handle_t FTPTH{};

namespace {

constexpr uint16_t kNetworkFileService = 6;
constexpr int kPorts = 10;
constexpr long kTransferSeconds = 18;
constexpr uint32_t kTransferCreditMs = 10000;
constexpr uint32_t kIdleCreditMs = 5000;
constexpr std::size_t kShortestURL = 7;
constexpr const char* kKnownHosts = "/root/.ssh/known_hosts";
constexpr const char* kUserKey = "/root/.ssh/id_rsa";
constexpr int64_t kUnknownSize = -1;

std::mutex RunLock;
bool Running = false;
bool RunAgain = false;

struct Settings {
    FieldStorage user{};
    FieldStorage password{};
    FieldStorage url{};
    uint8_t format = 0;
};

// One run's connection to the server.
struct Session {
    CURL* handle;
    const Settings& settings;
    const char* scheme = nullptr;  // decided by the run's first call
};

// Replies of the server are not kept: a size query's headers would
// otherwise go to standard output.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void ApplyCommonOptions(CURL* handle, const std::string& target, const Settings& s)
{
    curl_easy_reset(handle);
    (void)curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
    (void)curl_easy_setopt(handle, CURLOPT_USERNAME, s.user._Text);
    if (s.password._Text[0] != '\0')
        (void)curl_easy_setopt(handle, CURLOPT_PASSWORD, s.password._Text);
    (void)curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTransferSeconds);
    (void)curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    (void)curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    (void)curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, Discard);
    // An SFTP server is trusted only when its key is listed.
    (void)curl_easy_setopt(handle, CURLOPT_SSH_KNOWNHOSTS, qv_path(kKnownHosts).c_str());
    (void)curl_easy_setopt(handle, CURLOPT_SSH_PRIVATE_KEYFILE, qv_path(kUserKey).c_str());
}

std::string Target(const char* scheme, const char* url, const char* shortName)
{
    return std::string(scheme) + "://" + url + "/" + shortName;
}

CURLcode Perform(CURL* handle)
{
    (void)WDTkick(kTransferCreditMs);
    const CURLcode rc = curl_easy_perform(handle);
    (void)WDTkick(kIdleCreditMs);
    return rc;
}

// The size of the server's file with one scheme; a missing file has size 0.
CURLcode RemoteSizeWith(const char* scheme, Session& session, const char* shortName, int64_t* size)
{
    const std::string target = Target(scheme, session.settings.url._Text, shortName);
    ApplyCommonOptions(session.handle, target, session.settings);
    (void)curl_easy_setopt(session.handle, CURLOPT_NOBODY, 1L);
    const CURLcode rc = Perform(session.handle);
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND) {
        *size = 0;
        return CURLE_OK;
    }
    if (rc == CURLE_OK) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(session.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        *size = length >= 0 ? static_cast<int64_t>(length) : kUnknownSize;
    }
    return rc;
}

CURLcode RemoteSize(Session& session, const char* shortName, int64_t* size)
{
    if (session.scheme)
        return RemoteSizeWith(session.scheme, session, shortName, size);
    CURLcode rc = RemoteSizeWith("sftp", session, shortName, size);
    if (rc == CURLE_OK) {
        session.scheme = "sftp";
        return rc;
    }
    rc = RemoteSizeWith("ftp", session, shortName, size);
    if (rc == CURLE_OK)
        session.scheme = "ftp";
    return rc;
}

void SyncFolder()
{
    const UniqueFd dir(::open(qv_path(ExportDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        (void)::fsync(dir.get());
}

bool FileExists(const char* logical)
{
    struct stat st { };
    return ::stat(qv_path(logical).c_str(), &st) == 0;
}

// The note of the server file's size before the first attempt.
bool ReadSizeNote(const ExportFileNames& file, int64_t* size)
{
    FILE* note = std::fopen(qv_path(file.sizePath).c_str(), "re");
    if (!note)
        return false;
    long long value = 0;
    const bool read = std::fscanf(note, "%lld", &value) == 1;
    std::fclose(note);
    if (read)
        *size = value;
    return read;
}

bool WriteSizeNote(const ExportFileNames& file, int64_t size)
{
    const std::string path = qv_path(file.sizePath);
    const std::string temporary = path + ".new";
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%" PRId64 "\n", size);
    if (!write_all(fd.get(), text, static_cast<std::size_t>(n)) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(temporary.c_str(), path.c_str()) != 0)
        return false;
    SyncFolder();
    return true;
}

void LogFailure(CURLcode rc)
{
    UPLOAD_WARNING("Could not send CompTran via FTP. error = %d, '%s'", static_cast<int>(rc), curl_easy_strerror(rc));
}

// Sends what the server does not hold yet of one aside file; true when the
// server holds all of it and the aside file is gone.
bool SendAside(Session& session, const ExportFileNames& file)
{
    FILE* aside = std::fopen(qv_path(file.asidePath).c_str(), "rbe");
    if (!aside) {
        UPLOAD_DEBUG("Could not open '%s'.", file.asidePath);
        return false;
    }
    struct stat st { };
    const int64_t size = ::fstat(::fileno(aside), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    int64_t base = 0;
    int64_t now = 0;
    const bool noted = ReadSizeNote(file, &base);
    CURLcode rc = RemoteSize(session, file.shortName, &now);
    if (rc == CURLE_OK && !noted) {
        base = now;
        if (!WriteSizeNote(file, base)) {
            UPLOAD_WARNING("Could not note the size of '%s' on the server.", file.shortName);
            std::fclose(aside);
            return false;
        }
    }
    if (rc == CURLE_OK) {
        // What the server holds of ours; unknown sizes send everything.
        int64_t held = base == kUnknownSize || now == kUnknownSize || now < base ? 0 : now - base;
        if (held > size)
            held = size;
        if (held < size) {
            if (::fseeko(aside, static_cast<off_t>(held), SEEK_SET) != 0)
                rc = CURLE_READ_ERROR;
            else
                rc = ftpSend(session.scheme, session.handle, session.settings.url._Text, file.shortName,
                             session.settings.user._Text, session.settings.password._Text, aside);
        }
    }
    std::fclose(aside);
    if (rc != CURLE_OK) {
        LogFailure(rc);
        return false;
    }
    UPLOAD_DEBUG("Successfully sent CompTran via FTP");
    (void)::unlink(qv_path(file.asidePath).c_str());
    (void)::unlink(qv_path(file.sizePath).c_str());
    SyncFolder();
    return true;
}

// Moves the current export file aside, under the lock the exports hold while
// they append; false when there is none.
bool MoveAside(const ExportFileNames& file)
{
    std::lock_guard<std::mutex> lock(ExportFilesLock());
    if (FileExists(file.asidePath))
        return true;
    if (::rename(qv_path(file.path).c_str(), qv_path(file.asidePath).c_str()) != 0)
        return false;
    (void)::unlink(qv_path(file.sizePath).c_str());
    SyncFolder();
    return true;
}

// The user name and the destination an upload cannot go without.
bool CompleteSettings(const char* user, const char* url) { return user[0] != '\0' && std::strlen(url) >= kShortestURL; }

bool ReadSettings(Settings& s)
{
    FieldStorage inUse{};
    if (const uint8_t rc = GetNetworkInUse(&inUse, false); rc != 0) {
        UPLOAD_DEBUG("Could not read Wi-Fi in use flag. rc = %u", unsigned(rc));
        return false;
    }
    if (inUse._Byte == 1) {
        UPLOAD_DEBUG("Wi-Fi not enabled. rc = %u", 0U);
        return false;
    }
    if (const uint8_t rc = GetFieldValue(QVRF_FTPUserName, &s.user, false); rc != fieldrc::Ok) {
        UPLOAD_DEBUG("Could not read FTP user name. rc = %u", unsigned(rc));
        return false;
    }
    if (const uint8_t rc = GetFieldValue(QVRF_FTPPassword, &s.password, false); rc != fieldrc::Ok) {
        UPLOAD_DEBUG("Could not read FTP password. rc = %u", unsigned(rc));
        return false;
    }
    if (const uint8_t rc = GetFieldValue(QVRF_FTPURL, &s.url, false); rc != fieldrc::Ok) {
        UPLOAD_DEBUG("Could not read FTP IP address. rc = %u", unsigned(rc));
        return false;
    }
    s.user._Text[sizeof s.user._Text - 1] = '\0';
    s.password._Text[sizeof s.password._Text - 1] = '\0';
    s.url._Text[sizeof s.url._Text - 1] = '\0';
    if (!CompleteSettings(s.user._Text, s.url._Text)) {
        UPLOAD_DEBUG("FTP settings incomplete. Check user name and IP address. user: '%s', IP: '%s'", s.user._Text,
                     s.url._Text);
        return false;
    }
    FieldStorage format{};
    if (const uint8_t rc = GetFieldValue(QVRF_FileFormatCompTran, &format, false); rc != fieldrc::Ok) {
        UPLOAD_DEBUG("Could not read CompTran file format. rc = %u", unsigned(rc));
        return false;
    }
    s.format = format._Byte;
    return true;
}

void RunUpload()
{
    Settings settings;
    if (!ReadSettings(settings))
        return;
    const ExportFileNames& chosen = ExportFileOfFormat(settings.format);
    bool pending = FileExists(chosen.path);
    for (const ExportFileNames& file : ExportFiles)
        pending = pending || FileExists(file.asidePath);
    if (!pending) {
        UPLOAD_DEBUG("Could not open '%s'.", chosen.path);
        return;
    }
    CURL* handle = curl_easy_init();
    if (!handle) {
        UPLOAD_DEBUG("curl_easy_init() call failed.");
        return;
    }
    Session session{handle, settings};
    bool sent = true;
    for (const ExportFileNames& file : ExportFiles) {
        if (sent && FileExists(file.asidePath))
            sent = SendAside(session, file);
    }
    if (sent && MoveAside(chosen))
        (void)SendAside(session, chosen);
    curl_easy_cleanup(handle);
}

// True when a request came in while the run went on: it is taken, and the
// thread runs once more.
bool TakeRequest()
{
    std::lock_guard<std::mutex> lock(RunLock);
    if (RunAgain) {
        RunAgain = false;
        return true;
    }
    Running = false;
    return false;
}

// A sound system record with a port of the network file service.
bool UploadConfigured()
{
    std::lock_guard<qv_mutex> lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return false;
    for (int i = 0; i < kPorts; ++i) {
        if (SystemDataRW.Port[i].serviceIX == kNetworkFileService)
            return true;
    }
    return false;
}

}  // namespace

CURLcode ftpSend(const char* scheme, CURL* handle, const char* url, const char* shortName, const char* user,
                 const char* password, FILE* file)
{
    if (!scheme || !handle || !url || !shortName || !user || !file)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    Settings s;
    (void)std::snprintf(s.user._Text, sizeof s.user._Text, "%s", user);
    (void)std::snprintf(s.password._Text, sizeof s.password._Text, "%s", password ? password : "");
    (void)std::snprintf(s.url._Text, sizeof s.url._Text, "%s", url);
    ApplyCommonOptions(handle, Target(scheme, url, shortName), s);
    struct stat st { };
    const off_t at = ::ftello(file);
    const off_t size = ::fstat(::fileno(file), &st) == 0 ? st.st_size : 0;
    (void)curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    (void)curl_easy_setopt(handle, CURLOPT_APPEND, 1L);
    (void)curl_easy_setopt(handle, CURLOPT_READDATA, file);
    (void)curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE,
                           static_cast<curl_off_t>(at >= 0 && size > at ? size - at : 0));
    return Perform(handle);
}

void* FTPThread(void*)
{
    do {
        RunUpload();
    } while (TakeRequest());
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

bool FTPSettingsComplete()
{
    FieldStorage user{};
    FieldStorage url{};
    if (GetFieldValue(QVRF_FTPUserName, &user, false) != fieldrc::Ok
        || GetFieldValue(QVRF_FTPURL, &url, false) != fieldrc::Ok)
        return false;
    user._Text[sizeof user._Text - 1] = '\0';
    url._Text[sizeof url._Text - 1] = '\0';
    return CompleteSettings(user._Text, url._Text);
}

void SendCompTranViaFTP()
{
    if (!UploadConfigured())
        return;
    std::lock_guard<std::mutex> lock(RunLock);
    if (Running) {
        RunAgain = true;
        return;
    }
    Running = true;
    RunAgain = false;
    if (qv_thread_create(&FTPTH, FTPThread, "FTP", 10, 32 * 1024, nullptr) != 0)
        Running = false;
}
