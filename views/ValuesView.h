#pragma once

#include <View.h>

// The amplitude scale left of the waveform: marks each channel's lane in percent of full scale,
// 100 at the top of a lane, 0 at its centre line and -100 at its bottom. It paints from the pool
// and the preferences whenever it is invalidated and keeps nothing of its own.
class ValuesView : public BView {
public:
    explicit ValuesView(BRect frame);

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    // The columns the widest label of the font takes with its margin, the marks and the border.
    void GetPreferredSize(float* width, float* height) override;

    // Divisions of a lane of the given height: as many as labels of the font size fit, rounded
    // to a count the grid of the waveform also uses; 0 when no label fits.
    static int32 Divisions(float height, float font_size);
    // The label of a row `offset` rows below the top of a lane: 100 at the top, 0 at the centre
    // line, -100 at the bottom, halves rounded up.
    static int32 Percent(float offset, float height);

private:
    enum LastLabel { DRAW_LAST_LABEL, SKIP_LAST_LABEL };

    // The font size of the labels: the view's, or the largest below it at which the widest
    // label fits between the left margin and the marks.
    float LabelSize() const;
    void DrawLane(float top, float height, int32 divisions, LastLabel last_label);
    void DrawLabel(float y, float top, float height);
};
