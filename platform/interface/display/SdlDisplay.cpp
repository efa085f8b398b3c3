#include <SdlDisplay.h>

#include <SdlEventTranslator.h>
#include <SdlLibrary.h>
#include <SdlStagingImage.h>
#include <SdlWindow.h>
#include <X11Calls.h>

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace {

// The display's thread wakes at least this often, in milliseconds, though a request wakes it
// at once.
constexpr int32 kLongestWait = 250;

// Size limits beyond any screen; X11 keeps window sizes in 16 bits.
constexpr int32 kLargestSide = 32767;

constexpr int32 kCursorSide = 16;
constexpr size_t kCursorImageOffset = 4;
constexpr size_t kCursorMaskOffset = 36;

int ToPixel(float coordinate) {
    return int(std::lround(coordinate));
}

Uint32 NativeFlags(const NativeWindowSpec& description) {
    const bool no_border = description.look == B_NO_BORDER_WINDOW_LOOK;
    const bool avoids_focus = (description.flags & B_AVOID_FOCUS) != 0;
    if (no_border && (description.feel == B_FLOATING_ALL_WINDOW_FEEL || avoids_focus)) {
        const Uint32 kind = avoids_focus ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU;
        return kind | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    }
    Uint32 flags = 0;
    if (no_border || description.look == B_BORDERED_WINDOW_LOOK)
        flags |= SDL_WINDOW_BORDERLESS;
    if (description.look == B_FLOATING_WINDOW_LOOK)
        flags |= SDL_WINDOW_UTILITY;
    if (description.feel != B_NORMAL_WINDOW_FEEL)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (SdlWindow::IsResizable(description.flags))
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

constexpr int kConnectAttempts = 5;
constexpr auto kConnectPause = std::chrono::milliseconds(200);

constexpr const char* kNoDisplayNamed = "no display is named: neither DISPLAY (X11) nor "
                                        "WAYLAND_DISPLAY (Wayland) is set";

// An environment variable that is set to something.
const char* Named(const char* variable) {
    const char* value = getenv(variable);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// What the environment names for SDL's video: the displays, and the driver a user chose.
struct VideoChoice {
    const char* x11 = Named("DISPLAY");
    const char* wayland = Named("WAYLAND_DISPLAY");
    const char* driver = Named(SDL_HINT_VIDEODRIVER);

    bool NamesDisplay() const { return x11 != nullptr || wayland != nullptr; }

    // SDL's drivers for the named displays only. Left to itself SDL would try every driver it
    // has: libwayland prints its complaints when there is no Wayland display, and SDL ends on
    // its offscreen driver, which shows nothing.
    const char* Drivers() const {
        if (x11 != nullptr && wayland != nullptr)
            return "x11,wayland";
        return x11 != nullptr ? "x11" : "wayland";
    }

    // How the user named what SDL tried, for the user to read: "DISPLAY=:1", and so on.
    std::string Description() const {
        std::string description;
        const std::pair<const char*, const char*> named[] = {
            {"DISPLAY", x11}, {"WAYLAND_DISPLAY", wayland}, {SDL_HINT_VIDEODRIVER, driver}};
        for (const auto& [variable, value] : named) {
            if (value == nullptr)
                continue;
            if (!description.empty())
                description += ", ";
            description += std::string(variable) + "=" + value;
        }
        return description;
    }
};

} // namespace

void SdlDisplay::CursorDeleter::operator()(SDL_Cursor* cursor) const {
    SDL_FreeCursor(cursor);
}

SdlDisplay::SdlDisplay() : translator(std::make_unique<SdlEventTranslator>()) {
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    server =
        std::thread([this, started = std::move(started)]() mutable { Serve(std::move(started)); });
    ready.wait();
    if (init_status != B_OK)
        server.join();
}

SdlDisplay::~SdlDisplay() {
    Shutdown();
}

void SdlDisplay::Shutdown() {
    if (std::this_thread::get_id() == server_thread) {
        stopping = true;
        return;
    }
    std::lock_guard guard(shutdown_lock);
    if (!server.joinable())
        return;
    Queue([this] { stopping = true; });
    server.join();
}

void SdlDisplay::Serve(std::promise<void> started) {
    server_thread = std::this_thread::get_id();
    pthread_setname_np(pthread_self(), "sdl display");
    SdlLibrary::Prepare();
    StartVideo();
    {
        std::lock_guard guard(requests_lock);
        accepting = init_status == B_OK;
    }
    started.set_value();
    if (init_status != B_OK)
        return;
    while (!stopping) {
        SDL_Event event;
        if (NextEvent(&event, translator->WaitLimit(kLongestWait)) && event.type != wake_event)
            translator->Translate(event);
        translator->Idle();
        RunRequests();
    }
    StopVideo();
}

void SdlDisplay::StartVideo() {
    const VideoChoice choice;
    if (choice.driver == nullptr && !choice.NamesDisplay()) {
        Fail(B_NAME_NOT_FOUND, kNoDisplayNamed);
        return;
    }
    display_name = choice.Description();
    if (choice.driver == nullptr)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.Drivers(), SDL_HINT_OVERRIDE);
    // A sound editor lets the screen saver run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A display that is there but busy (many programs connecting at once) can refuse a
    // connection for a moment: try again a few times before giving up, but only when a display
    // is named at all.
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; attempt++) {
        if (attempt == kConnectAttempts || !choice.NamesDisplay()) {
            Fail(B_ERROR, SDL_GetError());
            return;
        }
        std::this_thread::sleep_for(kConnectPause);
    }
    wake_event = SDL_RegisterEvents(1);
    if (wake_event == Uint32(-1)) {
        Fail(B_ERROR, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    // SDL would draw window surfaces through OpenGL; X11's own shared-memory images update
    // just the changed rectangles and load no GL driver. Other drivers need SDL's way.
    // SDL's own error handler (set when its video starts) passes errors on to Xlib's.
    // SDL's X11 events drop a click that comes just after the window got the focus; the click
    // that activates a window acts, as on the platform.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        X11Calls::ReportErrorsAndCarryOn();
        WaitOnXConnection();
    }
    SDL_StartTextInput();
    init_status = B_OK;
}

void SdlDisplay::Fail(status_t status, const char* reason) {
    init_status = status;
    problem = reason;
}

// While SDL waits for events itself, an event pushed from another thread makes it send an X
// event to its newest window, through a second connection of its own. The display's thread may
// destroy that window before the X server comes to the event, and the event then fails. So on
// X11 the display's thread waits itself, for the X connection or a byte on a pipe of its own.
void SdlDisplay::WaitOnXConnection() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr)
        return;
    const int connection = X11Calls::ConnectionOf(probe);
    int ends[2];
    if (connection >= 0 && pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        x_connection = connection;
        wake_read = ends[0];
        wake_write = ends[1];
    }
    SDL_DestroyWindow(probe);
}

