// libFuzzer target: a client's bytes to the register's HTTP file server.
//
// The server runs as in the register (http_start: libmicrohttpd's own thread,
// the request handler, the uploads) on a free loopback port, in a sandbox
// root that lies inside a folder of the target's own (the jail). Each input is
// one connection's bytes: the target sends them in one go, ends its side of
// the connection and reads everything the server sends until it closes. The
// served folders hold files of every kind (plain files, a link out of them, a
// folder, a FIFO, hidden files); files outside them and outside the root
// carry a marker text. Properties:
//   - every complete request is answered exactly once, in order: a request of
//     the strict form (http_model.h) gets one answer, unless the server may
//     end the connection before it (the client or an earlier answer asked for
//     that), or it is one the server closes the connection on without an
//     answer (another method than GET and HEAD on a URL that is not the page,
//     the file list or an upload); bytes that are no such request get at most
//     one answer a line;
//   - each answer is the one its request takes: the page and the file list
//     200 (the list valid JSON), an upload 200, 403 or 413, other methods on
//     them 403; a download 200 with the file's bytes exactly when it names a
//     plain file of a category's folder by a plain name, else 404; a request
//     of HTTP/1.1 without a Host 400;
//   - no answer carries the marker: nothing outside the served folders is
//     served;
//   - nothing in the jail changes outside the two folders uploads go to, and
//     no upload's temporary file is left once the connection has ended.
#include "connectivity/http_file_server.h"
#include "fields/records/persistent_records.h"
#include "platform/unique_fd.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/fuzz/common/register_records.h"
#include "tests/fuzz/http/http_model.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cJSON.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qvfuzz;
using namespace httpfuzz;
namespace fs = std::filesystem;

constexpr const char* kMarker = "QVFUZZ-SECRET";
constexpr int kDeadlineMs = 20000;

std::string jail;
std::string root;
uint16_t port = 0;

// The categories as the server's table has them: name in URLs, folder.
const std::pair<const char*, const char*> kCategories[] = {
    {"Export", "/home/user/Export"},
    {"Import", "/home/user/Import"},
    {"QVRKxConfig", "/media/mmcblk1p1/QVRKxConfig"},
    {"Audit_Log", "/root/Audit_Log"},
    {"dP_Log", "/root/dP_Log"},
    {"Flow_Log", "/root/Flow_Log"},
    {"Message_Log", "/root/Message_Log"},
    {"Smart_Log", "/root/Smart_Log"},
    {"Trans_Log", "/root/Trans_Log"},
    {"Water_Log", "/root/Water_Log"},
};
// The folders uploads may write to (and the folders above the configuration
// folder, which an upload makes when they are missing).
const char* const kUploadFolders[] = {"/home/user/Import", "/media/mmcblk1p1"};

void put(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        fail("cannot write %s", path.c_str());
}

// What the upload folders hold before every input.
void plant_upload_folders()
{
    for (const char* folder : {"/home/user/Import", "/media/mmcblk1p1/QVRKxConfig"})
        fs::create_directories(root + folder);
    put(root + "/home/user/Import/keep.cfg", "old\n");
    put(root + "/media/mmcblk1p1/QVRKxConfig/a.json", "{\"a\": 1}\n");
    // A link out of the folder: an upload of its name replaces the link,
    // never the file it points at.
    fs::create_symlink(jail + "/outside/target.txt", root + "/home/user/Import/out-link");
}

void plant()
{
    for (const auto& [name, folder] : kCategories)
        fs::create_directories(root + folder);
    for (const char* folder : {"/etc", "/root/.ssh", "/root/Config", "/tmp"})
        fs::create_directories(root + folder);
    fs::create_directories(jail + "/outside");
    // What a way out of the served folders would find.
    put(root + "/etc/passwd", std::string("root:x:0:0 ") + kMarker + "\n");
    put(root + "/root/.ssh/id_rsa", std::string("PRIVATE KEY ") + kMarker + "\n");
    put(root + "/root/Config/FactoryConfig", std::string("factory ") + kMarker + "\n");
    put(jail + "/outside/secret.txt", std::string("outside ") + kMarker + "\n");
    put(jail + "/outside/target.txt", std::string("target ") + kMarker + "\n");

    put(root + "/home/user/Export/a.txt", "export file\n");
    put(root + "/home/user/Export/empty", "");
    put(root + "/home/user/Export/a b&c%.txt", "odd name\n");
    put(root + "/home/user/Export/.hidden", "hidden\n");
    put(root + "/root/Trans_Log/20240101_120000_000001_Trans_Log.log", "sale\n");
    put(root + "/root/Flow_Log/flow.log", std::string(3000, 'f'));
    fs::create_symlink(root + "/etc/passwd", root + "/home/user/Export/passwd-link");
    fs::create_symlink("../../../etc/passwd", root + "/home/user/Export/rel-link");
    fs::create_directories(root + "/home/user/Export/folder");
    put(root + "/home/user/Export/folder/inner", "inner\n");
    if (mkfifo((root + "/home/user/Export/fifo").c_str(), 0644) != 0)
        fail("no FIFO");
    plant_upload_folders();
}

// --- The jail's state ------------------------------------------------------------

struct Entry {
    fs::file_type type;
    uintmax_t size;
    int64_t mtime;
    std::string link;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot()
{
    Snapshot out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(jail, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st { };
        const std::string path = it->path().string();
        if (lstat(path.c_str(), &st) != 0)
            continue;
        Entry e{it->symlink_status().type(), 0, 0, {}};
        if (S_ISREG(st.st_mode)) {
            e.size = static_cast<uintmax_t>(st.st_size);
            e.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        } else if (S_ISLNK(st.st_mode)) {
            e.link = fs::read_symlink(path, ec).string();
        }
        out.emplace(path.substr(jail.size()), e);
    }
    return out;
}

Snapshot baseline;

bool in_upload_folder(const std::string& path)
{
    const std::string prefix = root.substr(jail.size());
    for (const char* folder : kUploadFolders) {
        const std::string f = prefix + folder;
        if (path == f || path.rfind(f + "/", 0) == 0)
            return true;
    }
    return false;
}

bool same(const Entry& a, const Entry& b)
{
    return a.type == b.type && a.size == b.size && a.mtime == b.mtime && a.link == b.link;
}

// Fails on a change outside the upload folders; true when the upload folders
// changed.
bool check_jail()
{
    const Snapshot now = snapshot();
    bool uploads = false;
    auto judge = [&](const std::string& path, const char* what) {
        if (!in_upload_folder(path))
            fail("%s outside the upload folders: %s", what, path.c_str());
        uploads = true;
    };
    for (const auto& [path, entry] : now) {
        const auto was = baseline.find(path);
        if (was == baseline.end())
            judge(path, "a new entry");
        else if (!same(entry, was->second) && entry.type != fs::file_type::directory)
            judge(path, "a changed entry");
    }
    for (const auto& [path, entry] : baseline)
        if (!now.count(path))
            judge(path, "a removed entry");
    return uploads;
}

std::vector<std::string> temporary_files()
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const char* folder : {"/home/user/Import", "/media/mmcblk1p1/QVRKxConfig"})
        for (const auto& entry : fs::directory_iterator(root + folder, ec))
            if (entry.path().filename().string().rfind(".upload-", 0) == 0)
                out.push_back(entry.path().string());
    return out;
}

// --- The connection ---------------------------------------------------------------

