// The list pages' item source (dd_data.h).
#include "gui/editors/dd_data.h"

#include "gui/editors/choice_sets.h"

namespace Widgets {

XString DDPageData::GetStrDataByIndex(int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= GetNoOfItems() || size_t(aIndex) >= Array.size())
        return {};
    return Array[size_t(aIndex)];
}

int32_t DDPageData::GetNoOfItems() { return CountChoices(QVRFieldNum); }

}  // namespace Widgets
