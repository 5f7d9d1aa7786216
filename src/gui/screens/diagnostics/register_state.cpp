// The register state page (gui/screens/diagnostics/register_state.h).
//
// The 26 squares of the register-state word follow the lock observer (which
// watches that word), the six of the feature word the feature observer; each
// observer repaints only its own word's squares.
#include "gui/screens/diagnostics/register_state.h"

#include <array>

#include "fields/access/pseudo_port_service_accessors.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using Diagnostics::Indicator;
using Diagnostics::LegendEntry;
using Diagnostics::Lit;
using Diagnostics::Word;

// The question whose Yes arms the creep test.
constexpr uint8_t kCreepTestQuestion = 44;

// The four columns of eight: the squares' left edges, and the first row's
// top (the first column stands a pixel higher).
constexpr int32_t kColumnX[4] = {153, 343, 566, 769};
constexpr int32_t kColumnY[4] = {136, 137, 137, 137};

Indicator row(int32_t column, int32_t k, const char* name, const XStringConstant& label, Word word, uint32_t mask,
              Lit set, const char* labelName, const char* borderName)
{
    const int32_t x = kColumnX[column];
    const int32_t y = kColumnY[column] + 29 * k;
    // The label ends 4 px left of its square and stands 6 px higher.
    return {word, mask, &label, {x - 194, y - 6, x - 4, y + 34}, {x, y}, set, name, labelName, borderName};
}

constexpr Word kState = Word::DeliveryStatus;
constexpr Word kFeature = Word::FeatureStatusBits;
constexpr Lit kY = Lit::Yellow;
constexpr Lit kR = Lit::Red;

// clang-format off
const std::array<Indicator, 32> kIndicators = {
    row(0, 0, "DelivStartingRect", QVRStringsDelivStarting, kState, 0x1, kY, "DelivStartingText", "Border"),
    row(0, 1, "DelivActiveRect", QVRStringsDelivActive, kState, 0x2, kY, "DelivActiveText", "Border1"),
    row(0, 2, "DelivLowFlowRect", QVRStringsDelivLowFlow, kState, 0x4, kY, "DelivLowFlowText", "Border2"),
    row(0, 3, "DelivPausedRect", QVRStringsDelivPaused, kState, 0x8, kY, "DelivPausedText", "Border3"),
    row(0, 4, "PauseReqRect", QVRStringsPauseReq, kState, 0x10, kY, "PauseReqText", "Border4"),
    row(0, 5, "EndReqRect", QVRStringsEndReq, kState, 0x20, kY, "EndReqText", "Border5"),
    row(0, 6, "S1CloseReachedRect", QVRStringsS1CloseReached, kState, 0x40, kY, "S1CloseReachedText", "Border6"),
    row(0, 7, "PresetReachedRect", QVRStringsPresetReached, kState, 0x80, kY, "PresetReachedText", "Border7"),
    row(1, 0, "NoFlowRect", QVRStringsNoFlowStop, kState, 0x100, kY, "NoFlowText", "Border8"),
    row(1, 1, "GrossPresetActiveRect", QVRStringsGrossPresetActive, kState, 0x200, kY, "GrossPresetActiveText", "Border9"),
    row(1, 2, "NetPresetActiveRect", QVRStringsNetPresetActive, kState, 0x400, kY, "NetPresetActiveText", "Border10"),
    row(1, 3, "GrossPresetStopRect", QVRStringsGrossPresetStop, kState, 0x800, kY, "GrossPresetStopText", "Border11"),
    row(1, 4, "NetPresetStopRect", QVRStringsNetPresetStop, kState, 0x1000, kY, "NetPresetStopText", "Border12"),
    row(1, 5, "DelivEndingRect", QVRStringsDelivEnding, kState, 0x2000, kY, "DelivEndingText", "Border13"),
    row(1, 6, "PendingTicketRect", QVRStringsPendingTick, kState, 0x4000, kY, "PendingTicketText", "Border14"),
    row(1, 7, "HoseStuffRect", QVRStringsHoseStuff, kState, 0x8000, kY, "HoseStuffText", "Border15"),
    row(2, 0, "PerformDisplayTestRect", QVRStringsPerformDisplayTest, kState, 0x10000, kY, "PerformDisplayTestText", "Border16"),
    row(2, 1, "AttemptTicketPrintRect", QVRStringsAttemptingTicketPrint, kState, 0x20000, kY, "AttemptTicketPrintText", "Border17"),
    row(2, 2, "MassPresetActiveRect", QVRStringsMassPresetActive, kFeature, 0x1, kY, "MassPresetActiveText", "Border18"),
    row(2, 3, "MassPresetReachedRect", QVRStringsMassPresetReached, kFeature, 0x2, kY, "MassPresetReachedText", "Border19"),
    row(2, 4, "DensityLowFlowErrRect", QVRStringsDensityLowFlow, kFeature, 0x4, kY, "DensityLowFlowErrText", "Border20"),
    row(2, 5, "DensityRangeErrRect", QVRStringsDensityRangeError, kFeature, 0x8, kY, "DensityRangeErrText", "Border21"),
    row(2, 6, "dPOverRangeErrorRect", QVRStringsdPOverrangeError, kFeature, 0x10, kY, "dPOverRangeErrorText", "Border22"),
    row(2, 7, "dPHardwareErrorRect", QVRStringsdPHardwareError, kFeature, 0x20, kY, "dPHardwareErrorText", "Border23"),
    row(3, 0, "MinFlowRateRect", QVRStringsMinFlowErr, kState, 0x1000000, kR, "MinFlowRateText", "Border24"),
    row(3, 1, "MaxFlowRateRect", QVRStringsMaxFlowErr, kState, 0x2000000, kR, "MaxFlowRateText", "Border25"),
    row(3, 2, "PulserRect", QVRStringsPulserErr, kState, 0x4000000, kR, "PulserText", "Border26"),
    row(3, 3, "TempErrorRect", QVRStringsTempErr, kState, 0x8000000, kR, "TempErrorText", "Border27"),
    row(3, 4, "PowerFailRect", QVRStringsPowerFailCodeStr, kState, 0x10000000, kR, "PowerFailText", "Border28"),
    row(3, 5, "ConfigEventRect", QVRStringsConfigEv, kState, 0x20000000, kY, "ConfigEventText", "Border29"),
    row(3, 6, "CalibEventRect", QVRStringsCalibEv, kState, 0x40000000, kY, "CalibEventText", "Border30"),
    row(3, 7, "WMSealBrokenRect", QVRStringsWMSealBroken, kState, 0x80000000, kY, "WMSealBrokenText", "Border31"),
};

