/*
 * Draws the waveform into an off-screen image, copies that to the screen, and turns mouse input
 * into changes of the shared Pool: its visible range, selection or samples. CalculateCache
 * prepares templates for the lane height, RefillColumns fetches a pair of values per screen
 * column, and DrawMono picks template columns by those values. Flags in Pool and new_image tell
 * Draw which of these steps to repeat. Init has to run before the first waveform is drawn. Mouse
 * state lives from MouseDown through MouseMoved to MouseUp, except in the play, scrub and zoom
 * tools, which poll until the button is released.
 */
#include "views/SampleView.h"

#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "common/SemaphoreHold.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/BitmapDrawer.h"

#include <Bitmap.h>
#include <MenuLook.h>
#include <Cursor.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A menu label without the dots that say it opens a window.
std::string WithoutEllipsis(std::string label) {
    for (const char* dots : {"...", "\u2026"}) {
        // Lengths are in bytes: the single ellipsis character takes three in UTF-8, as many as
        // three dots.
        const size_t length = strlen(dots);
        if (label.size() >= length && label.compare(label.size() - length, length, dots) == 0)
            return label.substr(0, label.size() - length);
    }
    return label;
}

constexpr rgb_color kBandTop = {255, 255, 255, 255};
constexpr rgb_color kBandMiddle = {192, 192, 192, 255};
constexpr rgb_color kBandBottom = {128, 128, 128, 255};
// The image has two spare rows above the view's first row and two below its last.
constexpr int32 kSpareRows = 2;
// From this many frames per column on, the column values are minimum and maximum.
constexpr float kCoarseFramesPerColumn = 64;
// Indexed by half of an even line count from 0 to 20, hence eleven entries; MakeTemplates caps the
// count to stay inside.
constexpr int32 kGridDivisions[] = {0, 2, 4, 8, 8, 10, 10, 10, 20, 20, 20};

// A press this close to a selection edge takes the edge; a press inside the selection drags it
// out once the mouse moved further than kDragDistance.
constexpr float kEdgeDistance = 3;
constexpr int32 kDragDistance = 3;
// The lane zones of a stereo view, as parts of the waveform's height.
constexpr float kTopZone = 0.2f;
constexpr float kBottomZone = 0.8f;
// The play and scrub tools read the mouse this often, the zoom drag less often.
constexpr bigtime_t kPlayPollInterval = 10000;
constexpr bigtime_t kZoomPollInterval = 100000;
// Scrubbing plays at the normal rate this many pixels right of the play position.
constexpr float kScrubNormalDistance = 50;
// The zoom drag reaches its limits 200 pixels above or below the press.
constexpr float kZoomPerPixel = 0.005f;
constexpr uint32 kDropPaste = 'drpP';

// What a context menu item needs to be enabled.
enum ItemNeed { ALWAYS, A_SELECTION, A_CLIP };

// The key names both the language text and the key binding; the code is the command the window
// receives.
struct ContextItem {
    const char* key;
    uint32 code;
    ItemNeed need;
};

constexpr ContextItem kTransportItems[] = {{"TRANSPORT_PLAYS", 'Tpls', ALWAYS},
                                           {"TRANSPORT_PAUSE", 'TpsM', ALWAYS},
                                           {"TRANSPORT_STOP", 'Tstp', ALWAYS}};
constexpr ContextItem kEditItems[] = {{"COPY", 'COPY', A_SELECTION},
                                      {"COPY_SILENCE", 'cpyS', A_SELECTION},
                                      {"CUT", 'CCUT', A_SELECTION},
                                      {"PASTE", 'PSTE', A_CLIP},
                                      {"PASTE_NEW", 'pnew', A_CLIP}};
constexpr ContextItem kSelectItems[] = {{"SELECT_ALL", 'SALL', ALWAYS},
                                        {"UNSELECT_ALL", 'usel', A_SELECTION}};
constexpr ContextItem kZeroCrossItems[] = {
    {"ZERO_IN", 'zrIn', ALWAYS}, {"ZERO_OUT", 'zrOt', ALWAYS}, {"ZERO_LL", 'zrLL', ALWAYS},
    {"ZERO_LR", 'zrLR', ALWAYS}, {"ZERO_RL", 'zrRL', ALWAYS},  {"ZERO_RR", 'zrRR', ALWAYS}};
constexpr ContextItem kZoomItems[] = {
    {"ZOOM_IN", 'zmIn', ALWAYS},        {"ZOOM_OUT", 'zmOt', ALWAYS},
    {"ZOOM_FULL", 'zmFl', ALWAYS},      {"ZOOM_SELECTION", 'zmSl', A_SELECTION},
    {"ZOOM_LEFT", 'zmLf', A_SELECTION}, {"ZOOM_RIGHT", 'zmRg', A_SELECTION}};

// Items labelled with their language texts and with their key bindings as shortcuts. A menu
// shows every shortcut with the Command key, so only menu bindings are shown: a plain key such
// as Space for playing would read as Command+Space, which does something else.
template <size_t Count>
void AddContextItems(BMenu* menu, const ContextItem (&items)[Count], bool has_clip) {
    for (const ContextItem& entry : items) {
        const bool shown = KeyBind.IsMenuItem(entry.key);
        auto* item = new BMenuItem(Language.get(entry.key), new BMessage(entry.code),
                                   shown ? KeyBind.GetKey(entry.key) : 0,
                                   shown ? uint32(KeyBind.GetMod(entry.key)) : 0);
        if (entry.need == A_SELECTION)
            item->SetEnabled(Pool.selection != NONE);
        else if (entry.need == A_CLIP)
            item->SetEnabled(has_clip);
        menu->AddItem(item);
    }
}

template <size_t Count> BMenu* ContextSubmenu(const char* key, const ContextItem (&items)[Count]) {
    auto* submenu = new BMenu(Language.get(key));
    // Passing false for the clip is enough because neither submenu table has an A_CLIP item.
    AddContextItems(submenu, items, false);
    return submenu;
}

// The colour K/255 of the way from `from` to `to`, each component rounded to the nearest.
uint8 Blend(uint8 from, uint8 to, int32 k) {
    // Adding 128 and folding in t >> 8 divides by 255 with rounding, for negative differences too.
    // From 192 to 128 at k = 100: t is -6400 + 128 = -6272, t >> 8 is -25, and -6297 >> 8 is -25,
    // giving 167.
    const int32 t = (int32(to) - int32(from)) * k + 128;
    return uint8(int32(from) + ((t + (t >> 8)) >> 8));
}

rgb_color Gradient(rgb_color from, rgb_color to, int32 k) {
    return {Blend(from.red, to.red, k), Blend(from.green, to.green, k),
            Blend(from.blue, to.blue, k), Blend(from.alpha, to.alpha, k)};
}

// A colour as the image stores it: blue, green, red, alpha in memory.
rgb_color InImageOrder(rgb_color color) {
    // Needed wherever an rgb_color is written straight into the pixels, as FillBackground and
    // TraceColumn do; colours for the drawing calls of the view keep their normal order.
    return {color.blue, color.green, color.red, color.alpha};
}

