// The five register pages (87-91), pages of the set-up page engine: page 1
// the units, the currency and the date and time with their formats; page 2
// the sale and ticket numbers, the presets and the delivery screen at start;
// page 3 the printer and the ticket's optional lines; page 4 the customer
// number, the deadman times, the prompts and low-power mode; page 5 the
// names of the six start-of-delivery and the four end-of-delivery prompts.
// Left and Right turn the pages in a ring; each page carries Home, Error
// help and Setup menu (back to the setup menu below).
//
// - Definitions (register_pages_rows.cpp): the rows, as data.
// - Pages (register_pages.cpp): the page classes, page 2's preset-required
//   and price-target rows, page 5's section headings, prompt names and
//   their editor, the ring and the registration.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The definitions of the five pages (index 0-4).
const Frame::Pages::Definition& RegisterPageDefinition(int page);

// Page 1 (87): units, currency, date and time.
class RegisterScreen0 : public Frame::Pages::Page {
public:
    RegisterScreen0();
};

// Page 2 (88): numbering and presets.
class RegisterScreen1 : public Frame::Pages::Page {
public:
    RegisterScreen1();
};

// Page 3 (89): printing.
class RegisterScreen2 : public Frame::Pages::Page {
public:
    RegisterScreen2();
};

// Page 4 (90): customer number, deadman, prompts and low power.
class RegisterScreen3 : public Frame::Pages::Page {
public:
    RegisterScreen3();
};

// Page 5 (91): the delivery prompts' names.
class RegisterScreen4 : public Frame::Pages::Page {
public:
    RegisterScreen4();
};

}  // namespace Screens

namespace Screens::RegisterPages {

// The screen numbers of the five pages.
inline constexpr int16_t kFirstPage = 87;
inline constexpr int16_t kPages = 5;

// The rows of page 5: the start prompts' names on rows 2-7, the end
// prompts' on rows 11-14, each prompt's index counted from its first row.
inline constexpr int32_t kFirstStartPromptRow = 2;
inline constexpr int32_t kStartPrompts = 6;
inline constexpr int32_t kFirstEndPromptRow = 11;
inline constexpr int32_t kEndPrompts = 4;

// What the definitions call (register_pages.cpp).
// The neighbours: a new page of the number before or after, in the ring.
XPtr<Core::Group> PageBefore(Frame::Pages::Page& page);
XPtr<Core::Group> PageAfter(Frame::Pages::Page& page);
// Page 2 at each focus gain: the preset-required row drawn again, as the
// presets allowed may have changed under an editor.
void PresetRequiredAtFocus(Frame::Pages::Page& page);
// Page 2 at each security update: the price-target row's look renewed.
void PriceTargetAtSecurity(Frame::Pages::Page& page);
// Page 5: a section title shown as its row's heading.
void SectionHeading(Frame::Pages::Page& page, Widgets::LRListItem& row, int32_t item);
// Page 5: a start or end prompt's name (index from 0), read through the
// prompt index; empty when it cannot be read.
XString StartPromptName(int32_t index);
XString EndPromptName(int32_t index);
// Page 5, Ok on a prompt row: the prompt's name editor; true when opened.
bool PromptOk(Frame::Pages::Page& page, int32_t row);

}  // namespace Screens::RegisterPages
