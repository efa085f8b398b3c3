#pragma once

#include <View.h>

#include <memory>

// What a drag shows under the pointer: the dragged bitmap, or the outline of the dragged
// rectangle when there is none.
class DragImageView : public BView {
public:
    DragImageView(BRect frame, BBitmap* image, drawing_mode mode);
    ~DragImageView() override;

    void Draw(BRect update_rect) override;
    // The image lies under the pointer: its moves and its release belong to the drag.
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;

private:
    void HandOnCurrentMessage(BPoint where);

    std::unique_ptr<BBitmap> image;
    drawing_mode mode;
};
