// Stands in for the GUI's global object (gui/global/lr_global.h) until it is
// built: a screen is pushed on the root as the global object pushes it, but
// no field is activated and every screen counts as one without a number.
// Each push is traced as "LoadNewScreen <class>".
#include "gui/global/lr_global.h"

#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/native_entry_points.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace Application {

namespace {

std::string classNameOf(const XObject& object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(object).name();
    std::free(name);
    return text;
}

}  // namespace

bool LRGlobal::LoadNewScreen(Core::Root* rootScreen, Core::Group* screenToLoad)
{
    if (!rootScreen || !screenToLoad)
        return false;
    rootScreen->Add(screenToLoad, 0);
    rootScreen->BeginModal(screenToLoad);
    stand_in_trace("LoadNewScreen %s", classNameOf(*screenToLoad).c_str());
    (void)EWSetScreenNumber(-1);
    return true;
}

Core::Root* LRGlobal::GetRootScreen() { return EwGetAutoObject<DeviceClass>()->RootScreen.get(); }

}  // namespace Application