rgb_color* FirstPixel(const std::unique_ptr<BBitmap>& bitmap) {
    return static_cast<rgb_color*>(bitmap->Bits());
}

std::unique_ptr<BBitmap> NewTemplate(int32 lane) {
    // The rectangle is inclusive, so the template has lane + 1 rows and as many columns.
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, lane, lane), B_RGB32);
    if (!bitmap->IsValid())
        bitmap.reset();
    return bitmap;
}

// The template column for a bar of `value` × `height` pixels, never beyond the template.
int32 TemplateColumn(float value, int32 height) {
    // A value of the wrong sign, such as a maximum below zero, becomes column 0, which holds no
    // wave colour in any row, so that half shows no bar.
    return std::clamp(int32(float(height) * value), 0, height);
}

} // namespace

SampleView::SampleView(BRect frame)
    : BView(frame, "Sample view", B_FOLLOW_ALL,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS),
      sem(create_sem(1, "SampleView Sem")) {
    SetViewColor(B_TRANSPARENT_COLOR);
    // Makes the first DrawMono fetch column values instead of drawing the zeroed buffers.
    Pool.samples_changed = true;
}

SampleView::~SampleView() {
    free(left_columns);
    free(right_columns);
    delete_sem(sem);
}

void SampleView::Init() {
    // Each column has two floats, the minimum at 2c and the maximum at 2c + 1. Call Init once
    // only: another call would lose the first buffers without freeing them.
    const size_t bytes = kColumns * 2 * sizeof(float);
    left_columns = static_cast<float*>(calloc(1, bytes));
    right_columns = static_cast<float*>(calloc(1, bytes));
}

void SampleView::AttachedToWindow() {}

float SampleView::XOf(int64 frame) const {
    // Frames outside the visible range give positions outside the view. With a width of 500 and
    // frames 1000 to 2000 visible, frame 1250 lies at 125.
    return Bounds().Width() * float(frame - Pool.l_pointer) / float(VisibleSpan());
}

int64 SampleView::VisibleSpan() const {
    // At least 1, because callers divide by it and both ends of the range may be equal.
    return std::max<int64>(Pool.r_pointer - Pool.l_pointer, 1);
}

int32 SampleView::ImageWidth() const {
    // A BRect's width is right minus left, one less than its pixel columns, so loops over the
    // image run up to and including this value.
    return int32(ceilf(Bounds().Width()));
}

void SampleView::Draw(BRect update_rect) {
    // A new image needs new templates anyway, so this branch leaves that case to the next one and
    // the templates are built once per draw.
    if (Pool.update_cache && !new_image)
        CalculateCache();
    if (new_image) {
        MakeImage();
        CalculateCache();
    }
    if (image == nullptr)
        return;
    const BRect bounds = Bounds();
    // Columns are always painted over their full height, so only the left and right sides of the
    // update rectangle limit the work.
    update_rect.top = bounds.top;
    update_rect.bottom = bounds.bottom;
    if (Pool.update_draw) {
        if (Pool.channels == 1) {
            if (left_ready) {
                BRect lane = update_rect;
                // Only the height matters to DrawMono, which starts below the marker band on its
                // own, so the band's rows are taken off here.
                lane.bottom = bounds.bottom - kMarkerRows;
                DrawMono(lane, true, Pool.selection == BOTH);
            }
        } else if (Pool.channels == 2) {
            DrawStereo(update_rect);
        } else {
            FillBackground();
        }
    }
    {
        // The semaphore has a count of one, so a second hold by this thread would block forever.
        // The helpers above take it themselves, and Draw holds it for the copy alone.
        SemaphoreHold hold(sem);
        // The source is shifted down by the spare rows, so view row 0 comes from image row 2.
        DrawBitmapAsync(image.get(), update_rect.OffsetByCopy(0, kSpareRows), update_rect);
    }
    if (Pool.channels == 0) {
        // Returning here leaves the flags below as they are, so work still pending is done once
        // there is a document.
        DrawOpenHint();
        return;
    }
    DrawMarkers();
    // The play cursor stays inverted while playback is only paused, too.
    if (play_x != -1)
        InvertPlayLine(play_x);
    // DrawMono compares these with the next range and refetches the column values only when it
    // moved.
    drawn_l_pointer = Pool.l_pointer;
    drawn_r_pointer = Pool.r_pointer;
    new_image = false;
    Pool.update_cache = false;
    Pool.samples_changed = false;
}

// Without a document the view says how to open one: the menu item with its shortcut, or a drop.
void SampleView::DrawOpenHint() {
    std::string menu_item = std::string(Language.get("FILE_MENU")) + " \u203a " +
                            WithoutEllipsis(Language.get("FILE_OPEN"));
    const std::string shortcut =
        MenuLook::ShortcutText(KeyBind.GetKey("FILE_OPEN"), uint32(KeyBind.GetMod("FILE_OPEN")));
    if (!shortcut.empty())
        menu_item += " (" + shortcut + ")";
    const std::string lines[] = {Language.TextWith("OPEN_HINT", {menu_item.c_str()}),
                                 Language.get("OPEN_HINT_DROP")};
    font_height height;
    GetFontHeight(&height);
    const float line_height = std::ceil(height.ascent + height.descent + height.leading);
    const BRect bounds = Bounds();
    // The two lines form a block around the middle: the first begins one line height above it, and
    // its baseline lies an ascent lower. Rounding down keeps the text on whole pixels.
    float baseline = std::floor((bounds.top + bounds.bottom) / 2 - line_height + height.ascent);
    SetHighColor(Prefs.pointer_color);
    SetLowColor(Prefs.back_color);
    for (const std::string& line : lines) {
        const float width = StringWidth(line.c_str());
        DrawString(line.c_str(), BPoint(std::floor((bounds.Width() - width) / 2), baseline));
        baseline += line_height;
    }
}

void SampleView::MakeImage() {
    SemaphoreHold hold(sem);
    // Dropped before the new one is made, so after a failure both the image and image_bits are
    // null, and Draw and DrawMono return early.
    image.reset();
    image_bits = nullptr;
    const BRect bounds = Bounds();
    const int32 rows = int32(ceilf(bounds.Height())) + 2 * kSpareRows;
    auto made = std::make_unique<BBitmap>(BRect(0, 0, ImageWidth(), rows), B_RGB32);
    if (!made->IsValid())
        return;
    image = std::move(made);
    image_row_pixels = image->BytesPerRow() / int32(sizeof(rgb_color));
    // Points at the first waveform row, below the spare rows and the marker band. Everything that
    // writes through image_bits therefore leaves the band alone.
    image_bits = FirstPixel(image) + (kSpareRows + kMarkerRows) * image_row_pixels;
    PaintMarkerBand();
}

