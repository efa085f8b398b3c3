/*
 * Checks what BufferPlayer writes into output buffers, where it leaves the play position and which
 * messages reach the main window. Most tests make no sound player: they put a document in the
 * pool, call Pool.StartPlaying to set the position in the global play_cookie, then pull buffers
 * through Play as a player would. A document and its selection are set up before StartPlaying,
 * since the range comes from them. Messages go to the fixture's recording window and are counted
 * once it is idle. The last two tests run a real player, which shares the pool with the test's
 * thread.
 */
#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RecordingWindow.h"

#include "app/BufferPlayer.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"

#include <SoundPlayer.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 UPDATE_POSITION = 'updt';

media_raw_audio_format FloatOutput() {
    media_raw_audio_format format;
    format.frame_rate = 44100;
    format.channel_count = 2;
    format.format = media_raw_audio_format::B_AUDIO_FLOAT;
    format.byte_order = B_MEDIA_LITTLE_ENDIAN;
    return format;
}

// One output buffer of the given frames, as the sound player asks for it.
std::vector<float> Play(uint32 frames, const media_raw_audio_format& format = FloatOutput()) {
    // Prefilled with 99, so that samples the player does not write can be told from silence; the
    // test with another format expects the 99s back.
    std::vector<float> buffer(frames * 2, 99.0f);
    // The size is passed in bytes: 8 frames are 16 floats, or 64 bytes.
    BufferPlayer(&play_cookie, buffer.data(), buffer.size() * sizeof(float), format);
    return buffer;
}

std::vector<float> Channel(const std::vector<float>& buffer, int32 channel) {
    std::vector<float> samples;
    for (size_t index = size_t(channel); index < buffer.size(); index += 2)
        samples.push_back(buffer[index]);
    return samples;
}

std::vector<float> Frames(int64 first, int64 count, float (*sample)(int64)) {
    std::vector<float> samples;
    for (int64 frame = first; frame < first + count; frame++)
        samples.push_back(sample(frame));
    return samples;
}

// The cookie is global, so a pause, a loop or a peak left by one test would carry over into the
// next.
void ResetPlayCookie() {
    play_cookie.current = nullptr;
    play_cookie.end = nullptr;
    play_cookie.start = nullptr;
    play_cookie.left_peak = 0;
    play_cookie.right_peak = 0;
    play_cookie.fraction = 0;
    play_cookie.pause = false;
    play_cookie.loop = false;
    play_cookie.to_end = false;
    play_cookie.vu_countdown = 0;
}

void Halve(float* buffer, uint32 count, void*) {
    for (uint32 index = 0; index < count; index++)
        buffer[index] *= 0.5f;
}

// Keeps the largest value a hook after the halving one sees.
void KeepLargest(float* buffer, uint32 count, void* cookie) {
    // The cookie is the pointer given to SetPlayHook, here to a float of the test's.
    auto* largest = static_cast<float*>(cookie);
    for (uint32 index = 0; index < count; index++)
        *largest = std::max(*largest, buffer[index]);
}

// The count is atomic because a running player calls the hook while the test's thread reads it.
void CountCalls(float*, uint32, void* cookie) {
    static_cast<std::atomic<int32>*>(cookie)->fetch_add(1);
}

// The pool's main window is a recording window; the player is the test's to make.
class Playback : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        ResetPlayCookie();
        window->Run();
        Pool.main_window = window;
        // Most tests make no player, so the output rate that InitBufferPlayer would record is set
        // by hand.
        Pool.player_frequency = 44100;
    }
    // The player is stopped and deleted before the window pointer and the cookie it works with are
    // cleared.
    void TearDown() override {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        Pool.main_window = nullptr;
        ResetPlayCookie();
    }
    // Counts from the window's creation, after waiting until it has handled what was posted. A
    // test with several rounds has to compare with an earlier count.
    int32 Posted(uint32 code) {
        EXPECT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        return window->CountReceived(code);
    }

    RecordingWindow* window = new RecordingWindow;
    // Initialised from window, so it has to be declared after it.
    WindowDriver driver{window};
};

// 22050 / 44100 moves half a document frame per output frame, so 8 output frames end at document
// frame 4.
TEST_F(Playback, AHalfRateDocumentPlaysEverySampleTwiceOnBothSides) {
    PoolDocument document(1, 100, 22050);
    Pool.StartPlaying(0, true);
    std::vector<float> buffer = Play(8);
    std::vector<float> expected{0, 0, 1, 1, 2, 2, 3, 3};
    EXPECT_EQ(Channel(buffer, 0), expected);
    EXPECT_EQ(Channel(buffer, 1), expected);
    EXPECT_EQ(int64(Pool.play_pointer), 4);
}

