/*
 * Builds a one-row menu bar whose MakeFocus drops every request.
 */
#include "views/MyMenuBar.h"

MyMenuBar::MyMenuBar(BRect frame, const char* name)
    : BMenuBar(frame, name, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true) {}

void MyMenuBar::MakeFocus(bool) {}