// Painted once per image. Later waveform drawing starts below the band, and the markers go to the
// view, not into the image, so the band needs no repainting.
void SampleView::PaintMarkerBand() {
    BitmapDrawer drawer(image.get());
    for (int32 row = 0; row < kMarkerRows; row++) {
        const rgb_color color = row == 0                 ? kBandTop
                                : row == kMarkerRows - 1 ? kBandBottom
                                                         : kBandMiddle;
        for (int32 x = 0; x <= ImageWidth(); x++)
            drawer.PlotRGB(x, row + kSpareRows, color);
    }
}

void SampleView::FillBackground() {
    SemaphoreHold hold(sem);
    const rgb_color back = InImageOrder(Prefs.back_color);
    const int32 rows = int32(ceilf(Bounds().Height())) - kMarkerRows;
    // Filled row by row because the distance between rows comes from BytesPerRow and may exceed
    // the visible width.
    for (int32 row = 0; row <= rows; row++)
        std::fill_n(image_bits + row * image_row_pixels, ImageWidth() + 1, back);
}

void SampleView::DrawMarkers() {
    const BRect bounds = Bounds();
    SetHighColor(Prefs.pointer_color);
    if (Pool.selection == NONE) {
        SetLowColor(Prefs.back_color);
        const float x = XOf(Pool.pointer);
        // A single pixel every four rows makes the cursor a dotted line, unlike the solid play
        // line.
        for (float y = kMarkerRows; y < bounds.bottom; y += 4)
            FillRect(BRect(x, y, x, y));
        FillTriangle(BPoint(x, 9), BPoint(x - 4, 5), BPoint(x + 4, 5));
        return;
    }
    const float first = XOf(Pool.pointer);
    FillTriangle(BPoint(first, 9), BPoint(first, 5), BPoint(first + 4, 5));
    // The last selected frame is included, so the right edge lies where the next frame begins.
    // NearSelectionEdge and InsideSelection use the same position.
    const float last = XOf(Pool.r_sel_pointer + 1);
    FillTriangle(BPoint(last, 9), BPoint(last, 5), BPoint(last - 4, 5));
}

// Inverting the same line twice restores the pixels, so one call shows the line and a second at
// the same x removes it. play_x must therefore name the line now on screen, or -1 for none.
void SampleView::InvertPlayLine(float x) {
    const BRect bounds = Bounds();
    SetDrawingMode(B_OP_INVERT);
    StrokeLine(BPoint(x, bounds.top + kMarkerRows), BPoint(x, bounds.bottom));
    SetDrawingMode(B_OP_COPY);
}

void SampleView::FrameResized(float, float) {
    // The image and the templates depend on the view's size. The view is created with
    // B_FULL_UPDATE_ON_RESIZE, so a full draw follows and acts on these flags.
    new_image = true;
    Pool.update_draw = true;
    Pool.update_cache = true;
}

void SampleView::CalculateCache() {
    if (Pool.channels == 0)
        return;
    SemaphoreHold hold(sem);
    for (std::unique_ptr<BBitmap>* bitmap :
         {&left_template, &right_template, &left_selected_template, &right_selected_template})
        bitmap->reset();
    // Not ready while the templates are gone, so that Draw skips the lanes if an early return or a
    // failed bitmap leaves them missing.
    left_ready = right_ready = false;
    const BRect bounds = Bounds();
    const int32 area = int32(ceilf(bounds.bottom - kMarkerRows - bounds.top));
    if (area < 1)
        return;
    const float half = float(area + 1) * 0.5f;
    const bool stereo = Pool.channels == 2;
    // The rows from a lane's outer edge to its centre line. An area of 399 gives half = 200, so a
    // mono lane has 200 and each stereo lane 201 / 2 = 100.
    const int32 lane = stereo ? int32(half + 1) / 2 : int32(half);
    const float peak_height = stereo ? float(lane) : half;
    MakeTemplates(left_template, left_template_bits, left_selected_template,
                  left_selected_template_bits,
                  {Prefs.left_color, Prefs.left_color2, Prefs.left_selected_color,
                   Prefs.left_selected_color2, Prefs.mid_left_color, Prefs.mid_left_selected_color},
                  lane, peak_height);
    left_ready = left_template != nullptr;
    if (!stereo)
        return;
    MakeTemplates(
        right_template, right_template_bits, right_selected_template, right_selected_template_bits,
        {Prefs.right_color, Prefs.right_color2, Prefs.right_selected_color,
         Prefs.right_selected_color2, Prefs.mid_right_color, Prefs.mid_right_selected_color},
        lane, peak_height);
    right_ready = right_template != nullptr;
}

// Builds two squares, plain and selected, that hold a bar of every possible height side by side.
// Row 0 is the outer edge, row lane the centre line, and the column number is the bar's height.
// DrawPart turns a sample value into such a column, so drawing needs no gradient or grid
// arithmetic.
void SampleView::MakeTemplates(std::unique_ptr<BBitmap>& plain, rgb_color*& plain_bits,
                               std::unique_ptr<BBitmap>& selected, rgb_color*& selected_bits,
                               const LaneColours& colours, int32 lane, float peak_height) {
    plain = NewTemplate(lane);
    selected = NewTemplate(lane);
    // Both or neither: a lane counts as ready by its plain template alone, yet DrawMono may use
    // the selected one as well.
    if (plain == nullptr || selected == nullptr) {
        plain.reset();
        selected.reset();
        return;
    }
    plain_bits = FirstPixel(plain);
    selected_bits = FirstPixel(selected);
    template_row_pixels = plain->BytesPerRow() / int32(sizeof(rgb_color));
    BitmapDrawer plain_drawer(plain.get());
    BitmapDrawer selected_drawer(selected.get());
    const BRect bounds = Bounds();
    const float area = bounds.bottom - kMarkerRows - bounds.top;
    BFont font;
    GetFont(&font);
    const float half = float(int32(ceilf(area)) + 1) * 0.5f;
    // Counts the text lines that fit into half the area, made even and capped at 20. With half =
    // 200 and a font size of 12 that is 17, then 16, so entry 8 gives 20 divisions.
    const int32 lines = std::min(int32(ceilf(half / font.Size())) & ~1, 20);
    const int32 divisions = kGridDivisions[lines / 2];
    // Without divisions only the outer row is a grid row.
    const float grid_step = divisions > 0 ? area / float(divisions) : float(lane + 1);
    // A peak of 1 is the outer row 0; a peak of 0.5 with a height of 100 is row 50.
    const int32 peak_row = int32((1 - Prefs.peak) * peak_height);
    float grid_position = 0;
    for (int32 row = 0; row <= lane; row++) {
        // Runs from 0 at the outer edge to 255 at the centre. CalculateCache needs an area of at
        // least 1, which makes lane at least 1, so the division is defined.
        const int32 k = row * 255 / lane;
        rgb_color back;
        rgb_color selected_back;
        if (row == lane) {
            back = colours.centre;
            selected_back = colours.selected_centre;
        } else if (Prefs.show_grid && row == int32(grid_position) && row != lane - 1) {
            // Grid rows win over the peak row. The position is summed as a float and truncated: an
            // area of 399 in 20 divisions steps by 19.95, so the lines fall on rows 0, 19, 39, 59
            // and 79. Row 99 of a lane of 100 would touch the centre line and is left out.
            back = Prefs.grid_color;
            selected_back = Prefs.grid_selected_color;
            grid_position += grid_step;
        } else if (row == peak_row && Prefs.show_peak) {
            back = Prefs.peak_color;
            selected_back = Prefs.peak_selected_color;
        } else {
            back = Gradient(Prefs.back_color, Prefs.back_color2, k);
            selected_back = Gradient(Prefs.back_selected_color, Prefs.back_selected_color2, k);
        }
        const rgb_color wave = Gradient(colours.wave, colours.wave2, k);
        const rgb_color selected_wave = Gradient(colours.selected_wave, colours.selected_wave2, k);
        for (int32 column = 0; column <= lane; column++) {
            // With lane = 100, column 30 is wave-coloured in rows 71 to 100, a bar of 30 rows
            // standing on the centre line. Column 0 has none.
            const bool in_bar = column > lane - row;
            plain_drawer.PlotRGB(column, row, in_bar ? wave : back);
            selected_drawer.PlotRGB(column, row, in_bar ? selected_wave : selected_back);
        }
    }
}

