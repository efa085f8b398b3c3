/*
 * Keeps at most one drag in `current`, guarded by the mutex because the source window's thread and
 * the image window's thread both reach it. Start fills it, HandOn posts the image's mouse messages
 * to the source window, and PointerMoved, Drop and CancelOnEscape act only for that window.
 * Whatever ends a drag first moves it out of `current` under the mutex, and only then calls End.
 */
#include <DragSession.h>

#include <Bitmap.h>
#include <DragImageView.h>
#include <InterfaceDefs.h>
#include <LooperRegistry.h>
#include <Window.h>

namespace {

// In microseconds, so a tenth of a second for each window tried.
constexpr bigtime_t kLockTimeout = 100000;

// A borderless window that never takes the focus, showing the dragged image.
BWindow* MakeImageWindow(BRect outline, BBitmap* image, drawing_mode mode) {
    auto* window = new BWindow(outline, "", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
                               B_AVOID_FOCUS | B_NOT_MOVABLE | B_NOT_RESIZABLE);
    window->AddChild(new DragImageView(window->Bounds(), image, mode));
    window->Show();
    return window;
}

bool WindowContains(BWindow* window, BPoint point, bool already_locked) {
    // A window that stays busy past the timeout counts as not containing the point, so a drop
    // passes it over.
    if (!already_locked && window->LockWithTimeout(kLockTimeout) != B_OK)
        return false;
    bool contains = !window->IsHidden() && window->Frame().Contains(point);
    if (!already_locked)
        window->Unlock();
    return contains;
}

} // namespace

// Destroying a Drag leaves its image window open, since the window pointers are plain ones; End is
// what closes it.
struct DragSession::Drag {
    BWindow* source;
    BMessage message;
    BPoint offset; // of the pointer from the image's top left
    BWindow* image_window;
    BPoint source_origin; // the source window's top left on the screen
};

std::mutex DragSession::mutex;
std::unique_ptr<DragSession::Drag> DragSession::current;

void DragSession::Start(BWindow* source, const BMessage& message, BRect outline, BPoint pointer,
                        BBitmap* image, drawing_mode mode) {
    auto drag = std::make_unique<Drag>(Drag{source, message, pointer - outline.LeftTop(),
                                            MakeImageWindow(outline, image, mode),
                                            source->ConvertToScreen(BPoint(0, 0))});
    std::unique_ptr<Drag> previous;
    {
        std::lock_guard guard(mutex);
        previous = std::move(current);
        current = std::move(drag);
    }
    // Done after the mutex is released: End waits for the image window's lock, which that window's
    // thread may hold while waiting for the mutex in HandOn.
    End(std::move(previous));
}

bool DragSession::IsActiveFor(const BWindow* window) {
    std::lock_guard guard(mutex);
    return current != nullptr && current->source == window;
}

// The pointer leads into `current` and dangles once the drag is dropped, cancelled or replaced.
const BMessage* DragSession::MessageFor(const BWindow* window) {
    std::lock_guard guard(mutex);
    return current != nullptr && current->source == window ? &current->message : nullptr;
}

// If the drag began at (110, 60) with the image's corner at (100, 50), the offset is (10, 10), and
// a pointer at (200, 200) puts the corner at (190, 190).
void DragSession::PointerMoved(const BWindow* source, BPoint pointer) {
    std::lock_guard guard(mutex);
    if (current != nullptr && current->source == source)
        current->image_window->MoveTo(pointer - current->offset);
}

void DragSession::Drop(const BWindow* source, BPoint pointer) {
    std::unique_ptr<Drag> drag;
    {
        std::lock_guard guard(mutex);
        if (current == nullptr || current->source != source)
            return;
        drag = std::move(current);
    }
    BWindow* target = WindowAt(pointer, drag->source, drag->image_window);
    if (target != nullptr) {
        drag->message.MarkDropped(pointer, drag->offset);
        target->PostMessage(&drag->message);
    }
    End(std::move(drag));
}

bool DragSession::CancelOnEscape(const BWindow* source, const BMessage& key_message) {
    int32 raw_char = 0;
    if (key_message.what != B_KEY_DOWN || key_message.FindInt32("raw_char", &raw_char) != B_OK ||
        raw_char != B_ESCAPE)
        return false;
    std::unique_ptr<Drag> drag;
    {
        std::lock_guard guard(mutex);
        if (current == nullptr || current->source != source)
            return false;
        drag = std::move(current);
    }
    End(std::move(drag));
    return true;
}

void DragSession::HandOn(const BMessage& mouse_message, BPoint pointer) {
    std::lock_guard guard(mutex);
    if (current == nullptr)
        return;
    BMessage handed_on(mouse_message);
    // Without the removal AddPoint would append a second value, and FindPoint would still return
    // the old one. With the source at (300, 200), a pointer at (350, 260) becomes (50, 60).
    handed_on.RemoveName("where");
    handed_on.AddPoint("where", pointer - current->source_origin);
    handed_on.RemoveName("screen_where");
    handed_on.AddPoint("screen_where", pointer);
    current->source->PostMessage(&handed_on);
}

// The window under a point of the screen, the one the drag started in first; never the image.
BWindow* DragSession::WindowAt(BPoint pointer, BWindow* source, BWindow* image_window) {
    if (WindowContains(source, pointer, true))
        return source;
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        auto* window = dynamic_cast<BWindow*>(looper);
        if (window != nullptr && window != source && window != image_window &&
            WindowContains(window, pointer, false))
            return window;
    }
    return nullptr;
}

void DragSession::End(std::unique_ptr<Drag> drag) {
    // Quit needs the lock and destroys the window, its view and the bitmap, so no Unlock follows.
    // The drag is null when Start replaced nothing.
    if (drag != nullptr && drag->image_window->Lock())
        drag->image_window->Quit();
}
