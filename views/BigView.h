#pragma once

#include <View.h>

#include <memory>

class BBitmap;

// The wide panel that shows the play position while playing, otherwise the cursor, in large
// digits: a frame count or minutes, seconds and milliseconds after the display mode.
class BigView : public BView {
public:
    // The images come from `image_folder`, or from "Bitmaps" beside the executable when it is
    // null.
    explicit BigView(BRect frame, const char* image_folder = nullptr);
    ~BigView() override;
    BigView(const BigView&) = delete;
    BigView& operator=(const BigView&) = delete;

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    // Redraws only the digits, and only when the position shown has moved.
    void Pulse() override;

private:
    void DrawFrame(BRect bounds);
    void DrawSamples(float x0, float top);
    void DrawTime(float x0, float top);
    void DrawDigit(int32 digit, float x, float top);
    void DrawGlyph(int32 source_left, int32 width, float x, float top);

    int64 last_position = 0;
    bool full_draw = true;
    std::unique_ptr<BBitmap> display_bitmap;
    std::unique_ptr<BBitmap> digits_bitmap;
    std::unique_ptr<BBitmap> box_left_bitmap;
    std::unique_ptr<BBitmap> box_right_bitmap;
    std::unique_ptr<BBitmap> box_bitmap;
};
