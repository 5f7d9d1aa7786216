// A log written by a service thread of its own: writers hand finished lines
// to the thread through a pipe, the thread appends them to one file and,
// when asked to, rewrites an MD5 sidecar beside it after every append. The
// audit log is its one user.
#pragma once

#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>

struct LogServiceParameters {
    pthread_t log_service_thread{};
    bool thread_started = false;
    unsigned crc_required = 0;  // 2: an MD5 sidecar is kept beside the log
    int log_fd = -1;
    int logPipeFD[2] = {-1, -1};
    int abortPipeFD[2] = {-1, -1};
    unsigned prefix_date_to_filename = 0;
    unsigned prefix_time_to_filename = 0;
    unsigned prefix_timestamp_to_contents = 0;
    unsigned close_file_between_updates = 0;
    char log_directory[132] = {};
    char log_name[40] = {};
    char log_name_tag[7] = {};

    // Guards the pipe descriptors against a stop or start running beside a
    // writer, and the lines that wait for the service.
    std::mutex pipeMutex;
    // Lines written while the service is stopped, or while its pipe is full;
    // they go into the pipe, in order, as soon as it takes them again.
    std::deque<std::string> pending;
};

// Starts the service (pipes and thread). Does nothing when it already runs.
void log_service_startup(LogServiceParameters* LSPptr, const char* log_directory, const char* log_name,
                         const char* log_name_tag, unsigned prefix_date_to_filename, unsigned prefix_time_to_filename,
                         unsigned prefix_timestamp_to_contents, unsigned close_file_between_updates,
                         unsigned crc_required);
// Stops the service: the thread writes what the pipe still holds and ends;
// a line that reached the pipe too late for it waits for the next start.
void log_service_shutdown(LogServiceParameters* LSPptr);
// Writes one line, "date time tag text"; 0, or 1 when the line is lost.
unsigned log_printf(LogServiceParameters* LSPptr, unsigned message_type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
unsigned log_buffer(LogServiceParameters* LSPptr, unsigned message_type, const char* buffer_ptr);

// Rewrites the sidecar of a log file: the output of md5sum for logPath goes
// to md5Path. The outcome is not reported; a sidecar that does not match is
// what a later check is there to find.
void log_service_write_md5(const std::string& logPath, const std::string& md5Path);
