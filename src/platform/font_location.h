// Where the fonts of the screens are: the DejaVu family, in the folder where
// the system's font package installs it. The kit reads a font through
// qv_data_path() (root_prefix.h): from the sandbox tree when it holds the
// font, else from the machine.
#pragma once

#include <string>
#include <string_view>

// The logical path of a font file of that family ("DejaVuSans.ttf").
inline std::string font_path(std::string_view fileName)
{
    return "/usr/share/fonts/truetype/dejavu/" + std::string(fileName);
}

// The logical path of the font that draws what the family has no glyph for:
// the Chinese characters (one collection file, its first face).
inline std::string cjk_font_path() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }
