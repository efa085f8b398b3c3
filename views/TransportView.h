#pragma once

#include <View.h>

#include <memory>

class BBitmap;
class BMessage;
class BPictureButton;

// A button whose faces are the two halves of the transport image `image_name` (released on the
// left, pressed on the right), recorded as pictures by drawing into `parent`. The image comes
// from `image_folder`, or from "Bitmaps" beside the executable when it is null.
BPictureButton* TransportButton(BRect frame, const char* image_name, BMessage* message,
                                uint32 behaviour, BView* parent,
                                const char* image_folder = nullptr);

// The tape-recorder panel at the bottom left of the main window: stop, play, play selection,
// pause, record, to begin, rewind, forward, to end and loop, and six zoom buttons. The main
// window reads and sets the values of the stop, play, pause and loop buttons. The images come
// from `image_folder` (a text that outlives the view), or from "Bitmaps" beside the executable
// when it is null.
class TransportView : public BView {
public:
    explicit TransportView(BRect frame, const char* image_folder = nullptr);
    ~TransportView() override;

    void AttachedToWindow() override;
    // The panel image is the view's background; the buttons draw themselves.
    void Draw(BRect update_rect) override;

    BPictureButton* rec_button = nullptr;
    BPictureButton* play_button = nullptr;
    BPictureButton* play_selection_button = nullptr;
    BPictureButton* stop_button = nullptr;
    BPictureButton* pause_button = nullptr;
    BPictureButton* rewind_button = nullptr;
    BPictureButton* begin_button = nullptr;
    BPictureButton* forward_button = nullptr;
    BPictureButton* end_button = nullptr;
    BPictureButton* loop_button = nullptr;

private:
    void AddTransportButtons();
    void AddZoomButtons();

    const char* const image_folder;
    std::unique_ptr<BBitmap> background;
};
