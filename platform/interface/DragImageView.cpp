/*
 * Paints a drag's picture and forwards the mouse messages that reach it. Both mouse hooks end in
 * DragSession::HandOn, which posts them to the window the drag began in, so nothing is moved or
 * dropped here.
 */
#include <DragImageView.h>

#include <Bitmap.h>
#include <DragSession.h>
#include <Window.h>

DragImageView::DragImageView(BRect frame, BBitmap* image, drawing_mode mode)
    : BView(frame, "drag image", B_FOLLOW_ALL, B_WILL_DRAW), image(image), mode(mode) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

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

void DragImageView::MouseMoved(BPoint where, uint32, const BMessage*) {
    HandOnCurrentMessage(where);
}

void DragImageView::MouseUp(BPoint where) {
    HandOnCurrentMessage(where);
}

// The display says where on the screen the pointer is; the window itself moves with it.
void DragImageView::HandOnCurrentMessage(BPoint where) {
    const BMessage* message = Window()->CurrentMessage();
    if (message == nullptr)
        return;
    BPoint pointer;
    // The fallback converts from view coordinates, so it depends on where the image window lies at
    // that moment.
    if (message->FindPoint("screen_where", &pointer) != B_OK)
        pointer = ConvertToScreen(where);
    DragSession::HandOn(*message, pointer);
}
