#pragma once

#include <ScrollBar.h>

// A frame around a target view with scroll bars beside it that follow the target's preferred
// size.
class BScrollView : public BView {
public:
    BScrollView(const char* name, BView* target,
                uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = 0,
                bool horizontal = false, bool vertical = false,
                border_style border = B_FANCY_BORDER);

    BScrollBar* ScrollBar(orientation direction) const;
    BView* Target() const { return target; }
    void SetBorder(border_style new_border);
    border_style Border() const { return border; }
    // Sets the bars' ranges and proportions from the target's preferred size and bounds; call
    // it when the target's content changes size.
    void UpdateScrollRanges();

    void Draw(BRect update_rect) override;
    void FrameResized(float new_width, float new_height) override;
    void MessageReceived(BMessage* message) override;

private:
    static float BorderSize(border_style border);
    static BRect FrameAround(BView* target, bool horizontal, bool vertical, border_style border);
    void PlaceChildren();

    BView* target;
    BScrollBar* horizontal_bar = nullptr;
    BScrollBar* vertical_bar = nullptr;
    border_style border;
};
