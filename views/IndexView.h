#pragma once

#include <OS.h>
#include <View.h>

#include <memory>

class BBitmap;
class BitmapDrawer;

// The overview strip above the waveform: the whole document compressed to the strip's width,
// the part the waveform shows in one set of colours and the rest in another, the selection as a
// dotted rectangle, the cursor as a dotted line and the last play position as an inverted line.
// Pressing in the box of the visible part drags it; pressing beside it pages towards the mouse;
// Shift or the secondary button make or change the selection.
//
// The strip is painted into an image of its own whenever Pool.update_index is set, and Draw
// copies that image to the screen.
class IndexView : public BView {
public:
    explicit IndexView(BRect frame);
    ~IndexView() override;
    IndexView(const IndexView&) = delete;
    IndexView& operator=(const IndexView&) = delete;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void FrameResized(float new_width, float new_height) override;

    // Repaints the whole strip into the image; false while there is no image yet.
    bool CalculateCache(BRect update_rect);
    // "IndexView Sem": held while the image is replaced or painted.
    sem_id ImageSem() const { return sem; }

private:
    // Where a frame of the document lies in the strip, and the frame under a column. A document
    // of one frame, or a strip without width, maps everything to the left edge and frame 0.
    float XOf(int64 frame) const;
    int64 FrameUnder(float x) const;
    BRect VisibleBox() const;

    void PaintBackground(BitmapDrawer* drawer, BRect bounds, float* visible_left,
                         float* visible_right) const;
    void PaintWave(BitmapDrawer* drawer, BRect bounds, float visible_left, float visible_right);
    void FillColumnValues(int32 columns);
    void PaintMarkers(BitmapDrawer* drawer, BRect bounds) const;

    void PageTowardsMouse(BPoint where);
    // Moves the visible range by half its span towards the column, within the document.
    void PageTowards(float x);
    void StartSelection(BPoint where);
    void ChangeSelection(BPoint where);
    void DragBox(BPoint where);
    void MoveSelectionEnd(BPoint where);
    void ShowVisibleRange(bool with_time_ruler);
    void InvalidateView(const char* name) const;

    std::unique_ptr<BBitmap> image;
    // One (low, high) pair per pixel column; the right channel's pairs for a stereo document.
    std::unique_ptr<float[]> left_columns;
    std::unique_ptr<float[]> right_columns;
    bool box_dragging = false;
    bool selecting = false;
    bool new_image = true;
    BRect box;
    BPoint last_point{-1, -1};
    int64 anchor = 0;
    int64 moving_end = 0;
    sem_id sem;
};
