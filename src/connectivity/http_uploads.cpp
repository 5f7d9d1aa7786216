// Uploads to the HTTP file server: multipart form data posted to "/" (or
// "/api/files"), a "category" field first and then the file in the field
// "upload". A configuration file goes to /media/mmcblk1p1/QVRKxConfig, any
// other to /home/user/Import.
//
// The file is streamed into a temporary file beside its destination and
// renamed over the destination only when the whole form has arrived, so an
// upload that fails, is cut off or is too large keeps the file it would have
// replaced. The temporary name begins with a dot: it is neither listed nor
// served.
//
// One UploadContext per request, owned by the request: the handler makes it
// on the request's first call, the completion callback releases it, also for
// a request that ended before its last call.
#include "connectivity/http_internal.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPostBufferSize = 65536;
constexpr size_t kLongestPath = 4095;
// Form values other than the file are short; a longer one is refused.
constexpr size_t kLongestFormValue = 1024;
constexpr const char* kConfigurationCategory = "Configuration";
constexpr const char* kMediaFolder = "/media/mmcblk1p1";
constexpr const char* kConfigurationFolder = "/media/mmcblk1p1/QVRKxConfig";
constexpr const char* kImportFolder = "/home/user/Import";
constexpr const char* kTemporaryName = "/.upload-XXXXXX";

struct UploadContext {
    int fd = -1;                   // the temporary file being written, -1 when none
    std::string filename;          // the destination's logical path
    std::string upload;            // the file's name as the form gives it
    std::string temporary;         // the temporary file's machine path
    std::string downloadCategory;  // the "downloadcategory" form value
    std::string category;          // the "category" form value
    bool categorySeen = false;
    bool fileSeen = false;
    MHD_PostProcessor* pp = nullptr;
    MHD_Connection* connection = nullptr;
    MHD_Response* response = nullptr;  // the page to answer with when the upload failed
    unsigned status = 0;               // and its status
    uint64_t written = 0;
};

// Appends form data to a form value; false when it would grow too long.
bool do_append(std::string& text, const char* data, size_t size)
{
    if (text.size() + size > kLongestFormValue)
        return false;
    text.append(data, size);
    return true;
}

void fail(UploadContext& c, MHD_Response* page, unsigned status)
{
    if (!c.response) {
        c.response = page;
        c.status = status;
    }
}

// The temporary file goes; the destination is left as it was.
void discard_file(UploadContext& c)
{
    if (c.fd >= 0)
        (void)::close(c.fd);
    c.fd = -1;
    if (!c.temporary.empty())
        (void)::unlink(c.temporary.c_str());
    c.temporary.clear();
    c.filename.clear();
    c.written = 0;
}

// The written file takes the destination's place.
bool commit_file(UploadContext& c)
{
    if (c.fd < 0)
        return true;
    const bool synced = ::fsync(c.fd) == 0;
    const bool closed = ::close(c.fd) == 0;
    c.fd = -1;
    if (!synced || !closed || ::rename(c.temporary.c_str(), qv_path(c.filename).c_str()) != 0) {
        discard_file(c);
        return false;
    }
    c.temporary.clear();
    c.filename.clear();
    c.written = 0;
    return true;
}

bool bad_file_name(const char* name)
{
    return std::strstr(name, "..") || std::strchr(name, '/') || std::strchr(name, '\\') || std::strcmp(name, ".") == 0;
}

// Opens the temporary file for an upload of name; false (with the refusal
// page) when it cannot be made.
bool open_upload(UploadContext& c, const char* name)
{
    const char* folder = kImportFolder;
    if (c.category == kConfigurationCategory) {
        (void)::mkdir(qv_path(kMediaFolder).c_str(), 0700);
        (void)::mkdir(qv_path(kConfigurationFolder).c_str(), 0700);
        folder = kConfigurationFolder;
    }
    std::string path = std::string(folder) + "/" + name;
    if (path.size() > kLongestPath) {
        std::printf("Error opening file `%s' for upload: %s\n", path.c_str(), std::strerror(ENAMETOOLONG));
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return false;
    }
    for (char& ch : path)
        if (!std::isprint(static_cast<unsigned char>(ch)))
            ch = '_';
    std::string temporary = qv_path(folder) + kTemporaryName;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        std::printf("Error opening file `%s' for upload: %s\n", path.c_str(), std::strerror(errno));
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return false;
    }
    c.fd = fd;
    c.filename = path;
    c.temporary = temporary;
    return true;
}

