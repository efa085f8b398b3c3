#pragma once

#include <Control.h>

// How many cells a colour control has across and down.
enum color_control_layout {
    B_CELLS_4x64 = 4,
    B_CELLS_8x32 = 8,
    B_CELLS_16x16 = 16,
    B_CELLS_32x8 = 32,
    B_CELLS_64x4 = 64,
};

// A colour picker of the classic look: three ramps, for red, green and blue, each a row of cells
// shading from black to the full component, with the current component marked. Its value is the
// colour packed as red << 24 | green << 16 | blue << 8.
//
// The cells lie in the layout's grid, which sets the control's size: a cell is never smaller than
// 8 pixels, so 32 × 8 cells make 256 × 64 pixels of ramps inside a one-pixel sunken frame. The
// ramps run along the longer side of the grid and share the shorter one. A click on a ramp sets
// its component from where the pointer is along the ramp (every pixel a step, not every cell),
// and dragging goes on setting it; the control invokes on each change, so a target follows the
// colour while it is dragged. There is no numeric entry, and drawing always goes straight to the
// window, whatever use_offscreen asks. An unknown layout is taken as 32 × 8.
class BColorControl : public BControl {
public:
    BColorControl(BPoint left_top, color_control_layout layout, float cell_size, const char* name,
                  BMessage* message = nullptr, bool use_offscreen = false);
    ~BColorControl() override;

    using BControl::SetValue;
    void SetValue(rgb_color color);
    rgb_color ValueAsColor() const;

    // Both resize the control to its new preferred size.
    virtual void SetLayout(color_control_layout layout);
    color_control_layout Layout() const { return layout; }
    virtual void SetCellSize(float size);
    // The cells' size in pixels, at least the smallest the control draws.
    float CellSize() const { return cell_size; }

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;
    void GetPreferredSize(float* width, float* height) override;

private:
    int32 Columns() const { return int32(layout); }
    int32 Rows() const { return 256 / int32(layout); }
    bool RampsAcross() const { return Columns() >= Rows(); }
    // Ramp 0 is red, 1 green, 2 blue.
    BRect RampFrame(int32 ramp) const;
    int32 RampAt(BPoint where) const;
    // How far along a ramp a point lies, and how long the ramp is, in pixels.
    float Along(BRect ramp_frame, BPoint where) const;
    float Length(BRect ramp_frame) const;
    void DrawRamp(int32 ramp);
    rgb_color Shown(rgb_color color) const;
    void SetComponentFrom(int32 ramp, BPoint where);

    color_control_layout layout;
    float cell_size;
    // The ramp being dragged on, or −1.
    int32 dragged_ramp = -1;
};
