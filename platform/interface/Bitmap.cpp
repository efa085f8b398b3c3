/*
 * Holds an image in a zeroed block of memory and, on request, an offscreen window whose views draw
 * into that block. Construction reports failure through the status instead of throwing, so
 * InitCheck() comes before any use of the pixels. The child and locking calls pass through to the
 * offscreen window, and without one they do nothing or return false, zero or null.
 */
#include <Bitmap.h>

#include <Window.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Bytes of one pixel in a layout, or 0 for the layouts this layer does not hold.
int32 BytesPerPixel(color_space space) {
    switch (space) {
    case B_RGB32:
    case B_RGBA32:
        return 4;
    case B_RGB24:
        return 3;
    case B_RGB16:
        return 2;
    case B_CMAP8:
    case B_GRAY8:
        return 1;
    default:
        return 0;
    }
}

// Far beyond any image the editor makes; guards the size arithmetic.
constexpr int32 kMaxSide = 1 << 15;

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool accepts_views, bool /*need_contiguous*/)
    : bounds(bounds), space(space) {
    Allocate();
    // The window draws into the pixels, so they must exist first. Other layouts stay valid as
    // bitmaps but get no window, and AddChild() then leaves the view with its caller.
    if (accepts_views && status == B_OK && BytesPerPixel(space) == 4)
        views_window = new BWindow(this);
}

BBitmap::BBitmap(const BBitmap* source, bool /*accepts_views*/, bool /*need_contiguous*/)
    : bounds(source != nullptr ? source->bounds : BRect()),
      space(source != nullptr ? source->space : B_NO_COLOR_SPACE) {
    Allocate();
    // A null source gave no colour space, which Allocate() refuses, so the source is only read
    // here when there is one. Equal bounds and layout make both buffers the same length. Views are
    // not copied.
    if (status == B_OK && source->status == B_OK)
        memcpy(bits.get(), source->bits.get(), size_t(bits_length));
}

// The views' window never ran, so quitting it deletes it, and its views with it, at once.
BBitmap::~BBitmap() {
    // Quit() needs the window locked. It runs before the members are destroyed, so the pixels
    // outlive the window that draws into them.
    if (views_window != nullptr && views_window->Lock())
        views_window->Quit();
}

void BBitmap::AddChild(BView* view) {
    if (views_window != nullptr && Lock()) {
        views_window->AddChild(view);
        Unlock();
    }
}

bool BBitmap::RemoveChild(BView* view) {
    if (views_window == nullptr || !Lock())
        return false;
    bool removed = views_window->RemoveChild(view);
    Unlock();
    return removed;
}

int32 BBitmap::CountChildren() const {
    return views_window != nullptr ? views_window->CountChildren() : 0;
}

BView* BBitmap::ChildAt(int32 index) const {
    return views_window != nullptr ? views_window->ChildAt(index) : nullptr;
}

BView* BBitmap::FindView(const char* name) const {
    return views_window != nullptr ? views_window->FindView(name) : nullptr;
}

bool BBitmap::Lock() {
    return views_window != nullptr && views_window->Lock();
}

void BBitmap::Unlock() {
    if (views_window != nullptr)
        views_window->Unlock();
}

bool BBitmap::IsLocked() const {
    return views_window != nullptr && views_window->IsLocked();
}

void BBitmap::Allocate() {
    int32 pixel_size = BytesPerPixel(space);
    // A width or height that is infinite or not a number has no integer value, so it is refused
    // before the conversions below.
    if (!bounds.IsValid() || pixel_size == 0 || !std::isfinite(bounds.Width()) ||
        !std::isfinite(bounds.Height())) {
        status = B_BAD_VALUE;
        return;
    }
    // Both edges count and fractions are dropped: 0 to 99 is 100 columns, and 0.5 to 9.7 is 9 - 0
    // + 1 = 10.
    pixel_width = int32(std::floor(bounds.right) - std::floor(bounds.left)) + 1;
    pixel_height = int32(std::floor(bounds.bottom) - std::floor(bounds.top)) + 1;
    if (pixel_width > kMaxSide || pixel_height > kMaxSide) {
        status = B_NO_MEMORY;
        return;
    }
    bytes_per_row = pixel_width * pixel_size;
    bits_length = bytes_per_row * pixel_height;
    // The trailing parentheses zero the pixels, and nothrow turns a failed allocation into
    // B_NO_MEMORY.
    bits.reset(new (std::nothrow) uint8[size_t(bits_length)]());
    status = bits != nullptr ? B_OK : B_NO_MEMORY;
}
