#pragma once

#include <View.h>

#include <memory>

class BBitmap;

// The stereo level meter: for each channel a bar of lit LEDs as high as the loudest sample of the
// last played buffer, and a one-row hold mark that falls slowly.
class VUView : public BView {
public:
    // The images come from `image_folder`, or from "Bitmaps" beside the executable when it is
    // null.
    explicit VUView(BRect frame, const char* image_folder = nullptr);
    ~VUView() override;
    VUView(const VUView&) = delete;
    VUView& operator=(const VUView&) = delete;

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    // Lets the holds fall, raises them to the peaks while playing (clears the peaks otherwise)
    // and redraws the LEDs.
    void Pulse() override;

private:
    void DrawBar(float level, float left);
    void DrawHold(float level, float left);

    std::unique_ptr<BBitmap> leds_active;
    // The face with unlit LEDs, the view's background.
    std::unique_ptr<BBitmap> face;
    float left_hold = 0;
    float right_hold = 0;
};
