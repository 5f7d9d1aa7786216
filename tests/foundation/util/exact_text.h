// A heap copy of a text in a buffer of exactly its length plus terminator, so
// that the address sanitizer reports any read past the terminator.
#pragma once

#include <cstring>
#include <memory>

class ExactText {
public:
    explicit ExactText(const char* text)
    {
        if (text == nullptr)
            return;
        const std::size_t size = std::strlen(text) + 1;
        buffer_ = std::make_unique<char[]>(size);
        std::memcpy(buffer_.get(), text, size);
    }

    const char* get() const { return buffer_.get(); }

private:
    std::unique_ptr<char[]> buffer_;
};
