/*
 * Shared tools for tests that feed the global Pool's play hooks from their own thread, end
 * analyzer windows in two ways and read drawn pixels back. SlotOf and the check in TearDown both
 * read Pool.play_hooks, so a window must be gone, with its hook, before its test ends.
 */
#include "AnalyzerTesting.h"

#include "app/CommonPool.h"

#include <Bitmap.h>
#include <OS.h>

std::vector<float> StereoBuffer(int32 frames, float left, float right) {
    std::vector<float> buffer;
    for (int32 frame = 0; frame < frames; frame++) {
        buffer.push_back(left);
        buffer.push_back(right);
    }
    return buffer;
}

void PlayThroughHooks(std::vector<float> buffer) {
    Pool.CallPlayHooks(buffer.data(), uint32(buffer.size()));
}

void StopPulse(WindowDriver& driver) {
    driver.InWindow([&] { driver.window->SetPulseRate(0); });
}

void CloseAndWait(BWindow* window) {
    // Taken first, because the window may already be deleted once it has handled the request.
    const thread_id thread = window->Thread();
    ASSERT_EQ(window->PostMessage(B_QUIT_REQUESTED), B_OK);
    status_t result;
    wait_for_thread(thread, &result);
}

void QuitByCode(BWindow* window) {
    ASSERT_TRUE(window->Lock());
    // Quit needs the lock and takes the window with it, so no Unlock follows.
    window->Quit();
}

int32 SlotOf(const void* cookie) {
    // A cookie counts only while its slot has a hook; one left behind in an empty slot is passed
    // over.
    for (int32 slot = 0; slot < kPlayHookSlots; slot++) {
        if (Pool.play_hooks[slot] != nullptr && Pool.play_hook_cookies[slot] == cookie)
            return slot;
    }
    return -1;
}

std::pair<int32, int32> RowsOf(const BBitmap* pixels, rgb_color colour) {
    std::pair<int32, int32> rows{-1, -1};
    const BRect bounds = pixels->Bounds();
    for (int32 y = 0; y <= int32(bounds.bottom); y++) {
        for (int32 x = 0; x <= int32(bounds.right); x++) {
            if (PixelAt(pixels, x, y) != colour)
                continue;
            if (rows.first < 0)
                rows.first = y;
            rows.second = y;
        }
    }
    return rows;
}

void AnalyzerTest::SetUp() {
    ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
    Pool.player_frequency = 44100;
}

void AnalyzerTest::TearDown() {
    for (int32 slot = 0; slot < kPlayHookSlots; slot++)
        EXPECT_EQ(Pool.play_hooks[slot], nullptr) << "slot " << slot;
}
