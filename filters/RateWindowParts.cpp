/*
 * Makes the common parts of small rate dialogs: a centred frame, a grey base view and translated
 * buttons.
 */
#include "filters/RateWindowParts.h"

#include "lang/ZuLanguageClass.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <Window.h>

BRect FrameCentredAt(BPoint centre, float width, float height) {
    // A centre of (200, 150) and a size of 180 × 180 give the frame (110, 60, 290, 240).
    return BRect(centre.x - width / 2, centre.y - height / 2, centre.x + width / 2,
                 centre.y + height / 2);
}

BView* AddPanelView(BWindow* window) {
    auto* view = new BView(window->Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
    view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    window->AddChild(view);
    return view;
}

BButton* NewTranslatedButton(BRect frame, const char* label_key, uint32 code) {
    return new BButton(frame, label_key, Language.get(label_key), new BMessage(code));
}
