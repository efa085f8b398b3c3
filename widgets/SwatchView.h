#pragma once

#include <Control.h>

#include <memory>

class BBitmap;

// A control that shows one colour. A colour dropped on it (a message with "RGBColor") becomes its
// colour and invokes it; dragging it hands its colour on, as "RGBColor" and as text ("#RRGGBB"). A
// click without moving invokes it. The look is kept in an offscreen bitmap, redrawn whenever the
// colour or the state changes.
class SwatchView : public BControl {
public:
    SwatchView(BRect frame, const char* name, BMessage* message);
    SwatchView(BRect frame, const char* name, rgb_color color, BMessage* message);
    ~SwatchView() override;

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MessageReceived(BMessage* message) override;
    void SetEnabled(bool enabled) override;

    virtual void SetColor(const rgb_color& color);
    virtual void DrawOffscreen();
    virtual void Init();

    rgb_color Color() const { return color; }
    // Takes effect at the next DrawOffscreen.
    void SetActive(bool active) { this->active = active; }

private:
    bool TakeDroppedColor(const BMessage* message);
    void DrawDisabled(BRect bounds);
    void DrawActiveFrame(BRect bounds);
    void DrawSunkenFrame(BRect bounds);
    void DrawColorInside(BRect inside);
    void StrokeEdge(BPoint from, BPoint to, rgb_color color);
    void StartDrag();

    bool active = false;
    BView* offscreen_view = nullptr;
    std::unique_ptr<BBitmap> offscreen_bitmap;
    rgb_color color = {0, 0, 0, 255};
};

// The colour as a new text "#RRGGBB", which the caller releases with delete[].
char* RGBtoText(const rgb_color& color);
