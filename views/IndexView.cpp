#include "views/IndexView.h"

#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "common/SemaphoreHold.h"
#include "settings/Preferences.h"
#include "widgets/BitmapDrawer.h"

#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// Room for one (low, high) pair per column of the widest strip the window allows.
constexpr int32 kColumnFloats = 4096;
// Limits PaintWave: a window at most 2048 wide leaves a strip of 2016, which needs 2017 columns.
constexpr int32 kMaxColumns = kColumnFloats / 2;
// One colour per row of the strip, from the first colour at the top to near the second.
constexpr int32 kGradientRows = 21;

constexpr bigtime_t kPollInterval = 10000;
constexpr bigtime_t kFirstPageDelay = 300000;
constexpr bigtime_t kNextPageDelay = 50000;
constexpr float kSelectionMargin = 16;

// These must equal the names the views were given, since the strip reaches them through FindView;
// a name that matches nothing is silently skipped.
const char* const kPointersView = "Pointers view";
const char* const kSampleView = "Sample view";
const char* const kTimeBarView = "TimeBar view";

// c1 + (c2 − c1) × k / 255, rounded, without a division.
uint8 Blend(uint8 from, uint8 to, int32 k) {
    // Adding 128 rounds, and t + (t >> 8) stands in for the division by 255. From 0 to 255 with k
    // = 12, t is 3188, t >> 8 is 12, and 3200 >> 8 gives 12.
    const int32 t = (int32(to) - int32(from)) * k + 128;
    return uint8(int32(from) + ((t + (t >> 8)) >> 8));
}

struct Gradient {
    Gradient(rgb_color from, rgb_color to) {
        for (int32 i = 0; i < kGradientRows; i++) {
            // Dividing by the row count rather than by one less stops short of the second colour:
            // row 20 gets k = 5100 / 21 = 242, not 255.
            const int32 k = i * 255 / kGradientRows;
            rows[i] = {Blend(from.red, to.red, k), Blend(from.green, to.green, k),
                       Blend(from.blue, to.blue, k), Blend(from.alpha, to.alpha, k)};
        }
    }
    // Rows below the table's end keep its last colour.
    rgb_color At(int32 row) const { return rows[std::clamp(row, 0, kGradientRows - 1)]; }

    rgb_color rows[kGradientRows];
};

void PaintColumns(BitmapDrawer* drawer, int32 first, int32 last, int32 top, int32 bottom,
                  const Gradient& gradient) {
    for (int32 y = top; y < bottom; y++) {
        const rgb_color color = gradient.At(y);
        for (int32 x = first; x <= last; x++)
            drawer->PlotRGB(x, y, color);
    }
}

bool PrimaryPressed(uint32 buttons) {
    return (buttons & B_PRIMARY_MOUSE_BUTTON) != 0;
}

} // namespace

IndexView::IndexView(BRect frame)
    : BView(frame, "Index view", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_FRAME_EVENTS),
      left_columns(new float[kColumnFloats]()), right_columns(new float[kColumnFloats]()),
      sem(create_sem(1, "IndexView Sem")) {
    SetViewColor(B_TRANSPARENT_COLOR);
}

IndexView::~IndexView() {
    delete_sem(sem);
}

void IndexView::MessageReceived(BMessage* message) {
    BView::MessageReceived(message);
}

void IndexView::AttachedToWindow() {}

float IndexView::XOf(int64 frame) const {
    if (Pool.size <= 0)
        return 0;
    return Bounds().Width() * float(frame) / float(int64(Pool.size));
}

int64 IndexView::FrameUnder(float x) const {
    const float width = Bounds().Width();
    if (!(width > 0))
        return 0;
    const int64 frame = int64(float(int64(Pool.size)) * x / width);
    // A captured mouse may lie outside the strip, and the float product may round past the end, so
    // the frame is held within 0 and size; size itself is a valid result.
    return std::clamp<int64>(frame, 0, Pool.size);
}

