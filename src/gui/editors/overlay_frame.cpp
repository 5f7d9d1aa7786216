// The shared part of the wizard's overlay editors (overlay_frame.h).
#include "gui/editors/overlay_frame.h"

#include <algorithm>

#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Widgets {

const XStringConstant ValueLineLastEndText{{u""}};

namespace {

constexpr XColor kScrollBarColor = XColor::Rgb(0x8E8E8E);
constexpr XColor kErrorColor = XColor::Rgb(0xFF0000);
constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kScrollMs = 120;

using Application::global;

}  // namespace

OverlayFrame::OverlayFrame()
    : AttrSet(EwNewObject<Views::AttrSet>())
{
    OnSetBounds({0, 0, 800, 480});
    Place(Rectangle1, "Rectangle1", {0, 0, 639, 440});
    Rectangle1.OnSetColor(EwGetVariantOf(QVRResources::ColorRect3Day));
    Place(HeaderRectangle, "HeaderRectangle", {0, 0, 639, 48});
    HeaderRectangle.OnSetColor(EwGetVariantOf(QVRResources::ColorRect1Day));
    SetUpPlainText(FieldLabel, "FieldLabel", {41, 4, 631, 43}, QVRResources::FontM(),
                   EwGetVariantOf(QVRResources::ColorDataTextDay), kCentred);
    Application::ScreenParts::SetUpLogo(Image, "Image");

    // Init: the two fonts and the two colours of the descriptions (labels in
    // steel blue, values in black).
    AttrSet->Fonts[0] = &QVRResources::FontS();
    AttrSet->Fonts[1] = &QVRResources::FontBoldS();
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;

    ScrollEffect.OnSetTiming(Effects::Timing::EaseOut);
    ScrollEffect.OnSetNoOfCycles(1);
    ScrollEffect.OnSetCycleDuration(kScrollMs);
    ScrollEffect.Outlet = EwNewRef(&FieldDescription, &Views::AttributedText::OnGetScrollOffset,
                                   &Views::AttributedText::OnSetScrollOffset);
    // The bar follows the text while it moves.
    ScrollEffect.OnAnimate = EwNewSlot(this, &OverlayFrame::onUpdate);
    ScrollEffect.OnFinished = EwNewSlot(this, &OverlayFrame::onFinishScrollEffect);

    for (Views::AttributedText* text : {&FieldValueDescription, &FieldDescription}) {
        text->OnSetAttrSet(AttrSet.get());
        text->OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
        text->OnSetVisible(false);
    }
    FieldValueDescription.SetName("FieldValueDescription");
    FieldDescription.SetName("FieldDescription");
    FieldDescription.OnUpdate = EwNewSlot(this, &OverlayFrame::onUpdate);
    ScrollBar.SetName("ScrollBar");
    ScrollBar.OnSetColor(kScrollBarColor);
    ScrollBar.OnSetVisible(false);

    SetUpPlainText(ErrorMessage, "ErrorMessage", {10, 48, 630, 108}, QVRResources::FontM(), kErrorColor, kCentred);
    ErrorMessage.OnSetWrapText(true);
    ClearError();
}

// A scroll still running must give the root its keys back.
OverlayFrame::~OverlayFrame() { stopScroll(); }

void OverlayFrame::Place(Core::View& view, const char* name, XRect bounds)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
}

void OverlayFrame::SetUpPlainText(QVRTextField& text, const char* name, XRect bounds, Resources::Font& font,
                                  XColor colour, int32_t alignment)
{
    Application::ScreenParts::SetUpLabel(text, name, bounds, font, colour, alignment);
}

// ---- Error line ----

void OverlayFrame::ClearError() { ErrorMessage.OnSetConstant(EditSeparatorText); }

void OverlayFrame::ShowWriteError(uint16_t rc) { writeError_.ShowCode(rc); }

void OverlayFrame::ReapplyTexts()
{
    if (QVRField)
        ReapplyFieldTexts(*QVRField);
    writeError_.Reapply();
}

bool OverlayFrame::ErrorShown() const
{
    const XString& text = ErrorMessage.OnGetString();
    return !text.empty() && text != EwGetVariantOfString(EditSeparatorText);
}

void OverlayFrame::NotifyField(int32_t fieldNum)
{
    EwNotifyObjObservers(EwGetAutoObject<Application::DeviceClass>(), uint32_t(fieldNum));
}

// ---- Information view ----

void OverlayFrame::LoadDescription(const QVRFields::QVRField& field)
{
    FieldDescription.OnSetString(field.FieldDescription);
    FieldDescription.OnSetScrollOffset({0, 0});
}

XString OverlayFrame::CloseLastLine(XString lines)
{
    const XString end = EwGetVariantOfString(ValueLineEndText);
    if (lines.size() >= end.size() && lines.compare(lines.size() - end.size(), end.size(), end) == 0)
        lines.resize(lines.size() - end.size());
    return lines + EwGetVariantOfString(ValueLineLastEndText);
}

void OverlayFrame::ShowInfoView(bool show)
{
    FieldDescription.OnSetVisible(show);
    FieldValueDescription.OnSetVisible(show);
    ScrollBar.OnSetVisible(show);
    if (show)
        EwSignal(EwNewSlot(this, &OverlayFrame::onUpdate), this);
    else
        stopScroll();
}

void OverlayFrame::KeyPress(int32_t code)
{
    scroll_.OnKey(code, ScrollBar, nullptr, FieldDescription, ScrollEffect, GetRoot());
}

void OverlayFrame::onFinishScrollEffect(XObject*) { scroll_.Finished(); }

void OverlayFrame::stopScroll() { scroll_.Stop(ScrollEffect); }

void OverlayFrame::onUpdate(XObject*) { PlaceScrollBar(FieldDescription, ScrollBar); }

}  // namespace Widgets
