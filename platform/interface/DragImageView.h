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

private:
    std::unique_ptr<BBitmap> image;
    drawing_mode mode;
};
