// The upload of the transaction export file to the operator's server: first
// by SFTP and, when the server does not answer to it, by FTP, appended to the
// file of the same name in the configured server folder. The local file goes
// once the server holds all of it, so the next export starts a new file.
//
// One upload runs at a time, on a thread of its own ("FTP"); a request while
// it runs makes it run once more when it ends. The settings are read through
// the field layer when it runs: FTPUserName, FTPPassword, FTPURL (the
// server's address and folder, without scheme) and FileFormatCompTran. The
// SFTP server's key must be listed in /root/.ssh/known_hosts; the register
// logs in with /root/.ssh/id_rsa or the password.
#pragma once

#include "foundation/os/threads.h"

#include <cstdio>
#include <curl/curl.h>

// The handle of the latest upload thread; nothing waits for it.
extern qv_thread_handle_t FTPTH;

// Starts an upload when the system record is sound and a port has the
// network file service (6); otherwise does nothing.
void SendCompTranViaFTP();
// Whether the settings the upload needs are there: a user name and a
// destination longer than 6 characters (fields FTPUserName and FTPURL);
// false too when one cannot be read. An upload without them ends at once,
// telling only the message log, so a screen that starts one asks first.
bool FTPSettingsComplete();
// The upload thread's body; data is not read.
void* FTPThread(void* data);
// One upload attempt on the handle: the file from its read position to its
// end, appended to "<scheme>://<url>/<shortName>"; libcurl's result. An empty
// password is not passed.
CURLcode ftpSend(const char* scheme, CURL* handle, const char* url, const char* shortName, const char* user,
                 const char* password, FILE* file);
