#include "gui/kit/bidi_text.h"

namespace Bidi {

bool LanguageIsRightToLeft() { return false; }

int32_t MirrorAlignment(int32_t alignment) { return alignment; }

bool Resolve(std::u16string_view, Base, std::vector<uint8_t>& levels)
{
    levels.clear();
    return false;
}

void ReorderRow(const std::vector<uint8_t>&, int32_t from, int32_t to, std::vector<int32_t>& visual)
{
    visual.clear();
    for (int32_t i = from; i < to; ++i)
        visual.push_back(i);
}

char16_t Mirror(char16_t c) { return c; }

}  // namespace Bidi
