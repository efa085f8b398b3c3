/*
 * Tests BSoundPlayer by playing through SDL's disk driver and reading back the file it writes. The
 * fixture selects the driver through environment variables before a player is made. FillQuarter
 * then supplies a constant level on the audio thread and records its calls in Calls, and the test
 * waits for a number of calls, stops the player and compares the record with the played samples.
 * One test switches to an unknown driver to reach the dummy fallback.
 */
#include <SoundPlayer.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Raw = media_raw_audio_format;
using namespace std::chrono_literals;

// What the fill function saw. It is written on SDL's audio thread and read by the test after
// Stop, which waits for the audio thread.
struct Calls {
    // These two are atomic because the test reads them while the audio thread runs. The plain
    // fields may be read only once the player has stopped.
    std::atomic<int> count{0};
    std::atomic<bool> running{false};
    size_t size = 0;
    media_raw_audio_format format;
    int notified_started = 0;
    int notified_stopped = 0;
};

// Fills the buffer with 0.25, which a float holds exactly and which differs from the silence of a
// paused device.
void FillQuarter(void* cookie, void* buffer, size_t size, const media_raw_audio_format& format) {
    auto* calls = static_cast<Calls*>(cookie);
    calls->running = true;
    calls->size = size;
    calls->format = format;
    float* samples = static_cast<float*>(buffer);
    for (size_t index = 0; index < size / sizeof(float); index++)
        samples[index] = 0.25f;
    // Stretches the call, so that a Stop that returned without waiting would very likely find
    // running still true.
    std::this_thread::sleep_for(5ms);
    // Counted at the end, so a count of 3 means three complete buffers.
    calls->count++;
    calls->running = false;
}

void Notify(void* cookie, sound_player_notification what, ...) {
    // Anything other than B_STARTED is counted as a stop.
    auto* calls = static_cast<Calls*>(cookie);
    (what == B_STARTED ? calls->notified_started : calls->notified_stopped)++;
}

// A buffer size of 0 leaves the choice to the player.
Raw StereoFloat(float rate, size_t buffer_size) {
    Raw format;
    format.frame_rate = rate;
    format.channel_count = 2;
    format.format = Raw::B_AUDIO_FLOAT;
    format.byte_order = B_MEDIA_LITTLE_ENDIAN;
    format.buffer_size = buffer_size;
    return format;
}

// Polls every 5 ms and gives up after 5 seconds, so a player that makes no calls fails the test
// instead of hanging it.
bool WaitFor(const std::atomic<int>& count, int wanted) {
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < 5s; std::this_thread::sleep_for(5ms)) {
        if (count >= wanted)
            return true;
    }
    return false;
}

// SDL's disk driver plays into a file: the floats as the fill function left them, and silence
// while paused. It writes a buffer every 10 ms here, faster than a sound card would.
class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override { UseDriver("disk"); }

    // Must run before a player opens its device. The last argument of 1 replaces values set
    // earlier, which lets a test override the driver chosen in SetUp.
    void UseDriver(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", folder.File("played.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "10", 1);
    }

    std::vector<float> Played() const {
        // Opening at the end makes tellg return the file size, so the position must go back to the
        // start before reading. Bytes beyond the last whole float are dropped.
        std::ifstream file(folder.File("played.raw"), std::ios::binary | std::ios::ate);
        if (!file)
            return {};
        std::vector<float> samples(size_t(file.tellg()) / sizeof(float));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(samples.data()),
                  std::streamsize(samples.size() * sizeof(float)));
        return samples;
    }

    TempFolder folder;
    // A fixture member outlives the players that are local to a test, so the cookie stays valid
    // until they have stopped.
    Calls calls;
};

TEST_F(SoundPlayerTest, TheFillFunctionGetsTheBufferSizeAndFormat) {
    Raw request = StereoFloat(44100, 16384);
    BSoundPlayer player(&request, "Vexo", FillQuarter, Notify, &calls);
    ASSERT_EQ(player.InitCheck(), B_OK);
    EXPECT_EQ(player.Format().frame_rate, 44100);
    EXPECT_EQ(player.Format().buffer_size, 16384u);
    EXPECT_FALSE(player.HasData());
    player.SetHasData(true);
    ASSERT_EQ(player.Start(), B_OK);
    ASSERT_TRUE(WaitFor(calls.count, 3));
    // When this returns, no call may be under way and none may follow. The 100 ms wait below is
    // several buffers long and would show a late one.
    player.Stop(true, true);
    EXPECT_FALSE(calls.running);
    int after_stop = calls.count;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.count, after_stop);

    EXPECT_EQ(calls.size, 16384u);
    EXPECT_EQ(calls.format.frame_rate, 44100);
    EXPECT_EQ(calls.format.channel_count, 2u);
    EXPECT_EQ(calls.format.format, Raw::B_AUDIO_FLOAT);
    EXPECT_EQ(calls.format.byte_order, uint32(B_MEDIA_HOST_ENDIAN));
    EXPECT_EQ(calls.format.buffer_size, 16384u);
    EXPECT_EQ(calls.notified_started, 1);
    EXPECT_EQ(calls.notified_stopped, 1);

    // What was played is what the fill function wrote, buffer after buffer, after the silence
    // the driver writes while the device waits to be started.
    std::vector<float> played = Played();
    // If no filled sample exists, this is the size of the file, and the length check below then
    // fails.
    size_t first = size_t(std::find(played.begin(), played.end(), 0.25f) - played.begin());
    // Each call fills 16384 / 4 = 4096 floats, so three calls make 12288. The run must be
    // unbroken, which shows that no buffer was lost or mixed with silence.
    size_t filled = size_t(after_stop) * 16384 / sizeof(float);
    ASSERT_GE(played.size(), first + filled);
    for (size_t index = first; index < first + filled; index++)
        ASSERT_EQ(played[index], 0.25f) << index;
}