// The left lane has to come first, because its DrawMono call fetches the values of both channels.
// DrawMono takes only the sides and the height from the rectangle; its flag, not the offset,
// decides which lane is painted.
void SampleView::DrawStereo(BRect rect) {
    rect.bottom = (rect.bottom - kMarkerRows) * 0.5f;
    if (left_ready)
        DrawMono(rect, true, Pool.selection == LEFT || Pool.selection == BOTH);
    rect.OffsetBy(0, rect.Height());
    if (right_ready)
        DrawMono(rect, false, Pool.selection == RIGHT || Pool.selection == BOTH);
}

int32 SampleView::ColumnCount() const {
    // The cap keeps column indices inside the buffers that Init allocates.
    return std::min(ImageWidth() + 1, kColumns);
}

void SampleView::RefillColumns() {
    // DrawPart divides by the same count, so both agree on whether values are minimum and maximum
    // pairs or single samples.
    const float columns = float(ColumnCount());
    const int32 first = int32(Pool.l_pointer);
    const int32 last = int32(Pool.r_pointer);
    if (Pool.channels == 1)
        Peak.MonoBuffer(left_columns, first, last, columns);
    else
        Peak.StereoBuffer(left_columns, right_columns, first, last, columns);
}

void SampleView::DrawMono(BRect rect, bool left, bool selected) {
    if (left_columns == nullptr || image_bits == nullptr)
        return;
    SemaphoreHold hold(sem);
    // Only the left pass refetches: in stereo one call fills both buffers, and the right pass that
    // follows uses them. Draw clears the flags after both passes.
    if (left && (Pool.samples_changed || Pool.update_cache || Pool.l_pointer != drawn_l_pointer ||
                 Pool.r_pointer != drawn_r_pointer))
        RefillColumns();
    const int32 height = int32(ceilf(rect.bottom - rect.top));
    if (height < 1)
        return;
    // Never more rows than the templates have.
    const int32 lane = template_row_pixels - 1;
    // An odd height gives the extra row to the upper half: 199 becomes 100 above and 99 below.
    // CopyHalves relies on below never exceeding above.
    const int32 below = std::min(height / 2, lane);
    const int32 above = std::min(height - height / 2, lane);
    // A lane covers rows 0 to above + below, with its centre at row above. With 100 and 100 the
    // right lane starts at row 200, on the left lane's last row, and overwrites it.
    rgb_color* destination = left ? image_bits : image_bits + 2 * above * image_row_pixels;
    rgb_color* plain = left ? left_template_bits : right_template_bits;
    rgb_color* marked = left ? left_selected_template_bits : right_selected_template_bits;
    const rgb_color line = InImageOrder(left ? Prefs.left_color2 : Prefs.right_color2);
    const rgb_color marked_line =
        InImageOrder(left ? Prefs.left_selected_color2 : Prefs.right_selected_color2);
    float* values = left ? left_columns : right_columns;
    const BRect bounds = Bounds();
    const float w = bounds.Width();
    const float span = float(VisibleSpan());
    const int64 l = Pool.l_pointer;
    const int64 r = Pool.r_pointer;
    const int64 first = Pool.pointer;
    const int64 last = Pool.r_sel_pointer;
    // Up to three runs follow: plain, marked, plain, and later ones overwrite shared columns. With
    // frames 0 to 1000 over a width of 500 and 200 to 599 selected, they cover columns 0 to 100,
    // 101 to 301, and from 301 on, so the marked part ends at 300.
    if (!(selected && first <= l && l <= last)) {
        float right = bounds.right;
        // Where the selection reaches the view's right end, this run is not cut short; the marked
        // run then paints over it.
        if (selected && r > last && l <= last)
            right = bounds.right - w * float(r - first) / span;
        DrawRun(plain, destination, line, values, std::max(bounds.left, rect.left),
                std::min(right, rect.right), above, below);
    }
    if (!selected)
        return;
    if (l <= last && first <= r) {
        float run_left = bounds.left;
        if (first > l)
            run_left = bounds.left + floorf(w * float(first - l) / span + 1);
        float run_right = bounds.right;
        if (r > last)
            run_right = bounds.right - ceilf(w * float(r - last - 1) / span - 1);
        // Keeps a tiny selection visible. If only frame 200 of 0 to 1000 is selected at a width of
        // 500, both edges are 101 and the last plain run also starts in column 101. Moving the
        // left edge to 100 leaves one marked column.
        if (run_left == run_right)
            run_left -= 1;
        DrawRun(marked, destination, marked_line, values, std::max(run_left, rect.left),
                std::min(run_right, rect.right), above, below);
    }
    if (last > l && r > last) {
        const float run_left =
            std::max(bounds.left + w * float(last - l + 1) / span + 1, rect.left);
        DrawRun(plain, destination, line, values, run_left, std::min(bounds.right, rect.right),
                above, below);
    }
}

void SampleView::DrawRun(rgb_color* template_pixels, rgb_color* destination, rgb_color line_color,
                         float* values, float left, float right, int32 above, int32 below) {
    // Clipping to the update rectangle can leave a run empty, with its left side past its right.
    if (left > right)
        return;
    DrawPart(template_pixels, destination, line_color, values, BRect(left, 0, right, 0), above,
             below);
}

