// The GUI's global object (the autoobject ApplicationLRFunctions): the
// operations every screen shares, over the text tables it carries
// (text_tables.h). What the bridge calls of it is declared here: pushing a
// screen on the root's stack of modal screens, and the root.
#pragma once

#include "gui/global/text_tables.h"
#include "gui/kit/kit.h"

namespace Application {

class LRGlobal : public LRGlobalTables {
public:
    // Adds the screen to the root and makes it the top modal screen; false,
    // with nothing done, when either is null.
    bool LoadNewScreen(Core::Root* rootScreen, Core::Group* screenToLoad);
    // The GUI's root (the device object's RootScreen).
    Core::Root* GetRootScreen();
};

}  // namespace Application
