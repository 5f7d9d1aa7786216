// The item source of the list pages: the row texts a page prepared for a
// list field, and the field's number. The page fills the texts; the source
// decides, at every call, how many of them the drop-down may show (the
// field's count rule, choice_sets.h), so that a change of the offered
// options, the number of tanks or a service's activation while a list is
// open shows at the next row the list loads.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/editors/drop_down.h"

namespace Widgets {

class DDPageData : public DDData {
public:
    // The text of row aIndex: the page's text when the field's count covers
    // the row, else empty (also for a row the page stored no text for).
    XString GetStrDataByIndex(int32_t aIndex) override;
    // The field's count rule; 0 for a field without one.
    int32_t GetNoOfItems() override;

    // The row texts, row 0 first. A field offers up to 300 options, and every
    // one of them can be picked, so the texts are as many as the page built.
    std::vector<XString> Array;
    int32_t QVRFieldNum = 0;
};

}  // namespace Widgets
