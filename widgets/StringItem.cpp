/*
 * Draws a list row with one line of text, which it copies when built and frees when destroyed.
 */
#include "widgets/StringItem.h"

#include <View.h>

#include <cstdlib>
#include <cstring>

namespace {

const rgb_color kSelectedBackground = make_color(150, 190, 230);
const rgb_color kBackground = make_color(255, 255, 255);
const rgb_color kText = make_color(0, 0, 0);
constexpr float kTextInset = 5;

} // namespace

// A null text counts as empty. strdup can still return null when memory runs out, which is why
// DrawItem checks the label before drawing it.
StringItem::StringItem(const char* text, uint32 outline_level, bool expanded)
    : BListItem(outline_level, expanded), label(strdup(text != nullptr ? text : "")) {}

StringItem::~StringItem() {
    free(label);
}

// The baseline lies one font size below the top of the line.
void StringItem::DrawItem(BView* owner, BRect frame, bool) {
    owner->SetLowColor(IsSelected() ? kSelectedBackground : kBackground);
    owner->FillRect(frame, B_SOLID_LOW);
    owner->SetHighColor(kText);
    BFont font;
    owner->GetFont(&font);
    if (label != nullptr)
        owner->DrawString(label, BPoint(frame.left + kTextInset, frame.top + font.Size()));
}
