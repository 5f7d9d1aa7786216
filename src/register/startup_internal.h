// Shared between the files of the start-up module only.
#pragma once

// The ordered start-up; returns when the boot text has been hidden.
void inits();
// Creates a folder when it does not exist; a failure goes to the message log.
void CreateDirectory(const char* path);
// Writes "0" or "1" to the frame-buffer blank file; an open failure is
// reported on the console.
void WriteFrameBufferBlank(const char* value);

void* ShutdownThread(void*);

// Console colours.
#define CONSOLE_RED "\x1b[31m"
#define CONSOLE_WHITE_BG "\x1b[47m"
#define CONSOLE_GREEN "\x1b[32m"
#define CONSOLE_YELLOW "\x1b[33m"
#define CONSOLE_RESET "\x1b[0m"
