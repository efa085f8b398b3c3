/*
 * Builds 25 x 23 pixel picture buttons from images and runs the toolbar made of them. An icon is
 * painted pixel by pixel onto a two-face bitmap, the faces are recorded as pictures by drawing
 * into a parent view, and the pictures go into a BPictureButton. The table kToolBar drives both
 * the creation of the buttons on attachment and the later matching of their enabled states with
 * the menu. Update does nothing until the buttons exist; after that it reads the document's state
 * from Pool and may also change Pool.tool_mode.
 */
#include "views/ToolBarView.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "views/MyMenuBar.h"
#include "views/RunTimeImage.h"

#include <Bitmap.h>
#include <Message.h>
#include <Picture.h>
#include <PictureButton.h>
#include <Window.h>

#include <memory>

namespace {

// A button face is 25 x 23 pixels; an image of faces holds the released one in columns 0 to 24
// and the pressed one in 25 to 49. An icon cell of the strip is 25 x 22 pixels.
constexpr int32 kFaceWidth = 25;
constexpr int32 kFaceHeight = 23;
constexpr int32 kIconWidth = 25;
constexpr int32 kIconHeight = 22;
// A BRect includes both of its corner pixels, so a face of 25 columns ends at column 24.
const BRect kFace(0, 0, kFaceWidth - 1, kFaceHeight - 1);
// Icons go onto the pressed face one pixel right and down, as if pushed in.
constexpr int32 kPressedIconLeft = kFaceWidth + 1;
constexpr int32 kPressedIconTop = 1;
// The strip's pure green is transparent.
constexpr rgb_color kTransparent = {0, 255, 0, 255};

// Tools whose drawing needs fewer frames a pixel than this.
constexpr double kMostDrawableFramesPerPixel = 64;
// The values of Pool.tool_mode that the four tool buttons stand for.
constexpr int32 kSelectTool = 0;
constexpr int32 kDrawTool = 1;
constexpr int32 kPlayTool = 2;
constexpr int32 kScrubTool = 3;

// One button: the member that will hold it, its left edge, its cell in the icon strip, the key of
// its tip text, and the code that is both its message and the key to its menu item. Neighbours in
// a group stand 25 pixels apart; a gap between groups adds 8, as from 104 to 137.
struct ToolBarEntry {
    BPictureButton* ToolBarView::*button;
    float x;
    int32 icon;
    const char* tip;
    uint32 code;
    uint32 behaviour;
};

// Left to right: file commands, channel selection, editing, mouse tools, with a gap between
// the groups.
const ToolBarEntry kToolBar[] = {
    {&ToolBarView::new_button, 4, 0, "TIP_NEW", 'Bnew', B_ONE_STATE_BUTTON},
    {&ToolBarView::open_button, 29, 1, "TIP_OPEN", 'Bopn', B_ONE_STATE_BUTTON},
    {&ToolBarView::insert_button, 54, 22, "TIP_INSERT", 'Bins', B_ONE_STATE_BUTTON},
    {&ToolBarView::save_button, 79, 2, "TIP_SAVE", 'Bsav', B_ONE_STATE_BUTTON},
    {&ToolBarView::save_selection_button, 104, 3, "TIP_SAVE_SELECTION", 'Bsva', B_ONE_STATE_BUTTON},
    {&ToolBarView::left_button, 137, 5, "EDIT_L", 'EdiL', B_ONE_STATE_BUTTON},
    {&ToolBarView::right_button, 162, 6, "EDIT_R", 'EdiR', B_ONE_STATE_BUTTON},
    {&ToolBarView::both_button, 187, 7, "EDIT_B", 'EdiB', B_ONE_STATE_BUTTON},
    {&ToolBarView::undo_button, 220, 8, "UNDO", 'undo', B_ONE_STATE_BUTTON},
    {&ToolBarView::cut_button, 245, 10, "CUT", 'CCUT', B_ONE_STATE_BUTTON},
    {&ToolBarView::copy_button, 270, 11, "COPY", 'COPY', B_ONE_STATE_BUTTON},
    {&ToolBarView::paste_button, 295, 12, "PASTE", 'PSTE', B_ONE_STATE_BUTTON},
    {&ToolBarView::select_tool_button, 328, 23, "TOOL_SELECT", 'Tsel', B_TWO_STATE_BUTTON},
    {&ToolBarView::draw_tool_button, 353, 24, "TOOL_DRAW", 'Tdrw', B_TWO_STATE_BUTTON},
    {&ToolBarView::play_tool_button, 378, 25, "TOOL_PLAY", 'TLpl', B_TWO_STATE_BUTTON},
    {&ToolBarView::scrub_tool_button, 403, 26, "TOOL_JOGG", 'Tsrb', B_TWO_STATE_BUTTON},
};
constexpr float kToolBarTop = 5;

// Counts on four bytes a pixel and on (x, y) lying inside the bitmap. Rows are stepped by
// BytesPerRow because a row may be padded beyond its visible pixels.
uint8* PixelOf(const BBitmap* bitmap, int32 x, int32 y) {
    return static_cast<uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow() + x * 4;
}

bool Contains(const BBitmap* bitmap, int32 x, int32 y) {
    return x >= 0 && y >= 0 && x < bitmap->PixelWidth() && y < bitmap->PixelHeight();
}

// The bytes of a pixel lie in memory as blue, green, red, alpha, while make_color takes red first.
rgb_color ColourAt(const BBitmap* bitmap, int32 x, int32 y) {
    const uint8* pixel = PixelOf(bitmap, x, y);
    return make_color(pixel[2], pixel[1], pixel[0], pixel[3]);
}

// Sets red, green and blue; the alpha of the face stays.
void Paint(BBitmap* bitmap, int32 x, int32 y, rgb_color colour) {
    // The pushed-in copy of an icon can pass the image's edge: icon column 24 goes to column 24 +
    // 26 = 50, just outside an image 50 pixels wide, and is dropped here.
    if (!Contains(bitmap, x, y))
        return;
    uint8* pixel = PixelOf(bitmap, x, y);
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
}

// Onto the released face at the icon's place and onto the pressed face pushed in.
void PaintOnBothFaces(BBitmap* faces, int32 x, int32 y, rgb_color colour) {
    Paint(faces, x, y, colour);
    Paint(faces, x + kPressedIconLeft, y + kPressedIconTop, colour);
}

// The weights add up to a half, so the grey runs from 100 for black to 227 for white (127.5 + 100,
// cut off). It cannot overflow uint8, and the icon loses contrast.
rgb_color Greyed(rgb_color colour) {
    const auto grey = uint8(0.15 * colour.blue + 0.25 * colour.green + 0.1 * colour.red + 100);
    return make_color(grey, grey, grey);
}

void PaintIcon(const BBitmap* strip, int32 icon, BBitmap* faces, BBitmap* disabled_faces) {
    for (int32 y = 0; y < kIconHeight; y++) {
        for (int32 x = 0; x < kIconWidth; x++) {
            // The cells lie side by side in one row: icon 5 starts at column 125. Where the strip
            // ends before the cell does, the face stays blank.
            const int32 strip_x = icon * kIconWidth + x;
            if (!Contains(strip, strip_x, y))
                continue;
            const rgb_color colour = ColourAt(strip, strip_x, y);
            // Just the exact green is skipped; a pixel that is nearly green is painted. Alpha
            // plays no part in the test.
            if (colour.red == kTransparent.red && colour.green == kTransparent.green &&
                colour.blue == kTransparent.blue)
                continue;
            PaintOnBothFaces(faces, x, y, colour);
            PaintOnBothFaces(disabled_faces, x, y, Greyed(colour));
        }
    }
}

// Stands in for a missing blank button: a panel grey face, raised when released and sunken
// when pressed.
std::unique_ptr<BBitmap> PlainFaces() {
    auto faces =
        std::make_unique<BBitmap>(BRect(0, 0, 2 * kFaceWidth - 1, kFaceHeight - 1), B_RGBA32);
    const rgb_color panel = make_color(216, 216, 216);
    const rgb_color light = make_color(255, 255, 255);
    const rgb_color shadow = make_color(128, 128, 128);
    for (int32 y = 0; y < kFaceHeight; y++) {
        for (int32 x = 0; x < 2 * kFaceWidth; x++) {
            const int32 face_x = x % kFaceWidth;
            const bool pressed = x >= kFaceWidth;
            const bool top_left = face_x == 0 || y == 0;
            const bool bottom_right = face_x == kFaceWidth - 1 || y == kFaceHeight - 1;
            rgb_color colour = panel;
            // The top and left edges win at shared corners: pixel (24, 0) of the released face is
            // light, not shadow.
            if (top_left)
                colour = pressed ? shadow : light;
            else if (bottom_right)
                colour = pressed ? light : shadow;
            // Paint leaves alpha alone, so the face is made opaque here.
            PixelOf(faces.get(), x, y)[3] = 255;
            Paint(faces.get(), x, y, colour);
        }
    }
    return faces;
}

// Between BeginPicture and EndPicture the drawing is recorded instead of shown, which needs a
// parent attached to a window. `left` selects the face, 0 for released and 25 for pressed; either
// is drawn at the parent's origin.
std::unique_ptr<BPicture> RecordFace(BView* parent, const BBitmap* faces, float left) {
    auto picture = std::make_unique<BPicture>();
    parent->BeginPicture(picture.get());
    parent->DrawBitmap(faces, BRect(left, 0, left + kFaceWidth - 1, kFaceHeight - 1), kFace);
    parent->EndPicture();
    return picture;
}

} // namespace

