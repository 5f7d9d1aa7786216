// A row of a list: its item number in the list.
#pragma once

#include <cstdint>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace Widgets {

class ListItem : public Core::Group, public Application::NumberedRow {
public:
    int32_t ItemNumber() const override { return itemNo; }

    int32_t itemNo = 0;
};

}  // namespace Widgets
