/*
 * Lets the user edit the two shortcuts of one binding. The constructor copies the binding into the
 * window and builds the views from that copy; from then on the two key fields alone hold the
 * edits. Apply installs the fields' keys together with the menu and message values as they were
 * read, then refreshes the key page and closes. Leaving by Cancel drops the fields, so the binding
 * table keeps its old keys.
 */
#include "settings/SetKeyWindow.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/KeyControl.h"
#include "settings/KeyItem.h"
#include "settings/PrefKeys.h"

#include <Application.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <StringView.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinimumWidth = 300;
constexpr float kHeight = 150;
constexpr float kMargin = 8;
constexpr float kLabelGap = 8;
constexpr float kButtonWidth = 80;
constexpr float kButtonGap = 8;

// The controls' labels end here and their key fields begin.
float Divider() {
    return std::max(be_plain_font->StringWidth(Language.get("PRIMARY")),
                    be_plain_font->StringWidth(Language.get("ALTERNATE"))) +
           kLabelGap;
}

// Wide enough for key fields that hold the widest shortcut, with a CLEAR button beside each;
// even, so that the window centres on whole pixels.
float WindowWidth() {
    // A throwaway view on the stack, never attached to a window, that only serves to measure text.
    BView measure(BRect(0, 0, 0, 0), nullptr, B_FOLLOW_NONE, 0);
    float field = KeyControl::FieldWidth(KeyControl::WidestShortcut(&measure));
    float width = kMargin + Divider() + field + kButtonGap + kButtonWidth + kMargin;
    // Halving, rounding up and doubling gives the next even width: 341.3 becomes 170.65, then 171,
    // then 342. Anything narrower than 300 becomes 300.
    return std::max(kMinimumWidth, 2 * std::ceil(width / 2));
}

BRect FrameAround(BPoint centre) {
    float width = WindowWidth();
    return BRect(centre.x - width / 2, centre.y - kHeight / 2, centre.x + width / 2,
                 centre.y + kHeight / 2);
}

} // namespace

// A null key_page leaves the messenger without a target, so applying then tells only the
// application. The binding must be read before the views are built, since they take their label
// and keys from it. Show comes last because it starts the window's thread, whose messages use the
// control pointers.
SetKeyWindow::SetKeyWindow(BPoint centre, int32 binding_index, BView* key_page)
    : BWindow(FrameAround(centre), Language.get("SET_KEY_WINDOW"), B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      key_page_window(nullptr, key_page != nullptr ? key_page->Window() : nullptr) {
    found = KeyItem::ReadBinding(binding_index, &id, &binding);
    BuildViews();
    Show();
}

void SetKeyWindow::BuildViews() {
    auto* background = new BView(Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(background);

    // Positions are worked out from the right edge inwards: in a window 300 wide, right is 292,
    // the clear buttons start at 212 and the key fields end at 204.
    float right = Bounds().right - kMargin;
    const char* settings_for = Language.get("KEY_SETTINGS_FOR");
    float title_width = be_bold_font->StringWidth(settings_for);
    auto* title =
        new BStringView(BRect(kMargin, 8, kMargin + title_width, 27), "title", settings_for);
    title->SetFont(be_bold_font);
    background->AddChild(title);
    // The binding's id is also the language key of its label.
    background->AddChild(new BStringView(BRect(kMargin + title_width + kLabelGap, 8, right, 27),
                                         "label", Language.get(id.c_str())));

    float clear_left = right - kButtonWidth;
    float control_right = clear_left - kButtonGap;
    primary_control = new KeyControl(BRect(kMargin, 38, control_right, 57), Language.get("PRIMARY"),
                                     binding.key, binding.mod, binding.menu,
                                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
    alternate_control = new KeyControl(
        BRect(kMargin, 68, control_right, 87), Language.get("ALTERNATE"), binding.key_alt,
        binding.mod_alt, false, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
    primary_control->SetDivider(Divider());
    alternate_control->SetDivider(Divider());
    // The view tree owns both controls from here on; the member pointers stay valid as long as the
    // window does.
    background->AddChild(primary_control);
    background->AddChild(alternate_control);

    const char* clear_label = Language.get("CLEAR");
    background->AddChild(new BButton(BRect(clear_left, 38, right, 57), "clear primary", clear_label,
                                     new BMessage(kClearPrimary)));
    background->AddChild(new BButton(BRect(clear_left, 68, right, 87), "clear alternate",
                                     clear_label, new BMessage(kClearAlternate)));
    background->AddChild(new BButton(BRect(clear_left, 119, right, 142), "apply",
                                     Language.get("APPLY"), new BMessage(kApply)));
    float cancel_right = clear_left - kButtonGap;
    // The button's message goes to its window, which closes through QuitRequested without passing
    // Apply.
    background->AddChild(new BButton(BRect(cancel_right - kButtonWidth, 119, cancel_right, 142),
                                     "cancel", Language.get("CANCEL"),
                                     new BMessage(B_QUIT_REQUESTED)));
}

void SetKeyWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kClearPrimary:
        // Empties the field only; the table changes when Apply runs.
        primary_control->SetBinding(0, 0);
        break;
    case kClearAlternate:
        alternate_control->SetBinding(0, 0);
        break;
    case kApply:
        Apply();
        break;
    default:
        BWindow::MessageReceived(message);
    }
}

void SetKeyWindow::Apply() {
    // When the binding could not be read there is nothing to install, and the window just closes.
    if (found) {
        KeyBind.Install(binding.menu, id.c_str(), primary_control->GetKey(),
                        primary_control->GetMod(), alternate_control->GetKey(),
                        alternate_control->GetMod(), binding.message);
        RefreshKeyPage();
    }
    // Must stay last: called in the window's own thread, Quit destroys the window and does not
    // return.
    Quit();
}

void SetKeyWindow::RefreshKeyPage() {
    // Fails when the page's window is gone. On success that window stays locked, so the page found
    // below cannot be removed by its thread while it is used.
    if (key_page_window.LockTarget()) {
        BLooper* looper = nullptr;
        key_page_window.Target(&looper);
        auto* window = dynamic_cast<BWindow*>(looper);
        // Null when the window now shows another page.
        auto* page = window != nullptr ? dynamic_cast<PrefKeys*>(window->FindView(PrefKeys::kName))
                                       : nullptr;
        if (page != nullptr)
            page->Pulse();
        // Reached with or without a page, because a lock left held would freeze that window.
        if (looper != nullptr)
            looper->Unlock();
        // Only a null test; the page must not be used once its window is unlocked.
        if (page != nullptr)
            return;
    }
    be_app_messenger.SendMessage(PrefKeys::kMenusChanged);
}

bool SetKeyWindow::QuitRequested() {
    return true;
}