BRect IndexView::VisibleBox() const {
    BRect visible = Bounds();
    visible.left = XOf(Pool.l_pointer);
    visible.right = XOf(Pool.r_pointer);
    return visible;
}

void IndexView::Draw(BRect update_rect) {
    if (Pool.update_index && !new_image)
        CalculateCache(Bounds());
    if (new_image) {
        {
            SemaphoreHold hold(sem);
            image = std::make_unique<BBitmap>(Bounds(), B_RGB32);
        }
        if (CalculateCache(Bounds()))
            new_image = false;
    }
    DrawBitmap(image.get(), update_rect, update_rect);
    if (Pool.channels == 0)
        return;
    // The last play position stays shown after playback stops.
    const float x = XOf(Pool.play_pointer);
    SetDrawingMode(B_OP_INVERT);
    StrokeLine(BPoint(x, 0), BPoint(x, Bounds().bottom - 1));
    SetDrawingMode(B_OP_COPY);
}

void IndexView::FrameResized(float, float) {
    new_image = true;
    Pool.update_index = true;
}

bool IndexView::CalculateCache(BRect) {
    if (image == nullptr)
        return false;
    SemaphoreHold hold(sem);
    const BRect bounds = Bounds();
    BitmapDrawer drawer(image.get());
    float visible_left;
    float visible_right;
    PaintBackground(&drawer, bounds, &visible_left, &visible_right);
    if (Pool.channels != 0) {
        PaintWave(&drawer, bounds, visible_left, visible_right);
        PaintMarkers(&drawer, bounds);
    }
    Pool.update_index = false;
    return true;
}

// The visible part in its background, the rest in the outside one; the last row stays unpainted.
void IndexView::PaintBackground(BitmapDrawer* drawer, BRect bounds, float* visible_left,
                                float* visible_right) const {
    const Gradient visible(Prefs.index_back_color, Prefs.index_back_color2);
    // The colours named selected belong to the part outside the visible range, not to the
    // selection.
    const Gradient outside(Prefs.index_back_selected_color, Prefs.index_back_selected_color2);
    const int32 top = int32(bounds.top);
    const int32 bottom = int32(bounds.bottom);
    *visible_left = bounds.left;
    *visible_right = bounds.right;
    if (Pool.channels == 0 || (Pool.l_pointer == 0 && Pool.r_pointer == Pool.size)) {
        PaintColumns(drawer, int32(bounds.left), int32(bounds.right), top, bottom, visible);
        return;
    }
    if (Pool.l_pointer >= 1) {
        *visible_left = XOf(Pool.l_pointer);
        PaintColumns(drawer, int32(bounds.left), int32(*visible_left), top, bottom, outside);
    }
    *visible_right = XOf(Pool.r_pointer);
    // Painted after the left part because both include the boundary column. With edges at 250 and
    // 500, the outside takes 0 to 250, this call 250 to 500, and the right part starts at 501.
    PaintColumns(drawer, int32(*visible_left), int32(*visible_right), top, bottom, visible);
    if (Pool.r_pointer != Pool.size)
        PaintColumns(drawer, int32(*visible_right + 1), int32(bounds.right), top, bottom, outside);
}

void IndexView::FillColumnValues(int32 columns) {
    const int32 last = int32(Pool.size);
    if (Pool.channels == 1) {
        Peak.MonoBuffer(left_columns.get(), 0, last, float(columns));
        return;
    }
    Peak.StereoBuffer(left_columns.get(), right_columns.get(), 0, last, float(columns));
    // Averages both lows and both highs into the left buffer, the one PaintWave reads: (-0.5, 0.7)
    // and (-0.3, 0.1) become (-0.4, 0.4).
    for (int32 i = 0; i < 2 * columns; i++)
        left_columns[i] = (left_columns[i] + right_columns[i]) * 0.5f;
}

