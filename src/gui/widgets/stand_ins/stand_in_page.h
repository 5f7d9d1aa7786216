// The look the stand-ins of screens, dialogs and editors share: a grey page
// of 800 x 480 px with one caption that says what stands there, traced when
// it is set.
#pragma once

#include <string>

#include "foundation/stand_ins/stand_in_support.h"
#include "gui/kit/kit.h"
#include "platform/font_location.h"

namespace StandIns {

struct Page : XObject {
    explicit Page(Core::Group& screen)
    {
        static auto* font = new Resources::Font("StandInPage", font_path("DejaVuSans.ttf"), 24);
        screen.OnSetBounds({0, 0, 800, 480});
        Background.SetName("Background");
        Background.OnSetBounds({0, 0, 800, 480});
        Background.OnSetColor(XColor::Rgb(0x4C4C4C));
        Caption.SetName("Caption");
        Caption.OnSetBounds({20, 180, 780, 300});
        Caption.OnSetFont(font);
        Caption.OnSetColor(XColor::Rgb(0xFFFFFF));
        Caption.OnSetWrapText(true);
        screen.Add(&Background);
        screen.Add(&Caption);
    }
    // Shows and traces what the page stands for.
    void show(const std::string& text)
    {
        Caption.OnSetString(EwNewStringUtf8(text));
        stand_in_trace("%s", text.c_str());
    }
    Views::Rectangle Background;
    Views::Text Caption;
};

}  // namespace StandIns

// A screen class whose stand-in is a plain page with the class's name: it
// takes no keys and traces its making. The class declares a private
// `struct Parts` held in `std::unique_ptr<Parts> parts_`.
#define QV_STAND_IN_PAGE(Class)                  \
    struct Class::Parts : StandIns::Page {       \
        using Page::Page;                        \
    };                                           \
    Class::Class()                               \
        : parts_(std::make_unique<Parts>(*this)) \
    {                                            \
        parts_->show(#Class);                    \
    }                                            \
    Class::~Class() = default;