bool SdlDisplay::NextEvent(SDL_Event* event, int32 limit) {
    if (wake_read < 0)
        return SDL_WaitEventTimeout(event, limit) == 1;
    // Polling reads everything the X connection holds, so the wait below misses nothing.
    if (SDL_PollEvent(event) == 1)
        return true;
    pollfd sources[] = {{x_connection, POLLIN, 0}, {wake_read, POLLIN, 0}};
    poll(sources, 2, limit);
    char drained[64];
    while (read(wake_read, drained, sizeof drained) > 0) {
    }
    return SDL_PollEvent(event) == 1;
}

void SdlDisplay::Wake() {
    if (wake_write >= 0) {
        const char byte = 0;
        (void)!write(wake_write, &byte, 1);
        return;
    }
    SDL_Event event{};
    event.type = wake_event;
    SDL_PushEvent(&event);
}

void SdlDisplay::StopVideo() {
    {
        // Questions still queued are dropped, and those who wait for them get their fallback.
        std::lock_guard guard(requests_lock);
        accepting = false;
        requests.clear();
        for (int* end : {&wake_read, &wake_write}) {
            if (*end >= 0)
                close(*end);
            *end = -1;
        }
    }
    {
        std::lock_guard guard(staging_lock);
        staging.clear();
    }
    windows.clear();
    cursors.clear();
    SDL_StopTextInput();
    // Only video: the sound player keeps SDL's audio.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::Queue(std::function<void()> request) {
    // The wake event is pushed under the lock so that SDL's video cannot be closed meanwhile.
    std::lock_guard guard(requests_lock);
    if (!accepting)
        return false;
    requests.push_back(std::move(request));
    if (!wake_pending) {
        wake_pending = true;
        Wake();
    }
    return true;
}