TEST_F(SoundPlayerTest, WithoutDataThePlayerIsSilentAndCallsNothing) {
    Raw request = StereoFloat(44100, 4096);
    BSoundPlayer player(&request, "Vexo", FillQuarter, nullptr, &calls);
    ASSERT_EQ(player.Start(), B_OK);
    // Long enough for the disk driver to write several buffers.
    std::this_thread::sleep_for(150ms);
    player.Stop();
    EXPECT_EQ(calls.count, 0);
    std::vector<float> played = Played();
    // Proves that the device ran; otherwise the loop over the samples would pass with nothing to
    // check.
    ASSERT_FALSE(played.empty());
    for (float sample : played)
        ASSERT_EQ(sample, 0.0f);

    // The same player can be started again after Stop, and now it calls the fill function.
    player.SetHasData(true);
    EXPECT_TRUE(player.HasData());
    ASSERT_EQ(player.Start(), B_OK);
    EXPECT_TRUE(WaitFor(calls.count, 1));
}

TEST_F(SoundPlayerTest, FormatTellsTheRateAndLayoutInUse) {
    Raw request = StereoFloat(22050, 0);
    BSoundPlayer player(&request, "Vexo", FillQuarter, nullptr, &calls);
    ASSERT_EQ(player.InitCheck(), B_OK);
    EXPECT_EQ(player.Format().frame_rate, 22050);
    EXPECT_EQ(player.Format().channel_count, 2u);
    // The default is 4096 frames, and a stereo float frame takes 2 * 4 = 8 bytes, which makes
    // 32768.
    EXPECT_EQ(player.Format().buffer_size, 4096u * 8);

    BSoundPlayer defaults(nullptr, nullptr, FillQuarter, nullptr, &calls);
    ASSERT_EQ(defaults.InitCheck(), B_OK);
    EXPECT_GT(defaults.Format().frame_rate, 0);
    EXPECT_EQ(defaults.Format().channel_count, 2u);
    EXPECT_EQ(defaults.Format().format, Raw::B_AUDIO_FLOAT);

    Raw bad = StereoFloat(44100, 4096);
    bad.format = 0x03;
    BSoundPlayer refused(&bad, "Vexo", FillQuarter, nullptr, &calls);
    EXPECT_EQ(refused.InitCheck(), B_MEDIA_BAD_FORMAT);
    // A player that failed to initialize returns the same error from Start, and Stop must cope
    // with a player that never ran.
    EXPECT_EQ(refused.Start(), B_MEDIA_BAD_FORMAT);
    refused.Stop();
}

TEST_F(SoundPlayerTest, WithoutASoundDeviceThePlayerRunsOnTheDummyDriver) {
    UseDriver("nonexistent");
    {
        // The player lives in its own block so that it is gone before the driver hint is reset.
        Raw request = StereoFloat(44100, 4096);
        BSoundPlayer player(&request, "Vexo", FillQuarter, nullptr, &calls);
        ASSERT_EQ(player.InitCheck(), B_OK);
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
        player.SetHasData(true);
        ASSERT_EQ(player.Start(), B_OK);
        EXPECT_TRUE(WaitFor(calls.count, 2));
    }
    // The fallback stays for the process; the other tests choose their driver again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

TEST_F(SoundPlayerTest, DeletingAPlayingPlayerStopsIt) {
    Raw request = StereoFloat(44100, 4096);
    // On the heap, so that the test can destroy it while it plays.
    auto* player = new BSoundPlayer(&request, "Vexo", FillQuarter, nullptr, &calls);
    player->SetHasData(true);
    ASSERT_EQ(player->Start(), B_OK);
    ASSERT_TRUE(WaitFor(calls.count, 1));
    delete player;
    // The counter belongs to the fixture and can still be read. Had the audio thread outlived the
    // player, the count would rise during the wait below.
    int after_delete = calls.count;
    EXPECT_FALSE(calls.running);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.count, after_delete);
}

} // namespace
