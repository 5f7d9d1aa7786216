// The error line of the editors after a refused write.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

// An editor's error line after a refused write: "Error setting" and then the
// code's error text with "press Info", or a text of the editor's own. What it
// is put together from is kept, so that a change of language words it anew
// while the line still shows it.
class WriteErrorLine {
public:
    explicit WriteErrorLine(QVRTextField& line)
        : line_(line)
    { }
    void ShowCode(uint16_t rc);
    void ShowText(const XStringConstant& text);
    // Words the error shown anew; a line that shows something else since (no
    // error, or another text) is left as it is.
    void Reapply();

private:
    void Show();
    QVRTextField& line_;
    uint16_t rc_ = 0;
    const XStringConstant* text_ = nullptr;
    XString shown_;
};

}  // namespace Widgets