void SampleView::DrawPart(rgb_color* template_pixels, rgb_color* destination, rgb_color line_color,
                          float* values, BRect span, int32 above, int32 below) {
    // Measured as the peak cache measures it, so that bars are drawn exactly when the values
    // are minimum and maximum.
    const float frames_per_column = float(Pool.r_pointer - Pool.l_pointer) / float(ColumnCount());
    // Positions are truncated to whole columns and limited to the ones that have values; both ends
    // are drawn.
    const int32 first = std::max(int32(span.left), 0);
    const int32 last = std::min(int32(span.right), ColumnCount() - 1);
    if (first > last)
        return;
    if (frames_per_column >= kCoarseFramesPerColumn) {
        int32 upper[kColumns];
        int32 lower[kColumns];
        for (int32 column = first; column <= last; column++) {
            // Both halves use the scale of the upper one. With above = 100, a minimum of -0.25 and
            // a maximum of 0.5 give a lower bar of 25 and an upper bar of 50.
            upper[column] = TemplateColumn(values[2 * column + 1], above);
            lower[column] = TemplateColumn(-values[2 * column], above);
        }
        CopyHalves(template_pixels, destination, upper, lower, first, last, above, below);
        return;
    }
    // Null columns ask for the background alone, on which the line is then traced.
    CopyHalves(template_pixels, destination, nullptr, nullptr, first, last, above, below);
    const auto trace_row = [&](int32 column) {
        return std::clamp(int32(float(above) * values[2 * column]), -below, above);
    };
    // Starts from the column left of the run, so a partial redraw joins the line already on
    // screen. At column 0 there is none, and the column's own value is used.
    int32 previous = trace_row(std::max(first - 1, 0));
    for (int32 column = first; column <= last; column++) {
        const int32 value = trace_row(column);
        TraceColumn(destination, line_color, column, value, previous, above);
        previous = value;
    }
}

void SampleView::CopyHalves(const rgb_color* template_pixels, rgb_color* destination,
                            const int32* upper, const int32* lower, int32 first, int32 last,
                            int32 above, int32 below) const {
    // Row by row, in memory order. Row J of a template holds one colour in its columns up to
    // u − J and another beyond: a pixel copied from template column X of that row is the second
    // exactly when X > u − J. Pixels are moved as 32-bit words, four to an instruction.
    const int32 lane = template_row_pixels - 1;
    const auto copy_row = [&](int32 row, int32 template_row, const int32* __restrict columns) {
        const rgb_color* source = template_pixels + template_row * template_row_pixels;
        uint32* __restrict target = reinterpret_cast<uint32*>(destination + row * image_row_pixels);
        uint32 outer;
        uint32 inner;
        // Column 0 of a template never lies in the bar, so it gives the background of the row; the
        // last column gives the wave colour in every row but the outermost.
        memcpy(&outer, &source[0], sizeof(outer));
        memcpy(&inner, &source[lane], sizeof(inner));
        if (columns == nullptr) {
            std::fill(target + first, target + last + 1, outer);
            return;
        }
        // With lane and above both 100, an upper bar of 50 colours rows 51 to 100, since 50 must
        // exceed 100 minus the row.
        const int32 edge = lane - template_row;
        for (int32 column = first; column <= last; column++)
            target[column] = columns[column] > edge ? inner : outer;
    };
    for (int32 row = 0; row <= above; row++)
        copy_row(row, row, upper);
    // The lower half mirrors the upper one by walking the template back from the centre. The
    // template row stays at 0 or more because below is at most above.
    for (int32 row = 1; row <= below; row++)
        copy_row(above + row, above - row, lower);
}

void SampleView::TraceColumn(rgb_color* destination, rgb_color line_color, int32 column,
                             int32 value, int32 previous, int32 above) const {
    const auto plot = [&](int32 x, int32 from, int32 to) {
        if (x < 0)
            return;
        for (int32 m = from; m < to; m++)
            destination[(above - m) * image_row_pixels + x] = line_color;
    };
    // A level line still needs one pixel, because the ranges given to plot leave out their upper
    // end and would be empty.
    if (value == previous) {
        plot(column, value, value + 1);
    } else if (value < previous) {
        // A step between two columns is split halfway so that the line has no gap. Falling from 10
        // to 4 gives mid = 7: this column gets heights 4 to 6 and the one before it 7 to 9.
        const int32 mid = (previous + value + 1) >> 1;
        plot(column, value, mid);
        plot(column - 1, mid, previous);
    } else {
        const int32 mid = (previous + value) >> 1;
        plot(column - 1, previous, mid);
        plot(column, mid, value);
    }
}

void SampleView::Pulse() {
    if (Pool.channels == 0)
        return;
    // Neither playing nor paused: a line still on screen is inverted away once and then forgotten.
    if (!Pool.IsPlaying() && !play_cookie.pause) {
        if (play_x != -1)
            InvertPlayLine(play_x);
        play_x = -1;
        return;
    }
    // While paused, the line stands at the cursor instead of the play position.
    const int64 position = Pool.IsPlaying() ? int64(Pool.play_pointer) : int64(Pool.pointer);
    if (position == last_play_position)
        return;
    last_play_position = position;
    // The view doesn't scroll during a press, which would move the frames away under the mouse.
    if (Prefs.follow_playing && !PressActive())
        FollowPlaying(position);
    // The old line is removed at its stored x before play_x changes; afterwards its place would be
    // unknown and the line would stay on screen.
    if (play_x != -1)
        InvertPlayLine(play_x);
    play_x = XOf(last_play_position);
    InvertPlayLine(play_x);
}

void SampleView::FollowPlaying(int64 position) {
    const int64 span = int32(Pool.r_pointer - Pool.l_pointer);
    // Within half a span of the end the view stops following and the line runs on. With 10000
    // frames and a span of 1000, that begins at 9500.
    if (position >= Pool.size - span / 2)
        return;
    // Centres the position: with the same numbers, 6000 shows 5500 to 6500, and 300 is held at 0
    // to 1000.
    const int64 left = std::max<int64>(std::min<int64>(position - span / 2, Pool.size - span), 0);
    if (left == Pool.l_pointer)
        return;
    Pool.l_pointer = left;
    Pool.r_pointer = left + span;
    PulseViews({"Big view"});
    Pool.update_index = true;
    Invalidate();
    InvalidateViews({"Pointers view", "TimeBar view"});
}

void SampleView::InvalidateViews(std::initializer_list<const char*> names) const {
    // Views are found by the names given to their constructors, so a changed name must be changed
    // here too. A name without a view is skipped.
    for (const char* name : names)
        if (BView* view = Window()->FindView(name))
            view->Invalidate();
}

void SampleView::PulseViews(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (BView* view = Window()->FindView(name))
            view->Pulse();
}

// Geometry of the mouse tools.

int64 SampleView::FrameAt(float x) const {
    const float w = Bounds().Width();
    if (w <= 0)
        return Pool.l_pointer;
    // The inverse of XOf, computed in double because a float can't hold every frame number above
    // 16777216. The result isn't limited: an x outside the view gives a frame outside the visible
    // range, so callers clamp it.
    return int64(double(Pool.l_pointer) + double(Pool.r_pointer - Pool.l_pointer) * x / w);
}

int32 SampleView::LaneAt(float y) const {
    if (Pool.channels != 2)
        return BOTH;
    const float height = Bounds().Height() - kMarkerRows;
    // In a waveform 400 high, the top 80 rows pick the left channel, the bottom 80 the right one,
    // and the rows between them both.
    if (y < kMarkerRows + height * kTopZone)
        return LEFT;
    if (y > kMarkerRows + height * kBottomZone)
        return RIGHT;
    return BOTH;
}

