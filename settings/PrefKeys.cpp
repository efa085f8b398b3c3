#include "settings/PrefKeys.h"

#include <InterfaceDefs.h>
#include <OutlineListView.h>
#include <ScrollView.h>

PrefKeys::PrefKeys(BRect frame) : BView(frame, kName, B_FOLLOW_ALL, B_WILL_DRAW)
{
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    BRect list_frame = Bounds();
    list_frame.InsetBy(4, 8);
    list_frame.right -= 14;
    key_list = new BOutlineListView(list_frame, "key list", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
    AddChild(new BScrollView("scroll", key_list, B_FOLLOW_ALL, 0, false, true, B_PLAIN_BORDER));
}

void PrefKeys::AttachedToWindow() {}

void PrefKeys::MessageReceived(BMessage* message) { BView::MessageReceived(message); }

void PrefKeys::Pulse() {}

void PrefKeys::FillList() {}

void PrefKeys::EmptyList() {}

void PrefKeys::OpenSetKeyWindow() {}
