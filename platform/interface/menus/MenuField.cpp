#include <MenuField.h>

#include <Menu.h>
#include <MenuLook.h>
#include <MenuTracker.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLabelGap = 5;
constexpr float kButtonLabelLeft = 6;
constexpr float kArrowRight = 6;
constexpr float kArrowHalfWidth = 4;

float TextWidth(const BView* view, const char* text) {
    return std::ceil(view->StringWidth(text));
}

} // namespace

BMenuField::BMenuField(BRect frame, const char* name, const char* new_label, BMenu* new_menu,
                       uint32 resizing_mode, uint32 flags)
    : BView(frame, name, resizing_mode, flags), label(new_label != nullptr ? new_label : ""),
      menu(new_menu != nullptr ? new_menu : new BMenu(label.c_str())),
      menu_item(std::make_unique<BMenuItem>(menu)) {
    divider = label.empty() ? 0 : TextWidth(this, label.c_str()) + kLabelGap;
    menu->SetHost(this);
    // The button shows the marked item at once when the menu already has one.
    menu->UpdateSuperitemLabel();
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
}

BMenuField::~BMenuField() = default;

void BMenuField::AttachedToWindow() {
    rgb_color background =
        Parent() != nullptr ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
    SetViewColor(background);
    SetLowColor(background);
}

void BMenuField::DetachedFromWindow() {
    MenuTracker::MenuGone(menu);
}

// The button stands at the top, one menu item high with its bevel.
BRect BMenuField::ButtonFrame() const {
    BRect bounds = Bounds();
    float height = MenuLook::ItemHeight() + 2;
    return BRect(bounds.left + divider, bounds.top, bounds.right,
                 std::min(bounds.bottom, bounds.top + height - 1));
}

void BMenuField::Draw(BRect) {
    BRect button = ButtonFrame();
    rgb_color background = ViewColor();
    rgb_color disabled_text = tint_color(background, B_DISABLED_LABEL_TINT);
    rgb_color text = enabled ? ui_color(B_PANEL_TEXT_COLOR) : disabled_text;
    float baseline = MenuLook::Baseline(button);
    SetLowColor(background);
    SetHighColor(text);
    DrawString(label.c_str(), BPoint(Bounds().left, baseline));

    rgb_color face = tint_color(background, B_LIGHTEN_1_TINT);
    SetHighColor(face);
    FillRect(button);
    MenuLook::DrawBevel(this, button);
    if (IsFocus() && enabled) {
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeRect(button.InsetByCopy(1, 1));
    }
    SetLowColor(face);
    SetHighColor(text);
    DrawString(menu_item->Label(), BPoint(button.left + kButtonLabelLeft, baseline));
    float middle = button.top + std::floor(button.Height() / 2);
    float tip_x = button.right - kArrowRight - kArrowHalfWidth;
    FillTriangle(BPoint(tip_x - kArrowHalfWidth, middle - 2),
                 BPoint(tip_x + kArrowHalfWidth, middle - 2), BPoint(tip_x, middle + 2));
}

void BMenuField::MouseDown(BPoint where) {
    if (ButtonFrame().Contains(where))
        Open();
}

void BMenuField::KeyDown(const char* bytes, int32 count) {
    if (count == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN || bytes[0] == B_DOWN_ARROW)) {
        Open();
        return;
    }
    BView::KeyDown(bytes, count);
}

void BMenuField::MakeFocus(bool focus) {
    if (focus == IsFocus())
        return;
    BView::MakeFocus(focus);
    Invalidate();
}

void BMenuField::Open() {
    if (enabled && menu->IsEnabled() && Window() != nullptr)
        MenuTracker::OpenFieldMenu(this, ConvertToScreen(ButtonFrame()));
}

void BMenuField::GetPreferredSize(float* width, float* height) {
    float widest = TextWidth(this, menu_item->Label());
    for (int32 index = 0; BMenuItem* item = menu->ItemAt(index); index++)
        widest = std::max(widest, TextWidth(this, item->Label()));
    if (width != nullptr)
        *width = divider + kButtonLabelLeft + widest + kArrowRight + 2 * kArrowHalfWidth + 4;
    if (height != nullptr)
        *height = MenuLook::ItemHeight() + 1;
}

void BMenuField::SetLabel(const char* new_label) {
    label = new_label != nullptr ? new_label : "";
    Invalidate();
}

void BMenuField::SetEnabled(bool enable) {
    if (enable == enabled)
        return;
    enabled = enable;
    Invalidate();
}

void BMenuField::SetDivider(float new_divider) {
    divider = std::max(new_divider, 0.0f);
    Invalidate();
}