bool SampleView::NearSelectionEdge(float x) const {
    if (Pool.selection == NONE)
        return false;
    // Measured in pixels, so the edges are equally easy to take at every zoom.
    return fabsf(x - XOf(Pool.pointer)) < kEdgeDistance ||
           fabsf(x - XOf(Pool.r_sel_pointer + 1)) < kEdgeDistance;
}

bool SampleView::InSelectedLane(float y) const {
    // Unlike the zones of LaneAt, this is the middle between the two drawn lanes; the dividing row
    // counts for either.
    const float divider = kMarkerRows + (Bounds().Height() - kMarkerRows) * 0.5f;
    switch (Pool.selection) {
    case BOTH:
        return true;
    case LEFT:
        return y <= divider;
    case RIGHT:
        return y >= divider;
    default:
        return false;
    }
}

bool SampleView::InsideSelection(BPoint where) const {
    // The edges are left out, so a press there resizes the selection instead of dragging it out.
    return Pool.selection != NONE && XOf(Pool.pointer) < where.x &&
           where.x < XOf(Pool.r_sel_pointer + 1) && InSelectedLane(where.y) &&
           !NearSelectionEdge(where.x);
}

bool SampleView::PressActive() const {
    // Resizing needs no test of its own, because ResizeSelection sets selecting as well.
    return selecting || drawing || mouse_playing || drag_pending;
}

uint32 SampleView::HeldModifiers() const {
    // The message has the keys held when the event happened; the live state may have changed since
    // and serves only when the message has none.
    int32 held = 0;
    const BMessage* message = Window()->CurrentMessage();
    if (message != nullptr && message->FindInt32("modifiers", &held) == B_OK)
        return uint32(held);
    return modifiers();
}

// Pressing.

void SampleView::MouseDown(BPoint where) {
    if (Pool.size == 0)
        return;
    int32 buttons = 0;
    int32 clicks = 1;
    if (const BMessage* message = Window()->CurrentMessage()) {
        message->FindInt32("buttons", &buttons);
        message->FindInt32("clicks", &clicks);
    }
    // Moves and the release keep arriving when the mouse leaves the view, so a press is always
    // finished. Without history, only the latest position of several waiting moves is delivered.
    SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
    if (where.y < kMarkerRows)
        return;
    switch (Pool.tool_mode) {
    case 0:
        SelectToolDown(where, uint32(buttons), clicks);
        break;
    case 1:
        DrawToolDown(where, clicks);
        break;
    case 2:
        PlayToolDown(where, uint32(buttons));
        break;
    case 3:
        ScrubToolDown(where, uint32(buttons));
        break;
    default:
        break;
    }
    ShowPressResult();
}

void SampleView::ShowPressResult() {
    Pool.SelectionChanged(Window());
}

void SampleView::SelectToolDown(BPoint where, uint32 buttons, int32 clicks) {
    // Only a single click starts a tool action, so the second click of a double click doesn't
    // reset the selection that SelectAll makes.
    if (clicks != 1) {
        if (clicks == 2 && Prefs.select_all)
            Pool.SelectAll();
        return;
    }
    // The order decides overlapping cases: the secondary button first, then an edge with any other
    // button, then the inside, then a new selection. What remains, such as the middle button
    // outside the selection, zooms.
    const bool primary = (buttons & B_PRIMARY_MOUSE_BUTTON) != 0;
    if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0)
        ShowContextMenu(where);
    else if ((NearSelectionEdge(where.x) && InSelectedLane(where.y)) ||
             (primary && (HeldModifiers() & B_SHIFT_KEY) != 0))
        ResizeSelection(where);
    else if (InsideSelection(where)) {
        // Still undecided: MouseMoved turns this into a drag, and a release at the same point
        // makes MouseUp place the cursor.
        drag_pending = true;
        press_point = where;
    } else if (primary)
        StartSelection(where);
    else
        ZoomDrag(where);
}

// The far end stays where it is; without a selection, the cursor.
void SampleView::ResizeSelection(BPoint where) {
    resizing = true;
    if (Pool.selection == NONE)
        anchor = Pool.pointer;
    else if (FrameAt(where.x) > (Pool.pointer + Pool.r_sel_pointer) / 2)
        anchor = Pool.pointer;
    else
        anchor = Pool.r_sel_pointer;
    selecting = true;
    // This mark for no earlier point makes MouseMoved accept the position as a move, and
    // MoveSelection repaint the whole view.
    last_point = BPoint(-1, -1);
    MouseMoved(where, B_INSIDE_VIEW, nullptr);
}

void SampleView::StartSelection(BPoint where) {
    play_x = -1;
    selecting = true;
    // The press alone leaves just a cursor; the first move makes a selection between it and the
    // anchor.
    Pool.selection = NONE;
    Pool.r_sel_pointer = 0;
    anchor = std::clamp<int64>(FrameAt(where.x), 0, Pool.size);
    Pool.pointer = anchor;
    last_point = press_point = where;
}

void SampleView::PlaceCursor(float x) {
    Pool.selection = NONE;
    Pool.r_sel_pointer = 0;
    Pool.pointer = std::clamp<int64>(FrameAt(x), 0, Pool.size);
}

void SampleView::DrawToolDown(BPoint where, int32 clicks) {
    if (clicks != 1)
        return;
    if (Prefs.save_undo) {
        // The visible frames, and those the pencil reaches beyond the view's edges.
        const int64 reach = PencilReach();
        // Saved before EditPoint below changes the first samples. A longer stroke needs no further
        // save, since x is kept inside the view.
        Hist.Save(History::OVERWRITE, uint32(std::max<int64>(Pool.l_pointer - reach, 0)),
                  uint32(std::min<int64>(Pool.r_pointer + reach, Pool.size)));
        Pool.UpdateMenu();
    }
    // Zero means no channel yet; EditPoint sets it when the stroke touches a lane.
    draw_lane = 0;
    // Set before EditPoint, which repaints the strip from this point to the new one.
    last_point = where;
    EditPoint(where);
    drawing = true;
}

// The window's thread stays in this loop until the buttons are released, so no pulse messages are
// handled meanwhile. It therefore calls Pulse itself and flushes the drawing to the screen at each
// round.
void SampleView::PulseWhileHeld(const std::function<void(BPoint)>& each_poll) {
    BPoint pointer;
    uint32 buttons = 0;
    for (GetMouse(&pointer, &buttons, true); buttons != 0; GetMouse(&pointer, &buttons, true)) {
        each_poll(pointer);
        Pulse();
        PulseViews({"Big view"});
        Flush();
        snooze(kPlayPollInterval);
    }
}

