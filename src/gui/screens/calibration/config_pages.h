// The configuration save page (101) and load page (102), pages of the set-up
// page engine that the software-update page opens.
//
// Neither page keeps data of its own: their rows show the GUI's own fields,
// which keep the choices for as long as the program runs. The save page
// shows the name typed (32797), the drive (32798) and the data set, the
// whole unit's or the customer's (32799); the load page the file chosen
// among those listed (32801), the same drive field, and whether the register
// is cleared before the file is read (32800). F5 saves or loads, shown and
// working with the seal open only, under the loading dialog, whose job runs
// the register's export or import and then shows how it went.
//
// The save page refuses a name that is no configuration file's name (113)
// before it touches the drive; otherwise it lists the drive's configuration
// folder at each F5 and asks before it overwrites a file of that name, letter
// case aside. The load page lists the folder of the drive chosen when it
// opens, once; with no file listed, or a choice outside the list, Load is
// refused with the load's failure message. F3 on the load page empties the
// list before the page closes.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

const Frame::Pages::Definition& SaveConfigDefinition();
const Frame::Pages::Definition& LoadConfigDefinition();

class SecurityScreen5 : public Frame::Pages::Page {
public:
    SecurityScreen5();
    ~SecurityScreen5() override;
};

class SecurityScreen6 : public Frame::Pages::Page {
public:
    SecurityScreen6();
    ~SecurityScreen6() override;

    // The key handler's release: F3 empties the file list first.
    void onPageKeyRelease(XObject* sender);
};

}  // namespace Screens
