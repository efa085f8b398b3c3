#pragma once

#include <Message.h>
#include <GraphicsDefs.h>
#include <Rect.h>

#include <memory>
#include <mutex>

class BBitmap;
class BWindow;

// The one drag of the process: a message a view started dragging with DragMessage. An image of
// it (the bitmap, or the outline) follows the pointer while the buttons are held; when they are
// released the message is dropped on the window under the pointer, which hands it to the view
// under the drop point. Only the window the drag started in drives it, from its own thread: the
// image lies under the pointer, and what the pointer does over it is handed on to that window.
class DragSession {
public:
    // Starts a drag from `source`, ending any drag under way. `outline` is where the image lies
    // on the screen now, `pointer` the pointer's place; the session owns `image`, which may be
    // null (an outline is shown then).
    static void Start(BWindow* source, const BMessage& message, BRect outline, BPoint pointer,
                      BBitmap* image, drawing_mode mode);
    static bool IsActiveFor(const BWindow* window);
    // The dragged message while a drag from `window` is under way, else null.
    static const BMessage* MessageFor(const BWindow* window);
    static void PointerMoved(const BWindow* source, BPoint pointer);
    // Drops the message at a point of the screen and ends the drag.
    static void Drop(const BWindow* source, BPoint pointer);
    // Escape during a drag from `source` ends it without a drop; true when it did.
    static bool CancelOnEscape(const BWindow* source, const BMessage& key_message);
    // A move or a release that reached the image's window, at a point of the screen: posted to
    // the window the drag started in, as if it had been its own.
    static void HandOn(const BMessage& mouse_message, BPoint pointer);

private:
    struct Drag;

    static BWindow* WindowAt(BPoint pointer, BWindow* source, BWindow* image_window);
    static void End(std::unique_ptr<Drag> drag);

    static std::mutex mutex;
    static std::unique_ptr<Drag> current;
};
