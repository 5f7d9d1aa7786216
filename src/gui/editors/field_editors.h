// The field editors the global object opens through the screen table: an
// editor is bound to a field object and edits it.
#pragma once

#include "gui/editors/edit_screen.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/index_field_edit_screen.h"

namespace Widgets {

// Registers the editors in the screen table; once at start-up.
void RegisterEditors();

}  // namespace Widgets