BRect ButtonFrame(float x, float y) {
    return BRect(x, y, x + kFaceWidth - 1, y + kFaceHeight - 1);
}

std::unique_ptr<BBitmap> LoadButtonFaces(const char* name, const char* image_folder) {
    std::unique_ptr<BBitmap> faces(LoadRunTimeImage(name, image_folder));
    // RecordFace cuts columns 0 to 49 and rows 0 to 22 out of the image, so a smaller one is
    // replaced. A larger one is accepted, and what lies beyond that area is not recorded.
    if (faces == nullptr || faces->PixelWidth() < 2 * kFaceWidth ||
        faces->PixelHeight() < kFaceHeight)
        return PlainFaces();
    return faces;
}

BPictureButton* FacedButton(BRect frame, const BBitmap* faces, const BBitmap* disabled_faces,
                            BMessage* message, uint32 behaviour, BView* parent) {
    const std::unique_ptr<BPicture> off = RecordFace(parent, faces, 0);
    const std::unique_ptr<BPicture> on = RecordFace(parent, faces, kFaceWidth);
    // The button takes ownership of the message.
    auto* button = new BPictureButton(frame, nullptr, off.get(), on.get(), message, behaviour,
                                      B_FOLLOW_ALL, B_WILL_DRAW);
    if (disabled_faces != nullptr) {
        button->SetDisabledOff(RecordFace(parent, disabled_faces, 0).get());
        button->SetDisabledOn(RecordFace(parent, disabled_faces, kFaceWidth).get());
    }
    return button;
}

