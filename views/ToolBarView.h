#pragma once

#include <View.h>

#include <memory>

class BBitmap;
class BMessage;
class BPictureButton;

// The frame of a 25 x 23 pixel button with its top left corner at (x, y).
BRect ButtonFrame(float x, float y);

// A button of 25 x 23 pixels showing the icon `icon` of the toolbar's icon strip on the blank
// button, with greyed faces for the disabled states; its tool tip is registered with the pool.
// The faces are recorded as pictures by drawing into `parent`. The images come from
// `image_folder`, or from "Bitmaps" beside the executable when it is null.
BPictureButton* ToolBarButton(BRect frame, int32 icon, const char* tip, BMessage* message,
                              uint32 behaviour, BView* parent, const char* image_folder = nullptr);

// An image of a button's two faces of 25 x 23 pixels, released on the left and pressed on the
// right, read from `image_folder` or from "Bitmaps" beside the executable when it is null;
// plain bevelled faces when the image is missing or too small.
std::unique_ptr<BBitmap> LoadButtonFaces(const char* name, const char* image_folder);

// A button whose released and pressed faces are the two halves of `faces`, recorded as pictures
// by drawing into `parent`; a disabled button shows its `disabled_faces` when given.
BPictureButton* FacedButton(BRect frame, const BBitmap* faces, const BBitmap* disabled_faces,
                            BMessage* message, uint32 behaviour, BView* parent);

// The strip of icon buttons below the menu bar: file commands, channel selection, editing and
// the four mouse tools. Update brings their enabled and pressed states in line with the document.
// The images come from `image_folder` (a text that outlives the view), or from "Bitmaps" beside
// the executable when it is null.
class ToolBarView : public BView {
public:
    explicit ToolBarView(BRect frame, const char* image_folder = nullptr);

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    // Enables, disables and presses the buttons after the document's state; switches the draw
    // tool back to the select tool when the sample view shows too many frames a pixel to draw.
    void Update();

    BPictureButton* new_button = nullptr;
    BPictureButton* open_button = nullptr;
    BPictureButton* insert_button = nullptr;
    BPictureButton* save_button = nullptr;
    BPictureButton* save_selection_button = nullptr;
    BPictureButton* left_button = nullptr;
    BPictureButton* right_button = nullptr;
    BPictureButton* both_button = nullptr;
    BPictureButton* undo_button = nullptr;
    BPictureButton* cut_button = nullptr;
    BPictureButton* copy_button = nullptr;
    BPictureButton* paste_button = nullptr;
    BPictureButton* select_tool_button = nullptr;
    BPictureButton* draw_tool_button = nullptr;
    BPictureButton* play_tool_button = nullptr;
    BPictureButton* scrub_tool_button = nullptr;

private:
    void AddButtons();
    bool DrawingPossible() const;
    void UpdateCommandButtons();
    void UpdateChannelButtons();
    void UpdateToolButtons();

    const char* const image_folder;
};
