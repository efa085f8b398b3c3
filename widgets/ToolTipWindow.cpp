/*
 * Keeps one window and reuses it from tip to tip, changing text, size, position and visibility
 * under the window's lock so other threads can call in.
 */
#include "widgets/ToolTipWindow.h"

#include <Box.h>
#include <StringView.h>

#include <cmath>

namespace {

const BPoint kOffset(16, 16);
constexpr float kTextLeft = 4;
constexpr float kExtraWidth = 16;
constexpr float kExtraHeight = 8;
constexpr float kFancyBorder = 2;

} // namespace

ToolTipWindow::ToolTipWindow()
    : BWindow(BRect(0, 0, 100, 19), "Tool Tip", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_AVOID_FOCUS | B_AVOID_FRONT | B_ASYNCHRONOUS_CONTROLS) {
    SetName("Help System");
    auto* background = new BView(Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(255, 255, 120);
    AddChild(background);
    // One pixel larger on each side, so the background clips the outermost line of the border.
    auto* box = new BBox(background->Bounds().InsetByCopy(-1, -1), nullptr, B_FOLLOW_ALL,
                         B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
    background->AddChild(box);
    BRect text_frame = box->Bounds().InsetByCopy(kFancyBorder, kFancyBorder);
    text_frame.left = kTextLeft;
    text_frame.bottom -= 1;
    text_view = new BStringView(text_frame, nullptr, "...", B_FOLLOW_ALL);
    text_view->SetAlignment(B_ALIGN_CENTER);
    box->AddChild(text_view);
    Run();
}

void ToolTipWindow::Tip(BPoint screen_point, const char* text) {
    if (!Lock())
        return;
    text_view->SetText(text);
    // A text 90.3 wide gives 91 + 16 = 107. Resizing before Show() avoids a flash of the previous
    // size.
    ResizeTo(std::ceil(text_view->StringWidth(text)) + kExtraWidth,
             be_plain_font->Size() + kExtraHeight);
    MoveTo(screen_point + kOffset);
    // Show() and Hide() calls are counted, so a single Show() may not be enough.
    while (IsHidden())
        Show();
    Unlock();
}

void ToolTipWindow::Bye() {
    if (!Lock())
        return;
    while (!IsHidden())
        Hide();
    Unlock();
}

// Takes no lock; the pointer belongs to the string view and is good until the next SetText().
const char* ToolTipWindow::Text() const {
    return text_view->Text();
}
