#pragma once

#include <OS.h>
#include <View.h>

class BBitmap;

// The waveform of the visible frames Pool.l_pointer … Pool.r_pointer: one lane for a mono
// document, the left above the right for a stereo one, with the cursor, the selection and the
// play position. The view paints into an off-screen image of its own size; every pixel column
// of a lane is a copy of one column of a pre-rendered template (a bar of that height with the
// lane's gradients, grid, peak and centre lines) for the upper half and a mirrored copy of
// another for the lower half, so that a redraw costs no colour arithmetic at any zoom.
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
    void DrawMarkers();
    void InvertPlayLine(float x);
    void FollowPlaying(int64 position);
    // The colours that differ between the lanes.
    struct LaneColours {
        rgb_color wave, wave2, selected_wave, selected_wave2, centre, selected_centre;
    };
    // Both templates of one lane, its own gradients over the background both lanes share; none
    // when either cannot be made.
    void MakeTemplates(BBitmap*& plain, rgb_color*& plain_bits, BBitmap*& selected,
                       rgb_color*& selected_bits, const LaneColours& colours, int32 lane,
                       float peak_height);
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

    BBitmap* image = nullptr;
    BBitmap* left_template = nullptr;
    BBitmap* right_template = nullptr;
    BBitmap* left_selected_template = nullptr;
    BBitmap* right_selected_template = nullptr;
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
    float* left_columns = nullptr;
    float* right_columns = nullptr;
    bool new_image = true;
    bool left_ready = false;
    bool right_ready = false;
    sem_id sem;
};
