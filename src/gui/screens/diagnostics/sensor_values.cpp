// The sensor values page (gui/screens/diagnostics/sensor_values.h).
//
// The tick is the page's hot path, once a second: per port one test of the
// status word the device keeps, then (no error) the port's selection and the
// read of its current from the board, whose failure ends the tick. The
// ports' index texts are made once; a square that already has its colour
// is not drawn again.
#include "gui/screens/diagnostics/sensor_values.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace D = Diagnostics;

namespace {

using D::IndicatorPanel;
using D::Lit;

constexpr int32_t kPorts = DiagScreen5::kPorts;

// A port's row: its label's box, its square's corner, the texts its label
// shows before the first focus gain and for a port without a name, and the
// views' names.
struct PortRow {
    XRect labelBox;
    XPoint square;
    const XStringConstant* construction;
    const XStringConstant* unnamed;
    const char* labelName;
    const char* squareName;
    const char* borderName;
};

// clang-format off
const PortRow kPortRows[kPorts] = {
    {{0, 130, 188, 168}, {198, 136}, &QVRStringsdP1, &QVRStringsAnalogInput2, "SensorText1", "Sondrix1", "SondrixBorder1"},
    {{0, 159, 188, 198}, {198, 165}, &QVRStringsAnalogIn3, &QVRStringsAnalogInput3, "SensorText2", "Sondrix2", "SondrixBorder2"},
    {{0, 188, 188, 228}, {198, 194}, &QVRStringsAnalogIn4, &QVRStringsAnalogInput4, "SensorText3", "Sondrix3", "SondrixBorder3"},
    {{0, 223, 188, 249}, {198, 223}, &QVRStringsAnalogIn5, &QVRStringsAnalogInput5, "SensorText4", "Sondrix4", "SondrixBorder4"},
    {{0, 252, 188, 279}, {198, 252}, &QVRStringsAnalogIn6, &QVRStringsAnalogInput6, "SensorText5", "Sondrix5", "SondrixBorder5"},
    {{0, 279, 188, 310}, {198, 281}, &QVRStringsAnalogIn7, &QVRStringsAnalogInput7, "SensorText6", "Sondrix6", "SondrixBorder6"},
};

// The legend, left to right: its squares' colours are those of the ports'.
struct LegendRow {
    XPoint square;
    const XStringConstant* text;
    XRect textBox;
    const char* squareName;
    const char* textName;
    const char* borderName;
};
const LegendRow kLegendRows[3] = {
    {{63, 410}, &QVRStringsInputOff, {103, 403, 283, 444}, "SmallColorRect8", "DelivActiveText7", "Border8"},
    {{320, 410}, &QVRStringsInputOn, {360, 403, 540, 444}, "SmallColorRect9", "DelivActiveText8", "Border9"},
    {{563, 410}, &QVRStringsErrReport, {603, 403, 783, 444}, "SmallColorRect10", "DelivActiveText9", "Border10"},
};
// clang-format on

XColor legend_colour(int32_t entry)
{
    switch (entry) {
    case 1: return IndicatorPanel::SetColour(Lit::Yellow);
    case 2: return IndicatorPanel::SetColour(Lit::Red);
    default: return IndicatorPanel::ClearColour();
    }
}

// The ports' index texts ("0" to "5"), as field 329 takes them; made once.
const XString& port_text(int32_t port)
{
    static const std::array<XString, kPorts> texts = [] {
        std::array<XString, kPorts> t;
        for (int32_t p = 0; p < kPorts; ++p)
            t[size_t(p)] = EwNewStringInt(p);
        return t;
    }();
    return texts[size_t(port)];
}

// Row 0: the sensor board's name, drawn by the NLR part while its field is
// not legally relevant.
Frame::Pages::Definition sensor_values_definition()
{
    using namespace Frame::Pages;
    Definition d = D::RingDefinition(D::kSensorValues, true);
    Row name = NLRRow(QVRF_SDXBoardName);
    name.label = LabelFrom::Fixed;
    name.text = &QVRStringsSondrixBoardName;
    d.rows[0] = name;
    return d;
}

}  // namespace

const Frame::Pages::Definition& SensorValuesDefinition()
{
    static const Frame::Pages::Definition d = sensor_values_definition();
    return d;
}