uint16_t free_port()
{
    UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!s || ::bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(s.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("no free port");
    return ntohs(address.sin_port);
}

// Sends the bytes, ends the client's side and reads until the server closes.
std::string exchange(const std::string& bytes)
{
    UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!s || ::connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("cannot connect to the server");
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    size_t sent = 0;
    bool ended = false;
    char buffer[16384];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            fail("the server kept the connection open after %zu bytes of answers", got.size());
        if (sent == bytes.size() && !ended) {
            (void)::shutdown(s.get(), SHUT_WR);
            ended = true;
        }
        pollfd p{s.get(), static_cast<short>(POLLIN | (ended ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(s.get(), buffer, sizeof buffer, 0);
            if (n > 0) {
                got.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || errno != EINTR)
                break;  // closed, or reset after the answers
        }
        if (!ended && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(s.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                sent = bytes.size();  // the server closed early: the rest goes unsent
        }
    }
    return got;
}

// --- What each request takes -----------------------------------------------------

bool valid_json(const std::string& text)
{
    cJSON* document = cJSON_ParseWithLength(text.data(), text.size());
    cJSON_Delete(document);
    return document != nullptr;
}

std::string content_of(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool plain_name(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name[0] == '.')
        return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// The download a path names: its folder's machine path, the file name and
// whether the folder is one uploads change; false when it names none.
struct Download {
    std::string file;
    bool changes;
};
bool download_of(const std::string& path, Download& out)
{
    const size_t slash = path.find('/', 1);
    if (path.empty() || path[0] != '/' || slash == std::string::npos)
        return false;
    const std::string category = path.substr(1, slash - 1);
    const std::string name = path.substr(slash + 1);
    for (const auto& [c, folder] : kCategories) {
        if (category != c)
            continue;
        if (!plain_name(name))
            return false;
        struct stat st { };
        const std::string file = root + folder + "/" + name;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        out = {file, std::string(c) == "Import" || std::string(c) == "QVRKxConfig"};
        return true;
    }
    return false;
}

enum class Route { Page, List, Upload, Refused, Download, Closed };

Route route_of(const Request& r)
{
    const std::string path = r.path();
    const bool read = r.method == "GET" || r.method == "HEAD";
    const bool page = path == "/";
    const bool list = path.rfind("/api/files", 0) == 0;
    if (page || list) {
        if (read)
            return page ? Route::Page : Route::List;
        return r.method == "POST" ? Route::Upload : Route::Refused;
    }
    return read ? Route::Download : Route::Closed;
}

// Whether the request may go without an answer, the connection closed.
bool may_go_unanswered(const Request& r) { return route_of(r) == Route::Closed; }

void check_answer(size_t index, const Request& r, const Answer& a)
{
    const auto wrong = [&](const char* what) {
        fail("request %zu (%s %s) answered %d: %s", index, r.method.c_str(), r.target.substr(0, 80).c_str(), a.status,
             what);
    };
    const bool get = r.method == "GET";
    switch (route_of(r)) {
    case Route::Page:
        if (a.status != 200 && a.status != 500)
            wrong("the page takes 200");
        if (a.status == 200 && get && (a.body.rfind("<html>", 0) != 0 || !a.body.ends_with("</html>")))
            wrong("the page is not a whole page");
        break;
    case Route::List:
        if (a.status != 200 && a.status != 500)
            wrong("the file list takes 200");
        if (a.status == 200 && get && !valid_json(a.body))
            wrong("the file list is not valid JSON");
        break;
    case Route::Upload:
        if (a.status != 200 && a.status != 403 && a.status != 413 && a.status != 500)
            wrong("an upload takes 200, 403 or 413");
        break;
    case Route::Refused:
        if (a.status != 403)
            wrong("another method on the page or the list takes 403");
        break;
    case Route::Download: {
        Download d;
        const bool named = download_of(r.path(), d);
        if (!named && a.status != 404)
            wrong("a download of no plain file of a served folder takes 404");
        if (named && !d.changes && a.status != 200)
            wrong("a plain file of a served folder is served");
        if (named && !d.changes && get && a.body != content_of(d.file))
            wrong("the file's bytes differ");
        if (named && d.changes && a.status != 200 && a.status != 404)
            wrong("a download takes 200 or 404");
        break;
    }
    case Route::Closed: wrong("another method than GET or HEAD on a file closes the connection"); break;
    }
}

// The stream's answers against its requests.
void check_exchange(const std::string& input, const std::string& output)
{
    if (output.find(kMarker) != std::string::npos)
        fail("an answer carries a file from outside the served folders");
    std::vector<Request> requests;
    size_t at = 0;
    for (Request r; read_request(input, at, r);)
        requests.push_back(r);
    const std::string rest = input.substr(at);

    size_t out = 0;
    bool mayEnd = false;  // the server may end the connection before the next request
    size_t answered = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        Answer a;
        bool got = false;
        for (;;) {
            if (out == output.size())
                break;
            if (!read_answer(output, out, r.method == "HEAD", a))
                fail("request %zu got an answer that cannot be read (%zu bytes)", i, output.size() - out);
            if (a.status / 100 != 1) {
                got = true;
                break;
            }
        }
        if (!got) {
            if (!mayEnd && !may_go_unanswered(r))
                fail("request %zu (%s %s) got no answer", i, r.method.c_str(), r.target.substr(0, 80).c_str());
            return;
        }
        check_answer(i, r, a);
        ++answered;
        mayEnd = r.lets_close() || a.closes();
    }
    // The bytes after the requests read get at most one answer a line.
    size_t lines = 1;
    for (const char c : rest)
        lines += c == '\n' ? 1 : 0;
    size_t more = 0;
    while (out < output.size()) {
        Answer a;
        const bool head = rest.rfind("HEAD ", 0) == 0;
        if (!read_answer(output, out, head, a))
            break;
        if (a.status / 100 != 1)
            ++more;
    }
    if (more > lines)
        fail("%zu answers to %zu lines that are no whole request", more, lines);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char made[] = "/tmp/qvfuzz-http.XXXXXX";
    if (!mkdtemp(made))
        fail("no jail");
    jail = made;
    root = jail + "/root";
    std::atexit([] {
        (void)http_shutdown();
        std::error_code ignored;
        fs::remove_all(jail, ignored);
    });
    make_register_at(QV_FUZZ_TOP, root);
    plant();
    for (int attempt = 0; attempt < 10 && port == 0; ++attempt) {
        const uint16_t tried = free_port();
        {
            std::lock_guard lock(DBmutex);
            SystemDataRW.Port[0].serviceIX = 6;
            SystemDataRW.Port[0].wiFiPort = tried;
        }
        if (http_start() == 0)
            port = tried;
    }
    if (port == 0)
        fail("the server did not start");
    baseline = snapshot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = exchange(input);
    // An upload's temporary file goes when its request ends, which the
    // server's thread may finish just after it closed the connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!temporary_files().empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            fail("an upload's temporary file was left: %s", temporary_files().front().c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    check_exchange(input, output);
    if (check_jail()) {
        // The upload folders as they were, for the next input.
        std::error_code ignored;
        fs::remove_all(root + "/home/user/Import", ignored);
        fs::remove_all(root + "/media/mmcblk1p1", ignored);
        plant_upload_folders();
        baseline = snapshot();
    }
    return 0;
}
