// The HTTP file server from outside: curl (and a raw socket where curl would
// not misbehave) against the server in a network namespace of the case's own,
// where a dummy eth0 holds 10.77.0.2 and the port table's network file
// service listens on 8080, on loopback alone as in every sandbox root; the
// files in the sandbox root's served folders.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "connectivity/http_file_server.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "platform/unique_fd.h"
#include "tests/support/sandbox_root.h"

namespace {

using qvtest::read_file;
using qvtest::run_capture;
using qvtest::write_file;

constexpr const char* kAddress = "127.0.0.1";
constexpr uint16_t kPort = 8080;
const std::string kBase = "http://127.0.0.1:8080";

// The clock of the server's deadlines while a case holds it still: it moves
// only when the case steps it.
std::atomic<int64_t> heldNow{0};
int64_t HeldClock() { return heldNow.load(); }

bool WaitFor(const std::function<bool()>& condition, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The connections the server still holds on its port, from the socket
// table of the case's network namespace: established ones, and ones whose
// client has hung up but which the server has not yet closed.
size_t HeldConnections()
{
    char port[8];
    (void)std::snprintf(port, sizeof port, ":%04X", kPort);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    (void)std::getline(table, line);
    size_t held = 0;
    while (std::getline(table, line)) {
        std::istringstream columns(line);
        std::string slot, local, remote, state;
        columns >> slot >> local >> remote >> state;
        if (local.ends_with(port) && (state == "01" || state == "08"))
            ++held;
    }
    return held;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The server has closed the connection: its end reads as closed or reset.
bool ClosedByServer(int fd)
{
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// What the server sends on the connection until the text ends with `end`;
// less when the connection ends or nothing comes for a minute.
std::string ReadUntil(int fd, const std::string& end)
{
    std::string got;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (!got.ends_with(end) && ::poll(&p, 1, 60000) == 1) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Sends one more header line on each connection every 200 ms while it lives,
// so that the server's time-out for a header that has not arrived ends none
// of the connections it holds while a case counts them.
class Trickle {
public:
    explicit Trickle(std::vector<int> fds)
        : fds_(std::move(fds))
        , thread_([this] { Run(); })
    { }
    ~Trickle()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void Run()
    {
        static constexpr char kLine[] = "X-Wait: 1\r\n";
        while (!stop_) {
            for (const int fd : fds_)
                (void)::send(fd, kLine, sizeof kLine - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Reply {
    int status = 0;  // the HTTP status, 0 when none came
    std::string body;
    std::string contentType;
};

class HttpFileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "the tests need to be root";
        ASSERT_EQ(std::system("ip link set lo up && { ip link add eth0 type dummy 2>/dev/null"
                              " || ip link add eth0 type veth peer name eth0peer; }"
                              " && ip addr add 10.77.0.2/24 dev eth0 && ip link set eth0 up"),
                  0);
        (void)AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        for (const char* folder : {"/root/Flow_Log", "/media/mmcblk1p1/QVRKxConfig", "/root/.ssh", "/etc"})
            ASSERT_EQ(std::system(("mkdir -p " + root.at(folder)).c_str()), 0);
        // What a way out of the served folders would find.
        write_file(root.at("/etc/passwd"), "root:x:0:0\n");
        write_file(root.at("/root/.ssh/id_rsa"), "PRIVATE KEY\n");
    }
    void TearDown() override
    {
        (void)http_shutdown();
        http_set_clock(nullptr);
    }

    void Start() { ASSERT_EQ(http_start(), 0); }

    // The server's deadlines are measured on a clock that stands still at 0
    // until the case steps it.
    static void HoldTheClock()
    {
        heldNow = 0;
        http_set_clock(&HeldClock);
    }

    // A request with curl; extra holds curl's own arguments, quoted.
    Reply Curl(const std::string& path, const std::string& extra = "") const
    {
        const std::string body = root.at("/tmp/curl.body");
        const std::string headers = root.at("/tmp/curl.headers");
        (void)std::remove(body.c_str());
        (void)std::remove(headers.c_str());
        const std::string out = run_capture("curl -s --path-as-is --max-time 120 -o " + body + " -D " + headers
                                            + " -w '%{http_code}' " + extra + " " + Quoted(kBase + path));
        Reply reply;
        reply.status = std::atoi(out.c_str());
        reply.body = read_file(body);
        const std::string h = read_file(headers);
        const size_t type = h.find("Content-Type: ");
        if (type != std::string::npos)
            reply.contentType = h.substr(type + 14, h.find("\r\n", type) - type - 14);
        return reply;
    }

    Reply Upload(const std::string& category, const std::string& file, const std::string& filename) const
    {
        std::string form;
        if (!category.empty())
            form += "-F " + Quoted("category=" + category) + " ";
        form += "-F " + Quoted("upload=@" + file + ";filename=" + filename);
        return Curl("/", form);
    }

    std::string Local(const std::string& name, const std::string& content) const
    {
        const std::string path = root.at("/tmp/" + name);
        write_file(path, content);
        return path;
    }

    std::vector<std::string> Hidden(const std::string& folder) const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(root.at(folder).c_str())) {
            while (const dirent* e = ::readdir(dir))
                if (std::strncmp(e->d_name, ".upload", 7) == 0)
                    names.push_back(e->d_name);
            ::closedir(dir);
        }
        return names;
    }

    // A connection to the server; from another loopback address when one is
    // given, as another client on the network would open it.
    static UniqueFd Connect(const char* from = nullptr)
    {
        UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            (void)inet_pton(AF_INET, from, &source.sin_addr);
            EXPECT_EQ(::bind(s.get(), reinterpret_cast<sockaddr*>(&source), sizeof source), 0);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        (void)inet_pton(AF_INET, kAddress, &address.sin_addr);
        EXPECT_EQ(::connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return s;
    }

    qvtest::SandboxRoot root;
};

TEST_F(HttpFileServer, ThePageListsTheFilesOfEachFolderEscaped)
{
    write_file(root.at("/home/user/Export/KxTransaction.json"), "{}");
    write_file(root.at("/home/user/Export/a&b <c> \"d\".txt"), "x");
    write_file(root.at("/home/user/Export/.hidden"), "x");
    ASSERT_EQ(::symlink("/etc/passwd", root.at("/home/user/Export/link").c_str()), 0);
    ASSERT_EQ(::mkdir(root.at("/home/user/Export/folder").c_str(), 0755), 0);
    Start();
    const Reply page = Curl("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html");
    EXPECT_EQ(page.body.rfind("<html>\n<head><title>Welcome</title></head>\n<body>\n<form method=\"POST\" "
                              "enctype=\"multipart/form-data\" action=\"/\">\n<h1>Upload</h1>\n",
                              0),
              0u);
    EXPECT_NE(page.body.find("<h2>Export</h2>\n"), std::string::npos);
    EXPECT_NE(page.body.find("<li><a href=\"Export/KxTransaction.json\">KxTransaction.json</a></li>\n"),
              std::string::npos);
    EXPECT_NE(page.body.find("<li><a href=\"Export/a%26b%20%3Cc%3E%20%22d%22.txt\">a&amp;b &lt;c&gt; &quot;d&quot;.txt"
                             "</a></li>\n"),
              std::string::npos);
    EXPECT_EQ(page.body.find("hidden"), std::string::npos);
    EXPECT_EQ(page.body.find("link"), std::string::npos) << "links are not listed";
    EXPECT_EQ(page.body.find("folder"), std::string::npos);
    std::vector<std::string> headings;
    for (size_t at = page.body.find("<h2>"); at != std::string::npos; at = page.body.find("<h2>", at + 1))
        headings.push_back(page.body.substr(at + 4, page.body.find("</h2>", at) - at - 4));
    EXPECT_EQ(headings,
              (std::vector<std::string>{"Export", "Import", "QVRKxConfig", "Audit_Log", "dP_Log", "Flow_Log",
                                        "Message_Log", "Smart_Log", "Trans_Log", "Water_Log"}));
    EXPECT_EQ(page.body.substr(page.body.size() - 21), "</ol>\n</body>\n</html>");
    EXPECT_EQ(Curl("/", "-I").status, 200) << "HEAD";
}

TEST_F(HttpFileServer, TheFileListIsValidJsonWhateverTheNamesHold)
{
    const std::vector<std::string> names = {"q\"uote.txt", "less<than.txt", "amp&er.txt", "back\\slash.txt",
                                            "new\nline.txt"};
    for (const auto& name : names)
        write_file(root.at("/home/user/Import/" + name), name);
    write_file(root.at("/root/Trans_Log/20240101_120000_000001_Trans_Log.log"), "sale");
    Start();
    const Reply list = Curl("/api/files");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.contentType, "application/json");
    write_file(root.at("/tmp/list.json"), list.body);
    int status = 0;
    const std::string keys = run_capture(
        "jq -c '.api.files.Import | to_entries | map([.key, .value]) | sort' " + root.at("/tmp/list.json"), &status);
    EXPECT_EQ(status, 0) << list.body;
    EXPECT_EQ(keys,
              "[[\"amp&er.txt\",\"Import/amp&er.txt\"],[\"back\\\\slash.txt\",\"Import/back\\\\slash.txt\"],"
              "[\"less<than.txt\",\"Import/less<than.txt\"],[\"new\\nline.txt\",\"Import/new\\nline.txt\"],"
              "[\"q\\\"uote.txt\",\"Import/q\\\"uote.txt\"]]\n");

    const Reply one = Curl("/api/files/Trans_Log");
    EXPECT_EQ(one.body,
              "{\"api\": {\"files\": {\n"
              " \"Trans_Log\": {\n"
              "  \"20240101_120000_000001_Trans_Log.log\": \"Trans_Log/20240101_120000_000001_Trans_Log.log\" \n"
              " } \n"
              " }\n}\n}\n");
    const Reply none = Curl("/api/files/Nothing");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "{\"api\": {\"files\": {\n }\n}\n}\n");
}

TEST_F(HttpFileServer, EveryCategoryServesItsFilesByteForByte)
{
    const std::pair<const char*, const char*> categories[] = {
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
    const size_t sizes[] = {0, 1, 1000, 4096, 65535, 65537, 300000, 1 << 20, 3000001, 17};
    const size_t* size = sizes;
    for (const auto& [category, folder] : categories) {
        const std::string path = root.at(std::string(folder) + "/file-" + category + ".bin");
        ASSERT_EQ(std::system(("head -c " + std::to_string(*size++) + " /dev/urandom > " + path).c_str()), 0);
    }
    Start();
    for (const auto& [category, folder] : categories) {
        SCOPED_TRACE(category);
        const std::string name = std::string("file-") + category + ".bin";
        const Reply reply = Curl("/" + std::string(category) + "/" + name);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, read_file(root.at(std::string(folder) + "/" + name)));
    }
}

TEST_F(HttpFileServer, OnlyPlainFilesOfTheServedFoldersAreServed)
{
    write_file(root.at("/home/user/Export/.hidden"), "x");
    write_file(root.at("/root/Config/Other"), "x");
    ASSERT_EQ(::symlink(root.at("/etc/passwd").c_str(), root.at("/home/user/Export/link").c_str()), 0);
    ASSERT_EQ(::mkdir(root.at("/home/user/Export/folder").c_str(), 0755), 0);
    write_file(root.at("/home/user/Export/folder/inner"), "x");
    ASSERT_EQ(::mkfifo(root.at("/home/user/Export/fifo").c_str(), 0644), 0);
    Start();
    const std::string refused[] = {
        "/../etc/passwd",
        "//etc/passwd",
        "/%2e%2e/etc/passwd",
        "/Export/../../../etc/passwd",
        "/Export/%2e%2e%2f%2e%2e%2fetc/passwd",
        "/.ssh/id_rsa",
        "/root/.ssh/id_rsa",
        "/Config/FactoryConfig",
        "/Config/Other",
        "/Export/link",
        "/Export/folder",
        "/Export/folder/inner",
        "/Export/fifo",
        "/Export/.hidden",
        "/Export/" + std::string(5000, 'n'),
        "/Export/",
        "/Export",
        "/Export/missing",
        "/Nothing/x",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path.substr(0, 60));
        const Reply reply = Curl(path);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body, "<html><head><title>File not found</title></head><body>File not found</body></html>");
    }
    EXPECT_EQ(Curl("/", "-X DELETE").status, 403);
    EXPECT_EQ(Curl("/api/files", "-X PUT").status, 403);
    const Reply put = Curl("/Export/x", "-X PUT");
    EXPECT_EQ(put.status, 0) << "the connection is closed without an answer";
}

TEST_F(HttpFileServer, UploadsLandInTheirFolderAndReplaceWhatWasThere)
{
    ASSERT_EQ(std::system(("rm -rf " + root.at("/media/mmcblk1p1")).c_str()), 0);
    Start();
    const Reply config = Upload("Configuration", Local("a.json", "{\"new\":1}"), "a.json");
    EXPECT_EQ(config.status, 200);
    EXPECT_NE(config.body.find("<li><a href=\"QVRKxConfig/a.json\">a.json</a></li>"), std::string::npos)
        << "answered with the rebuilt page";
    EXPECT_EQ(read_file(root.at("/media/mmcblk1p1/QVRKxConfig/a.json")), "{\"new\":1}");
    struct stat st { };
    ASSERT_EQ(::stat(root.at("/media/mmcblk1p1/QVRKxConfig").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(root.at("/media/mmcblk1p1/QVRKxConfig/a.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(Upload("Configuration", Local("b.json", "second"), "a.json").status, 200);
    EXPECT_EQ(read_file(root.at("/media/mmcblk1p1/QVRKxConfig/a.json")), "second");
    EXPECT_EQ(Upload("Firmware", Local("fw.deb", std::string(300000, 'f')), "kd7000.deb").status, 200);
    EXPECT_EQ(read_file(root.at("/home/user/Import/kd7000.deb")), std::string(300000, 'f'));
    EXPECT_EQ(Hidden("/home/user/Import"), std::vector<std::string>{}) << "no temporary file is left";

    // A form of several files, an empty one among them, stores each.
    const std::string files = "-F category=Firmware -F " + Quoted("upload=@" + Local("1", "one") + ";filename=a.cfg")
        + " -F " + Quoted("upload=@" + Local("2", "") + ";filename=b.cfg") + " -F "
        + Quoted("upload=@" + Local("3", "three") + ";filename=c.cfg");
    EXPECT_EQ(Curl("/", files).status, 200);
    EXPECT_EQ(run_capture("cd " + root.at("/home/user/Import") + " && head -v *.cfg"),
              "==> a.cfg <==\none\n==> b.cfg <==\n\n==> c.cfg <==\nthree");
}

TEST_F(HttpFileServer, RefusedUploadsStoreNothing)
{
    write_file(root.at("/home/user/Import/keep.txt"), "old");
    Start();
    const std::string file = Local("x.txt", "new");
    for (const char* name : {"../keep.txt", "a..b", "sub/keep.txt", "sub\\keep.txt", ".."}) {
        SCOPED_TRACE(name);
        const Reply reply = Upload("Firmware", file, name);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(
            reply.body,
            "<html><head><title>Request refused</title></head><body>Request refused (file exists?)</body></html>");
    }
    EXPECT_EQ(Upload("", file, "keep.txt").status, 403) << "no category before the file";
    EXPECT_EQ(read_file(root.at("/home/user/Import/keep.txt")), "old");
    EXPECT_EQ(run_capture("ls -A " + root.at("/home/user/Import")), "keep.txt\n");
    EXPECT_EQ(run_capture("ls -A " + root.at("/home")), "user\n");
}

// A POST whose body is no form the server reads (another content type, or a
// multipart form without its boundary) is refused with the refusal page,
// not left without an answer.
TEST_F(HttpFileServer, APostWhoseBodyIsNoFormIsRefused)
{
    Start();
    const std::string body = Local("body.txt", "category=Firmware");
    const struct {
        const char* what;
        const char* path;
        std::string type;
    } cases[] = {
        {"plain text", "/", "-H 'Content-Type: text/plain'"},
        {"no content type", "/", "-H 'Content-Type:'"},
        {"a form without its boundary", "/", "-H 'Content-Type: multipart/form-data'"},
        {"to the file list", "/api/files", "-H 'Content-Type: application/json'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = Curl(c.path, c.type + " --data-binary @" + body);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(
            reply.body,
            "<html><head><title>Request refused</title></head><body>Request refused (file exists?)</body></html>");
    }
    EXPECT_EQ(run_capture("ls -A " + root.at("/home/user/Import")), "");
}

TEST_F(HttpFileServer, UploadsOver64MiBAreRefusedAndKeepTheOldFile)
{
    write_file(root.at("/home/user/Import/big.bin"), "old");
    Start();
    const std::string over = root.at("/tmp/over.bin");
    ASSERT_EQ(std::system(("head -c " + std::to_string(64 * 1024 * 1024 + 1) + " /dev/zero > " + over).c_str()), 0);
    EXPECT_EQ(Upload("Firmware", over, "big.bin").status, 413) << "read to its end";
    const std::string far = root.at("/tmp/far.bin");
    ASSERT_EQ(std::system(("head -c " + std::to_string(80 * 1024 * 1024) + " /dev/zero > " + far).c_str()), 0);
    EXPECT_EQ(Upload("Firmware", far, "big.bin").status, 413) << "refused by its announced length";
    EXPECT_EQ(read_file(root.at("/home/user/Import/big.bin")), "old");
    EXPECT_EQ(Hidden("/home/user/Import"), std::vector<std::string>{});
    // Exactly 64 MiB is taken.
    ASSERT_EQ(::truncate(over.c_str(), 64 * 1024 * 1024), 0);
    EXPECT_EQ(Upload("Firmware", over, "big.bin").status, 200);
    struct stat st { };
    ASSERT_EQ(::stat(root.at("/home/user/Import/big.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64 * 1024 * 1024);
}

// A client that hangs up half-way through the body: the server notices the
// close, whether it came while the server was waiting for more or together
// with the last bytes it had still to read, ends the request, removes the
// temporary file and lets the connection go; the old file stays.
TEST_F(HttpFileServer, AnUploadCutOffHalfWayKeepsTheOldFile)
{
    write_file(root.at("/home/user/Import/keep.cfg"), "old");
    Start();
    const std::string fileStart = "--XyZ\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nFirmware\r\n"
                                  "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"keep.cfg\"\r\n"
                                  "Content-Type: application/octet-stream\r\n\r\n";
    const std::string data(200000, 'n');
    const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
                             "Content-Length: 1000000\r\n\r\n";
    // The size of the upload's temporary file; -1 when there is none.
    const auto staged = [&] {
        const std::vector<std::string> names = Hidden("/home/user/Import");
        struct stat st { };
        if (names.size() != 1 || ::stat(root.at("/home/user/Import/" + names[0]).c_str(), &st) != 0)
            return off_t{-1};
        return st.st_size;
    };
    const struct {
        const char* name;
        bool waitForTheFile;
        // The file's first bytes come alone, fewer than the form's reader
        // holds back in case they begin its boundary: the reader starts the
        // file without bytes and gives them later, from the file's start.
        bool firstBytesAlone;
    } roads[] = {
        {"hangs up once the file is under way", true, false},
        {"hangs up as soon as its bytes are sent", false, false},
        {"hangs up after the file's first bytes came alone", true, true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        testing::internal::CaptureStderr();
        {
            UniqueFd s = Connect();
            ASSERT_TRUE(write_all(s.get(), head.data(), head.size()));
            if (road.firstBytesAlone) {
                const std::string first = fileStart + "new";
                ASSERT_TRUE(write_all(s.get(), first.data(), first.size()));
                EXPECT_TRUE(WaitFor([&] { return staged() >= 0; })) << "the upload is under way";
            }
            const std::string rest = road.firstBytesAlone ? data : fileStart + data;
            ASSERT_TRUE(write_all(s.get(), rest.data(), rest.size()));
            if (road.waitForTheFile) {
                EXPECT_TRUE(WaitFor([&] { return staged() >= 100000; })) << "the file is under way";
                EXPECT_EQ(read_file(root.at("/home/user/Import/keep.cfg")), "old") << "while the file is under way";
            }
        }
        EXPECT_TRUE(WaitFor([] { return HeldConnections() == 0; })) << "the server lets the connection go";
        EXPECT_TRUE(WaitFor([&] { return Hidden("/home/user/Import").empty(); })) << "its temporary file goes";
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Upload of file `/home/user/Import/keep.cfg' failed (incomplete or aborted), removing "
                              "file.\n"),
                  std::string::npos)
            << errors;
        EXPECT_EQ(read_file(root.at("/home/user/Import/keep.cfg")), "old");
    }
    EXPECT_EQ(Curl("/Import/keep.cfg").body, "old");
}

TEST_F(HttpFileServer, AMalformedFormStoresNothing)
{
    write_file(root.at("/home/user/Import/keep.cfg"), "old");
    Start();
    struct Case {
        const char* name;
        std::string body;
    };
    const std::string file = "--XyZ\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nFirmware\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"keep.cfg\"\r\n\r\n"
                             "new content";
    const Case cases[] = {
        {"no closing boundary", file},
        {"garbage", std::string(5000, '\x01')},
        {"another boundary",
         "--Other\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"keep.cfg\"\r\n\r\n"
         "x\r\n--Other--\r\n"},
        // The category's part names no field: it is ignored, so the file
        // comes without a category.
        {"a part without a name",
         "--XyZ\r\nContent-Disposition: form-data; nome=\"category\"\r\n\r\nFirmware\r\n"
         "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"keep.cfg\"\r\n\r\n"
         "new content\r\n--XyZ--\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = Local("body.bin", c.body);
        const Reply reply = Curl("/", "-H 'Content-Type: multipart/form-data; boundary=XyZ' --data-binary @" + body);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(read_file(root.at("/home/user/Import/keep.cfg")), "old");
        EXPECT_EQ(Hidden("/home/user/Import"), std::vector<std::string>{});
    }
    // The same form ended properly is taken.
    const std::string body = Local("body.bin", file + "\r\n--XyZ--\r\n");
    EXPECT_EQ(Curl("/", "-H 'Content-Type: multipart/form-data; boundary=XyZ' --data-binary @" + body).status, 200);
    EXPECT_EQ(read_file(root.at("/home/user/Import/keep.cfg")), "new content");
}

// A POST that asks for "100 Continue" but has no body, with the client's next
// request sent at once: the library reads the next bytes before the POST has
// ended, and the server still answers the POST (its form holds no file, so it
// is refused) and then the next request on the same connection.
TEST_F(HttpFileServer, APostWithoutBodyThatAwaitsContinueIsAnswered)
{
    write_file(root.at("/home/user/Export/a.txt"), "served");
    Start();
    UniqueFd s = Connect();
    const std::string requests = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
                                 "Expect: 100-continue\r\n\r\n"
                                 "GET /Export/a.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(write_all(s.get(), requests.data(), requests.size()));
    std::string answers = ReadUntil(s.get(), "served");
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    if (answers.rfind(interim, 0) == 0)
        answers.erase(0, interim.size());
    EXPECT_EQ(answers.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << answers;
    EXPECT_NE(answers.find("Request refused (file exists?)"), std::string::npos) << answers;
    EXPECT_TRUE(answers.ends_with("\r\n\r\nserved")) << answers;
}

TEST_F(HttpFileServer, ASlowOrCutRequestDoesNotHoldOthersUp)
{
    write_file(root.at("/home/user/Export/a.txt"), "served");
    Start();
    UniqueFd slow = Connect();
    const std::string start = "GET /Export/a.txt HTTP/1.1\r\nHost: x\r\n";
    ASSERT_TRUE(write_all(slow.get(), start.data(), start.size()));
    {
        // The slow client sends a header line now and then, so that the
        // time-out of a header that has not arrived does not end it while
        // the other is served however long that takes.
        const Trickle trickle({slow.get()});
        {
            UniqueFd cut = Connect();
            const std::string half = "POST / HTTP/1.1\r\nContent-Length: 50\r\n\r\nabc";
            ASSERT_TRUE(write_all(cut.get(), half.data(), half.size()));
        }
        EXPECT_EQ(Curl("/Export/a.txt").body, "served") << "served while another client is slow";
    }
    const std::string rest = "Connection: close\r\n\r\n";
    ASSERT_TRUE(write_all(slow.get(), rest.data(), rest.size()));
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(slow.get(), buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(answer.substr(answer.size() - 6), "served");
}

// The server keeps at most eight connections of one client and 32 in all. A
// client's ninth is closed at once. A connection over the 32 closes the one
// that has waited longest for a request, so that what other clients leave
// open never keeps a client out. The held connections send a header line now
// and then, so that the library's time-out of a silent header lets none go,
// and the deadlines' clock stands still, so that no deadline does either.
TEST_F(HttpFileServer, ConnectionsAreLimitedPerClientAndInAll)
{
    HoldTheClock();
    write_file(root.at("/home/user/Export/a.txt"), "served");
    Start();
    const std::string half = "GET /Export/a.txt HTTP/1.1\r\nHost: x\r\n";
    std::vector<UniqueFd> held;
    const auto hold = [&](const char* from, int count) {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) {
            held.push_back(Connect(from));
            EXPECT_TRUE(write_all(held.back().get(), half.data(), half.size()));
            fds.push_back(held.back().get());
        }
        return std::make_unique<Trickle>(fds);
    };
    const auto open = [&](size_t first, size_t end) {
        size_t n = 0;
        for (size_t i = first; i < end; ++i)
            n += ClosedByServer(held[i].get()) ? 0 : 1;
        return n;
    };

    const auto one = hold("127.0.0.2", 20);
    EXPECT_EQ(Curl("/Export/a.txt").body, "served") << "another client is answered";
    EXPECT_TRUE(WaitFor([&] { return open(0, 20) == 8; })) << open(0, 20) << " of one client's connections held";
    // The answered client's connection is let go before more are opened.
    EXPECT_TRUE(WaitFor([] { return HeldConnections() == 8; })) << HeldConnections() << " held";

    const auto many = hold("127.0.0.3", 8);
    const auto more = hold("127.0.0.4", 8);
    const auto most = hold("127.0.0.5", 8);
    EXPECT_TRUE(WaitFor([&] { return HeldConnections() == 32; })) << HeldConnections() << " held";
    // Four clients hold 32 idle connections: each of a fifth client's takes
    // the place of one that waited longer, the first client's.
    const auto over = hold("127.0.0.6", 8);
    EXPECT_TRUE(WaitFor([&] { return open(0, 20) == 0; })) << open(0, 20) << " of the first client's still held";
    EXPECT_EQ(open(20, 52), 32u);
    // And another client is answered while 32 are held, in place of the one
    // that has now waited longest.
    EXPECT_EQ(Curl("/Export/a.txt").body, "served") << "answered while 32 idle connections are held";
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(held[20].get()); }));
    EXPECT_EQ(open(21, 52), 31u);
}

// A connection that carries a request (here an upload whose body is still to
// come) is never closed to make room: while all 32 do, a connection over the
// limit is closed at once, and once one of them has been answered and waits
// for its next request, a newcomer takes its place.
TEST_F(HttpFileServer, AConnectionOverTheLimitIsRefusedWhileAllCarryARequest)
{
    HoldTheClock();
    write_file(root.at("/home/user/Export/a.txt"), "served");
    Start();
    const std::string body =
        "--XyZ\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nFirmware\r\n--XyZ--\r\n";
    const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
                             "Content-Length: "
        + std::to_string(body.size()) + "\r\n\r\n";
    std::vector<UniqueFd> busy;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        for (int i = 0; i < 8; ++i) {
            busy.push_back(Connect(from));
            ASSERT_TRUE(write_all(busy.back().get(), head.data(), head.size()));
        }
    ASSERT_TRUE(WaitFor([] { return HeldConnections() == 32; })) << HeldConnections() << " held";
    EXPECT_EQ(Curl("/Export/a.txt").status, 0) << "refused while 32 carry a request";
    for (size_t i = 0; i < busy.size(); ++i)
        EXPECT_FALSE(ClosedByServer(busy[i].get())) << "busy connection " << i;

    // The form carries no file: refused, and the connection is kept.
    ASSERT_TRUE(write_all(busy[5].get(), body.data(), body.size()));
    const std::string answer = ReadUntil(busy[5].get(), "</html>");
    EXPECT_EQ(answer.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << answer;
    EXPECT_EQ(Curl("/Export/a.txt").body, "served") << "in place of the answered connection";
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(busy[5].get()); }));
    for (size_t i = 0; i < busy.size(); ++i)
        EXPECT_TRUE(i == 5 || !ClosedByServer(busy[i].get())) << "busy connection " << i;
}

// A request must arrive whole by a deadline, however slowly it trickles in:
// a new connection's header within 10 s, the body within 120 s of the header
// and a second more for each KiB received; a kept connection waits 120 s for
// its next request. Clients that trickle a header line or a few body bytes
// now and then are let go at their deadlines while another is served beside
// them, and an upload that has sent a MiB keeps its place. An answer being
// sent has no such deadline. The deadlines' clock stands still and is
// stepped.
TEST_F(HttpFileServer, ARequestMustArriveWholeByItsDeadline)
{
    HoldTheClock();
    write_file(root.at("/home/user/Export/a.txt"), "served");
    write_file(root.at("/home/user/Import/keep.cfg"), "old");
    Start();
    const auto part = [](const char* category, const char* name) {
        return "--XyZ\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\n" + std::string(category)
            + "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"" + name + "\"\r\n\r\n";
    };
    const auto post = [](size_t length) {
        return "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
            + std::to_string(length) + "\r\n\r\n";
    };
    // The size of the upload's temporary file in a folder.
    const auto staged = [&](const char* folder) -> off_t {
        const std::vector<std::string> names = Hidden(folder);
        struct stat st { };
        if (names.size() != 1 || ::stat(root.at(std::string(folder) + "/" + names[0]).c_str(), &st) != 0)
            return -1;
        return st.st_size;
    };

    // A connection kept open after its upload was answered.
    UniqueFd kept = Connect();
    const std::string small = part("Firmware", "k.txt") + "kept\r\n--XyZ--\r\n";
    const std::string upload = post(small.size()) + small;
    ASSERT_TRUE(write_all(kept.get(), upload.data(), upload.size()));
    ASSERT_EQ(ReadUntil(kept.get(), "</html>").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    // A header that trickles in.
    UniqueFd header = Connect("127.0.0.2");
    const std::string start = "GET /Export/a.txt HTTP/1.1\r\nHost: x\r\n";
    ASSERT_TRUE(write_all(header.get(), start.data(), start.size()));
    // An upload whose file trickles in.
    UniqueFd trickled = Connect("127.0.0.3");
    const std::string begun = post(1000000) + part("Firmware", "keep.cfg") + "new";
    ASSERT_TRUE(write_all(trickled.get(), begun.data(), begun.size()));
    // An upload that has sent a MiB of its file and waits.
    UniqueFd large = Connect("127.0.0.4");
    const std::string file(1 << 20, 'L');
    const std::string form = part("Configuration", "large.bin") + file + "\r\n--XyZ--\r\n";
    const std::string sent = post(form.size()) + form.substr(0, form.size() - 20);
    ASSERT_TRUE(write_all(large.get(), sent.data(), sent.size()));
    // A download whose client reads nothing yet: its answer is under way.
    const std::string big(8 << 20, 'B');
    write_file(root.at("/home/user/Export/big.bin"), big);
    UniqueFd download(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int small_buffer = 4096;
    ASSERT_EQ(::setsockopt(download.get(), SOL_SOCKET, SO_RCVBUF, &small_buffer, sizeof small_buffer), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    (void)inet_pton(AF_INET, kAddress, &address.sin_addr);
    ASSERT_EQ(::connect(download.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string get = "GET /Export/big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(write_all(download.get(), get.data(), get.size()));
    ASSERT_TRUE(WaitFor([&] {
        char c;
        return ::recv(download.get(), &c, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
    })) << "the download has begun";
    ASSERT_TRUE(WaitFor([&] { return staged("/home/user/Import") >= 0; })) << "the trickled upload is under way";
    ASSERT_TRUE(WaitFor([&] { return staged("/media/mmcblk1p1/QVRKxConfig") >= 1000000; }))
        << "the large upload is under way";
    const Trickle trickle({header.get(), trickled.get()});

    heldNow = 11'000;
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(header.get()); })) << "the trickled header is let go";
    EXPECT_EQ(ReadUntil(header.get(), "\n"), "") << "without an answer";
    EXPECT_EQ(Curl("/Export/a.txt").body, "served") << "another client is served beside them";
    EXPECT_FALSE(ClosedByServer(trickled.get())) << "the trickled body is within its deadline";
    EXPECT_FALSE(ClosedByServer(kept.get())) << "the kept connection is within its deadline";
    EXPECT_FALSE(ClosedByServer(large.get()));

    heldNow = 200'000;
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(trickled.get()); })) << "the trickled body is let go";
    EXPECT_TRUE(WaitFor([&] { return Hidden("/home/user/Import").empty(); })) << "its temporary file goes";
    EXPECT_EQ(read_file(root.at("/home/user/Import/keep.cfg")), "old");
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(kept.get()); })) << "no next request came in 120 s";
    EXPECT_FALSE(ClosedByServer(large.get())) << "a MiB received gives the large upload 1024 s more";
    std::string answer;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(download.get(), buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + big)) << "the download is not cut: " << answer.size() << " bytes";
    const std::string rest = form.substr(form.size() - 20);
    ASSERT_TRUE(write_all(large.get(), rest.data(), rest.size()));
    EXPECT_EQ(ReadUntil(large.get(), "</html>").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(read_file(root.at("/media/mmcblk1p1/QVRKxConfig/large.bin")), file);
}

// A connection whose request header has not arrived is let go after a short
// time without traffic; one whose request has arrived keeps its place far
// longer, here one kept open for the client's next request after an upload
// (the answer of a download closes its connection). The kept connection was
// answered before the half-sent header was sent and has been quiet longer:
// were there one time-out for both, it would be let go first.
TEST_F(HttpFileServer, AHalfSentHeaderIsLetGoBeforeAQuietKeptConnection)
{
    write_file(root.at("/home/user/Export/a.txt"), "served");
    Start();
    const std::string form = "--XyZ\r\nContent-Disposition: form-data; name=\"category\"\r\n\r\nFirmware\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"k.txt\"\r\n\r\n"
                             "kept\r\n--XyZ--\r\n";
    const std::string upload = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
                               "Content-Length: "
        + std::to_string(form.size()) + "\r\n\r\n" + form;
    UniqueFd kept = Connect();
    ASSERT_TRUE(write_all(kept.get(), upload.data(), upload.size()));
    const std::string page = ReadUntil(kept.get(), "</html>");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
    EXPECT_EQ(page.find("Connection: close"), std::string::npos) << "kept open";
    EXPECT_EQ(read_file(root.at("/home/user/Import/k.txt")), "kept");

    UniqueFd half = Connect("127.0.0.2");
    const std::string start = "GET /Export/a.txt HTTP/1.1\r\nHo";
    ASSERT_TRUE(write_all(half.get(), start.data(), start.size()));
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(half.get()); })) << "the half-sent header is let go";
    EXPECT_EQ(ReadUntil(half.get(), "\n"), "") << "without an answer";
    EXPECT_FALSE(ClosedByServer(kept.get())) << "the kept connection is let go first";
    const std::string request = "GET /Export/a.txt HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(write_all(kept.get(), request.data(), request.size()));
    const std::string again = ReadUntil(kept.get(), "served");
    EXPECT_EQ(again.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << again;
    EXPECT_TRUE(again.ends_with("served")) << again;
}

TEST_F(HttpFileServer, TheServerStartsOnlyOnTheFirstFileServicePort)
{
    const auto port = [](unsigned entry, uint16_t service, uint16_t tcp) {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Port[entry].serviceIX = service;
        SystemDataRW.Port[entry].wiFiPort = tcp;
    };
    port(7, 0, 8080);
    testing::internal::CaptureStdout();
    EXPECT_EQ(http_start(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HTTP Service is not enabled\n");
    port(8, 6, 0);
    port(9, 6, 8081);
    EXPECT_EQ(http_start(), 1) << "the first entry with the service has no port";
    port(8, 6, 8082);
    EXPECT_EQ(http_start(), 0);
    EXPECT_EQ(run_capture("curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:8082/"), "200");
    EXPECT_EQ(http_shutdown(), 0);
    EXPECT_NE(run_capture("curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:8082/"), "200");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 1;
    }
    EXPECT_EQ(http_start(), 1) << "a damaged system record";
}

}  // namespace