// 48000 / 44100 is about 1.088 document frames per output frame. The surplus of 0.088 adds up to a
// whole frame after about 11.3 output frames, hence gaps of 11 or 12. The 400 output frames use
// about 435 of the 1000, so the end is not reached, and give about 35 skips.
TEST_F(Playback, AFasterDocumentSkipsOneSampleInElevenOrTwelve) {
    PoolDocument document(1, 1000, 48000);
    Pool.StartPlaying(0, true);
    std::vector<float> left = Channel(Play(400), 0);
    std::vector<size_t> skips;
    for (size_t index = 1; index < left.size(); index++) {
        const float moved = left[index] - left[index - 1];
        ASSERT_TRUE(moved == 1 || moved == 2) << "at output frame " << index;
        if (moved == 2)
            skips.push_back(index);
    }
    ASSERT_GT(skips.size(), 20u);
    for (size_t index = 1; index < skips.size(); index++) {
        const size_t gap = skips[index] - skips[index - 1];
        EXPECT_TRUE(gap == 11 || gap == 12) << "gap " << gap;
    }
}

TEST_F(Playback, ASelectionEndsBeforeItsLastFrameOrLoopsBackToTheCursor) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        PoolDocument document(2, 3000);
        PoolDocument::Select(1000, 2000, BOTH);
        const int32 stops_before = Posted(TRANSPORT_STOP);
        Pool.SetLoop(loop);
        // The start is an index into the interleaved samples, so a stereo frame number is doubled.
        Pool.StartPlaying(2 * 1000, false);
        // Ten frames more than the range: frames 1000 to 1999 play, then come either silence or
        // frames 1000 to 1009 again.
        std::vector<float> buffer = Play(1010);
        std::vector<float> left = Channel(buffer, 0);
        std::vector<float> right = Channel(buffer, 1);
        EXPECT_EQ(std::vector<float>(left.begin(), left.begin() + 1000),
                  Frames(1000, 1000, PoolDocument::Left));
        EXPECT_EQ(std::vector<float>(right.begin(), right.begin() + 1000),
                  Frames(1000, 1000, PoolDocument::Right));
        std::vector<float> after(left.begin() + 1000, left.end());
        EXPECT_EQ(after, loop ? Frames(1000, 10, PoolDocument::Left) : std::vector<float>(10, 0));
        EXPECT_EQ(Posted(TRANSPORT_STOP) - stops_before, loop ? 0 : 1);
        Pool.SetLoop(false);
    }
}

TEST_F(Playback, OneSelectedChannelOfAStereoDocumentPlaysOnBothSides) {
    for (int32 selection : {LEFT, RIGHT}) {
        PoolDocument document(2, 100);
        PoolDocument::Select(10, 50, selection);
        Pool.StartPlaying(2 * 10, false);
        std::vector<float> buffer = Play(5);
        std::vector<float> expected =
            Frames(10, 5, selection == LEFT ? PoolDocument::Left : PoolDocument::Right);
        EXPECT_EQ(Channel(buffer, 0), expected);
        EXPECT_EQ(Channel(buffer, 1), expected);
    }
}

TEST_F(Playback, PausingPlaysSilenceWithoutMovingOn) {
    PoolDocument document(2, 100);
    Pool.StartPlaying(2 * 5, true);
    play_cookie.pause = true;
    // Zeros rather than the prefilled 99 show that a paused player still writes its buffer.
    EXPECT_EQ(Play(4), std::vector<float>(8, 0));
    EXPECT_EQ(play_cookie.current, Pool.sample_memory + 2 * 5);
    EXPECT_EQ(int64(Pool.play_pointer), 5);
    play_cookie.pause = false;
    EXPECT_EQ(Channel(Play(2), 0), Frames(5, 2, PoolDocument::Left));
}

TEST_F(Playback, TheMeterShowsTheSoundTheHooksLeave) {
    PoolDocument document(2, 100);
    // Left is 0.8, 0.1, 0.2 and right is -0.2, 0.6, -0.9. Halved, the highest are 0.4 and 0.3; the
    // -0.9 does not count, as peaks are not taken from absolute values.
    const float first_frames[] = {0.8f, -0.2f, 0.1f, 0.6f, 0.2f, -0.9f};
    std::copy(std::begin(first_frames), std::end(first_frames), Pool.sample_memory.load());
    float largest = 0;
    // Registered before Halve but in a higher slot, so seeing 0.4 instead of 0.8 shows that the
    // slot decides the order.
    ASSERT_EQ(Pool.SetPlayHook(KeepLargest, 32, &largest), 32);
    ASSERT_EQ(Pool.SetPlayHook(Halve, 0, nullptr), 0);
    Pool.StartPlaying(0, true);
    Play(3);
    EXPECT_FLOAT_EQ(play_cookie.left_peak, 0.4f);
    EXPECT_FLOAT_EQ(play_cookie.right_peak, 0.3f);
    EXPECT_FLOAT_EQ(largest, 0.4f) << "the analyzer slots come after the filters'";
    // The hooks must go before the test returns, because one of them holds a pointer to the local
    // largest.
    Pool.RemovePlayHook(Halve, 0);
    Pool.RemovePlayHook(KeepLargest, 32);
}

