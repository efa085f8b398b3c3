/*
 * Paints two fixed icons from coordinates relative to a given origin. Each method saves the view's
 * drawing state and restores it, so the caller's colours survive the call.
 */
#include <PoseIcon.h>

#include <View.h>

namespace {

const rgb_color kOutline = make_color(96, 72, 16);
const rgb_color kFolderFace = make_color(248, 204, 80);
const rgb_color kFolderLight = make_color(255, 236, 160);
const rgb_color kPageOutline = make_color(96, 96, 96);
const rgb_color kPageFace = make_color(255, 255, 255);
const rgb_color kPageFold = make_color(200, 200, 200);

// Both edges belong to the rectangle: 1 to 14 covers 14 pixels.
BRect RectAt(BPoint origin, float left, float top, float right, float bottom) {
    return BRect(origin.x + left, origin.y + top, origin.x + right, origin.y + bottom);
}

} // namespace

// A folder: a tab on the top left of a wide body, lit along its top.
void PoseIcon::DrawFolder(BView* view, BPoint origin) {
    view->PushState();
    view->SetHighColor(kFolderFace);
    view->FillRect(RectAt(origin, 1, 3, 6, 5));
    view->FillRect(RectAt(origin, 1, 5, 14, 13));
    // The outlines come after both fills, which cover the same edge pixels and would otherwise
    // paint over them.
    view->SetHighColor(kOutline);
    view->StrokeRect(RectAt(origin, 1, 3, 6, 5));
    view->StrokeRect(RectAt(origin, 1, 5, 14, 13));
    view->SetHighColor(kFolderLight);
    // Row 6 is the first inside the body's outline at row 5, and 2 to 13 stays clear of the side
    // edges.
    view->StrokeLine(origin + BPoint(2, 6), origin + BPoint(13, 6));
    view->PopState();
}

// A sheet of paper with its top right corner folded down.
void PoseIcon::DrawFile(BView* view, BPoint origin) {
    const BPoint outline[] = {origin + BPoint(3, 1), origin + BPoint(9, 1), origin + BPoint(12, 4),
                              origin + BPoint(12, 14), origin + BPoint(3, 14)};
    const BPoint fold[] = {origin + BPoint(9, 1), origin + BPoint(9, 4), origin + BPoint(12, 4)};
    view->PushState();
    view->SetHighColor(kPageFace);
    view->FillPolygon(outline, 5);
    view->SetHighColor(kPageFold);
    view->FillPolygon(fold, 3);
    view->SetHighColor(kPageOutline);
    view->StrokePolygon(outline, 5);
    // Left open, because the line from the fold's last point back to its first is the slanted edge
    // that the page outline has already drawn.
    view->StrokePolygon(fold, 3, false);
    view->PopState();
}
