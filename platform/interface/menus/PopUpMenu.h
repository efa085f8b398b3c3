#pragma once

#include <Menu.h>

// A menu opened at a point of the screen by the program, or by a menu field. By default it is
// in radio mode and its menu field shows the marked item's label.
class BPopUpMenu : public BMenu {
public:
    explicit BPopUpMenu(const char* title, bool radio_mode = true, bool label_from_marked = true,
                        menu_layout layout = B_ITEMS_IN_COLUMN);

    // Opens the menu with its top left at `screen_point`. Synchronous: waits for the user and
    // returns the chosen item, or null when the menu closed without a choice; the calling
    // thread waits, and a calling window goes on drawing. The chosen item is invoked too with
    // `deliver_message`. Asynchronous: returns null at once, and the chosen item is invoked.
    // A menu opened by a click stays open after the button is released, whatever
    // `open_anyway` says.
    BMenuItem* Go(BPoint screen_point, bool deliver_message = false, bool open_anyway = false,
                  bool async = false);

    // The menu deletes itself when an asynchronous Go ends.
    void SetAsyncAutoDestruct(bool on) { auto_destruct = on; }
    bool AsyncAutoDestruct() const { return auto_destruct; }

private:
    bool auto_destruct = false;
};
