// A printf-formatted text for the log calls: short texts stay on the stack,
// longer ones are sized first and formatted whole into the heap, so no line
// is ever cut and the common case allocates nothing.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <string>

class LogText {
public:
    LogText() = default;
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;

    // Formats the caller's arguments with the caller's format.
    void vformat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* c_str() const { return text_; }
    size_t size() const { return size_; }

private:
    std::array<char, 512> inline_{};
    std::string heap_;
    const char* text_ = "";
    size_t size_ = 0;
};
