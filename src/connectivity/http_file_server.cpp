// The HTTP file server on libmicrohttpd: the library runs one internal
// polling thread, this file gives it the request handler and the completion
// callback.
//
//   "/"                 GET, HEAD  the directory page (HTML) with the upload form
//   "/api/files[/Cat]"  GET, HEAD  the file list (JSON), all categories or one
//   "/", "/api/files"   POST       an upload (http_uploads.cpp); other methods 403
//   "/<category>/<name>" GET, HEAD  the file, streamed from its descriptor
//   anything else                  GET, HEAD 404; other methods close the connection
//
// A download names a category of the table and a plain file name in it: no
// '/', '\' or control character, no leading '.', at most 255 bytes. The file
// is opened without following a link and served only when it is a regular
// file, so nothing outside the served folders can be reached.
#include "connectivity/http_file_server.h"

#include "connectivity/http_internal.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <arpa/inet.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

MHD_Response* file_not_found_response = nullptr;
MHD_Response* request_refused_response = nullptr;
MHD_Response* internal_error_response = nullptr;
MHD_Response* upload_too_large_response = nullptr;

namespace {

constexpr uint16_t kNetworkFileService = 6;
constexpr unsigned kPortEntries = 10;
constexpr size_t kConnectionMemoryLimit = 262144;
// A connection whose request has arrived is let go after 120 s without
// traffic, and so is one kept open for the client's next request. Until a
// request's header has arrived a connection has 10 s without traffic: a
// client on the truck's network sends a header in one go, and a connection
// that only holds a half-sent one must not keep its place for two minutes.
// These count silence alone; how long a request may take to arrive in all,
// and how many connections are held, is http_connections.cpp's.
constexpr unsigned kConnectionTimeoutSeconds = 120;
constexpr unsigned kHeaderTimeoutSeconds = 10;
// The connections one client may hold; the library closes its ninth at once.
constexpr unsigned kConnectionsPerClient = 8;
constexpr size_t kLongestFileName = 255;

constexpr const char* kFileNotFoundPage =
    "<html><head><title>File not found</title></head><body>File not found</body></html>";
constexpr const char* kRequestRefusedPage =
    "<html><head><title>Request refused</title></head><body>Request refused (file exists?)</body></html>";
constexpr const char* kInternalErrorPage =
    "<html><head><title>Internal error</title></head><body>Internal error</body></html>";
constexpr const char* kUploadTooLargePage =
    "<html><head><title>Upload too large</title></head><body>Upload too large</body></html>";

MHD_Daemon* httpDaemon = nullptr;

MHD_Response* canned_page(const char* text)
{
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (response)
        mark_as_html(response);
    return response;
}

void release_page(MHD_Response*& response)
{
    if (response)
        MHD_destroy_response(response);
    response = nullptr;
}

void release_pages()
{
    release_page(file_not_found_response);
    release_page(request_refused_response);
    release_page(internal_error_response);
    release_page(upload_too_large_response);
    update_cached_response(nullptr);
}

// The TCP port of the first port entry that carries the network file
// service; 0 when there is none, it has no port, or the record is damaged.
uint16_t service_port()
{
    std::lock_guard lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return 0;
    for (unsigned i = 0; i < kPortEntries; ++i)
        if (SystemDataRW.Port[i].serviceIX == kNetworkFileService)
            return SystemDataRW.Port[i].wiFiPort;
    return 0;
}

bool plain_name(std::string_view name)
{
    if (name.empty() || name.size() > kLongestFileName || name[0] == '.')
        return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

const DownloadCategory* category_named(std::string_view name)
{
    for (const DownloadCategory* c = downloadCategories; c->dirname; ++c)
        if (name == c->longname)
            return c;
    return nullptr;
}

MHD_Result not_found(MHD_Connection* connection)
{
    return MHD_queue_response(connection, MHD_HTTP_NOT_FOUND, file_not_found_response);
}

MHD_Result serve_download(MHD_Connection* connection, std::string_view url)
{
    if (url.empty() || url[0] != '/')
        return not_found(connection);
    const std::string_view path = url.substr(1);
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return not_found(connection);
    const DownloadCategory* category = category_named(path.substr(0, slash));
    const std::string name(path.substr(slash + 1));
    if (!category || !plain_name(name))
        return not_found(connection);

    UniqueFd folder(::open(qv_path(category->dirname).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return not_found(connection);
    // Not blocking on the open: a FIFO in the folder must not hold the
    // server's only thread.
    UniqueFd file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st { };
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return not_found(connection);
    (void)::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);

    MHD_Response* response = MHD_create_response_from_fd(static_cast<uint64_t>(st.st_size), file.get());
    if (!response)
        return MHD_NO;
    (void)file.release();
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

bool is_method(const char* method, const char* name) { return std::strcmp(method, name) == 0; }

MHD_Result route_request(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                         size_t* upload_data_size, void** con_cls)
{
    const bool read = is_method(method, MHD_HTTP_METHOD_GET) || is_method(method, MHD_HTTP_METHOD_HEAD);
    const bool root = std::strcmp(url, "/") == 0;
    const bool api = std::strncmp(url, "/api/files", 10) == 0;
    if (root || api) {
        if (read && root) {
            update_directory(false, nullptr);
            return return_directory_response(connection);
        }
        if (read) {
            update_directory(true, std::strlen(url) > 11 ? url + 11 : nullptr);
            return return_api_response(connection);
        }
        if (is_method(method, MHD_HTTP_METHOD_POST))
            return handle_upload(connection, upload_data, upload_data_size, con_cls);
        return MHD_queue_response(connection, MHD_HTTP_FORBIDDEN, request_refused_response);
    }
    if (!read)
        return MHD_NO;
    return serve_download(connection, url);
}

MHD_Result generate_page(void*, MHD_Connection* connection, const char* url, const char* method, const char*,
                         const char* upload_data, size_t* upload_data_size, void** con_cls)
{
    // The request's header has arrived: the connection keeps its place for
    // the long time-out from now on.
    (void)MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, kConnectionTimeoutSeconds);
    const size_t received = upload_data != nullptr ? *upload_data_size : 0;
    const MHD_Result result = route_request(connection, url, method, upload_data, upload_data_size, con_cls);
    request_progress(connection, received);
    return result;
}

void response_completed_callback(void*, MHD_Connection* connection, void** con_cls, MHD_RequestTerminationCode)
{
    end_upload(*con_cls);
    *con_cls = nullptr;
    request_ended(connection);
}

// The library's messages go to the error stream as its own logger writes
// them, save those it gives once for each connection that ends before its
// request has arrived: one closed over the limit of a client, and one whose
// socket ends while its request is being read (the client hung up, or the
// server closed it to make room or at its deadline). A client that opens
// thousands must not have the server's only thread write thousands of lines
// to the console.
void log_library_message(void*, const char* format, va_list arguments)
{
    static constexpr std::string_view kConnectionEnds[] = {
        "Server reached connection limit",
        "Connection was closed by remote side with incomplete request",
        "Connection socket is closed when reading request",
    };
    for (const std::string_view message : kConnectionEnds)
        if (std::string_view(format).starts_with(message))
            return;
    (void)std::vfprintf(stderr, format, arguments);
}

}  // namespace

// The library's internal polling thread serves every connection, the one
// thread a pool of one would give (the library warns that such a pool goes
// unused, so none is asked for).
//
// It polls with poll(), not with the epoll the library would choose on
// Linux. Under epoll the library watches a connection edge-triggered and,
// after a read that returns less than it asked for, takes the socket for
// drained until the next edge. When a client hangs up half-way through an
// upload and its last bytes and its close arrive before that read, no edge
// follows: the library never reads the end of the stream, and the request,
// its temporary file and the connection stay until the 120 s time-out.
// poll() reports the pending close on the next pass, and the register serves
// a handful of connections at most.
//
// It listens on the address the platform gives listening services: every
// address on the board, loopback alone in a sandbox root.
int http_start()
{
    const uint16_t port = service_port();
    if (port == 0) {
        std::printf("HTTP Service is not enabled\n");
        return 1;
    }
    if (httpDaemon)
        return 0;
    file_not_found_response = canned_page(kFileNotFoundPage);
    request_refused_response = canned_page(kRequestRefusedPage);
    internal_error_response = canned_page(kInternalErrorPage);
    upload_too_large_response = canned_page(kUploadTooLargePage);
    if (!file_not_found_response || !request_refused_response || !internal_error_response
        || !upload_too_large_response) {
        release_pages();
        return 1;
    }
    update_directory(false, nullptr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(qv_listen_address());
    connections_start();
    // The logger comes first, so that it takes the messages of the options
    // after it as well.
    httpDaemon = MHD_start_daemon(
        MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG, port, &admit_connection, nullptr, &generate_page, nullptr,
        MHD_OPTION_EXTERNAL_LOGGER, &log_library_message, nullptr, MHD_OPTION_SOCK_ADDR, &address,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryLimit, MHD_OPTION_CONNECTION_TIMEOUT,
        kHeaderTimeoutSeconds, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kConnectionsPerClient, MHD_OPTION_NOTIFY_CONNECTION,
        &track_connection, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &response_completed_callback, nullptr, MHD_OPTION_END);
    if (!httpDaemon) {
        connections_stop();
        release_pages();
        return 1;
    }
    return 0;
}

int http_shutdown()
{
    if (httpDaemon) {
        MHD_stop_daemon(httpDaemon);
        connections_stop();
    }
    httpDaemon = nullptr;
    release_pages();
    return 0;
}
