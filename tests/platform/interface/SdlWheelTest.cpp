#include <SdlDisplay.h>

#include <InterfaceDefs.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the wheel messages a window is sent, up to a close box's B_QUIT_REQUESTED, which the
// test sends after them and which a looper otherwise handles itself.
class WheelCatcher : public BLooper {
public:
    WheelCatcher() : BLooper("wheel catcher") {}

    void DispatchMessage(BMessage* message, BHandler*) override {
        std::lock_guard guard(lock);
        if (message->what == B_QUIT_REQUESTED) {
            ended = true;
            return;
        }
        float x = -100;
        float y = -100;
        message->FindFloat("be:wheel_delta_x", &x);
        message->FindFloat("be:wheel_delta_y", &y);
        notches.emplace_back(x, y);
    }

    // Every notch up to the close box, which are then forgotten.
    std::vector<std::pair<float, float>> TakeUntilEnd() {
        for (bigtime_t waited = 0; waited < 10000000; waited += 2000) {
            {
                std::lock_guard guard(lock);
                if (ended) {
                    ended = false;
                    return std::exchange(notches, {});
                }
            }
            snooze(2000);
        }
        return {{-1000, -1000}};
    }

private:
    std::mutex lock;
    bool ended = false;
    std::vector<std::pair<float, float>> notches;
};

SDL_Event Wheel(uint32 sdl_window, int x, float precise_x, int y, float precise_y,
                Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = sdl_window;
    event.wheel.x = x;
    event.wheel.preciseX = precise_x;
    event.wheel.y = y;
    event.wheel.preciseY = precise_y;
    event.wheel.direction = direction;
    return event;
}

std::string Describe(const std::vector<std::pair<float, float>>& notches) {
    std::string text;
    for (const auto& [x, y] : notches)
        text += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
    return text;
}

// Feeds the translator wheel events of a window on SDL's offscreen driver; what went wrong, or
// nothing.
std::string CheckNotches() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto* catcher = new WheelCatcher;
    catcher->Run();
    // Left running at exit on purpose: the display's thread must not hold the process.
    auto* display = new SdlDisplay;
    NativeWindowSpec description;
    description.frame = BRect(10, 10, 49, 49);
    const native_window_id window = display->CreateWindow(description, BMessenger(catcher));
    const uint32 id = display->SdlWindowIdForTest(window);
    using Notches = std::vector<std::pair<float, float>>;
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        Notches expected;
    };
    const Case cases[] = {
        {"one notch right", {Wheel(id, 1, 1, 0, 0)}, {{1, 0}}},
        {"two notches left, whole values only", {Wheel(id, -2, 0, 0, 0)}, {{-1, 0}, {-1, 0}}},
        {"a flipped wheel", {Wheel(id, 1, 1, 0, 0, SDL_MOUSEWHEEL_FLIPPED)}, {{-1, 0}}},
        {"precise amounts add up",
         {Wheel(id, 0, 0.25f, 0, 0), Wheel(id, 0, 0.5f, 0, 0), Wheel(id, 0, 0.25f, 0, 0)},
         {{1, 0}}},
        {"the rest of each axis is its own",
         {Wheel(id, 0, 0.5f, 0, -0.5f), Wheel(id, 0, -0.25f, 0, -0.5f)},
         {{0, 1}}},
        {"the rest right of before completes a notch", {Wheel(id, 0, 0.75f, 0, 0)}, {{1, 0}}},
        {"both axes in one event", {Wheel(id, 1, 1, -1, -1)}, {{0, 1}, {1, 0}}},
        {"vertical only", {Wheel(id, 0, 0, 1, 1)}, {{0, -1}}},
    };
    std::string failures;
    for (const Case& test : cases) {
        std::vector<SDL_Event> events = test.events;
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.windowID = id;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        events.push_back(close);
        display->RunOnServerThreadForTest([&] {
            for (SDL_Event& event : events)
                SDL_PushEvent(&event);
        });
        const Notches notches = catcher->TakeUntilEnd();
        if (notches != test.expected)
            failures += std::string(test.name) + ": " + Describe(notches) + "; ";
    }
    return window >= 0 ? failures : "no window";
}

// A tilt wheel or a touchpad turns sideways: each notch of either axis is a message of its own,
// right positive as towards the user is, the other axis 0 in it. Runs in a child process, since
// the process's SDL video is the shared display's elsewhere.
TEST(SdlWheel, HorizontalNotchesArriveOnTheirOwnAxis) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = CheckNotches();
            if (!failures.empty())
                fprintf(stderr, "%s\n", failures.c_str());
            exit(failures.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