void SampleView::PlayToolDown(BPoint where, uint32 buttons) {
    mouse_playing = true;
    PlaceCursor(where.x);
    if (buttons != 0) {
        const bool secondary = (buttons & B_SECONDARY_MOUSE_BUTTON) != 0;
        // The start counts single samples, not frames: frame 1000 of a stereo document is 2000.
        Pool.StartPlaying(Pool.pointer * Pool.channels, true);
        Invalidate();
        // Paints the new cursor now, because updates wait while the loop below runs.
        Window()->UpdateIfNeeded();
        PulseWhileHeld([](BPoint) {});
        Pool.StopPlaying();
        // The cursor stays where the secondary button let playback stop.
        if (secondary)
            Pool.pointer = int64(Pool.play_pointer);
    }
    mouse_playing = false;
}

// The rate follows the mouse's distance from the play position, backwards left of it.
void SampleView::ScrubToolDown(BPoint where, uint32 buttons) {
    mouse_playing = true;
    PlaceCursor(where.x);
    // The former loop state and the frequency are both put back below, as scrubbing changes them
    // only for this press.
    const bool was_looping = Pool.SetLoop(true);
    const float frequency = Pool.frequency;
    if (buttons != 0) {
        Pool.StartPlaying(Pool.pointer * Pool.channels, true);
        Invalidate();
        Window()->UpdateIfNeeded();
        snooze(kPlayPollInterval);
        // The first poll measures the mouse's distance from this frame, so it must be set before
        // the loop.
        Pool.play_pointer = int64(Pool.pointer);
        PulseWhileHeld([this](BPoint pointer) {
            // At the play position the rate is 0. With a player frequency of 44100, 100 pixels to
            // the right give 88200 and 25 to the left -22050.
            Pool.frequency = (pointer.x - XOf(Pool.play_pointer)) * float(Pool.player_frequency) /
                             kScrubNormalDistance;
        });
    }
    Pool.SetLoop(was_looping);
    Pool.StopPlaying();
    if (buttons != 0)
        Pool.pointer = int64(Pool.play_pointer);
    Pool.frequency = frequency;
    mouse_playing = false;
}

// Up zooms out, down zooms in, around the centre of the press; sideways pulls the view along.
void SampleView::ZoomDrag(BPoint where) {
    const float w = Bounds().Width();
    if (w <= 0)
        return;
    const int64 centre = (Pool.l_pointer + Pool.r_pointer) / 2;
    const int64 span = Pool.r_pointer - Pool.l_pointer;
    // The narrowest view has w / 16 frames, and the widest adds at most six times the shrinkable
    // part. A width of 800 and a span of 10000 give 9950, so in a document of 100000 frames growth
    // is 59700.
    const int64 shrink = int64(double(span) - w * 0.0625);
    const int64 growth = std::max<int64>(std::min<int64>(Pool.size - span, 6 * shrink), 0);
    BPoint last = where;
    BPoint pointer;
    uint32 buttons = 0;
    for (GetMouse(&pointer, &buttons, true); buttons != 0; GetMouse(&pointer, &buttons, true)) {
        if (pointer != last) {
            last = pointer;
            const float t = (where.y - pointer.y) * kZoomPerPixel;
            // Half of the new span, always reckoned from the values at the press, so repeated
            // moves don't add up. With those numbers, 200 pixels down give 25, a span of 50, and
            // 200 up give 34850, a span of 69700.
            const int64 half =
                t < 0 ? int64((std::max(t, -1.0f) + 1) * float(shrink) * 0.5f + w * 0.03125f)
                      : int64(std::min(t, 1.0f) * float(growth) * 0.5f) + span / 2;
            // Pulling 80 of 800 pixels to the left at a span of 10000 shows frames 1000 later.
            const int64 offset = int64((where.x - pointer.x) * float(span) / w);
            // As the zoom commands do: the new span stays whole within the document.
            const int64 new_span = std::min<int64>(2 * std::max<int64>(half, 0), Pool.size);
            const int64 left = std::clamp<int64>(centre - half + offset, 0, Pool.size - new_span);
            Pool.l_pointer = left;
            Pool.r_pointer = left + new_span;
            Invalidate();
            Pool.update_index = true;
            InvalidateViews({"Index view", "Pointers view", "TimeBar view"});
            Window()->UpdateIfNeeded();
        }
        snooze(kZoomPollInterval);
    }
}

void SampleView::ShowContextMenu(BPoint where) {
    // The open menu takes the mouse until it closes.
    SetMouseEventMask(0);
    // On the heap because Go returns at once while the menu is still open; with
    // SetAsyncAutoDestruct it deletes itself after closing.
    auto* menu = new BPopUpMenu("", false, false);
    const bool has_clip = ClipBoard.HasClip();
    AddContextItems(menu, kTransportItems, has_clip);
    if (BMenuItem* pause = menu->FindItem(uint32('TpsM')))
        pause->SetMarked(play_cookie.pause);
    menu->AddSeparatorItem();
    AddContextItems(menu, kEditItems, has_clip);
    menu->AddSeparatorItem();
    AddContextItems(menu, kSelectItems, has_clip);
    menu->AddSeparatorItem();
    menu->AddItem(ContextSubmenu("ZERO_CROSS", kZeroCrossItems));
    menu->AddSeparatorItem();
    menu->AddItem(ContextSubmenu("ZOOM_FUNCTIONS", kZoomItems));
    menu->SetTargetForItems(Window());
    menu->SetAsyncAutoDestruct(true);
    menu->Go(ConvertToScreen(where), true, true, true);
}

// Moving.

void SampleView::MouseMoved(BPoint where, uint32, const BMessage*) {
    ChooseCursor(where);
    if (Prefs.drag_drop && drag_pending) {
        // Only sideways movement counts, and the fraction is cut off, so the drag starts at 4
        // pixels.
        if (int32(fabsf(where.x - press_point.x)) > kDragDistance)
            StartDraggingSelection(where);
    } else if (selecting && where != last_point) {
        // Runs before last_point is updated, since the repainted strip reaches from there to the
        // new position.
        MoveSelection(where);
        last_point = where;
        return;
    } else if (drawing) {
        EditLine(last_point, where);
    }
    if (PressActive())
        last_point = where;
}

void SampleView::ChooseCursor(BPoint where) {
    switch (Pool.tool_mode) {
    case 0:
        SetViewCursor(SelectToolCursor(where));
        break;
    case 1:
        SetViewCursor(Pool.cursor_pencil);
        break;
    default:
        SetViewCursor(B_CURSOR_SYSTEM_DEFAULT);
        break;
    }
}

const BCursor* SampleView::SelectToolCursor(BPoint where) const {
    if (drag_pending)
        return Pool.cursor_arrow;
    // An edge is tested before the inside, in the same order as SelectToolDown, so the cursor
    // shows what a press here would do.
    if (resizing || (!selecting && NearSelectionEdge(where.x) && InSelectedLane(where.y)))
        return Pool.cursor_left_right;
    if (Pool.channels != 2)
        return Pool.cursor_arrow;
    if (!selecting && InsideSelection(where))
        return Pool.cursor_move;
    if (where.y < kMarkerRows)
        return Pool.cursor_arrow;
    switch (LaneAt(where.y)) {
    case LEFT:
        return Pool.cursor_arrow_left;
    case RIGHT:
        return Pool.cursor_arrow_right;
    default:
        return Pool.cursor_arrow;
    }
}

