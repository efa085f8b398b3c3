/*
 * Wraps a target view in a frame with an optional border and scroll bars and sets the bars' ranges
 * from the target's size. The constructor computes its frame from the target's, takes the target
 * as a child, places everything and then sets the ranges. PlaceChildren undoes the arithmetic of
 * FrameAround, so the two must change together. UpdateScrollRanges has to run after placement, as
 * it measures the visible size of the target, and it runs again when the frame is resized.
 */
#include <ScrollView.h>

#include <Message.h>

#include <algorithm>

BScrollView::BScrollView(const char* name, BView* target, uint32 resizing_mode, uint32 flags,
                         bool horizontal, bool vertical, border_style border)
    : BView(FrameAround(target, horizontal, vertical, border), name, resizing_mode,
            flags | B_WILL_DRAW | B_FRAME_EVENTS),
      target(target), border(border) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    // The target and the bars follow later resizes through their resizing modes, so FrameResized
    // only updates the ranges.
    target->SetResizingMode(B_FOLLOW_ALL_SIDES);
    AddChild(target);
    // The bars are placed by PlaceChildren; their frames here are only a start.
    if (horizontal) {
        horizontal_bar = new BScrollBar(BRect(0, 0, 1, B_H_SCROLL_BAR_HEIGHT - 1), "_HSB_", target,
                                        0, 0, B_HORIZONTAL);
        AddChild(horizontal_bar);
    }
    if (vertical) {
        vertical_bar = new BScrollBar(BRect(0, 0, B_V_SCROLL_BAR_WIDTH - 1, 1), "_VSB_", target, 0,
                                      0, B_VERTICAL);
        AddChild(vertical_bar);
    }
    PlaceChildren();
    UpdateScrollRanges();
}

float BScrollView::BorderSize(border_style border) {
    switch (border) {
    case B_FANCY_BORDER:
        return 2;
    case B_PLAIN_BORDER:
        return 1;
    case B_NO_BORDER:
        break;
    }
    return 0;
}

// The target keeps its place in the parent; the border and the bars grow around it.
BRect BScrollView::FrameAround(BView* target, bool horizontal, bool vertical, border_style border) {
    float size = BorderSize(border);
    // A negative inset grows the rectangle. A target from 0 to 99 both ways, with a fancy border
    // and both bars, gives a frame from -2 to 115.
    BRect frame = target->Frame().InsetByCopy(-size, -size);
    if (vertical)
        frame.right += B_V_SCROLL_BAR_WIDTH;
    if (horizontal)
        frame.bottom += B_H_SCROLL_BAR_HEIGHT;
    return frame;
}

void BScrollView::PlaceChildren() {
    float size = BorderSize(border);
    BRect inside = Bounds().InsetByCopy(size, size);
    BRect target_frame = inside;
    if (vertical_bar != nullptr)
        target_frame.right -= B_V_SCROLL_BAR_WIDTH;
    if (horizontal_bar != nullptr)
        target_frame.bottom -= B_H_SCROLL_BAR_HEIGHT;
    target->MoveTo(target_frame.LeftTop());
    target->ResizeTo(target_frame.Width(), target_frame.Height());
    if (vertical_bar != nullptr) {
        vertical_bar->MoveTo(target_frame.right + 1, target_frame.top);
        // Sizes are given as pixels minus one, so the bar covers 14 pixels. It is only as tall as
        // the target, which leaves the corner free when there are two bars.
        vertical_bar->ResizeTo(B_V_SCROLL_BAR_WIDTH - 1, target_frame.Height());
    }
    if (horizontal_bar != nullptr) {
        horizontal_bar->MoveTo(target_frame.left, target_frame.bottom + 1);
        horizontal_bar->ResizeTo(target_frame.Width(), B_H_SCROLL_BAR_HEIGHT - 1);
    }
}

BScrollBar* BScrollView::ScrollBar(orientation direction) const {
    return direction == B_VERTICAL ? vertical_bar : horizontal_bar;
}

void BScrollView::SetBorder(border_style new_border) {
    if (new_border == border)
        return;
    // Going from plain to fancy, the change is 1: the frame moves up and left by 1 and grows by 2,
    // which leaves the target where it was on screen.
    float change = BorderSize(new_border) - BorderSize(border);
    border = new_border;
    // The target keeps its size, so the frame grows or shrinks by the border's change.
    MoveBy(-change, -change);
    ResizeBy(2 * change, 2 * change);
    PlaceChildren();
    Invalidate();
}

void BScrollView::UpdateScrollRanges() {
    float preferred_width = 0;
    float preferred_height = 0;
    target->GetPreferredSize(&preferred_width, &preferred_height);
    BRect bounds = target->Bounds();
    auto follow = [](BScrollBar* bar, float preferred, float visible) {
        if (bar == nullptr)
            return;
        // With 500 preferred and 200 visible, the range is 0 to 300 and the proportion 0.4. When
        // the view grows, the shorter range can pull the value back and so scroll the target.
        bar->SetRange(0, std::max(0.0f, preferred - visible));
        bar->SetProportion(preferred > 0 ? visible / preferred : 1);
    };
    follow(horizontal_bar, preferred_width, bounds.Width());
    follow(vertical_bar, preferred_height, bounds.Height());
}

void BScrollView::Draw(BRect) {
    BRect bounds = Bounds();
    rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
    if (border == B_PLAIN_BORDER) {
        SetHighColor(tint_color(base, B_DARKEN_2_TINT));
        StrokeRect(bounds);
    } else if (border == B_FANCY_BORDER) {
        // A sunken frame: dark above and to the left, light below and to the right.
        SetHighColor(tint_color(base, B_DARKEN_1_TINT));
        // The one-point StrokeLine calls carry on from the pen's position, so the edges must stay
        // in this order.
        StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
        StrokeLine(bounds.RightTop());
        SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
        StrokeLine(bounds.RightBottom());
        StrokeLine(bounds.LeftBottom());
        SetHighColor(tint_color(base, B_DARKEN_4_TINT));
        StrokeRect(bounds.InsetByCopy(1, 1));
    }
}

void BScrollView::FrameResized(float, float) {
    UpdateScrollRanges();
}

// Wheel turns over the target arrive here when the target does not take them.
void BScrollView::MessageReceived(BMessage* message) {
    // With both bars present, the vertical one takes the wheel.
    BScrollBar* bar = vertical_bar != nullptr ? vertical_bar : horizontal_bar;
    if (message->what == B_MOUSE_WHEEL_CHANGED && bar != nullptr)
        bar->ScrollByWheel(message);
    else
        BView::MessageReceived(message);
}
