/*
 * Shows red, green and blue as three ramps and edits them in one packed int32 value. A press picks
 * the ramp, and it and the following drag turn the pointer position into a level, store the new
 * value and send the message. Drawing and hit testing both take their bands from RampFrame, so
 * they agree. The bands follow from the view's bounds, which is why a new layout or cell size
 * resizes the view before redrawing.
 */
#include <ColorControl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinimumCellSize = 8;
constexpr float kFrameWidth = 1;
constexpr int32 kRampCount = 3;
constexpr int32 kMaximumLevel = 255;

// Ramp 0 is red, in the packed value's top byte, then green, then blue.
int32 ShiftOf(int32 ramp) {
    // Gives 24, 16 and 8 for ramps 0, 1 and 2; the lowest byte holds no component.
    return 24 - 8 * ramp;
}

int32 LevelOf(int32 value, int32 ramp) {
    // A red level of 128 or more makes the packed value negative, so the shift is done unsigned.
    return int32((uint32(value) >> ShiftOf(ramp)) & 0xff);
}

// The level must lie in 0 to 255, as higher bits would spill into the neighbouring component.
// Setting ramp 1 of 0x11223300 to 0x80 gives 0x11803300.
int32 WithLevel(int32 value, int32 ramp, int32 level) {
    uint32 mask = uint32(0xff) << ShiftOf(ramp);
    return int32((uint32(value) & ~mask) | (uint32(level) << ShiftOf(ramp)));
}

rgb_color RampColor(int32 ramp, int32 level) {
    rgb_color color = make_color(0, 0, 0);
    // The ramp number indexes this array directly, so it must be 0, 1 or 2.
    uint8* components[] = {&color.red, &color.green, &color.blue};
    *components[ramp] = uint8(level);
    return color;
}

// How light a colour looks, from 0 to 255: green counts most and blue least.
int32 Brightness(rgb_color color) {
    // The weights add up to 1000, which keeps the result within 0 to 255. Full red gives 76, full
    // green 149 and full blue 29.
    return (299 * color.red + 587 * color.green + 114 * color.blue) / 1000;
}

// A layout or cell size that makes no sense falls back to the classic one.
color_control_layout ValidLayout(color_control_layout layout) {
    for (color_control_layout known :
         {B_CELLS_4x64, B_CELLS_8x32, B_CELLS_16x16, B_CELLS_32x8, B_CELLS_64x4}) {
        if (layout == known)
            return layout;
    }
    return B_CELLS_32x8;
}

float ValidCellSize(float size) {
    // std::max would let a NaN through as its first argument, so finiteness is tested first.
    // Negative and tiny sizes become the minimum.
    return std::isfinite(size) ? std::max(size, kMinimumCellSize) : kMinimumCellSize;
}

// Alpha is dropped, so a colour read back through ValueAsColor does not carry the one passed in.
int32 Pack(rgb_color color) {
    return int32(uint32(color.red) << 24 | uint32(color.green) << 16 | uint32(color.blue) << 8);
}

} // namespace

BColorControl::BColorControl(BPoint left_top, color_control_layout layout, float cell_size,
                             const char* name, BMessage* message, bool)
    : BControl(BRect(left_top, left_top), name, nullptr, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
               B_WILL_DRAW | B_NAVIGABLE),
      layout(ValidLayout(layout)), cell_size(ValidCellSize(cell_size)) {
    // The base is built with just a position; the real size depends on the layout and cell size,
    // which are set by now.
    ResizeToPreferred();
}

BColorControl::~BColorControl() = default;

void BColorControl::SetValue(rgb_color color) {
    SetValue(Pack(color));
}

rgb_color BColorControl::ValueAsColor() const {
    return make_color(uint8(LevelOf(Value(), 0)), uint8(LevelOf(Value(), 1)),
                      uint8(LevelOf(Value(), 2)));
}

void BColorControl::SetLayout(color_control_layout new_layout) {
    layout = ValidLayout(new_layout);
    ResizeToPreferred();
    Invalidate();
}

void BColorControl::SetCellSize(float size) {
    cell_size = ValidCellSize(size);
    ResizeToPreferred();
    Invalidate();
}

void BColorControl::GetPreferredSize(float* width, float* height) {
    // A BRect's width is one less than the pixels it covers, hence the - 1: 32 columns of 8 give
    // 256 + 2 - 1 = 257.
    if (width != nullptr)
        *width = Columns() * cell_size + 2 * kFrameWidth - 1;
    if (height != nullptr)
        *height = Rows() * cell_size + 2 * kFrameWidth - 1;
}