// The selection goes to the clipboard (taken out of the document with the Command key) and
// travels as "drpP"; the window pastes it where it is dropped on this view.
void SampleView::StartDraggingSelection(BPoint where) {
    // The clipboard is filled before the drag starts, because the dragged message has no samples
    // in it.
    if ((HeldModifiers() & B_COMMAND_KEY) != 0)
        ClipBoard.Cut(true);
    else
        ClipBoard.Copy();
    BMessage drag(kDropPaste);
    const BRect bounds = Bounds();
    DragMessage(&drag, BRect(where.x, bounds.top + kMarkerRows, where.x + 1, bounds.bottom));
    // Cleared so that the release after the drag doesn't count as a click that places the cursor.
    drag_pending = false;
}

void SampleView::MoveSelection(BPoint where) {
    const int32 lane = LaneAt(where.y);
    const bool lane_changed = lane != Pool.selection;
    Pool.selection = lane;
    moving_end = FrameAt(where.x);
    // Sorting the two lets the mouse cross the anchor: with an anchor of 500, moving to 300
    // selects 300 to 500, and moving to 800 selects 500 to 800.
    Pool.pointer = std::max<int64>(std::min(moving_end, anchor), 0);
    Pool.r_sel_pointer = std::min<int64>(std::max(moving_end, anchor), Pool.size);
    Pool.update_index = true;
    InvalidateViews({"Pointers view", "Index view"});
    // The first move of a press may move an end far from the mouse.
    RepaintSelectionChange(where, lane_changed || last_point == BPoint(-1, -1));
}

void SampleView::RepaintSelectionChange(BPoint where, bool whole_view) {
    BRect rect = Bounds();
    if (!whole_view) {
        const float w = rect.Width();
        const float span = float(VisibleSpan());
        // When a frame is wider than a pixel, an edge jumps by whole frames and the strip must
        // cover that jump. A width of 800 with 40 frames gives 20 pixels per frame and a margin of
        // 20.
        const float margin = int64(span / w) >= 1 ? 4.0f : std::max(12.0f, ceilf(w / span));
        rect.left = std::min(last_point.x, where.x) - margin;
        rect.right = std::max(last_point.x, where.x) + margin;
    }
    Invalidate(rect);
    Window()->UpdateIfNeeded();
}

void SampleView::MouseUp(BPoint where) {
    // Worked out before the flags below are reset. A press inside the selection that neither moved
    // nor became a drag is a plain click.
    const bool placing_cursor = drag_pending && where == press_point;
    if (placing_cursor) {
        play_x = -1;
        PlaceCursor(where.x);
    }
    last_point = BPoint(-1, -1);
    selecting = drag_pending = drawing = resizing = false;
    if (placing_cursor)
        Pool.SelectionChanged(Window());
    else
        Pool.UpdateMenu();
}

// The pencil.

void SampleView::EditLine(BPoint from, BPoint to) {
    if (from == to) {
        EditPoint(from);
        return;
    }
    const BPoint step = to - from;
    const float distance = sqrtf(step.x * step.x + step.y * step.y);
    // One step per pixel of distance leaves no gap on a fast stroke. The end point is left to the
    // next move, which starts there.
    for (float g = 0; g < distance; g++)
        EditPoint(BPoint(floorf(from.x + g * step.x / distance + 0.5f),
                         floorf(from.y + g * step.y / distance + 0.5f)));
}

void SampleView::EditPoint(BPoint point) {
    const BRect bounds = Bounds();
    const float top = bounds.top + kMarkerRows;
    const float x = std::clamp(point.x, 0.0f, bounds.right);
    const int64 frame = FrameAt(x);
    if (Pool.channels == 1) {
        const float half = (bounds.bottom - top) * 0.5f;
        if (half > 0)
            DoDraw(frame, 1, std::clamp((top + half - point.y) / half, -1.0f, 1.0f));
    } else if (Pool.channels == 2) {
        // Each lane is 2 rows shorter than half the area, and the right one starts 4 rows below
        // the left, so a gap separates them.
        const float lane_height = (bounds.bottom - top) * 0.5f - 2;
        const BRect left_lane(bounds.left, top, bounds.right, top + lane_height);
        const BRect right_lane = left_lane.OffsetByCopy(0, lane_height + 4);
        // Chosen once per stroke. One that begins in the gap changes nothing until it enters a
        // lane; afterwards it stays with that channel, and leaving the lane holds the value at 1
        // or -1.
        if (draw_lane == 0 && left_lane.Contains(BPoint(x, point.y)))
            draw_lane = 1;
        else if (draw_lane == 0 && right_lane.Contains(BPoint(x, point.y)))
            draw_lane = 2;
        const float half = lane_height * 0.5f;
        const BRect& lane = draw_lane == 1 ? left_lane : right_lane;
        // Stereo samples alternate, so frame 10 is index 20 for the left channel and 21 for the
        // right.
        if (draw_lane != 0 && half > 0)
            DoDraw(2 * frame + draw_lane - 1, 2,
                   std::clamp((lane.top + half - point.y) / half, -1.0f, 1.0f));
    }
    Pool.samples_changed = true;
    Pool.update_index = true;
    InvalidateViews({"Index view"});
    const float w = bounds.Width();
    // At least one frame's width, since a changed sample also alters the line drawn towards its
    // neighbours.
    const float margin = std::max(12.0f, ceilf(w / float(VisibleSpan())));
    Invalidate(BRect(std::min(last_point.x, x) - 2 * margin, 0, std::max(last_point.x, x) + margin,
                     bounds.bottom));
    last_point = point;
}

int64 SampleView::PencilReach() const {
    const float w = Bounds().Width();
    // Frames per pixel, rounded up: 10000 frames over 800 pixels give 13. At one frame per pixel
    // or fewer the pencil changes a single frame.
    const int64 frames = w > 0 ? int64(ceilf(float(Pool.r_pointer - Pool.l_pointer) / w)) : 0;
    return frames > 1 ? frames : 0;
}

void SampleView::DoDraw(int64 index, int32 stride, float value) {
    float* samples = Pool.sample_memory;
    if (samples == nullptr || stride < 1 || index < 0)
        return;
    // Undoes the interleaving: index 21 with stride 2 is frame 10, channel 1.
    const int64 frame = index / stride;
    const int64 channel = index % stride;
    const int64 reach = PencilReach();
    // Frames on both sides get the same value, so the stroke fills the pixels it passes. A reach
    // of 13 changes up to 27 frames, and the stride keeps the other channel untouched.
    const int64 first = std::clamp<int64>(frame - reach, 0, Pool.size);
    const int64 last = std::clamp<int64>(frame + reach, 0, Pool.size);
    for (int64 f = first; f <= last; f++)
        samples[f * stride + channel] = value;
    // The peak cache behind the waveform and the overview follows the drawn frames.
    Peak.CreatePeaks(int32(first), int32(last + 1), 0);
    Pool.changed = true;
}
