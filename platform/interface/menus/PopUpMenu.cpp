/*
 * Stores the two modes through the BMenu base and leaves the opening, tracking and result of the
 * menu to MenuTracker.
 */
#include <PopUpMenu.h>

#include <MenuTracker.h>

BPopUpMenu::BPopUpMenu(const char* title, bool radio_mode, bool label_from_marked,
                       menu_layout layout)
    : BMenu(title, layout) {
    SetRadioMode(radio_mode);
    SetLabelFromMarked(label_from_marked);
}

BMenuItem* BPopUpMenu::Go(BPoint screen_point, bool deliver_message, bool, bool async) {
    return MenuTracker::Go(this, screen_point, deliver_message, async);
}
