#pragma once

#include <View.h>

#include <string>

// One line of text, in the plain font, on the panel colour of its parent.
class BStringView : public BView {
public:
    BStringView(BRect frame, const char* name, const char* text,
                uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

    void SetText(const char* text);
    const char* Text() const { return text.c_str(); }
    void SetAlignment(alignment new_alignment);
    alignment Alignment() const { return text_alignment; }

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void GetPreferredSize(float* width, float* height) override;

private:
    std::string text;
    alignment text_alignment = B_ALIGN_LEFT;
};
