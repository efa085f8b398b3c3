/*
 * Edits the document colours in Prefs in place. The constructor points color_targets at the
 * fields, row by row, and the messages of the list, the two editors and the scheme menu come back
 * to MessageReceived. Selecting a row loads its colour into both editors; a colour chosen in one
 * is written through the pointer, shown in both and followed by a redraw of the document. A scheme
 * is handed to Prefs as a whole, and the page then posts itself kColorSelected to refresh the
 * editors.
 */
#include "settings/PrefColors.h"

#include "lang/ZuLanguageClass.h"
#include "settings/PrefView.h"
#include "settings/Preferences.h"
#include "widgets/StringItem.h"
#include "widgets/SwatchView.h"

#include <ColorControl.h>
#include <ListView.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <Window.h>

#include <cstdio>

namespace {

const uint32 COLOR_CHANGED = 'colC';
const uint32 SWATCH_CHANGED = 'swtc';
const uint32 SCHEME_CHOSEN = 'schm';

// The preference each row of the list edits, row n labelled with the key "COLOR<n>".
rgb_color Preferences::*const kColorFields[PrefColors::kColorCount] = {
    &Preferences::back_color,
    &Preferences::back_color2,
    &Preferences::back_selected_color,
    &Preferences::back_selected_color2,
    &Preferences::index_back_color,
    &Preferences::index_back_color2,
    &Preferences::index_mid_color,
    &Preferences::index_left_color,
    &Preferences::index_left_color2,
    &Preferences::index_back_selected_color,
    &Preferences::index_back_selected_color2,
    &Preferences::index_left_selected_color,
    &Preferences::index_left_selected_color2,
    &Preferences::index_mid_selected_color,
    &Preferences::index_pointer_color,
    &Preferences::left_color,
    &Preferences::left_color2,
    &Preferences::left_selected_color,
    &Preferences::left_selected_color2,
    &Preferences::right_color,
    &Preferences::right_color2,
    &Preferences::right_selected_color,
    &Preferences::right_selected_color2,
    &Preferences::grid_color,
    &Preferences::grid_selected_color,
    &Preferences::peak_color,
    &Preferences::peak_selected_color,
    &Preferences::mid_left_color,
    &Preferences::mid_right_color,
    &Preferences::mid_left_selected_color,
    &Preferences::mid_right_selected_color,
    &Preferences::pointer_color,
    &Preferences::time_back_color,
    &Preferences::time_marks_color,
    &Preferences::time_small_marks_color,
    &Preferences::time_text_color,
};

// The schemes' colours have no alpha; an edited colour is opaque.
rgb_color Opaque(rgb_color color) {
    color.alpha = 255;
    return color;
}

} // namespace

PrefColors::PrefColors(BRect frame) : BView(frame, kName, B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    // Row 0, labelled "COLOR1", gets the address of Prefs.back_color. The order of kColorFields
    // therefore has to match the numbering of the labels.
    for (int32 row = 0; row < kColorCount; row++)
        color_targets[row] = &(Prefs.*kColorFields[row]);
    const float width = Bounds().right;
    swatch =
        new SwatchView(BRect(width - 32, 4, width - 8, 28), "swatch", new BMessage(SWATCH_CHANGED));
    swatch->SetEnabled(false);
    AddChild(swatch);
    AddSchemeField(width);
    AddColorList();
}

PrefColors::~PrefColors() {
    // The list view does not delete its items, so they are freed here, while the list itself still
    // exists as a child. The cast picks the index overload of RemoveItem over the one that takes
    // an item.
    while (!color_list->IsEmpty())
        delete color_list->RemoveItem(int32(0));
}

void PrefColors::AddSchemeField(float width) {
    scheme_menu = new BPopUpMenu(Language.get("COLORSCHEME"));
    for (int32 scheme = 0; scheme < Preferences::kColorSchemes; scheme++) {
        char key[16];
        snprintf(key, sizeof(key), "SCHEME%d", int(scheme + 1));
        auto* message = new BMessage(SCHEME_CHOSEN);
        message->AddInt32("scheme", scheme);
        scheme_menu->AddItem(new BMenuItem(Language.get(key), message));
    }
    // Needs at least one scheme, since ItemAt(0) is null for an empty menu.
    scheme_menu->ItemAt(0)->SetMarked(true);
    AddChild(PrefView::NewMenuField(BRect(8, 4, width - 40, 28), "COLORSCHEME", scheme_menu));
}

