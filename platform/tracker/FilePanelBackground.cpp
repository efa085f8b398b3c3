/*
 * Draws a single sunken frame around the list and the views that belong to it. The views are found
 * by name at each drawing and their frames joined, so the frame follows them when they move; if
 * none is found, nothing is stroked.
 */
#include <FilePanelBackground.h>

#include <PanelBevel.h>

namespace {

const char* const kFramedViews[] = {"PoseView", "VScrollBar", "HScrollBar", "CountVw"};

} // namespace

FilePanelBackground::FilePanelBackground(BRect frame)
    : BView(frame, "background", B_FOLLOW_ALL, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

// Only the views among this one's own children count.
BRect FilePanelBackground::ListArea() const {
    BRect area;
    for (const char* name : kFramedViews) {
        BView* view = FindView(name);
        if (view != nullptr && view->Parent() == this)
            area = area.IsValid() ? area | view->Frame() : view->Frame();
    }
    return area;
}

void FilePanelBackground::Draw(BRect) {
    BRect area = ListArea();
    if (!area.IsValid())
        return;
    // One pixel out on each side: (10, 40, 509, 300) becomes (9, 39, 510, 301).
    area.InsetBy(-1, -1);
    PanelBevel::Stroke(this, area, ViewColor(), true);
}
