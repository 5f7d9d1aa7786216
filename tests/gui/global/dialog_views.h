// Looks into a dialog by the names its views carry in the tree dump: the
// view of a name, its text, and whether it is shown.
#pragma once

#include <cstdlib>
#include <string>

#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace guitest {

inline Core::View* ViewNamed(Core::Group& group, const std::string& name)
{
    for (int32_t i = 0; i < group.CountViews(); ++i)
        if (group.GetViewAtIndex(i)->Name() == name)
            return group.GetViewAtIndex(i);
    return nullptr;
}

// The text of a text view or a text field; "<none>" when there is no such
// view.
inline std::string TextOf(Core::Group& group, const std::string& name)
{
    Core::View* view = ViewNamed(group, name);
    if (auto* text = dynamic_cast<Views::Text*>(view))
        return EwStringToUtf8(text->OnGetString());
    if (auto* field = dynamic_cast<Widgets::QVRTextField*>(view))
        return EwStringToUtf8(field->OnGetString());
    return "<none>";
}

inline bool Shown(Core::Group& group, const std::string& name)
{
    Core::View* view = ViewNamed(group, name);
    return view && view->OnGetVisible();
}

inline std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

// With QV_TEST_KEEP set to a folder, the screen as drawn now is kept there as
// NAME.png, for a person to look at.
inline void KeepPicture(GuiTest::Harness& harness, const std::string& name)
{
    const char* keep = std::getenv("QV_TEST_KEEP");
    if (!keep || !*keep)
        return;
    harness.RunPasses(1);
    (void)harness.DumpPng(std::string(keep) + "/" + name + ".png");
}

}  // namespace guitest