// Each column a bar from its low to its high value around the centre row; a silent column is
// one pixel on the centre row.
void IndexView::PaintWave(BitmapDrawer* drawer, BRect bounds, float visible_left,
                          float visible_right) {
    const Gradient visible(Prefs.index_left_color, Prefs.index_left_color2);
    const Gradient outside(Prefs.index_left_selected_color, Prefs.index_left_selected_color2);
    const int32 centre = int32((bounds.bottom + bounds.top) * 0.5f);
    const float half_height = float(int32((bounds.bottom - bounds.top) * 0.5f));
    const int32 columns = std::min(int32(ceil(bounds.Width())) + 1, kMaxColumns);
    FillColumnValues(columns);
    for (int32 x = 0; x < columns && float(x) < bounds.right; x++) {
        // Positive values point up. With bounds of 0 to 19, centre and half height are both 9, so
        // a pair of -0.5 and 0.7 gives -4 and 6 and fills rows 3 to 13.
        const int32 low = int32(half_height * left_columns[2 * x]);
        const int32 high = int32(half_height * left_columns[2 * x + 1]);
        const bool inside = float(x) >= visible_left && float(x) <= visible_right;
        const Gradient& colors = inside ? visible : outside;
        for (int32 y = centre - std::max(low, high); y <= centre - std::min(low, high); y++)
            drawer->PlotRGB(x, y, colors.At(y));
    }
}

// The cursor as a dotted line, or the selection as a dotted rectangle.
void IndexView::PaintMarkers(BitmapDrawer* drawer, BRect bounds) const {
    const rgb_color color = Prefs.index_pointer_color;
    const int32 x1 = int32(XOf(Pool.pointer));
    if (Pool.selection == NONE) {
        for (int32 y = int32(bounds.top); y < int32(bounds.bottom); y += 2)
            drawer->PlotRGB(x1, y, color);
        return;
    }
    const int32 x2 = int32(XOf(Pool.r_sel_pointer));
    const int32 top = int32(bounds.top + 1);
    const int32 bottom = int32(bounds.bottom - 1);
    for (int32 y = top; y < bottom; y += 2) {
        drawer->PlotRGB(x1, y, color);
        drawer->PlotRGB(x2, y, color);
    }
    for (int32 x = x1; x < x2; x += 2) {
        drawer->PlotRGB(x, top, color);
        drawer->PlotRGB(x, bottom, color);
    }
}

// Without a document there is nothing to page through or select.
void IndexView::MouseDown(BPoint where) {
    if (Pool.channels == 0)
        return;
    // Keeps moves and the release coming when the mouse leaves the strip during a drag, and drops
    // stale positions.
    SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
    box = VisibleBox();
    BPoint pointer;
    uint32 buttons = 0;
    GetMouse(&pointer, &buttons, true);
    if (PrimaryPressed(buttons) && (modifiers() & B_SHIFT_KEY) != 0)
        StartSelection(where);
    else if (PrimaryPressed(buttons) && box.Contains(where))
        box_dragging = true;
    else if (PrimaryPressed(buttons))
        PageTowardsMouse(where);
    else if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0)
        ChangeSelection(where);
}

void IndexView::StartSelection(BPoint where) {
    Pool.selection = NONE;
    Pool.r_sel_pointer = 0;
    selecting = true;
    anchor = FrameUnder(where.x);
    Pool.pointer = anchor;
    last_point = where;
}

void IndexView::ChangeSelection(BPoint where) {
    const int64 frame = FrameUnder(where.x);
    // The end farther from the mouse stays fixed. For a selection of 1000 to 5000, a press at 4000
    // keeps 1000 and one at 2000 keeps 5000.
    anchor = frame > (Pool.pointer + Pool.r_sel_pointer) / 2 ? int64(Pool.pointer)
                                                             : int64(Pool.r_sel_pointer);
    selecting = true;
    MouseMoved(where, B_INSIDE_VIEW, nullptr);
}