BPictureButton* ToolBarButton(BRect frame, int32 icon, const char* tip, BMessage* message,
                              uint32 behaviour, BView* parent, const char* image_folder) {
    const std::unique_ptr<BBitmap> strip(LoadRunTimeImage("ToolIcons.png", image_folder));
    const std::unique_ptr<BBitmap> faces = LoadButtonFaces("EmptyButton.png", image_folder);
    // Copied before the icon is painted, so that the greyed icon lands on a blank face and not on
    // top of the coloured one.
    const auto disabled_faces = std::make_unique<BBitmap>(faces.get());
    if (strip != nullptr)
        PaintIcon(strip.get(), icon, faces.get(), disabled_faces.get());
    BPictureButton* button =
        FacedButton(frame, faces.get(), disabled_faces.get(), message, behaviour, parent);
    Pool.AddTip(button, tip);
    return button;
}

ToolBarView::ToolBarView(BRect frame, const char* image_folder)
    : BView(frame, "ToolBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW),
      image_folder(image_folder) {
    // The same grey as the panel colour of PlainFaces, so substitute buttons blend into the bar.
    SetViewColor(216, 216, 216);
}

// The buttons wait for the window because recording their faces draws into this view. A set
// new_button marks them as made, so attaching the view again adds no second set.
void ToolBarView::AttachedToWindow() {
    if (new_button == nullptr)
        AddButtons();
}

void ToolBarView::AddButtons() {
    for (const ToolBarEntry& entry : kToolBar) {
        BPictureButton* button =
            ToolBarButton(ButtonFrame(entry.x, kToolBarTop), entry.icon, Language.get(entry.tip),
                          new BMessage(entry.code), entry.behaviour, this, image_folder);
        // Added to the attached toolbar, the button takes the window as its target.
        AddChild(button);
        this->*entry.button = button;
    }
}

void ToolBarView::Draw(BRect) {
    const BRect bounds = Bounds();
    SetHighColor(255, 255, 255);
    StrokeLine(bounds.LeftTop(), bounds.RightTop());
    SetHighColor(64, 64, 64);
    StrokeLine(bounds.LeftBottom(), bounds.RightBottom());
}

void ToolBarView::Update() {
    if (new_button == nullptr)
        return;
    // The command pass goes through the whole table, channel and tool buttons included. The two
    // passes after it set those buttons from Pool and so have the last word.
    UpdateCommandButtons();
    UpdateChannelButtons();
    UpdateToolButtons();
}

// A button whose command has a menu item is enabled exactly when the item is.
void ToolBarView::UpdateCommandButtons() {
    BWindow* window = Window();
    auto* menu_bar =
        window != nullptr ? dynamic_cast<MyMenuBar*>(window->FindView("MenuBar")) : nullptr;
    if (menu_bar == nullptr)
        return;
    // A code for which the menu bar gives no answer leaves its button as it was.
    for (const ToolBarEntry& entry : kToolBar) {
        if (const std::optional<bool> enabled = menu_bar->CommandEnabled(entry.code))
            (this->*entry.button)->SetEnabled(*enabled);
    }
}

void ToolBarView::UpdateChannelButtons() {
    // There is a choice only in a two-channel document with a selection; otherwise all three
    // buttons are disabled. With LEFT selected, the left button is disabled and the other two are
    // enabled.
    const bool choice = Pool.channels == 2 && Pool.selection != NONE;
    left_button->SetEnabled(choice && Pool.selection != LEFT);
    right_button->SetEnabled(choice && Pool.selection != RIGHT);
    both_button->SetEnabled(choice && Pool.selection != BOTH);
}

bool ToolBarView::DrawingPossible() const {
    BView* sample_view = Window() != nullptr ? Window()->FindView("Sample view") : nullptr;
    if (sample_view == nullptr)
        return false;
    const double width = sample_view->Bounds().Width();
    const double frames = double(Pool.r_pointer - Pool.l_pointer);
    // The width is tested first to keep the division from a zero divisor. The limit itself is
    // excluded: at a width of 999, 63935 frames can be drawn on and 63936, exactly 64 a pixel,
    // cannot.
    return width > 0 && frames / width < kMostDrawableFramesPerPixel;
}

void ToolBarView::UpdateToolButtons() {
    const bool document = Pool.channels != 0;
    const bool drawing = DrawingPossible();
    // Done before the buttons are set, so that the select button already shows as pressed in this
    // same pass.
    if (Pool.tool_mode == kDrawTool && !drawing)
        Pool.tool_mode = kSelectTool;
    select_tool_button->SetEnabled(document);
    // Without a document the select button shows as released even while its mode is set. SetValue
    // changes just the look and sends no message.
    select_tool_button->SetValue(Pool.tool_mode == kSelectTool && document);
    draw_tool_button->SetEnabled(document && drawing);
    draw_tool_button->SetValue(Pool.tool_mode == kDrawTool);
    play_tool_button->SetEnabled(document);
    play_tool_button->SetValue(Pool.tool_mode == kPlayTool);
    scrub_tool_button->SetEnabled(document);
    scrub_tool_button->SetValue(Pool.tool_mode == kScrubTool);
}
