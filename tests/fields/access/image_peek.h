// Values read back from the record image file as the register saved it, by
// the image checker (tests/fields/records/check_image.py), which judges the
// record that holds a value with its own CRC code before it prints it.
#pragma once

#include <cstddef>
#include <string>

namespace imagepeek {

// Saves the record image to the RAM disk of the current root, as the
// register-state pass does after a commit, and returns the value at an image
// offset in a Python struct format ("H", "i", "65s"); "" when the record that
// holds it is not sound in the file.
std::string Peek(std::size_t offset, const std::string& format);
// A text member of the saved image, up to its first zero byte.
std::string PeekText(std::size_t offset, std::size_t size);

}  // namespace imagepeek