void SdlDisplay::RunRequests() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard guard(requests_lock);
        batch.swap(requests);
        wake_pending = false;
    }
    for (std::function<void()>& request : batch)
        request();
}

template <typename Result>
Result SdlDisplay::Ask(std::function<Result()> question, Result fallback) {
    if (std::this_thread::get_id() == server_thread)
        return question();
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(question));
    std::future<Result> answer = task->get_future();
    if (!Queue([task] { (*task)(); }))
        return fallback;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        // The display stopped before it came to the question.
        return fallback;
    }
}

void SdlDisplay::QueueForWindow(native_window_id window, std::function<void(SdlWindow&)> work) {
    Queue([this, window, work = std::move(work)] {
        if (SdlWindow* found = FindWindow(window))
            work(*found);
    });
}

SdlWindow* SdlDisplay::FindWindow(native_window_id window) const {
    const auto found = windows.find(window);
    return found != windows.end() ? found->second.get() : nullptr;
}

std::shared_ptr<SdlStagingImage> SdlDisplay::FindStaging(native_window_id window) {
    std::lock_guard guard(staging_lock);
    const auto found = staging.find(window);
    return found != staging.end() ? found->second : nullptr;
}

native_window_id SdlDisplay::CreateWindow(const NativeWindowSpec& description, BMessenger events) {
    return Ask<native_window_id>([&] { return MakeWindow(description, events); }, -1);
}

native_window_id SdlDisplay::MakeWindow(const NativeWindowSpec& description, BMessenger events) {
    const BRect frame = description.frame;
    const int width = std::max(1, ToPixel(frame.right - frame.left) + 1);
    const int height = std::max(1, ToPixel(frame.bottom - frame.top) + 1);
    SDL_Window* native = SDL_CreateWindow(description.title != nullptr ? description.title : "",
                                          ToPixel(frame.left), ToPixel(frame.top), width, height,
                                          SDL_WINDOW_HIDDEN | NativeFlags(description));
    if (native == nullptr)
        return -1;
    const native_window_id window = next_window++;
    auto image = std::make_shared<SdlStagingImage>();
    {
        std::lock_guard guard(staging_lock);
        staging[window] = image;
    }
    windows[window] =
        std::make_unique<SdlWindow>(native, events, description.flags, std::move(image));
    return window;
}

void SdlDisplay::DestroyWindow(native_window_id window) {
    {
        std::lock_guard guard(staging_lock);
        staging.erase(window);
    }
    Queue([this, window] { windows.erase(window); });
}

void SdlDisplay::ShowWindow(native_window_id window) {
    QueueForWindow(window, [](SdlWindow& native) { SDL_ShowWindow(native.Native()); });
}

void SdlDisplay::HideWindow(native_window_id window) {
    QueueForWindow(window, [](SdlWindow& native) { native.Hide(); });
}

void SdlDisplay::RaiseWindow(native_window_id window) {
    QueueForWindow(window, [](SdlWindow& native) { native.Activate(); });
}

void SdlDisplay::MoveWindow(native_window_id window, BPoint screen_left_top) {
    const int x = ToPixel(screen_left_top.x);
    const int y = ToPixel(screen_left_top.y);
    QueueForWindow(window,
                   [x, y](SdlWindow& native) { SDL_SetWindowPosition(native.Native(), x, y); });
}

void SdlDisplay::ResizeWindow(native_window_id window, int32 width, int32 height) {
    const int new_width = std::clamp(width, 1, kLargestSide);
    const int new_height = std::clamp(height, 1, kLargestSide);
    QueueForWindow(window, [new_width, new_height](SdlWindow& native) {
        SDL_SetWindowSize(native.Native(), new_width, new_height);
    });
}

void SdlDisplay::SetSizeLimits(native_window_id window, int32 min_width, int32 max_width,
                               int32 min_height, int32 max_height) {
    const int smallest_width = std::clamp(min_width, 1, kLargestSide);
    const int smallest_height = std::clamp(min_height, 1, kLargestSide);
    const int largest_width = std::clamp(max_width, smallest_width, kLargestSide);
    const int largest_height = std::clamp(max_height, smallest_height, kLargestSide);
    QueueForWindow(window, [=](SdlWindow& native) {
        // SDL refuses a minimum above the current maximum, so the maximum is lifted first.
        SDL_SetWindowMaximumSize(native.Native(), kLargestSide, kLargestSide);
        SDL_SetWindowMinimumSize(native.Native(), smallest_width, smallest_height);
        SDL_SetWindowMaximumSize(native.Native(), largest_width, largest_height);
    });
}

