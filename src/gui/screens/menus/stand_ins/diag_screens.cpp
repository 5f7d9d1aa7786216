// Stands in for the first diagnostics page (gui/screens/menus/diag_screens.h)
// until it is built: a grey page with its name that takes no keys, traced
// as "DiagScreen0" when it is made.
#include "gui/screens/menus/diag_screens.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

struct DiagScreen0::Parts : StandIns::Page {
    using Page::Page;
};

DiagScreen0::DiagScreen0()
    : parts_(std::make_unique<Parts>(*this))
{
    parts_->show("DiagScreen0");
}

DiagScreen0::~DiagScreen0() = default;

}  // namespace Screens
