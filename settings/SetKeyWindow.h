#pragma once

#include "keys/KeyBinding.h"

#include <Messenger.h>
#include <Window.h>

#include <string>

class KeyControl;

// A small window in which the user presses the new primary and alternate shortcut of one
// binding, clears them, and applies them to the table.
//
// The key-binding page may be deleted while the window is open (another page or another
// language picked), so the window keeps no pointer to it: it keeps a messenger to the page's
// window and looks the page up by name when it applies.
class SetKeyWindow : public BWindow {
public:
    static constexpr uint32 kClearPrimary = 'clr1';
    static constexpr uint32 kClearAlternate = 'clr2';
    static constexpr uint32 kApply = 'setF';

    SetKeyWindow(BPoint centre, int32 binding_index, BView* key_page);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    void BuildViews();
    void Apply();
    // Lets the page show the new shortcuts when it is still there; otherwise only the menus
    // are told.
    void RefreshKeyPage();

    BMessenger key_page_window;
    std::string id;
    KeyBinding binding{};
    bool found = false;
    KeyControl* primary_control = nullptr;
    KeyControl* alternate_control = nullptr;
};