TEST_F(Playback, PeaksAreNeverBelowZero) {
    PoolDocument document(1, 100);
    for (int32 frame = 0; frame < 100; frame++)
        Pool.sample_memory[frame] = -0.5f;
    Pool.StartPlaying(0, true);
    Play(10);
    EXPECT_EQ(play_cookie.left_peak, 0.0f);
    EXPECT_EQ(play_cookie.right_peak, 0.0f);
}

TEST_F(Playback, TheMeterIsToldAboutThreeTimesASecondAtMostOncePerBuffer) {
    PoolDocument document(2, 100000);
    Pool.StartPlaying(0, true);
    Play(512);
    // The countdown starts at 0, so the first buffer reports and sets it to 14700. Each 4096-byte
    // buffer then takes its size off: 10604, 6508, 2412, and below zero at the fifth. A 65536-byte
    // buffer uses it up at once.
    EXPECT_EQ(int32(play_cookie.vu_countdown), 14700);
    for (int32 buffer = 1; buffer < 9; buffer++)
        Play(512);
    EXPECT_EQ(Posted(UPDATE_POSITION), 3) << "4096-byte buffers: the first, fifth and ninth";
    for (int32 buffer = 0; buffer < 3; buffer++)
        Play(8192);
    EXPECT_EQ(Posted(UPDATE_POSITION), 6) << "65536-byte buffers: every one";
}

TEST_F(Playback, PlayingBackwardsWrapsToTheEndOfTheRange) {
    PoolDocument document(1, 10, -44100);
    Pool.StartPlaying(2, true);
    // The last frame, 9, ends the range and is not played, so going back from 0 leads to 8.
    EXPECT_EQ(Channel(Play(6), 0), (std::vector<float>{2, 1, 0, 8, 7, 6}));
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);
}

TEST_F(Playback, BuffersOfAnotherFormatOrWithoutADocumentAreLeftAlone) {
    {
        PoolDocument document(1, 10);
        Pool.StartPlaying(0, true);
        media_raw_audio_format shorts = FloatOutput();
        shorts.format = media_raw_audio_format::B_AUDIO_SHORT;
        EXPECT_EQ(Play(4, shorts), std::vector<float>(8, 99));
    }
    Pool.StartPlaying(0, true);
    EXPECT_EQ(Play(4), std::vector<float>(8, 0)) << "no document";
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);
}

TEST_F(Playback, RunsOnTheSoundPlayerUntilTheEnd) {
    PoolDocument document(2, 20000);
    // Set beforehand, so that the check below shows InitBufferPlayer clearing it.
    play_cookie.pause = true;
    Pool.InitBufferPlayer(44100);
    EXPECT_FALSE(play_cookie.pause) << "a new player plays";
    ASSERT_NE(Pool.player, nullptr);
    ASSERT_EQ(Pool.player->InitCheck(), B_OK);
    EXPECT_EQ(float(Pool.player_frequency), 44100.0f);
    EXPECT_FALSE(Pool.player->HasData()) << "a new player is not started";
    std::atomic<int32> calls{0};
    const int32 slot = Pool.SetPlayHook(CountCalls, 0, &calls);
    Pool.StartPlaying(0, true);
    EXPECT_TRUE(Pool.IsPlaying());
    EXPECT_TRUE(window->WaitFor(TRANSPORT_STOP, 5000000));
    EXPECT_GE(calls.load(), 1);
    // Frames count from 0, so 19999 is the last of the 20000.
    EXPECT_EQ(int64(Pool.play_pointer), 19999) << "the last frame ends the range";
    Pool.RemovePlayHook(CountCalls, slot);
    const int32 after_removal = calls.load();
    // Gives a player that is still running time to call the hook, if removing it had not worked.
    snooze(300000);
    EXPECT_EQ(calls.load(), after_removal);
    Pool.StopPlaying();
    EXPECT_FALSE(Pool.IsPlaying());
}

// After a load the application's thread makes the player anew at the document's rate while the
// window's thread may be starting or stopping playback: neither may reach a player the other is
// deleting (the sanitizer builds see it when they do).
TEST_F(Playback, ThePlayerIsReplacedWhileAnotherThreadStartsAndStopsIt) {
    PoolDocument document(2, 20000);
    Pool.InitBufferPlayer(44100);
    std::atomic<bool> replacing{true};
    std::atomic<int32> starts{0};
    std::thread transport([&] {
        while (replacing) {
            Pool.StartPlaying(0, true);
            starts++;
            Pool.StopPlaying();
            snooze(1000);
        }
    });
    for (int32 round = 0; round < 4; round++) {
        // The rate changes in each round, and the fourth ends on 44100, the rate checked below.
        Pool.MatchPlayerTo(round % 2 == 0 ? 22050 : 44100);
        Pool.StopPlayer();
    }
    replacing = false;
    // Joined before the checks: the thread uses the test's locals, and its loop ends with
    // StopPlaying, so nothing may be playing afterwards.
    transport.join();
    EXPECT_GT(starts.load(), 0);
    ASSERT_NE(Pool.player, nullptr);
    EXPECT_EQ(float(Pool.player_frequency), 44100.0f);
    EXPECT_FALSE(Pool.IsPlaying());
}

} // namespace
