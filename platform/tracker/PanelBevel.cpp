/*
 * Strokes a rectangle's edges in two tints of a base colour, as two joined pairs of lines.
 */
#include <PanelBevel.h>

#include <View.h>

void PanelBevel::Stroke(BView* view, BRect rect, rgb_color base, bool sunken) {
    rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
    rgb_color shade = tint_color(base, B_DARKEN_2_TINT);
    view->SetHighColor(sunken ? shade : light);
    view->StrokeLine(rect.LeftBottom(), rect.LeftTop());
    view->StrokeLine(rect.RightTop());
    view->SetHighColor(sunken ? light : shade);
    // Starts one pixel in, as the next line ends one pixel short, so the bottom left and top right
    // corners keep the first colour.
    view->StrokeLine(BPoint(rect.left + 1, rect.bottom), rect.RightBottom());
    view->StrokeLine(BPoint(rect.right, rect.top + 1));
}
