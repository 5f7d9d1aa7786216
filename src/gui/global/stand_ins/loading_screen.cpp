// Stands in for the loading screen until it is built; traces
//   LoadingScreen <wait text>
#include "gui/global/dialogs.h"

#include "gui/global/stand_ins/dialog_stand_in.h"

#include <string>

namespace Application {

using Face = StandIns::Page;

struct LoadingScreen::Parts : Face {
    using Face::Face;
};
LoadingScreen::LoadingScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }
LoadingScreen::~LoadingScreen() = default;
void LoadingScreen::OnSetMessageInfo(const XString& text)
{
    MessageInfo = text;
    parts_->show("LoadingScreen " + EwStringToUtf8(text));
}

}  // namespace Application
