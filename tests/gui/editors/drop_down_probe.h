// What the editor tests look at of an open drop-down list: the list on top of
// the root, the texts a page built, and whether the list is ready for keys.
#pragma once

#include <string>
#include <vector>

#include "gui/editors/dd_pages.h"
#include "gui/editors/drop_down.h"
#include "gui/kit/kit.h"

namespace guitest {

// The list in the top modal layer; null when no list is on top.
inline Widgets::DDItemList* ListOnTop(Core::Root& root)
{
    auto* layer = EwCastObject<Widgets::EventCatcher>(root.GetModalGroup());
    for (int32_t i = 0; layer && i < layer->CountViews(); ++i)
        if (auto* list = EwCastObject<Widgets::DDItemList>(layer->GetViewAtIndex(i)))
            return list;
    return nullptr;
}

// True when no list is on top, or the one on top is open and takes keys (it
// takes none in its first 250 ms, and none while it slides shut).
inline bool ListSettled(Core::Root& root)
{
    Widgets::DDItemList* list = ListOnTop(root);
    return !list || (list->OnGetEnabled() && list->KeyHandler.OnGetEnabled());
}

// The texts the page built for its field, row 0 first.
inline std::vector<std::string> PageTexts(const Widgets::ListPage& page)
{
    std::vector<std::string> texts;
    if (const Widgets::DDPageData* source = page.Source())
        for (const XString& text : source->Array)
            texts.push_back(EwStringToUtf8(text));
    return texts;
}

}  // namespace guitest