// Pages once at once, again after a pause and then faster while the button is held, until the
// box reaches the mouse, which then drags it. An empty view span never moves.
void IndexView::PageTowardsMouse(BPoint where) {
    if (Pool.r_pointer == Pool.l_pointer)
        return;
    bigtime_t delay = kFirstPageDelay;
    while (true) {
        PageTowards(where.x);
        if (box.Contains(where)) {
            box_dragging = true;
            return;
        }
        uint32 buttons = 0;
        for (bigtime_t waited = 0; waited < delay; waited += kPollInterval) {
            snooze(kPollInterval);
            // MouseDown has not returned, so no mouse messages are handled and the state is
            // polled. A wait is 30 polls at first, then 5; where follows the mouse for the next
            // page.
            GetMouse(&where, &buttons, true);
            if (!PrimaryPressed(buttons))
                return;
        }
        delay = kNextPageDelay;
    }
}

void IndexView::PageTowards(float x) {
    const int32 span = int32(Pool.r_pointer - Pool.l_pointer);
    int64 left = Pool.l_pointer;
    if (x < box.left)
        left = std::max<int64>(left - span / 2, 0);
    else if (x > box.right)
        left = std::min<int64>(left + span / 2, Pool.size - span);
    if (left == Pool.l_pointer)
        return;
    // The step was limited first, so the span still fits: with 10000 frames and a span of 1000,
    // paging right from 8800 gives 9000, not 9300.
    Pool.l_pointer = left;
    Pool.r_pointer = left + span;
    ShowVisibleRange(false);
    box = VisibleBox();
    // The window draws the new range while the button is still held.
    Window()->UpdateIfNeeded();
}

void IndexView::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (where == last_point)
        return;
    if (box_dragging)
        DragBox(where);
    else if (selecting)
        MoveSelectionEnd(where);
}

void IndexView::DragBox(BPoint where) {
    last_point = where;
    const float width = Bounds().Width();
    const int64 columns = int64(ceil(width));
    if (columns <= 0)
        return;
    // The box centres on the mouse. With a width of 1000, a box of 200 and the mouse at 600, its
    // left edge is 500, or frame 50000 of 100000. Only the width of box is used, so box need not
    // follow the drag.
    const float left_edge =
        std::clamp(where.x - box.Width() * 0.5f, 0.0f, std::max(width - box.Width(), 0.0f));
    const int64 span = Pool.r_pointer - Pool.l_pointer;
    Pool.l_pointer = int64(left_edge) * int64(Pool.size) / columns;
    Pool.r_pointer = Pool.l_pointer + span;
    ShowVisibleRange(true);
}

void IndexView::MoveSelectionEnd(BPoint where) {
    Pool.selection = BOTH;
    moving_end = FrameUnder(where.x);
    Pool.pointer = std::max<int64>(std::min(anchor, moving_end), 0);
    Pool.r_sel_pointer = std::min<int64>(std::max(anchor, moving_end), Pool.size);
    InvalidateView(kPointersView);
    Invalidate();
    InvalidateView(kSampleView);
    CalculateCache(Bounds());
    const float left = std::min(where.x, last_point.x) - kSelectionMargin;
    const float right = std::max(where.x, last_point.x) + kSelectionMargin;
    Invalidate(BRect(left, Bounds().top, right, Bounds().bottom));
    last_point = where;
}

void IndexView::MouseUp(BPoint) {
    last_point = BPoint(-1, -1);
    box_dragging = false;
    if (selecting)
        Pool.SelectionChanged(Window());
    selecting = false;
}

void IndexView::ShowVisibleRange(bool with_time_ruler) {
    InvalidateView(kPointersView);
    if (with_time_ruler)
        InvalidateView(kTimeBarView);
    InvalidateView(kSampleView);
    Pool.update_index = true;
    Invalidate();
}

void IndexView::InvalidateView(const char* name) const {
    if (BView* view = Window()->FindView(name))
        view->Invalidate();
}
