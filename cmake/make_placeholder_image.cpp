// make_placeholder_image: writes a placeholder of a board's firmware image,
// built into the register where the real firmware would be.
//
//   make_placeholder_image NAME VERSION SIZE OUTPUT
//
// The image is SIZE bytes: the text "NAME VERSION placeholder image, not
// firmware" and a zero, then bytes of a xorshift generator seeded from the
// name, so that every build makes the same bytes and the two boards' images
// differ throughout. It is written beside OUTPUT and renamed over it, so a
// build broken off never leaves half an image behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_placeholder_image NAME VERSION SIZE OUTPUT\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::string text = name + " " + argv[2] + " placeholder image, not firmware";
    const unsigned long size = std::strtoul(argv[3], nullptr, 10);
    const std::string output = argv[4];
    if (size < text.size() + 1) {
        std::fprintf(stderr, "make_placeholder_image: %lu bytes cannot hold the image's text\n", size);
        return 2;
    }
    std::vector<uint8_t> image(text.begin(), text.end());
    image.push_back(0);
    // FNV-1a of the name seeds the generator (never 0, which it would keep).
    uint32_t state = 2166136261u;
    for (const char c : name)
        state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
    state |= 1;
    while (image.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image.push_back(static_cast<uint8_t>(state >> 24));
    }
    const std::string temporary = output + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out && std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "make_placeholder_image: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