// The ramps share the shorter side of the grid in three bands as even as whole pixels allow.
BRect BColorControl::RampFrame(int32 ramp) const {
    BRect area = Bounds().InsetByCopy(kFrameWidth, kFrameWidth);
    BRect frame = area;
    if (RampsAcross()) {
        float height = area.Height() + 1;
        // Each band ends one pixel before the next begins, so rounding leaves no gap or overlap. A
        // height of 64 splits into 0 to 20, 21 to 41 and 42 to 63.
        frame.top = area.top + std::floor(height * ramp / kRampCount);
        frame.bottom = area.top + std::floor(height * (ramp + 1) / kRampCount) - 1;
    } else {
        float width = area.Width() + 1;
        frame.left = area.left + std::floor(width * ramp / kRampCount);
        frame.right = area.left + std::floor(width * (ramp + 1) / kRampCount) - 1;
    }
    return frame;
}

int32 BColorControl::RampAt(BPoint where) const {
    for (int32 ramp = 0; ramp < kRampCount; ramp++) {
        if (RampFrame(ramp).Contains(where))
            return ramp;
    }
    return -1;
}

float BColorControl::Along(BRect ramp_frame, BPoint where) const {
    return RampsAcross() ? where.x - ramp_frame.left : where.y - ramp_frame.top;
}

float BColorControl::Length(BRect ramp_frame) const {
    // Counts pixels, so the last position on a ramp is this length minus one.
    return (RampsAcross() ? ramp_frame.Width() : ramp_frame.Height()) + 1;
}

// Disabled, every colour is taken halfway to the panel's.
rgb_color BColorControl::Shown(rgb_color color) const {
    if (IsEnabled())
        return color;
    rgb_color base = ViewColor();
    // The sums are computed as int and halved before narrowing, so 200 + 216 gives 208 instead of
    // wrapping.
    return make_color(uint8((color.red + base.red) / 2), uint8((color.green + base.green) / 2),
                      uint8((color.blue + base.blue) / 2));
}

void BColorControl::Draw(BRect) {
    DrawBevel(Bounds(), ViewColor(), true);
    for (int32 ramp = 0; ramp < kRampCount; ramp++)
        DrawRamp(ramp);
}

// Cells step from black to the full component; the mark is a line across the ramp where the
// current level lies, light on dark colours and dark on light ones.
void BColorControl::DrawRamp(int32 ramp) {
    BRect frame = RampFrame(ramp);
    int32 cells = std::max(Columns(), Rows());
    for (int32 cell = 0; cell < cells; cell++) {
        BRect rect = frame;
        float start = cell * cell_size;
        if (RampsAcross()) {
            rect.left = frame.left + start;
            rect.right = rect.left + cell_size - 1;
        } else {
            rect.top = frame.top + start;
            rect.bottom = rect.top + cell_size - 1;
        }
        // Dividing by cells - 1 makes the last cell reach the full level: of 32 cells, cell 1 gets
        // 8 and cell 31 gets 255. It needs at least two cells.
        SetHighColor(Shown(RampColor(ramp, cell * kMaximumLevel / (cells - 1))));
        FillRect(rect);
    }
    int32 level = LevelOf(Value(), ramp);
    // Maps level 0 to the first pixel and 255 to the last; SetComponentFrom does the reverse.
    float mark = std::round(level * (Length(frame) - 1) / kMaximumLevel);
    // Red and blue never reach 128, so their marks stay light; green's turns dark from level 219.
    uint8 shade = Brightness(RampColor(ramp, level)) < 128 ? 255 : 0;
    SetHighColor(Shown(make_color(shade, shade, shade)));
    if (RampsAcross())
        StrokeLine(BPoint(frame.left + mark, frame.top), BPoint(frame.left + mark, frame.bottom));
    else
        StrokeLine(BPoint(frame.left, frame.top + mark), BPoint(frame.right, frame.top + mark));
}

void BColorControl::MouseDown(BPoint where) {
    int32 ramp = RampAt(where);
    if (!IsEnabled() || ramp < 0)
        return;
    // Remembering the ramp keeps a drag on the component it began with, even when the pointer
    // crosses another band.
    dragged_ramp = ramp;
    SetMouseEventMask(B_POINTER_EVENTS);
    SetComponentFrom(ramp, where);
}

void BColorControl::MouseMoved(BPoint where, uint32, const BMessage*) {
    // Enabled is tested again because the control may be disabled during a drag.
    if (dragged_ramp >= 0 && IsEnabled())
        SetComponentFrom(dragged_ramp, where);
}

void BColorControl::MouseUp(BPoint) {
    dragged_ramp = -1;
}

// A drag beyond either end of the ramp holds the component at that end.
void BColorControl::SetComponentFrom(int32 ramp, BPoint where) {
    BRect frame = RampFrame(ramp);
    // The clamp also keeps the level within the 0 to 255 that WithLevel relies on.
    float along = std::clamp(Along(frame, where), 0.0f, Length(frame) - 1);
    int32 level = int32(std::round(along * kMaximumLevel / (Length(frame) - 1)));
    int32 new_value = WithLevel(Value(), ramp, level);
    // Pointer moves that leave the level unchanged send no message.
    if (new_value == Value())
        return;
    // The value is stored before the message goes out, so a receiver that asks the control finds
    // the new colour.
    SetValue(new_value);
    Invoke();
}
