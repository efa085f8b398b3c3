#include <StringView.h>

#include <cmath>

BStringView::BStringView(BRect frame, const char* name, const char* new_text, uint32 resizing_mode,
                         uint32 flags)
    : BView(frame, name, resizing_mode, flags), text(new_text != nullptr ? new_text : "") {}

void BStringView::SetText(const char* new_text) {
    text = new_text != nullptr ? new_text : "";
    Invalidate();
}

void BStringView::SetAlignment(alignment new_alignment) {
    text_alignment = new_alignment;
    Invalidate();
}

void BStringView::AttachedToWindow() {
    rgb_color background =
        Parent() != nullptr ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
    SetViewColor(background);
    SetLowColor(background);
}

// The text stands centred between the top and bottom edges, placed by its alignment.
void BStringView::Draw(BRect) {
    BRect bounds = Bounds();
    font_height height;
    GetFontHeight(&height);
    float width = StringWidth(text.c_str());
    float x = bounds.left;
    if (text_alignment == B_ALIGN_RIGHT)
        x = bounds.right - width + 1;
    else if (text_alignment == B_ALIGN_CENTER)
        x = bounds.left + std::floor((bounds.Width() + 1 - width) / 2);
    float baseline = bounds.top +
                     std::floor((bounds.Height() + 1 - height.ascent - height.descent) / 2) +
                     height.ascent - 1;
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    DrawString(text.c_str(), BPoint(x, baseline));
}

void BStringView::GetPreferredSize(float* width, float* height) {
    font_height font;
    GetFontHeight(&font);
    if (width != nullptr)
        *width = std::ceil(StringWidth(text.c_str()));
    if (height != nullptr)
        *height = std::ceil(font.ascent + font.descent + font.leading);
}
