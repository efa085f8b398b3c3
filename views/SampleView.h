#pragma once

#include <OS.h>
#include <View.h>

#include <functional>
#include <initializer_list>
#include <memory>

class BBitmap;
class BCursor;

// The waveform of the visible frames Pool.l_pointer … Pool.r_pointer: one lane for a mono
// document, the left above the right for a stereo one, with the cursor, the selection and the
// play position. The mouse works with the tool of Pool.tool_mode: select (make, extend and resize
// selections per lane, drag the selection out, context menu, zoom drag with other buttons), draw
// (the pencil), play from the pressed point, or scrub. The view paints into an off-screen image of
// its own size; every pixel column of a lane is a copy of one column of a pre-rendered template (a
// bar of that height with the lane's gradients, grid, peak and centre lines) for the upper half and
// a mirrored copy of another for the lower half, so that a redraw costs no colour arithmetic at any
// zoom.
class SampleView : public BView {
public:
    // The column arrays hold a (low, high) pair for each of this many pixel columns: the widest
    // window the editor allows.
    static constexpr int32 kColumns = 2048;
    // Rows at the top of the view that carry the cursor and selection markers.
    static constexpr int32 kMarkerRows = 12;

    explicit SampleView(BRect frame);
    ~SampleView() override;
    SampleView(const SampleView&) = delete;
    SampleView& operator=(const SampleView&) = delete;

    // Allocates and clears the column values; called once after the view was added.
    void Init();

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void Pulse() override;
    void FrameResized(float width, float height) override;

    // Builds the column templates of every lane the document has.
    void CalculateCache();
    void DrawStereo(BRect rect);
    void DrawMono(BRect rect, bool left, bool selected);
    // Paints the columns of `span` of one lane into the image from the template, `above` rows
    // over the centre line and `below` rows under it.
    void DrawPart(rgb_color* template_pixels, rgb_color* destination, rgb_color line_color,
                  float* values, BRect span, int32 above, int32 below);

    // The pencil at one point, and along a segment without its end point.
    void EditPoint(BPoint point);
    void EditLine(BPoint from, BPoint to);
    // Writes `value` to the sample `index` of the interleaved memory (stride: the channel count),
    // and to the same channel's neighbours as far as one pixel reaches.
    void DoDraw(int64 index, int32 stride, float value);

private:
    // The x of a frame in the view.
    float XOf(int64 frame) const;
    // Frames between the first and the last visible frame, at least 1.
    int64 VisibleSpan() const;
    int32 ImageWidth() const;
    // Columns of values a refill computes: one for each pixel, as far as the arrays hold.
    int32 ColumnCount() const;
    void MakeImage();
    void PaintMarkerBand();
    void FillBackground();
    void DrawOpenHint();
    void DrawMarkers();
    void InvertPlayLine(float x);
    void FollowPlaying(int64 position);

    // The frame under an x of the view.
    int64 FrameAt(float x) const;
    // Which lanes a y of the view stands for: LEFT in the top fifth of a stereo waveform, RIGHT
    // in the bottom fifth, BOTH between them and always in a mono one.
    int32 LaneAt(float y) const;
    bool NearSelectionEdge(float x) const;
    bool InSelectedLane(float y) const;
    bool InsideSelection(BPoint where) const;
    // Frames on either side of its own that the pencil fills: those of one pixel, when a pixel
    // covers more than one frame.
    int64 PencilReach() const;
    // A press of any tool is being handled: the view then keeps its visible range.
    bool PressActive() const;
    // The modifier keys of the mouse message being handled.
    uint32 HeldModifiers() const;

    void SelectToolDown(BPoint where, uint32 buttons, int32 clicks);
    void DrawToolDown(BPoint where, int32 clicks);
    void PlayToolDown(BPoint where, uint32 buttons);
    void ScrubToolDown(BPoint where, uint32 buttons);
    // Selection NONE, the cursor at the frame under x.
    void PlaceCursor(float x);
    void StartSelection(BPoint where);
    void ResizeSelection(BPoint where);
    void ZoomDrag(BPoint where);
    void ShowContextMenu(BPoint where);
    // While a button is held: the play cursor and the big time display follow playback.
    void PulseWhileHeld(const std::function<void(BPoint)>& each_poll);
    // The selection follows the mouse to `where`.
    void MoveSelection(BPoint where);
    void RepaintSelectionChange(BPoint where, bool whole_view);
    void StartDraggingSelection(BPoint where);
    void ChooseCursor(BPoint where);
    const BCursor* SelectToolCursor(BPoint where) const;
    // After a press: the views that show positions and the menus follow the pool.
    void ShowPressResult();
    void InvalidateViews(std::initializer_list<const char*> names) const;
    void PulseViews(std::initializer_list<const char*> names) const;
    // The colours that differ between the lanes.
    struct LaneColours {
        rgb_color wave, wave2, selected_wave, selected_wave2, centre, selected_centre;
    };
    // Both templates of one lane, its own gradients over the background both lanes share; none
    // when either cannot be made.
    void MakeTemplates(std::unique_ptr<BBitmap>& plain, rgb_color*& plain_bits,
                       std::unique_ptr<BBitmap>& selected, rgb_color*& selected_bits,
                       const LaneColours& colours, int32 lane, float peak_height);
    void RefillColumns();
    // DrawPart over the columns left … right, when there are any.
    void DrawRun(rgb_color* template_pixels, rgb_color* destination, rgb_color line_color,
                 float* values, float left, float right, int32 above, int32 below);
    // The columns first … last of both halves of a lane: column i of the upper half from template
    // column upper[i], of the lower half mirrored from template column lower[i]; without arrays
    // every column from template column 0, the bare background.
    void CopyHalves(const rgb_color* template_pixels, rgb_color* destination, const int32* upper,
                    const int32* lower, int32 first, int32 last, int32 above, int32 below) const;
    // The fine trace's pixels between the previous column's value and this one's.
    void TraceColumn(rgb_color* destination, rgb_color line_color, int32 column, int32 value,
                     int32 previous, int32 above) const;

    std::unique_ptr<BBitmap> image;
    std::unique_ptr<BBitmap> left_template;
    std::unique_ptr<BBitmap> right_template;
    std::unique_ptr<BBitmap> left_selected_template;
    std::unique_ptr<BBitmap> right_selected_template;
    rgb_color* left_template_bits = nullptr;
    rgb_color* left_selected_template_bits = nullptr;
    rgb_color* right_template_bits = nullptr;
    rgb_color* right_selected_template_bits = nullptr;
    rgb_color* image_bits = nullptr;
    int32 template_row_pixels = 0;
    int32 image_row_pixels = 0;
    int64 last_play_position = -1;
    int64 drawn_l_pointer = -1;
    int64 drawn_r_pointer = -1;
    float play_x = -1;
    // Last mouse position handled during a press; (−1, −1) when no press is active.
    BPoint last_point{-1, -1};
    BPoint press_point;
    // The lane a pencil stroke is locked to: 0 none yet, 1 left, 2 right.
    int32 draw_lane = 0;
    // The fixed and the moving end of the selection being made.
    int64 anchor = 0;
    int64 moving_end = 0;
    bool selecting = false;
    bool drawing = false;
    // The play or scrub tool holds playback.
    bool mouse_playing = false;
    // A selection edge is being dragged.
    bool resizing = false;
    // The press was inside the selection: moving far enough drags the selection out.
    bool drag_pending = false;
    float* left_columns = nullptr;
    float* right_columns = nullptr;
    bool new_image = true;
    bool left_ready = false;
    bool right_ready = false;
    sem_id sem;
};
