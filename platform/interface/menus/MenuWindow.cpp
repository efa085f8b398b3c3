/*
 * A borderless floating window for one open menu, which hands entries and selection to its
 * MenuView and reaches its chain only by messages; once it is shown, the chain locks it around
 * each change.
 */
#include <MenuWindow.h>

#include <MenuTracker.h>
#include <MenuView.h>

MenuWindow::MenuWindow(BRect frame, BMessenger chain)
    : BWindow(frame, "menu", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
              B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_RESIZABLE |
                  B_NOT_MINIMIZABLE),
      chain(chain), view(new MenuView(Bounds())) {
    // From here the window owns the view and deletes it with itself.
    AddChild(view);
}

// The chain hears when the window takes the focus or loses it.
void MenuWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    // The chain counts these gains and losses to notice when the focus has left the owner and its
    // menus.
    if (message != nullptr && handler == this && message->what == B_WINDOW_ACTIVATED)
        MenuTracker::Forward(chain, this, message);
    BWindow::DispatchMessage(message, handler);
}

bool MenuWindow::QuitRequested() {
    chain.SendMessage(B_QUIT_REQUESTED);
    return true;
}

void MenuWindow::SetEntries(std::vector<MenuEntry> entries, int32 selected) {
    view->SetEntries(std::move(entries), selected);
}

void MenuWindow::SetSelected(int32 index) {
    view->SetSelected(index);
}

const std::vector<MenuEntry>& MenuWindow::Entries() const {
    return view->Entries();
}

int32 MenuWindow::Selected() const {
    return view->Selected();
}
