// The indicator pages (gui/screens/diagnostics/indicator_pages.h).
#include "gui/screens/diagnostics/indicator_pages.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

namespace D = Diagnostics;

const Frame::Pages::Definition& InputsPageDefinition()
{
    static const Frame::Pages::Definition d = D::RingDefinition(D::kInputs, true);
    return d;
}

const Frame::Pages::Definition& OutputsPageDefinition()
{
    static const Frame::Pages::Definition d = D::RingDefinition(D::kOutputs, true);
    return d;
}

const Frame::Pages::Definition& BoardErrorsPageDefinition()
{
    static const Frame::Pages::Definition d = D::RingDefinition(D::kBoardErrors, true);
    return d;
}

DiagScreen2::DiagScreen2()
    : DiagPage(InputsPageDefinition(), D::kInputs)
{ }
DiagScreen2::~DiagScreen2() = default;

DiagScreen3::DiagScreen3()
    : DiagPage(OutputsPageDefinition(), D::kOutputs)
{ }
DiagScreen3::~DiagScreen3() = default;

DiagScreen4::DiagScreen4()
    : DiagPage(BoardErrorsPageDefinition(), D::kBoardErrors)
{ }
DiagScreen4::~DiagScreen4() = default;

void RegisterIndicatorPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DiagScreen2>(No::DiagScreen2);
    (void)Application::ScreenTable::Register<DiagScreen3>(No::DiagScreen3);
    (void)Application::ScreenTable::Register<DiagScreen4>(No::DiagScreen4);
    Frame::Pages::RegisterDefinition(InputsPageDefinition());
    Frame::Pages::RegisterDefinition(OutputsPageDefinition());
    Frame::Pages::RegisterDefinition(BoardErrorsPageDefinition());
}

}  // namespace Screens