void SdlDisplay::SetTitle(native_window_id window, const char* title) {
    QueueForWindow(window, [title = std::string(title != nullptr ? title : "")](SdlWindow& native) {
        SDL_SetWindowTitle(native.Native(), title.c_str());
    });
}

void SdlDisplay::Present(native_window_id window, const uint8* bits, int32 bytes_per_row,
                         int32 width, int32 height, const BRegion& changed) {
    if (bits == nullptr || width <= 0 || height <= 0 || bytes_per_row < width * 4)
        return;
    const std::shared_ptr<SdlStagingImage> image = FindStaging(window);
    if (image != nullptr && image->Copy(bits, bytes_per_row, width, height, changed))
        QueueForWindow(window, [](SdlWindow& native) { native.ShowStaged(false); });
}

BRect SdlDisplay::ScreenFrame() {
    return Ask<BRect>(
        [] {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(0, &bounds) != 0)
                return BRect();
            return BRect(float(bounds.x), float(bounds.y), float(bounds.x + bounds.w - 1),
                         float(bounds.y + bounds.h - 1));
        },
        BRect());
}

void SdlDisplay::GetMouse(BPoint* screen_where, uint32* buttons) {
    translator->GetMouse(screen_where, buttons);
}

uint32 SdlDisplay::Modifiers() {
    return translator->Modifiers();
}

native_cursor_id SdlDisplay::CreateCursor(const uint8* data) {
    if (data == nullptr || data[0] != kCursorSide || data[1] != 1)
        return -1;
    return Ask<native_cursor_id>([&] { return MakeCursor(data); }, -1);
}

native_cursor_id SdlDisplay::MakeCursor(const uint8* data) {
    // The platform's image and mask bits mean what SDL's data and mask bits mean: image set is
    // black, mask clear is transparent. SDL's offscreen driver has no cursors at all.
    SDL_Cursor* cursor = SDL_CreateCursor(data + kCursorImageOffset, data + kCursorMaskOffset,
                                          kCursorSide, kCursorSide, data[3], data[2]);
    if (cursor == nullptr)
        return -1;
    const native_cursor_id id = next_cursor++;
    cursors[id].reset(cursor);
    return id;
}

void SdlDisplay::DeleteCursor(native_cursor_id cursor) {
    Queue([this, cursor] {
        const auto found = cursors.find(cursor);
        if (found == cursors.end())
            return;
        for (auto& [id, window] : windows) {
            if (window->Cursor() == found->second.get())
                window->SetCursor(nullptr);
        }
        // SDL puts up its default cursor when the one shown is freed.
        cursors.erase(found);
    });
}

void SdlDisplay::SetCursor(native_window_id window, native_cursor_id cursor) {
    QueueForWindow(window, [this, cursor](SdlWindow& native) {
        const auto found = cursors.find(cursor);
        native.SetCursor(found != cursors.end() ? found->second.get() : nullptr);
        if (SDL_GetMouseFocus() == native.Native())
            native.ApplyCursor();
    });
}

void SdlDisplay::SetClipboardText(const char* text) {
    Queue(
        [text = std::string(text != nullptr ? text : "")] { SDL_SetClipboardText(text.c_str()); });
}

std::string SdlDisplay::ClipboardText() {
    return Ask<std::string>(
        [] {
            char* text = SDL_GetClipboardText();
            std::string copy = text != nullptr ? text : "";
            SDL_free(text);
            return copy;
        },
        std::string());
}

bool SdlDisplay::RunOnServerThreadForTest(const std::function<void()>& work) {
    return Ask<bool>(
        [&] {
            work();
            return true;
        },
        false);
}

uint32 SdlDisplay::SdlWindowIdForTest(native_window_id window) {
    return Ask<uint32>(
        [&] {
            const SdlWindow* found = FindWindow(window);
            return found != nullptr ? uint32(SDL_GetWindowID(found->Native())) : 0u;
        },
        0u);
}
