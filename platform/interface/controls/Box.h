#pragma once

#include <View.h>

#include <string>

// A frame around a group of views, with an optional label in its top edge.
class BBox : public BView {
public:
    BBox(BRect frame, const char* name = nullptr,
         uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
         uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
         border_style border = B_FANCY_BORDER);

    void SetLabel(const char* label);
    const char* Label() const { return label.empty() ? nullptr : label.c_str(); }
    void SetBorder(border_style border);
    border_style Border() const { return border; }

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;

private:
    float LabelHeight() const;
    void DrawFrame(BRect frame);

    std::string label;
    border_style border;
};
