/*
 * Each call saves the image anew and runs the Python checker on that file, so two peeks never
 * share a stale copy.
 */
#include "tests/fields/access/image_peek.h"

#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

namespace imagepeek {

namespace {

constexpr uint8_t kRamDisk = 1;

}  // namespace

std::string Peek(std::size_t offset, const std::string& format)
{
    WriteCalibrationData(kRamDisk);
    const std::string image = qv_path(QVRKxDBRAMPath) + "/" + QVRKxCalBin;
    std::string out = qvtest::run_capture("python3 " + qvtest::source_dir() + "/tests/fields/records/check_image.py '"
                                          + image + "' --peek " + std::to_string(offset) + " " + format);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string PeekText(std::size_t offset, std::size_t size)
{
    // Python prints the bytes as b'...' with escapes; the text ends at the
    // first \x00.
    std::string text = Peek(offset, std::to_string(size) + "s");
    // An unsound record prints nothing and ends here, while an empty text prints as b'', three
    // characters, and passes.
    if (text.size() < 3 || text.compare(0, 2, "b'") != 0)
        return "<not sound>";
    // For b'AB\x00', nine characters, this keeps the six from index 2, AB\x00, which the next cut
    // shortens to AB.
    text = text.substr(2, text.size() - 3);
    return text.substr(0, text.find("\\x00"));
}

}  // namespace imagepeek
