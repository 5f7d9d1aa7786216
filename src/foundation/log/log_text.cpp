/*
 * Formatting tries the inline buffer first and, only when the result does not fit, sizes the heap
 * string and formats once more.
 */
#include "foundation/log/log_text.h"

#include <cstdio>

void LogText::vformat(const char* format, va_list args)
{
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(inline_.data(), inline_.size(), format, args);
    if (n < 0) {
        inline_[0] = '\0';
        text_ = inline_.data();
        size_ = 0;
    } else if (static_cast<size_t>(n) < inline_.size()) {
        text_ = inline_.data();
        size_ = static_cast<size_t>(n);
    } else {
        heap_.resize(static_cast<size_t>(n));
        std::vsnprintf(heap_.data(), heap_.size() + 1, format, again);
        text_ = heap_.c_str();
        size_ = heap_.size();
    }
    va_end(again);
}

void LogText::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vformat(format, args);
    va_end(args);
}
