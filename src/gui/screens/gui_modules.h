// The GUI's modules joined at start-up: the global object handed down to the
// bridge, and every screen registered in the screen table by the layer that
// owns it (the dialogs, the check box and the field editors, the screens of
// each subsystem). A program calls it once before the GUI starts; a second
// call changes nothing.
#pragma once

namespace Gui {

void InstallModules();

}  // namespace Gui
