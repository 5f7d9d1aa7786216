// The drive footer (gui/screens/logs_wireless/drive_footer.h).
#include "gui/screens/logs_wireless/drive_footer.h"

#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/texts/texts.h"

namespace Screens::Logs {

namespace {

constexpr XColor kBlack = XColor::Rgb(0x000000);
constexpr XColor kBarDark = XColor::Rgb(0x8EACC4);
constexpr XColor kBarLight = XColor::Rgb(0x9EBFD9);
constexpr int32_t kFrameWidth = 2;
constexpr int32_t kTextLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
// The percentage text's width, wherever it stands.
constexpr int32_t kPercentTextWidth = 50;

// The border is a member of the footer and is handed to the part by address, after its name, box,
// width and colour are set.
void frame(Core::Group& part, Views::Border& border, const char* name, XRect bounds)
{
    border.SetName(name);
    border.OnSetBounds(bounds);
    border.OnSetWidth(kFrameWidth);
    border.OnSetColor(kBlack);
    part.Add(&border);
}

// A caption (unbound) or a value bound to its field, in the footer's font.
void text(Core::Group& part, Widgets::QVRTextField& view, const char* name, XRect bounds, int32_t field)
{
    // Every text starts as an unbound label; a field number of 0 or more then turns it into a
    // value. Captions pass -1 and get their string from ApplyTexts.
    Application::ScreenParts::SetUpLabel(view, name, bounds, QVRResources::FontXS(),
                                         EwGetVariantOf(QVRResources::ColorMainText), kTextLeft);
    part.Add(&view);
    if (field >= 0) {
        view.IsLabel = false;
        view.OnSetQVRField(field);
    }
}

XString caption(const XStringConstant& text)
{
    return EwGetVariantOfString(text) + EwLoadString(Frame::Pages::LabelSuffix);
}

// The boxes are narrow: a text wider than its box in the footer's font
// takes the extra-small one.
void fit(Widgets::QVRTextField& view)
{
    // The width is measured in the larger font, not in the one the view has now, so a text that
    // has become shorter gets the larger font back. In the first caption's box, 3 to 78, a text up
    // to 75 wide keeps it.
    Resources::Font& font = QVRResources::FontXS();
    const bool fits = font.TextWidth(view.OnGetString()) <= view.OnGetBounds().W();
    view.OnSetFont(fits ? &font : &QVRResources::FontXS1());
}

}  // namespace

DriveFooter::DriveFooter() = default;

DriveFooter::~DriveFooter() = default;

// Call once for a footer: it adds the member views by address and binds slots to this object,
// which must therefore stay alive while the part uses them. The order of the Add calls is the
// drawing order.
void DriveFooter::AddTo(Core::Group& part)
{
    namespace Parts = Application::ScreenParts;
    Parts::Rect(DarkPercentRectangle, "DarkPercentRectangle", {657, 400, 799, 440}, kBarDark);
    part.Add(&DarkPercentRectangle);
    // The left edge of 700 is only a starting value; UpdatePercentage moves it at the end of this
    // method.
    Parts::Rect(LightPercentRectangle, "LightPercentRectangle", {700, 400, 842, 440}, kBarLight);
    part.Add(&LightPercentRectangle);
    // The frames after the bar, which would otherwise cover the last box's.
    frame(part, Border, "Border", {0, 400, 200, 440});
    frame(part, Border1, "Border1", {201, 400, 401, 440});
    frame(part, Border2, "Border2", {402, 400, 602, 440});
    frame(part, Border4, "Border4", {402, 400, 602, 440});
    frame(part, Border3, "Border3", {603, 400, 800, 440});
    const auto line = [&](Views::Line& view, const char* name, XPoint from, XPoint to) {
        Parts::Underline(view, name, from, to, kFrameWidth, kBlack);
        part.Add(&view);
    };
    line(Line15, "Line15", {657, 400}, {657, 440});
    // These three lines run along the bottom edge across the joints between neighbouring boxes,
    // for example from 180 to 220 over the joint at 200.
    line(Line13, "Line13", {180, 439}, {220, 439});
    line(Line14, "Line14", {383, 439}, {423, 439});
    line(Line7, "Line7", {581, 439}, {621, 439});
    text(part, Text, "Text", {3, 400, 78, 438}, -1);
    text(part, Text5, "Text5", {77, 400, 197, 439}, GUIF_DriveSize);
    text(part, Text1, "Text1", {204, 402, 244, 438}, -1);
    text(part, Text6, "Text6", {278, 401, 398, 439}, GUIF_MemoryUsed);
    text(part, Text3, "Text3", {406, 400, 476, 438}, -1);
    text(part, Text7, "Text7", {479, 400, 599, 438}, GUIF_MemoryAvailable);
    text(part, Text4, "Text4", {607, 400, 657, 438}, -1);
    text(part, PercentText, "PercentText", {763, 401, 813, 437}, GUIF_UsePercent);
    PercentText.OnUpdate = EwNewSlot(this, &DriveFooter::UpdatePercentage);
    // The slots are attached after the fields are bound, so the texts already there are fitted
    // directly. PercentText is not in this loop because its own slot, UpdatePercentage, does the
    // fitting.
    for (Widgets::QVRTextField* value : {&Text5, &Text6, &Text7}) {
        value->OnUpdate = EwNewSlot(this, &DriveFooter::FitText);
        fit(*value);
    }
    ApplyTexts();
    UpdatePercentage(nullptr);
}

// Needed again after each change of language: the captions are fetched anew and fitted with their
// suffix, since a translation may need the other font.
void DriveFooter::ApplyTexts()
{
    Text.OnSetString(caption(QVRStringsDriveSize));
    Text1.OnSetString(caption(QVRStringsUsed));
    Text3.OnSetString(caption(QVRStringsAvailable));
    Text4.OnSetString(caption(QVRStringsUsePercentage));
    for (Widgets::QVRTextField* shown : {&Text, &Text1, &Text3, &Text4})
        fit(*shown);
}

// Serves three values through one slot, so the sender tells which text to fit; an object of
// another type is ignored.
void DriveFooter::FitText(XObject* sender)
{
    if (auto* value = EwCastObject<Widgets::QVRTextField>(sender))
        fit(*value);
}

// Works on numbers alone. With left 657 and width 142, 80 percent gives 142 * 0.8 = 113.6, cut to
// 113: the cover starts at 770 and the text at 740. At 50 percent both start at 728.
DriveFooter::BarPlaces DriveFooter::PlacesFor(int32_t percent, int32_t left, int32_t width)
{
    // The percentage is a whole number of at most three digits: taken as the
    // device's byte-wide value.
    const auto p = int8_t(percent);
    const int32_t cover = left + int32_t(float(width) * float(p) / 100.0f);
    int32_t text = cover;
    // 100 has to be tested first, as it is also above 50 and would otherwise move by only 30.
    if (p == 100)
        text -= 40;
    else if (p > 50)
        text -= 30;
    return {cover, text};
}

// The dark rectangle never moves and gives the left edge and width for the calculation; only the
// cover and the text shift, and their top and bottom stay. The sender is not used, which lets
// AddTo pass null.
void DriveFooter::UpdatePercentage(XObject*)
{
    const int32_t percent = Frame::global().StringToInt32(Frame::FieldText(GUIF_UsePercent));
    const XRect dark = DarkPercentRectangle.OnGetBounds();
    const BarPlaces places = PlacesFor(percent, dark.Point1.X, dark.W());
    XRect light = LightPercentRectangle.OnGetBounds();
    light.Point1.X = places.cover;
    light.Point2.X = places.cover + dark.W();
    LightPercentRectangle.OnSetBounds(light);
    XRect shown = PercentText.OnGetBounds();
    shown.Point1.X = places.text;
    shown.Point2.X = places.text + kPercentTextWidth;
    PercentText.OnSetBounds(shown);
    fit(PercentText);
}

// Acts on the device's field objects, not on one footer, and counts no callers: a call with false
// stops the refresh for every page that shows these figures.
void DriveFooter::Follow(bool on)
{
    Application::DeviceClass& d = Frame::device();
    for (QVRFields::QVRField* field :
         {&d.EWF_MemoryAvailable, &d.EWF_MemoryUsed, &d.EWF_UsePercent, &d.EWF_DriveSize, &d.EWF_MsgDirSize,
          &d.EWF_TransDirSize, &d.EWF_WaterDirSize, &d.EWF_SmartPumpDirSize, &d.EWF_dPGaugeDirSize})
        field->OnSetIsActive(on);
}

}  // namespace Screens::Logs
