// The check boxes (gui/widgets/check_box.h) and their bitmaps: the box and
// the check mark, both white on transparent so that the image's colour
// tints them.
#include "gui/widgets/check_box.h"

#include <algorithm>

#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/field_widgets.h"

namespace Widgets {

const XStringConstant CheckBoxDefaultCaption{{u"Check box"}};

namespace {

constexpr int32_t kKnobSize = 30;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The kit makes bitmaps of one frame in code, so the box and the mark are
// two bitmaps of the same size rather than two frames of one.
Resources::Bitmap& knobBox()
{
    static auto* bitmap = [] {
        auto* b = new Resources::Bitmap("FlatFlatKnobsBox", kKnobSize, kKnobSize);
        // The square the list rows' frame (5,4 - 25,26) surrounds.
        for (int32_t y = 4; y < 26; ++y)
            for (int32_t x = 5; x < 25; ++x)
                b->SetPixel(x, y, kOpaqueWhite);
        return b;
    }();
    return *bitmap;
}

// True when the point lies within half a width of the segment.
bool nearSegment(float px, float py, float x1, float y1, float x2, float y2, float width)
{
    const float lx = x2 - x1, ly = y2 - y1;
    const float t = std::clamp(((px - x1) * lx + (py - y1) * ly) / (lx * lx + ly * ly), 0.0f, 1.0f);
    const float dx = px - (x1 + t * lx), dy = py - (y1 + t * ly);
    return dx * dx + dy * dy <= width * width / 4;
}

Resources::Bitmap& knobMark()
{
    static auto* bitmap = [] {
        auto* b = new Resources::Bitmap("FlatFlatKnobsMark", kKnobSize, kKnobSize);
        // A tick inside the box: down to the left foot, then up to the right.
        for (int32_t y = 0; y < kKnobSize; ++y)
            for (int32_t x = 0; x < kKnobSize; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                if (nearSegment(px, py, 9, 15, 13, 20, 3) || nearSegment(px, py, 13, 20, 21, 9, 3))
                    b->SetPixel(x, y, kOpaqueWhite);
            }
        return b;
    }();
    return *bitmap;
}

}  // namespace

FlatCheckBox::FlatCheckBox()
    : Caption(EwLoadString(CheckBoxDefaultCaption))
{
    TouchHandler.SetName("TouchHandler");
    TouchHandler.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop | CoreLayoutAlignToRight
                             | CoreLayoutAlignToBottom | CoreLayoutResizeHorz | CoreLayoutResizeVert);
    TouchHandler.OnSetBounds({0, 0, 140, 30});
    TouchHandler.OnPress = EwNewSlot(this, &FlatCheckBox::onPressRelease);
    TouchHandler.OnRelease = EwNewSlot(this, &FlatCheckBox::onPressRelease);
    TouchHandler.OnEnter = EwNewSlot(this, &FlatCheckBox::onEnterLeave);
    TouchHandler.OnLeave = EwNewSlot(this, &FlatCheckBox::onEnterLeave);

    BoxImage.SetName("BoxImage");
    BoxImage.OnSetBounds({0, 0, 30, 30});
    BoxImage.OnSetBitmap(&knobBox());
    BoxImage.OnSetColor(ItemColor);

    CheckImage.SetName("CheckImage");
    CheckImage.OnSetBounds({0, 0, 30, 30});
    CheckImage.OnSetBitmap(&knobMark());
    CheckImage.OnSetColor(IconColor);
    CheckImage.OnSetVisible(Checked);

    CaptionText.SetName("CaptionText");
    CaptionText.OnSetBounds({40, 0, 139, 30});
    CaptionText.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    CaptionText.OnSetString(Caption);
    CaptionText.OnSetColor(TextColor);
    CaptionText.OnSetFont(&QVRResources::FontM());

    Add(&TouchHandler);
    Add(&BoxImage);
    Add(&CheckImage);
    Add(&CaptionText);
    // Sized last: the first layout puts the caption right after the box.
    OnSetBounds({0, 0, 140, 30});
}

FlatCheckBox::~FlatCheckBox() = default;

void FlatCheckBox::OnSetChecked(bool value)
{
    if (value == Checked)
        return;
    Checked = value;
    InvalidateViewState();
}

void FlatCheckBox::OnSetCaption(const XString& value)
{
    Caption = value;
    CaptionText.OnSetString(value);
}

void FlatCheckBox::OnSetIconColor(XColor value)
{
    IconColor = value;
    CheckImage.OnSetColor(value);
}

void FlatCheckBox::OnSetItemColor(XColor value)
{
    ItemColor = value;
    InvalidateViewState();
}

void FlatCheckBox::OnSetTextColor(XColor value)
{
    TextColor = value;
    InvalidateViewState();
}

void FlatCheckBox::OnSetItemColorActive(XColor value)
{
    ItemColorActive = value;
    InvalidateViewState();
}

void FlatCheckBox::UpdateLayout(XPoint size)
{
    Core::Group::UpdateLayout(size);
    const int32_t w = size.X, h = size.Y;
    BoxImage.OnSetBounds({0, 0, h, h});
    CheckImage.OnSetBounds({0, 0, h, h});
    CaptionText.OnSetBounds({h, 0, w, h});
}

void FlatCheckBox::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    CheckImage.OnSetVisible(Checked);
    if (state & CoreViewStateEnabled) {
        const bool pressedInside = TouchHandler.Down && TouchHandler.Inside;
        CaptionText.OnSetColor(TextColor);
        BoxImage.OnSetColor(pressedInside ? ItemColorActive : ItemColor);
    } else {
        BoxImage.OnSetColor(FlatColorOfDisabled);
        CaptionText.OnSetColor(FlatColorOfDisabled);
    }
}

void FlatCheckBox::onEnterLeave(XObject*) { InvalidateViewState(); }

void FlatCheckBox::onPressRelease(XObject*)
{
    // Only the release with the finger still inside counts: a finger that
    // moved out before it let go cancels.
    if (TouchHandler.Down || !TouchHandler.Inside)
        return;
    OnSetChecked(!Checked);
    if (!Outlet.IsNull()) {
        EwOnSet<bool>(Outlet, Checked);
        EwNotifyRefObservers(Outlet);
    }
    EwIdleSignal(OnChange, this);
}

CheckBox::CheckBox()
{
    OnSetCaption(XString());
    // The caption follows TextColor at every view-state update.
    TextColor = FlatColorOfBackground;
    CaptionText.OnSetColor(TextColor);
    Border.SetName("Border");
    Border.OnSetBounds({5, 4, 25, 26});
    Border.OnSetWidth(1);
    Border.OnSetColor(XColor::Rgba(0x000000FF));
    Add(&Border);
    CaptionText.OnSetFont(&QVRResources::FontS());
    QVRResources::LetRegularTextStepDown(CaptionText);
}

CheckBox::~CheckBox() = default;

void RegisterScreens() { (void)Application::ScreenTable::Register<CheckBox>(17); }

}  // namespace Widgets
