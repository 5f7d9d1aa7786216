// Stand in for the diagnostics pages not built yet: the sensor values, the
// valve test, the message log and the two CAN monitors. Each is a page of
// the ring with its heading, keys and Left and Right, and an empty list, so
// that the ring can be walked whole.
#include "gui/screens/diagnostics/diag_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

namespace {

template <int32_t Place>
const Frame::Pages::Definition& stand_in_definition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Place, false);
    return d;
}

}  // namespace

#define QV_DIAG_STAND_IN(Class, Place)                      \
    class Class : public Diagnostics::DiagPage {            \
    public:                                                 \
        Class()                                             \
            : DiagPage(stand_in_definition<Place>(), Place) \
        { }                                                 \
    };

QV_DIAG_STAND_IN(DiagScreen5, Diagnostics::kSensorValues)
QV_DIAG_STAND_IN(DiagScreen6, Diagnostics::kValveTest)
QV_DIAG_STAND_IN(DiagScreen7, Diagnostics::kMessageLog)
QV_DIAG_STAND_IN(DiagScreen8, Diagnostics::kCanReceive)
QV_DIAG_STAND_IN(DiagScreen9, Diagnostics::kCanTransmit)
#undef QV_DIAG_STAND_IN

void RegisterDiagnosticsStandIns()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DiagScreen5>(No::DiagScreen5);
    (void)Application::ScreenTable::Register<DiagScreen6>(No::DiagScreen6);
    (void)Application::ScreenTable::Register<DiagScreen7>(No::DiagScreen7);
    (void)Application::ScreenTable::Register<DiagScreen8>(No::DiagScreen8);
    (void)Application::ScreenTable::Register<DiagScreen9>(No::DiagScreen9);
}

}  // namespace Screens
