// The screen table's editors, every one built.
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/field_list_screen.h"
#include "gui/editors/field_long_list_screen.h"
#include "gui/editors/field_medium_list_screen.h"

namespace Widgets {

void RegisterEditors()
{
    using Application::ScreenTable::Register;
    (void)Register<EditScreen>(24);
    (void)Register<FieldEditScreen>(Application::ScreenNo::FieldEditScreen);
    (void)Register<FieldListScreen>(Application::ScreenNo::FieldListScreen);
    (void)Register<FieldLongListScreen>(Application::ScreenNo::FieldLongListScreen);
    (void)Register<FieldMediumListScreen>(Application::ScreenNo::FieldMediumListScreen);
    (void)Register<IndexFieldEditScreen>(34);
}

}  // namespace Widgets
