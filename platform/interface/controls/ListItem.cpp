#include <ListItem.h>

#include <Font.h>
#include <View.h>

#include <cmath>

namespace {

// Space above and below the text, so that lines do not touch.
constexpr float kVerticalPadding = 2;

} // namespace

BListItem::BListItem(uint32 outline_level, bool expanded)
    : outline_level(outline_level), expanded(expanded) {}

BListItem::~BListItem() = default;

void BListItem::Update(BView* owner, const BFont* font) {
    font_height metrics;
    font->GetHeight(&metrics);
    height = std::ceil(metrics.ascent + metrics.descent + metrics.leading) + kVerticalPadding;
    width = owner->Bounds().Width();
}
