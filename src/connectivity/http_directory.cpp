// The HTTP server's directory page and file list, rebuilt for every request
// that shows them and after every upload; the last build is the cached
// directory response, guarded by the server's mutex against its release at
// shutdown.
//
// File names come from folders that uploads, drives and other registers fill,
// so they are never trusted as markup: the page HTML-escapes a name and
// percent-encodes it in its link, the list writes it as an escaped JSON text.
#include "connectivity/http_internal.h"

#include "connectivity/json_text.h"
#include "platform/root_prefix.h"

#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

const DownloadCategory downloadCategories[] = {
    {"/home/user/Export", "Export"},
    {"/home/user/Import", "Import"},
    {"/media/mmcblk1p1/QVRKxConfig", "QVRKxConfig"},
    {"/root/Audit_Log", "Audit_Log"},
    {"/root/dP_Log", "dP_Log"},
    {"/root/Flow_Log", "Flow_Log"},
    {"/root/Message_Log", "Message_Log"},
    {"/root/Smart_Log", "Smart_Log"},
    {"/root/Trans_Log", "Trans_Log"},
    {"/root/Water_Log", "Water_Log"},
    {nullptr, nullptr},
};

namespace {

constexpr size_t kLongestPath = 4095;
constexpr size_t kLineReserve = 1024;

constexpr const char* kPageHead =
    "<html>\n<head><title>Welcome</title></head>\n<body>\n<form method=\"POST\" enctype=\"multipart/form-data\" "
    "action=\"/\">\n<h1>Upload</h1>\n<dl><dt>Select upload category:</dt><dd><input type=\"radio\" "
    "name=\"category\" value=\"Configuration\" checked>Configuration</input><dd><input type=\"radio\" "
    "name=\"category\" value=\"Firmware\">Firmware</input></dd><dt>File:</dt><dd><dd><input type=\"file\" "
    "name=\"upload\"/></dd><dd><input type=\"submit\" value=\"Send!\"/></dd></dl></form>\n<h1>Download</h1>\n<ol>\n";
constexpr const char* kPageTail = "</ol>\n</body>\n</html>";
constexpr const char* kListHead = "{\"api\": {\"files\": {\n";
constexpr const char* kListTail = " }\n}\n}\n";

std::mutex serverMutex;
MHD_Response* cached_directory_response = nullptr;
// The size a build starts with: the largest a build has needed so far.
size_t initial_allocation = 32768;

// A build's growing text.
struct ResponseDataContext {
    std::string buf;
};

// The text of a list line ends in ",\n"; the comma of the last line of a
// block becomes a blank, so the list stays valid JSON.
void drop_last_comma(std::string& text, size_t blockStart)
{
    if (text.size() >= 2 && text.size() - 2 >= blockStart && text.compare(text.size() - 2, 2, ",\n") == 0)
        text[text.size() - 2] = ' ';
}

// Appends the folder's regular files (not links, not names beginning with a
// dot) in the order the folder gives them; false when it cannot be opened.
bool list_directory(ResponseDataContext& context, const std::string& folder, const char* category, bool api)
{
    DIR* dir = ::opendir(qv_path(folder).c_str());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || folder.size() + 1 + name.size() > kLongestPath)
            continue;
        struct stat st { };
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (context.buf.capacity() - context.buf.size() < kLineReserve)
            context.buf.reserve(context.buf.capacity() * 2 + kLineReserve);
        std::string& b = context.buf;
        if (api) {
            b.append("  ").append(json_quoted(name)).append(": ");
            b.append(json_quoted(std::string(category) + "/" + name)).append(",\n");
        } else {
            b.append("<li><a href=\"").append(html_escaped(category)).append("/").append(percent_encoded(name));
            b.append("\">").append(html_escaped(name)).append("</a></li>\n");
        }
    }
    ::closedir(dir);
    return true;
}

bool folder_exists(const char* folder)
{
    struct stat st { };
    return ::stat(qv_path(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

MHD_Result return_cached(MHD_Connection* connection)
{
    std::lock_guard lock(serverMutex);
    if (!cached_directory_response)
        return MHD_queue_response(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, internal_error_response);
    return MHD_queue_response(connection, MHD_HTTP_OK, cached_directory_response);
}

}  // namespace

void mark_as_html(MHD_Response* response) { (void)MHD_add_response_header(response, "Content-Type", "text/html"); }

void mark_as_json(MHD_Response* response)
{
    (void)MHD_add_response_header(response, "Content-Type", "application/json");
}

void update_cached_response(MHD_Response* response)
{
    std::lock_guard lock(serverMutex);
    if (cached_directory_response)
        MHD_destroy_response(cached_directory_response);
    cached_directory_response = response;
}

void update_directory(bool api, const char* category)
{
    ResponseDataContext context;
    context.buf.reserve(initial_allocation);
    context.buf = api ? kListHead : kPageHead;
    size_t lastBlock = std::string::npos;
    for (const DownloadCategory* c = downloadCategories; c->dirname; ++c) {
        if (!folder_exists(c->dirname) || (api && category && std::string(category) != c->longname))
            continue;
        if (api)
            context.buf.append(" ").append(json_quoted(c->longname)).append(": {\n");
        else
            context.buf.append("<h2>").append(html_escaped(c->longname)).append("</h2>\n");
        const size_t blockStart = context.buf.size();
        if (!list_directory(context, c->dirname, c->longname, api)) {
            update_cached_response(nullptr);
            return;
        }
        if (api) {
            drop_last_comma(context.buf, blockStart);
            lastBlock = context.buf.size();
            context.buf += " },\n";
        }
    }
    if (api) {
        if (lastBlock != std::string::npos)
            drop_last_comma(context.buf, lastBlock);
        context.buf += kListTail;
    } else {
        context.buf += kPageTail;
    }
    initial_allocation = std::max(initial_allocation, context.buf.capacity());
    MHD_Response* response =
        MHD_create_response_from_buffer(context.buf.size(), context.buf.data(), MHD_RESPMEM_MUST_COPY);
    if (response) {
        if (api)
            mark_as_json(response);
        else
            mark_as_html(response);
    }
    update_cached_response(response);
}

MHD_Result return_directory_response(MHD_Connection* connection) { return return_cached(connection); }
MHD_Result return_api_response(MHD_Connection* connection) { return return_cached(connection); }

std::string html_escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string percent_encoded(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}