DiagScreen5::DiagScreen5()
    : DiagPage(SensorValuesDefinition(), D::kSensorValues)
{
    D::SetUpPanelTitle(Title, {280, 80, 510, 120});
    LR.Add(&Title);
    for (int32_t p = 0; p < kPorts; ++p) {
        const PortRow& r = kPortRows[p];
        IndicatorPanel::SetUpCell(Ports[size_t(p)], r.square, IndicatorPanel::ClearColour(), r.labelBox, true,
                                  r.squareName, r.labelName, r.borderName);
        IndicatorPanel::AddCell(LR, Ports[size_t(p)]);
        labelTexts_[size_t(p)] = r.construction;
    }
    for (int32_t e = 0; e < int32_t(Legend.size()); ++e) {
        const LegendRow& r = kLegendRows[e];
        IndicatorPanel::SetUpCell(Legend[size_t(e)], r.square, legend_colour(e), r.textBox, false, r.squareName,
                                  r.textName, r.borderName);
        IndicatorPanel::AddCell(LR, Legend[size_t(e)]);
    }
    AnalogStatusTimer.OnTrigger = EwNewSlot(this, &DiagScreen5::AnalogStatusBitUpdate);
    DiagScreen5::ApplyOwnTexts();
}

DiagScreen5::~DiagScreen5() { AnalogStatusTimer.OnSetEnabled(false); }

void DiagScreen5::AnalogStatusBitUpdate(XObject*)
{
    Application::DeviceClass& d = Frame::device();
    Application::LRGlobal& g = Frame::global();
    const int32_t first = nextPort_;
    nextPort_ = 0;
    for (int32_t k = 0; k < kPorts; ++k) {
        const int32_t port = (first + k) % kPorts;
        Views::Rectangle& square = Ports[size_t(port)].square;
        if (D::AnalogInputReportsError(d.SondrixAnalogInputStatusBits[size_t(port)])) {
            square.OnSetColor(IndicatorPanel::SetColour(Lit::Red));
            continue;
        }
        // A selection refused keeps the square as it is.
        if (g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, port_text(port)) != 0)
            continue;
        XPtr<QVRFields::QVRReturnInfo> current = g.GetQVRFieldValue(QVRF_SDXRawAnalogPortValue);
        if (current->ReturnCode != 0) {
            // The board did not give the current (a board that does not
            // answer has cost the link's whole time-out): the rest waits for
            // the next tick, which begins after this port.
            nextPort_ = (port + 1) % kPorts;
            return;
        }
        d.QVRF_SDXRawAnalogPortValue_EW.OnSetFieldValue(current->FieldValue);
        square.OnSetColor(D::AnalogCurrentColour(current->FieldValue));
    }
}

void DiagScreen5::FocusSteps()
{
    AnalogStatusTimer.OnSetEnabled(true);
    // A name that cannot be read leaves the field object's text, the name
    // read last, which the port then shows.
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField& name = Frame::device().QVRF_SDXAnalogPortName_EW;
    for (int32_t p = 0; p < kPorts; ++p) {
        g.ReadSXBAnalogPortParam(port_text(p), QVRF_SDXAnalogPortName);
        showName(p, name.FieldValue);
    }
}

void DiagScreen5::OnFocusLost()
{
    AnalogStatusTimer.OnSetEnabled(false);
    DiagPage::OnFocusLost();
}

void DiagScreen5::showName(int32_t port, const XString& name)
{
    Views::Text& label = Ports[size_t(port)].label;
    if (D::IsUnnamedPort(name)) {
        labelTexts_[size_t(port)] = kPortRows[port].unnamed;
        label.OnSetConstant(*kPortRows[port].unnamed);
    } else {
        labelTexts_[size_t(port)] = nullptr;
        label.OnSetString(name);
    }
}

void DiagScreen5::ApplyOwnTexts()
{
    DiagPage::ApplyOwnTexts();
    Title.OnSetConstant(QVRStringsSondrixBoard);
    for (int32_t p = 0; p < kPorts; ++p)
        if (const XStringConstant* text = labelTexts_[size_t(p)])
            Ports[size_t(p)].label.OnSetConstant(*text);
    for (int32_t e = 0; e < int32_t(Legend.size()); ++e)
        Legend[size_t(e)].label.OnSetConstant(*kLegendRows[e].text);
}

void RegisterSensorValuesPage()
{
    (void)Application::ScreenTable::Register<DiagScreen5>(Application::ScreenNo::DiagScreen5);
    Frame::Pages::RegisterDefinition(SensorValuesDefinition());
}

}  // namespace Screens