void PrefColors::AddColorList() {
    BRect list_frame = Bounds().InsetByCopy(4, 8);
    // With bounds of 300 by 400 the inset frame is (4, 8) to (296, 392). Halving the bottom and
    // adding 16 gives 212, the right edge drops to 282 to leave room for the scroll bar, and the
    // shift by 30 makes it (4, 38) to (282, 242), below the scheme menu.
    list_frame.bottom = 0.5f * list_frame.bottom + 16;
    list_frame.right -= 14;
    list_frame.OffsetBy(0, 30);
    color_list = new BListView(list_frame, "color list", B_SINGLE_SELECTION_LIST);
    for (int32 row = 1; row <= kColorCount; row++) {
        char key[16];
        snprintf(key, sizeof(key), "COLOR%d", int(row));
        color_list->AddItem(new StringItem(Language.get(key)));
    }
    AddChild(new BScrollView("scroll", color_list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true,
                             B_PLAIN_BORDER));
    color_control = new BColorControl(BPoint(list_frame.left + 8, list_frame.bottom + 16),
                                      B_CELLS_32x8, 1, "colorControl", new BMessage(COLOR_CHANGED));
    color_control->SetEnabled(false);
    AddChild(color_control);
}

void PrefColors::AttachedToWindow() {
    // A target must belong to a looper, so these calls wait until the view is in its window.
    color_list->SetTarget(this);
    color_list->SetSelectionMessage(new BMessage(kColorSelected));
    color_list->SetInvocationMessage(new BMessage(kColorSelected));
    color_control->SetTarget(this);
    swatch->SetTarget(this);
    scheme_menu->SetTargetForItems(this);
}

void PrefColors::Draw(BRect) {}

void PrefColors::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kColorSelected:
        ShowSelectedColor();
        break;
    case COLOR_CHANGED:
        TakeColor(color_control->ValueAsColor());
        break;
    case SWATCH_CHANGED:
        TakeColor(swatch->Color());
        break;
    case SCHEME_CHOSEN:
        ApplyScheme(message);
        break;
    default:
        BView::MessageReceived(message);
        break;
    }
}

rgb_color* PrefColors::SelectedColor() {
    // CurrentSelection is negative with no selection. The editors are switched on or off here, so
    // each lookup also brings them up to date.
    const int32 row = color_list->CurrentSelection();
    const bool selected = row >= 0 && row < kColorCount;
    color_control->SetEnabled(selected);
    swatch->SetEnabled(selected);
    return selected ? color_targets[row] : nullptr;
}

void PrefColors::ShowSelectedColor() {
    if (rgb_color* selected = SelectedColor()) {
        // Only the copies shown are made opaque; the preference keeps its alpha until TakeColor
        // writes it.
        color_control->SetValue(Opaque(*selected));
        swatch->SetColor(Opaque(*selected));
    }
    // Runs without a selection too, because a scheme change arrives here as well.
    PrefView::RedrawDocument(PrefView::kSampleAndIndexViews);
}

// A colour chosen in one editor is shown in the other.
void PrefColors::TakeColor(rgb_color color) {
    rgb_color* selected = SelectedColor();
    if (selected == nullptr)
        return;
    *selected = Opaque(color);
    color_control->SetValue(*selected);
    swatch->SetColor(*selected);
    PrefView::RedrawDocument(PrefView::kSampleAndIndexViews);
}

void PrefColors::ApplyScheme(BMessage* message) {
    int32 scheme = 0;
    if (message->FindInt32("scheme", &scheme) != B_OK)
        return;
    Prefs.SetColorScheme(scheme);
    // Posted, not called, so the editors are refreshed on a later turn of the window's loop. The
    // pointers in color_targets still hold, as the fields have not moved.
    Window()->PostMessage(kColorSelected, this);
}
