#include <StringItem.h>

#include <Font.h>
#include <View.h>

#include <cmath>

namespace {

constexpr float kTextInset = 4;

} // namespace

BStringItem::BStringItem(const char* new_text, uint32 outline_level, bool expanded)
    : BListItem(outline_level, expanded), text(new_text != nullptr ? new_text : "") {}

void BStringItem::SetText(const char* new_text) {
    text = new_text != nullptr ? new_text : "";
}

void BStringItem::Update(BView* owner, const BFont* font) {
    BListItem::Update(owner, font);
    SetWidth(2 * kTextInset + std::ceil(font->StringWidth(text.c_str())));
}

// The owner's colours are restored afterwards: the list draws its other items with them.
void BStringItem::DrawItem(BView* owner, BRect frame, bool complete) {
    rgb_color high = owner->HighColor();
    rgb_color low = owner->LowColor();
    rgb_color background = IsSelected()
                               ? tint_color(owner->ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT)
                               : owner->ViewColor();
    if (IsSelected() || complete) {
        owner->SetHighColor(background);
        owner->FillRect(frame);
    }
    rgb_color text_color = ui_color(B_DOCUMENT_TEXT_COLOR);
    if (!IsEnabled())
        text_color = tint_color(background, B_DISABLED_LABEL_TINT);
    font_height metrics;
    owner->GetFontHeight(&metrics);
    float x = frame.left + kTextInset;
    float baseline = frame.top +
                     std::floor((frame.Height() + 1 - metrics.ascent - metrics.descent) / 2) +
                     metrics.ascent - 1;
    owner->SetHighColor(text_color);
    owner->SetLowColor(background);
    owner->DrawString(text.c_str(), BPoint(x, baseline));
    owner->SetHighColor(high);
    owner->SetLowColor(low);
}