MHD_Result write_chunk(UploadContext& c, const char* data, size_t size)
{
    if (c.written + size > kLargestUpload) {
        discard_file(c);
        fail(c, upload_too_large_response, MHD_HTTP_CONTENT_TOO_LARGE);
        return MHD_NO;
    }
    if (size != 0 && !write_all(c.fd, data, size)) {
        std::printf("Error writing to file `%s': %s\n", c.filename.c_str(), std::strerror(errno));
        discard_file(c);
        fail(c, internal_error_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    c.written += size;
    return MHD_YES;
}

MHD_Result process_upload_data(void* cls, MHD_ValueKind, const char* field, const char* filename, const char*,
                               const char*, const char* data, uint64_t off, size_t size)
{
    auto& c = *static_cast<UploadContext*>(cls);
    // A form part whose header names no field comes without a key: it is
    // none of the form's values and is ignored like any other.
    const char* key = field != nullptr ? field : "";
    if (std::strcmp(key, "category") == 0) {
        c.categorySeen = true;
        if (do_append(c.category, data, size))
            return MHD_YES;
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    if (std::strcmp(key, "downloadcategory") == 0) {
        if (do_append(c.downloadCategory, data, size))
            return MHD_YES;
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    if (std::strcmp(key, "upload") != 0) {
        std::printf("Ignoring unexpected form value `%s'\n", key);
        return MHD_YES;
    }
    if (!filename || *filename == '\0') {
        std::printf("No filename, aborting upload\n");
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    c.fileSeen = true;
    if (!c.categorySeen) {
        std::printf("Missing form data for upload `%s'\n", filename);
        fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    // A form may carry several files: a new one starts at offset 0. The
    // form's reader may begin a file without bytes and give its first bytes
    // later, again at offset 0: that is the same file, so a file that has
    // no bytes yet ends only when a file of another name begins.
    const bool nextFile = off == 0 && (c.written > 0 || c.upload != filename);
    if (c.fd >= 0 && nextFile && !commit_file(c)) {
        fail(c, internal_error_response, MHD_HTTP_FORBIDDEN);
        return MHD_NO;
    }
    if (c.fd < 0) {
        if (bad_file_name(filename)) {
            fail(c, request_refused_response, MHD_HTTP_FORBIDDEN);
            return MHD_NO;
        }
        if (!open_upload(c, filename))
            return MHD_NO;
        c.upload = filename;
    }
    return write_chunk(c, data, size);
}

std::unique_ptr<UploadContext> new_context(MHD_Connection* connection)
{
    auto c = std::make_unique<UploadContext>();
    c->connection = connection;
    c->pp = MHD_create_post_processor(connection, kPostBufferSize, process_upload_data, c.get());
    if (!c->pp)
        return nullptr;
    return c;
}

bool announced_too_large(MHD_Connection* connection)
{
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!length)
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(length, &end, 10);
    return errno == ERANGE || bytes > kLargestUpload + kFormFramingAllowance;
}

}  // namespace

MHD_Result handle_upload(MHD_Connection* connection, const char* upload_data, size_t* upload_data_size, void** con_cls)
{
    auto* c = static_cast<UploadContext*>(*con_cls);
    if (!c) {
        if (announced_too_large(connection))
            return MHD_queue_response(connection, MHD_HTTP_CONTENT_TOO_LARGE, upload_too_large_response);
        // The post processor reads the two form encodings alone: a body of
        // another type, or a multipart form that names no boundary, is
        // refused with an answer rather than with a closed connection.
        auto made = new_context(connection);
        if (!made)
            return MHD_queue_response(connection, MHD_HTTP_FORBIDDEN, request_refused_response);
        *con_cls = made.release();
        return MHD_YES;
    }
    // Only the call without data ends the request. The library may also call
    // with no bytes while the body is still being read (a POST that asked for
    // "100 Continue" without a body, with the client's next bytes already
    // there): a response queued then would be refused, and the request left
    // without one.
    if (upload_data != nullptr) {
        if (*upload_data_size != 0 && !c->response
            && MHD_post_process(c->pp, upload_data, *upload_data_size) != MHD_YES)
            fail(*c, request_refused_response, MHD_HTTP_FORBIDDEN);
        *upload_data_size = 0;
        return MHD_YES;
    }
    // The whole request has arrived. A form that did not end properly, or
    // carried no file at all, is refused rather than taken for an upload.
    const bool complete = MHD_destroy_post_processor(c->pp) == MHD_YES;
    c->pp = nullptr;
    if (!complete || !c->fileSeen)
        fail(*c, request_refused_response, MHD_HTTP_FORBIDDEN);
    if (c->response)
        discard_file(*c);
    else if (!commit_file(*c))
        fail(*c, internal_error_response, MHD_HTTP_FORBIDDEN);
    if (c->response)
        return MHD_queue_response(connection, c->status, c->response);
    update_directory(false, nullptr);
    return return_directory_response(connection);
}

void end_upload(void* context)
{
    std::unique_ptr<UploadContext> c(static_cast<UploadContext*>(context));
    if (!c)
        return;
    if (c->pp)
        (void)MHD_destroy_post_processor(c->pp);
    if (c->fd >= 0) {
        if (!c->filename.empty())
            std::fprintf(stderr, "Upload of file `%s' failed (incomplete or aborted), removing file.\n",
                         c->filename.c_str());
        discard_file(*c);
    }
}
