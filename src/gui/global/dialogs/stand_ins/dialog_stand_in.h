// The look the stand-ins of the system dialogs share (gui/global/dialogs/dialogs.h):
// each shows a grey screen with its name and what it was opened for, takes no
// keys, and traces what it was asked to show.
#pragma once

#include "gui/widgets/stand_ins/stand_in_page.h"

#define QV_PLAIN_STAND_IN_DIALOG(Class)          \
    struct Class::Parts : StandIns::Page {       \
        using Page::Page;                        \
    };                                           \
    Class::Class()                               \
        : parts_(std::make_unique<Parts>(*this)) \
    {                                            \
        parts_->show(#Class);                    \
    }                                            \
    Class::~Class() = default;
