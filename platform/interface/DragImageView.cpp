/*
 * Paints a drag's bitmap in the given drawing mode, or a dark outline without one.
 */
#include <DragImageView.h>

#include <Bitmap.h>

DragImageView::DragImageView(BRect frame, BBitmap* image, drawing_mode mode)
    : BView(frame, "drag image", B_FOLLOW_ALL, B_WILL_DRAW), image(image), mode(mode) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

// Deleting the owned image needs the complete BBitmap type, which Bitmap.h supplies here.
DragImageView::~DragImageView() = default;

void DragImageView::Draw(BRect) {
    if (image != nullptr) {
        SetDrawingMode(mode);
        DrawBitmap(image.get(), BPoint(0, 0));
        return;
    }
    SetHighColor(tint_color(ViewColor(), B_DARKEN_MAX_TINT));
    StrokeRect(Bounds());
}
