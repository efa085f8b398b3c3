#pragma once

#include <MenuEntry.h>
#include <Messenger.h>
#include <Window.h>

#include <vector>

class MenuView;

// The borderless pop-up window that shows one open menu. It only draws: every input it gets
// goes, in screen coordinates, to the chain of open menus it belongs to (MenuTracker::TakesInput),
// which tells it what to show.
class MenuWindow : public BWindow {
public:
    MenuWindow(BRect frame, BMessenger chain);

    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Closing the window, as the application does when it quits, closes the chain.
    bool QuitRequested() override;

    BMessenger Chain() const { return chain; }

    // With the window locked.
    void SetEntries(std::vector<MenuEntry> entries, int32 selected);
    void SetSelected(int32 index);
    const std::vector<MenuEntry>& Entries() const;
    int32 Selected() const;

private:
    BMessenger chain;
    MenuView* view;
};
