#pragma once

#include <View.h>

#include <memory>

class BBitmap;

// The credit lines the about box cycles through, ended by a null entry.
extern const char* const txt[];
// The version line shown at the bottom right, and the web address at the bottom left.
extern const char* const version;
extern const char* const web_address;

// The about box's face: the splash as background, the version and the web address in the band
// at the bottom, and one credit line above them that fades in from the background colour to
// black, holds for three seconds, fades out again and gives way to the next. A click closes
// the window.
class AboutView : public BView {
public:
    // The view takes the splash, the size of the view.
    explicit AboutView(std::unique_ptr<BBitmap> splash);
    ~AboutView() override;

    void Draw(BRect update_rect) override;
    void Pulse() override;
    void MouseDown(BPoint where) override;

private:
    void FadeIn();
    void Hold();
    void FadeOut();
    void NextLine();
    void InvalidateLine();
    void SetTextColor(int32 left, bool fading_out);

    const std::unique_ptr<BBitmap> splash;
    int32 phase = 0;
    int32 countdown = 20;
    const char* current_line = txt[0];
    int32 line_index = 0;
    uint8 text_color[3];
};
