// The screen table's editors, every one built.
#include "gui/bridge/screen_table.h"
#include "gui/editors/dd_pages.h"
#include "gui/editors/drop_down.h"
#include "gui/editors/field_edit_overlay_screen.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/field_list_overlay_screens.h"
#include "gui/editors/field_list_screen.h"
#include "gui/editors/field_long_list_screen.h"
#include "gui/editors/field_medium_list_screen.h"

namespace Widgets {

void RegisterEditors()
{
    using Application::ScreenTable::Register;
    // The drop-down list's classes and the list pages: never screens of
    // their own, numbered as the table has them.
    (void)Register<DDItem>(18);
    (void)Register<DDItemList>(19);
    (void)Register<DDMediumPage>(20);
    (void)Register<DDPage>(21);
    (void)Register<DDWidePage>(22);
    (void)Register<DropDown>(23);
    (void)Register<EditScreen>(24);
    (void)Register<EventCatcher>(25);
    // The wizard's overlays: it makes them itself; the table only knows
    // them by number.
    (void)Register<FieldEditOverlayScreen>(Application::ScreenNo::FieldEditOverlayScreen);
    (void)Register<FieldMediumListOverlayScreen>(Application::ScreenNo::FieldMediumListOverlayScreen);
    (void)Register<FieldShortListOverlayScreen>(Application::ScreenNo::FieldShortListOverlayScreen);
    (void)Register<FieldEditScreen>(Application::ScreenNo::FieldEditScreen);
    (void)Register<FieldListScreen>(Application::ScreenNo::FieldListScreen);
    (void)Register<FieldLongListScreen>(Application::ScreenNo::FieldLongListScreen);
    (void)Register<FieldMediumListScreen>(Application::ScreenNo::FieldMediumListScreen);
    (void)Register<IndexFieldEditScreen>(34);
}

}  // namespace Widgets
