// The parts of the HTTP file server shared between its files: the served
// folders, the pages, and the uploads.
#pragma once

#include <sys/socket.h>

#include <microhttpd.h>

#include <cstdint>
#include <string>

// A folder offered for download, by the name it has in URLs and listings.
struct DownloadCategory {
    const char* dirname;   // logical folder path
    const char* longname;  // category name
};
// In listing order; ends with an empty entry.
extern const DownloadCategory downloadCategories[];

// The canned pages, made once by http_start.
extern MHD_Response* file_not_found_response;
extern MHD_Response* request_refused_response;
extern MHD_Response* internal_error_response;
extern MHD_Response* upload_too_large_response;

// Uploads are refused above this size (413); a request whose announced body
// exceeds it by more than the form's framing allowance is refused before its
// body is read.
inline constexpr uint64_t kLargestUpload = 64ull * 1024 * 1024;
inline constexpr uint64_t kFormFramingAllowance = 64 * 1024;

void mark_as_html(MHD_Response* response);
void mark_as_json(MHD_Response* response);

// Builds the HTML directory page (api false) or the JSON file list (api
// true; only the category named `category` when one is given) and makes it
// the cached directory response; none when the build fails.
void update_directory(bool api, const char* category);
// Queue the cached directory response (200), or the internal-error page
// (500) when there is none.
MHD_Result return_directory_response(MHD_Connection* connection);
MHD_Result return_api_response(MHD_Connection* connection);
// Replaces the cached directory response (none releases it).
void update_cached_response(MHD_Response* response);

// The POST handling of "/" and "/api/files": each call of the request
// handler for the request, and its end in the completion callback.
MHD_Result handle_upload(MHD_Connection* connection, const char* upload_data, size_t* upload_data_size, void** con_cls);
void end_upload(void* context);

// The connections the server holds (http_connections.cpp): the limit in
// all, and the deadline by which a request must have arrived. The start and
// stop run the watchdog that closes a connection past its deadline; the
// rest run on the library's thread.
void connections_start();
void connections_stop();
// The library's accept policy: a connection over the limit in all closes the
// one idle longest to make room, or is refused when none is idle.
MHD_Result admit_connection(void* cls, const sockaddr* address, socklen_t length);
// The library's connection notification: a record per connection.
void track_connection(void* cls, MHD_Connection* connection, void** socket_context,
                      MHD_ConnectionNotificationCode code);
// After each call of the request handler, with the body bytes it was given:
// the request's header has arrived, more of its body, or its answer is queued.
void request_progress(MHD_Connection* connection, size_t received);
// The request has ended; the connection waits for the next one.
void request_ended(MHD_Connection* connection);

// Texts put into the pages.
std::string html_escaped(const std::string& text);
std::string percent_encoded(const std::string& text);
