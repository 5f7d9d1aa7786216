// The drive footer of the log pages: four boxes under the list with the
// size, the used and the available space of the register's file system in
// KiB and its use percentage over a bar, each text bound to its field of the
// device (32781-32784) and redrawn when the field changes. The two log
// setup pages, the copy selection and the delete page show it.
//
// The bar: a dark rectangle whose uncovered left part is the used share,
// and a light one over the rest. The light one starts at the share of the
// dark one's width and is as wide as the dark one (its end lies beyond the
// screen); the percentage text stands just inside the light part, moved
// left of its edge while the share is large, so that it stays on screen.
//
// While a page that shows the footer has the focus, the device's timer
// refreshes the drive figures and the sizes of the five log folders (the
// nine field objects made live by Follow); it does not while a delivery is
// active. The figures come from a walk of the drive that the timer starts as
// a worker job: the footer shows the last ones until the next have come.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/qvr_text_field.h"

namespace Screens::Logs {

class DriveFooter : public XObject {
public:
    DriveFooter();
    ~DriveFooter() override;
    DriveFooter(const DriveFooter&) = delete;
    DriveFooter& operator=(const DriveFooter&) = delete;

    // Adds the footer's views to a page's part, over what it holds.
    void AddTo(Core::Group& part);
    // The captions' texts in the current language.
    void ApplyTexts();
    // Places the bar's cover and the percentage text for the use percentage
    // the device holds (the percentage text's update slot).
    void UpdatePercentage(XObject* sender);
    // A value's text changed: the footer's font, or the extra-small one
    // where the text is wider than its box.
    void FitText(XObject* sender);

    // The drive figures and the five folder sizes refreshed by the device's
    // timer (their field objects live) or not.
    static void Follow(bool on);

    // The left edges of the bar's cover and of the percentage text for a
    // use percentage, over a dark rectangle from `left`, `width` wide.
    struct BarPlaces {
        int32_t cover;
        int32_t text;
    };
    static BarPlaces PlacesFor(int32_t percent, int32_t left, int32_t width);

    // The views, in drawing order: the bar, the boxes' frames and lines,
    // then the captions and values.
    Views::Rectangle DarkPercentRectangle;
    Views::Rectangle LightPercentRectangle;
    Views::Border Border;
    Views::Border Border1;
    Views::Border Border2;
    Views::Border Border4;
    Views::Border Border3;
    Views::Line Line15;
    Views::Line Line13;
    Views::Line Line14;
    Views::Line Line7;
    Widgets::QVRTextField Text;
    Widgets::QVRTextField Text5;
    Widgets::QVRTextField Text1;
    Widgets::QVRTextField Text6;
    Widgets::QVRTextField Text3;
    Widgets::QVRTextField Text7;
    Widgets::QVRTextField Text4;
    Widgets::QVRTextField PercentText;
};

}  // namespace Screens::Logs
