/*
 * Judges a test's PNG against a stored one and turns the outcome into a gtest result.
 * MatchesReferenceImage decodes both files into Image buffers of one pixel layout, and
 * difference() walks the two together, yielding a mismatch count, a text for the first mismatch
 * and a picture of them all. What follows depends on that count and on the environment: a match
 * clears old output files, an update overwrites the reference, and anything else leaves images
 * behind and builds the failure text. Comparing comes before the update check, so a matching
 * reference is not rewritten.
 */
#include "tests/support/reference_image.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace qvtest {

namespace {

constexpr const char* kRegenerate = "scripts/reference-images";

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows without padding

    // Does no bounds check, so ask Covers first. In an image 10 pixels wide, (3, 2) starts at byte
    // (2 * 10 + 3) * 4 = 92.
    const uint8_t* At(int32_t x, int32_t y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // Checks the upper bounds only; callers count x and y up from 0.
    bool Covers(int32_t x, int32_t y) const { return x < width && y < height; }
};

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool read_png(const std::string& path, Image& out, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Set between the two libpng calls: it makes the decoder convert whatever the file holds to
    // 8-bit RGBA, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    out.width = int32_t(image.width);
    out.height = int32_t(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed without padding, which is the layout At computes with.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const Image& in)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(in.width);
    image.height = png_uint_32(in.height);
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, in.rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

// Copies a file's bytes; through a temporary name and a rename, so that a
// reader never sees half a file.
bool copy_file(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    // The process id keeps test programs running side by side off each other's temporary file, and
    // staying in the target's folder keeps the rename within one file system.
    const std::string temporary = to + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        // Inserting an empty source sets the stream's fail bit, so copying an empty file is
        // reported as a failure too.
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), to.c_str()) == 0;
}

std::string base_name(const std::string& path)
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string png = ".png";
    // The strict comparison leaves a file named just ".png" with its name instead of an empty one.
    if (name.size() > png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0)
        name.resize(name.size() - png.size());
    return name;
}

std::string hex(const uint8_t* p)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
    return text;
}

// The difference image over the larger of the two sizes: red where the
// pixels differ or only one image has a pixel, elsewhere the new image's
// pixel darkened to a grey of a third of its brightness.
Image difference(const Image& reference, const Image& now, int64_t& count, std::string& first)
{
    Image diff;
    diff.width = std::max(reference.width, now.width);
    diff.height = std::max(reference.height, now.height);
    diff.rgba.assign(size_t(diff.width) * size_t(diff.height) * 4, 0);
    count = 0;
    for (int32_t y = 0; y < diff.height; ++y) {
        for (int32_t x = 0; x < diff.width; ++x) {
            uint8_t* out = &diff.rgba[(size_t(y) * size_t(diff.width) + size_t(x)) * 4];
            // Must be known before At is used: where the sizes differ, one of the buffers has no
            // such pixel.
            const bool both = reference.Covers(x, y) && now.Covers(x, y);
            // Exact on all four bytes, alpha included; there is no tolerance.
            const bool same = both && std::equal(now.At(x, y), now.At(x, y) + 4, reference.At(x, y));
            if (same) {
                const uint8_t* p = now.At(x, y);
                // The weights add up to 100, so dividing by 300 gives a third: white becomes 25500
                // / 300 = 85.
                const auto grey = uint8_t((p[0] * 30 + p[1] * 59 + p[2] * 11) / 300);
                out[0] = out[1] = out[2] = grey;
            } else {
                // Rows are walked from the top and each from the left, so the pixel described is
                // the leftmost one in the topmost differing row.
                if (count++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << ", " << y << "): reference "
                         << (reference.Covers(x, y) ? hex(reference.At(x, y)) : "none") << ", new "
                         << (now.Covers(x, y) ? hex(now.At(x, y)) : "none");
                    first = text.str();
                }
                out[0] = 255;
                out[1] = out[2] = 0;
            }
            out[3] = 255;
        }
    }
    return diff;
}

bool updating()
{
    // Only the exact value "1" turns updating on; unset, empty or "true" leaves it off.
    const char* update = std::getenv("QV_UPDATE_REFERENCE_IMAGES");
    return update && std::string(update) == "1";
}

}  // namespace

::testing::AssertionResult MatchesReferenceImage(const std::string& png, const std::string& reference,
                                                 const std::string& outputFolder)
{
    Image now;
    std::string error;
    if (!read_png(png, now, error))
        return ::testing::AssertionFailure() << error;
    const std::string name = base_name(reference);
    const std::string newPath = outputFolder + "/" + name + ".new.png";
    const std::string diffPath = outputFolder + "/" + name + ".diff.png";

    Image old;
    const bool present = exists(reference);
    if (present && !read_png(reference, old, error))
        return ::testing::AssertionFailure() << error << " (make it again with " << kRegenerate << ")";
    int64_t count = 0;
    std::string first;
    Image diff;
    if (present) {
        // Images of different sizes always give a count above 0, because some pixel of the larger
        // area is covered by one image at most.
        diff = difference(old, now, count, first);
        if (count == 0) {
            // What an earlier failing run left is out of date.
            std::remove(newPath.c_str());
            std::remove(diffPath.c_str());
            return ::testing::AssertionSuccess();
        }
    }

    if (updating()) {
        if (!copy_file(png, reference))
            return ::testing::AssertionFailure() << "cannot write the reference image " << reference;
        std::remove(newPath.c_str());
        std::remove(diffPath.c_str());
        std::cout << (present ? "reference image changed: " : "reference image made: ") << reference << std::endl;
        return ::testing::AssertionSuccess();
    }

    // Written before the missing reference is reported, so both kinds of failure leave the new
    // image to look at.
    if (!copy_file(png, newPath))
        return ::testing::AssertionFailure() << "cannot write " << newPath;
    if (!present)
        return ::testing::AssertionFailure()
            << "there is no reference image " << reference << "\n  new image:       " << newPath
            << "\n  look at it, then make the reference with " << kRegenerate;

    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen differs from its reference image\n  reference:       " << reference
            << "\n  new image:       " << newPath;
    if (write_png(diffPath, diff))
        failure << "\n  difference (red): " << diffPath;
    else
        failure << "\n  (cannot write the difference image " << diffPath << ")";
    if (old.width != now.width || old.height != now.height)
        failure << "\n  size: reference " << old.width << "x" << old.height << ", new " << now.width << "x"
                << now.height;
    failure << "\n  " << count << " pixels differ, the first at " << first
            << "\n  a change on purpose: make the references again with " << kRegenerate;
    return failure;
}

}  // namespace qvtest
