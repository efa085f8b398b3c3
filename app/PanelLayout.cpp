/*
 * Reaches into the file panel's window by position and by name, giving null when a view is not
 * there, so callers must check before they use one.
 */
#include "app/PanelLayout.h"

#include <View.h>
#include <Window.h>

void PanelLayout::SetMinimumWidth(BWindow* window, float width) {
    float min_width = 0;
    float max_width = 0;
    float min_height = 0;
    float max_height = 0;
    window->GetSizeLimits(&min_width, &max_width, &min_height, &max_height);
    // The other three limits are read first so that they pass through unchanged.
    window->SetSizeLimits(width, max_width, min_height, max_height);
    const BRect frame = window->Frame();
    if (frame.Width() < width)
        window->ResizeTo(width, frame.Height());
}

BView* PanelLayout::Background(BWindow* window) {
    return window->ChildAt(0);
}

BView* PanelLayout::Find(BWindow* window, const char* name) {
    BView* background = Background(window);
    return background != nullptr ? background->FindView(name) : nullptr;
}