const std::array<LegendEntry, 3> kLegend = {{
    {{63, 410}, XColor::Rgb(0xFFFFFF), &QVRStringsStateNotActive, {103, 403, 283, 444}, "LegendWhiteRect", "LegendWhiteText", "LegendWhiteBorder"},
    {{320, 410}, XColor::Rgb(0xFFFF00), &QVRStringsStateActive, {360, 403, 540, 444}, "LegendYellowRect", "LegendYellowText", "LegendYellowBorder"},
    {{563, 410}, XColor::Rgb(0xFF0000), &QVRStringsErrCond, {603, 403, 783, 444}, "LegendRedRect", "LegendRedText", "LegendRedBorder"},
}};
// clang-format on

DiagScreen1& screen_of(Frame::Pages::Page& page) { return static_cast<DiagScreen1&>(page); }

// After the engine's lock icon and Home key: the register-state squares
// (the seal square among them, so it changes with the lock).
void paint_state(Frame::Pages::Page& page)
{
    screen_of(page).Panel.Paint(Word::DeliveryStatus, Frame::device().OnGetDeliveryStatus());
}

// After the engine's tank and air icons: the feature squares.
void paint_features(Frame::Pages::Page& page)
{
    screen_of(page).Panel.Paint(Word::FeatureStatusBits, Frame::device().FeatureStatusBits);
}

// The engine asks this while the page's base is still being made; the key
// then shows, as on every page made anew.
bool creep_offered(Frame::Pages::Page& page)
{
    const auto* screen = dynamic_cast<const DiagScreen1*>(&page);
    return !screen || screen->CreepOffered();
}

// F5: the creep test's question; its Yes arms the test for the next
// delivery.
void ask_creep_test(Frame::Pages::Page&)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::ConfirmationScreen> question = EwNewObject<Application::ConfirmationScreen>();
    question->OnSetCommand(kCreepTestQuestion);
    (void)g.LoadNewScreen(g.GetRootScreen(), question.get());
}

Frame::Pages::Definition make_definition()
{
    Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kRegisterState, true);
    d.onSecurity = paint_state;
    d.onFeature = paint_features;
    d.f5 = {&QVRStringsEnableCreep, creep_offered, ask_creep_test};
    return d;
}

}  // namespace

const Frame::Pages::Definition& RegisterStateDefinition()
{
    static const Frame::Pages::Definition d = make_definition();
    return d;
}

DiagScreen1::DiagScreen1()
    : DiagPage(RegisterStateDefinition(), Diagnostics::kRegisterState)
    , Panel(kIndicators, kLegend)
{
    Diagnostics::SetUpPanelTitle(Title, {146, 80, 646, 120});
    LR.Add(&Title);
    Panel.AddTo(LR);
    ApplyOwnTexts();
}

DiagScreen1::~DiagScreen1() = default;

void DiagScreen1::FocusSteps()
{
    // The key is withdrawn for good once the smart pump service is found
    // off; a refused selection of the service counts as off.
    if (creepOffered_ && !Frame::ServiceIsActivated(SmartPumpService)) {
        creepOffered_ = false;
        ShowPageKeys();
    }
}

void DiagScreen1::ApplyOwnTexts()
{
    DiagPage::ApplyOwnTexts();
    Title.OnSetConstant(QVRStringsRegisterState);
    Panel.ApplyTexts();
}

void RegisterRegisterStatePage()
{
    (void)Application::ScreenTable::Register<DiagScreen1>(Application::ScreenNo::DiagScreen1);
    Frame::Pages::RegisterDefinition(RegisterStateDefinition());
}

}  // namespace Screens
