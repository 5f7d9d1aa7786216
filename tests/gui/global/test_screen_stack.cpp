// The screen stack: screen numbers of the classes there are, closing and
// popping down to the ready screen, and the activation of a screen's fields.
#include "gui/bridge/native_entry_points.h"
#include "gui/global/boot_screens.h"
#include "gui/global/dialogs.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/screens/menus/setup_screens.h"
#include "gui/widgets/field_widgets.h"
#include "tests/gui/global/gui_logic_fixture.h"

namespace guitest {
namespace {

using ScreenStack = GuiLogic;

template <class T>
int16_t pushed_number(Application::LRGlobal& global)
{
    XPtr<T> screen = EwNewObject<T>();
    EXPECT_TRUE(global.LoadNewScreen(global.GetRootScreen(), screen.get()));
    return GetScreenNumber();
}

TEST_F(ScreenStack, ScreenNumbersByClass)
{
    EXPECT_EQ(pushed_number<Application::BlackScreen>(*global), 2);
    EXPECT_EQ(pushed_number<Application::BootInfo>(*global), 3);
    EXPECT_EQ(pushed_number<Application::ClearAllInfo>(*global), 5);
    EXPECT_EQ(pushed_number<Application::ConfirmationScreen>(*global), 6);
    EXPECT_EQ(pushed_number<Application::ErrorScreen>(*global), 7);
    EXPECT_EQ(pushed_number<Application::LoadConfigErrorsScreen>(*global), -1);
    EXPECT_EQ(pushed_number<Application::LoadingScreen>(*global), 8);
    EXPECT_EQ(pushed_number<Application::WhiteScreen>(*global), 15);
    EXPECT_EQ(pushed_number<Application::dPShutDownScreen>(*global), 16);
    // Subclasses of the editor screen end with their own numbers.
    EXPECT_EQ(pushed_number<Widgets::EditScreen>(*global), 24);
    EXPECT_EQ(pushed_number<Widgets::FieldEditScreen>(*global), 27);
    EXPECT_EQ(pushed_number<Widgets::IndexFieldEditScreen>(*global), 34);
    EXPECT_EQ(pushed_number<Widgets::FieldListScreen>(*global), 28);
    EXPECT_EQ(pushed_number<Screens::MenuScreen>(*global), 82);
    EXPECT_EQ(pushed_number<Screens::SetupScreen>(*global), 106);
    EXPECT_EQ(pushed_number<Core::Group>(*global), -1);
    // The ready screen, pushed by the root's start.
    EXPECT_EQ(Application::ScreenNumberOf(device->OnGetIdleScreen()), 53);
    // A null argument pushes nothing.
    EXPECT_FALSE(global->LoadNewScreen(global->GetRootScreen(), nullptr));
    EXPECT_FALSE(global->LoadNewScreen(nullptr, EwNewObject<Core::Group>().get()));
}

TEST_F(ScreenStack, CloseAndPopAllDownToTheReadyScreen)
{
    const std::vector<std::string> ready{"DetailedPumpAndPrint"};
    EXPECT_EQ(Stack(), ready);
    EXPECT_TRUE(global->PopAllModalDialogs());  // nothing above it
    EXPECT_EQ(Stack(), ready);

    XPtr<Screens::MenuScreen> menu = EwNewObject<Screens::MenuScreen>();
    XPtr<Application::ConfirmationScreen> question = EwNewObject<Application::ConfirmationScreen>();
    (void)global->LoadNewScreen(global->GetRootScreen(), menu.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), question.get());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen", "ConfirmationScreen"}));

    global->CloseModalScreen(question.get());
    EXPECT_EQ(Top(), menu.get());
    global->CloseModalScreen(question.get());  // on no group now: nothing
    EXPECT_EQ(Top(), menu.get());

    // A modal group that was never added to the root loses its modal state
    // too, so the walk ends.
    XPtr<Core::Group> stray = EwNewObject<Core::Group>();
    harness->Root().BeginModal(stray.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), EwNewObject<Widgets::FieldEditScreen>().get());
    EXPECT_TRUE(global->PopAllModalDialogs());
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(Stack(), ready);
    EXPECT_EQ(harness->Root().CountModalGroups(), 1);
}

TEST_F(ScreenStack, ListRowByItemNumber)
{
    XPtr<Core::VerticalList> list = EwNewObject<Core::VerticalList>();
    list->OnSetBounds({0, 0, 200, 100});
    list->OnSetItemHeight(20);
    list->OnSetItemClass(EwClassOf<Widgets::ListItem>());
    list->OnSetOnLoadItem(XSlot{});
    list->OnSetNoOfItems(3);
    for (int32_t i = 0; i < list->CountViews(); ++i)
        EwCastObject<Widgets::ListItem>(list->GetViewAtIndex(i))->itemNo = 10 + i;
    EXPECT_EQ(global->GetCurrentListViewItem(11, list.get()), list->GetViewAtIndex(1));
    EXPECT_EQ(global->GetCurrentListViewItem(7, list.get()), nullptr);
}

}  // namespace
}  // namespace guitest
