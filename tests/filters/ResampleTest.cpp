/*
 * Checks the conversion of the pool's document to another rate, channel count and resolution, and
 * the window in which these are chosen. The conversion tests put a PoolDocument into the shared
 * Pool, run a Resampler over it and compare samples, format, undo history, player and files on
 * disk with values worked out by hand. DocumentState snapshots show what a refused or undone
 * conversion leaves behind, and AlertDuring answers the alert that would otherwise hold up the
 * test. The window tests click and type through a WindowDriver and end at the stored preferences
 * and the posted request. Pool, Prefs, Hist and Peak are global, so what one test sets can reach
 * the next unless it is set again.
 */
#include "DummyAudio.h"
#include "PoolDocument.h"
#include "RateWindowTest.h"
#include "RecordingWindow.h"

#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "edit/History.h"
#include "filters/NumberList.h"
#include "filters/ResampleWindow.h"
#include "filters/Resampler.h"
#include "settings/Preferences.h"

#include <Button.h>
#include <DataIO.h>
#include <File.h>
#include <RadioButton.h>
#include <SoundPlayer.h>
#include <ScopedVariable.h>
#include <ShownAlert.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 DO_RESAMPLE = 'rspD';

// Pool.size is the index of the last frame, not the number of frames, hence the + 1. A stereo
// document of 10 frames has size 9 and gives (9 + 1) * 2 = 20 interleaved samples.
std::vector<float> Samples() {
    const float* memory = Pool.sample_memory;
    return std::vector<float>(memory, memory + (Pool.size + 1) * Pool.channels);
}

// Replaces the samples of the document in the pool, which has room for them.
void SetSamples(const std::vector<float>& samples) {
    // Nothing is checked here: the vector may hold at most (Pool.size + 1) * Pool.channels
    // samples, or the copy runs past the document's memory. A shorter vector leaves the later
    // samples as they were.
    std::copy(samples.begin(), samples.end(), static_cast<float*>(Pool.sample_memory));
}

// The levels are percentages, 100 leaving a channel as loud as it was. The conversions that keep
// the channel count leave them at the default.
Resampler::Target To(float frequency, int32 channels, int32 bits, int32 left_level = 100,
                     int32 right_level = 100) {
    Resampler::Target target;
    target.frequency = frequency;
    target.channels = channels;
    target.bits = bits;
    target.left_level = left_level;
    target.right_level = right_level;
    return target;
}

// Everything of the document that a conversion changes.
struct DocumentState {
    std::vector<float> samples;
    int64 size = 0;
    float frequency = 0;
    int32 channels = 0;
    int32 sample_bits = 0;
    std::vector<uint8> format;
    int64 pointer = 0;
    int64 r_sel_pointer = 0;
    int64 l_pointer = 0;
    int64 r_pointer = 0;
    int32 selection = 0;
    bool changed = false;

    static DocumentState OfPool() {
        DocumentState state;
        state.samples = Samples();
        state.size = Pool.size;
        state.frequency = Pool.frequency;
        state.channels = Pool.channels;
        state.sample_bits = Pool.sample_bits;
        // The format is kept as raw bytes, because that lets the defaulted comparison cover the
        // whole media_format, whichever part of its union is in use.
        const auto* format = reinterpret_cast<const uint8*>(&Pool.format);
        state.format.assign(format, format + sizeof(media_format));
        state.pointer = Pool.pointer;
        state.r_sel_pointer = Pool.r_sel_pointer;
        state.l_pointer = Pool.l_pointer;
        state.r_pointer = Pool.r_pointer;
        state.selection = Pool.selection;
        state.changed = Pool.changed;
        return state;
    }
    // Compares member by member, the samples exactly and without a tolerance, so a single changed
    // sample makes two states differ.
    bool operator==(const DocumentState&) const = default;
};

// A work file in memory that takes only so many bytes (a short write), or that gives back fewer
// bytes than it holds.
class FailingFile : public BMallocIO {
public:
    static constexpr size_t kEverything = SIZE_MAX;

    FailingFile(size_t write_budget, size_t read_budget)
        : write_budget(write_budget), read_budget(read_budget) {}

    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override {
        // The test before the subtraction is needed because size_t is unsigned: a position past
        // the budget would wrap to a huge room. With a budget of 5000, a write of 4000 bytes at 0
        // goes through whole, one of 4000 at 4000 is cut to 1000, and one at 8000 writes nothing.
        // The caller sees only the smaller count returned, not an error code.
        const size_t room = size_t(position) < write_budget ? write_budget - size_t(position) : 0;
        return BMallocIO::WriteAt(position, buffer, std::min(size, room));
    }
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override {
        // Cuts reads in the same way, although the bytes beyond the budget were stored. This lets
        // a conversion write its whole result and then come up short when it fetches it back.
        const size_t left = size_t(position) < read_budget ? read_budget - size_t(position) : 0;
        return BMallocIO::ReadAt(position, buffer, std::min(size, left));
    }

private:
    size_t write_budget;
    size_t read_budget;
};

// Sees the entries made in some folders while it lives, whoever makes them.
class EntryWatch {
public:
    // Only entries made after this constructor are seen, so folders and links that belong to a
    // test's preparation must exist before it runs. A watch covers the folder itself and not its
    // subfolders, which have to be listed separately.
    explicit EntryWatch(const std::vector<std::string>& folders) {
        for (const std::string& folder : folders) {
            const int watch = inotify_add_watch(descriptor, folder.c_str(), IN_CREATE);
            EXPECT_GE(watch, 0) << folder;
            watched[watch] = folder;
        }
    }
    ~EntryWatch() { close(descriptor); }
    EntryWatch(const EntryWatch&) = delete;
    EntryWatch& operator=(const EntryWatch&) = delete;

    // The paths of the entries made so far.
    std::vector<std::string> Made() const {
        std::vector<std::string> made;
        // The events are read in place through a pointer to inotify_event, so the buffer needs
        // that type's alignment.
        alignas(inotify_event) char events[4096];
        ssize_t length;
        // The descriptor does not block, so once the queue is empty read() returns -1 and the loop
        // ends instead of waiting. Reading also takes the events out of the queue: a second call
        // gives only the entries made since the first.
        while ((length = read(descriptor, events, sizeof(events))) > 0) {
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
                made.push_back(watched.at(event->wd) + "/" + event->name);
                // Each event is followed by its name, padded with null bytes to the length in len,
                // so the next event starts after the header and len bytes, not after the visible
                // length of the name.
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return made;
    }

private:
    // Has its value before the constructor's body runs, which adds the watches to it. Without
    // IN_NONBLOCK, Made() would hang as soon as it had read the last event.
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::map<int, std::string> watched;
};

// Runs the action in a thread of its own, answers the alert it shows with its one button and
// returns the alert's text, or "" when none came.
std::string AlertDuring(const std::function<void()>& action) {
    // The action needs its own thread because it stays inside the alert until a button is clicked,
    // and the click has to come from here. The action therefore runs under another thread id than
    // the test, which matters for work files named by thread.
    std::thread acting(action);
    BAlert* alert = ShownAlert();
    // Kept only as an address to wait for. The alert goes away after the click, so its text is
    // copied before the click and nothing is read through either pointer afterwards.
    const BLooper* shown = alert;
    std::string text;
    if (alert != nullptr) {
        text = alert->Text();
        ClickAlertButton(alert, 0);
    }
    // Joined whether an alert came or not, so the result that the action wrote into the caller's
    // variable can be read once this function returns.
    acting.join();
    if (shown != nullptr)
        WaitUntilGone(shown);
    return text;
}

// The pool's main window is a recording window, and the undo history and the conversions' work
// files use a temporary folder of the test's.
class Resample : public testing::Test {
protected:
    // The folder preference is set before Hist.Init(), so that the history starts out with the
    // test's own folder. A keep_free of 0 asks for no spare disk space; the failure test raises it
    // to INT32_MAX to have a conversion refused.
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay && kDummyAudio);
        window->Run();
        Pool.main_window = window;
        Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
        Prefs.save_undo = true;
        Prefs.keep_free = 0;
        // Short buffers, so that making a player again waits for little.
        Prefs.buffer_size = 4096;
        Hist.Init();
    }
    // The player is stopped and deleted first, while the pool still has its main window. The
    // history is reset and the buffer size put back because both are global and outlive the
    // fixture.
    void TearDown() override {
        Pool.StopPlaying();
        Pool.DeletePlayer();
        Pool.main_window = nullptr;
        Hist.Reset();
        Prefs.buffer_size = buffer_size;
    }
    bool Convert(const Resampler::Target& target) { return Resampler(target).Run(); }
    // Waits for the window to work off its queue before counting, since a message still on its way
    // would be missed. The count covers the window's whole life, so tests take it before and after
    // a step and compare the two.
    int32 Posted(uint32 code) {
        EXPECT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
        return window->CountReceived(code);
    }

    // Read while the fixture is constructed, which is before SetUp() puts 4096 in its place, so
    // TearDown() has the earlier value to restore.
    const int32 buffer_size = Prefs.buffer_size;
    SettingsHome home;
    TempFolder temp;
    RecordingWindow* window = new RecordingWindow;
    WindowDriver driver{window};
};

TEST_F(Resample, RatesRepeatOrDropFramesAndTheRoundedUpEndIsSilent) {
    constexpr int64 kSilent = -1;
    struct Case {
        float from;
        float to;
        // The input frame each output frame comes from.
        std::vector<int64> frames;
    };
    // The last output index is the last input index, 9, times to / from, rounded up. From 44100 to
    // 22050 that is 4.5, so 5: there are six frames, and the sixth would come from input frame 10,
    // which does not exist, so it is silent. From 30000 to 20000 the step is 1.5, and the
    // positions 0, 1.5, 3, 4.5, 6, 7.5 and 9 are cut to 0, 1, 3, 4, 6, 7 and 9.
    const Case cases[] = {
        {44100, 22050, {0, 2, 4, 6, 8, kSilent}},
        {22050, 44100, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}},
        {30000, 20000, {0, 1, 3, 4, 6, 7, 9}},
        // A step that float cannot hold exactly, whose fraction never comes back to 0.
        {44100, 32000, {0, 1, 2, 4, 5, 6, 8, 9}},
        {44100, 44100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& test : cases) {
        for (int32 channels : {1, 2}) {
            SCOPED_TRACE(testing::Message()
                         << test.from << " → " << test.to << ", " << channels << " channels");
            PoolDocument document(channels, 10, test.from);
            ASSERT_TRUE(Convert(To(test.to, channels, 16)));
            // Pool.size is the last index, so it is one less than the number of frames listed.
            ASSERT_EQ(int64(Pool.size), int64(test.frames.size()) - 1);
            std::vector<float> expected;
            for (int64 frame : test.frames) {
                expected.push_back(frame == kSilent ? 0.0f : PoolDocument::Left(frame));
                if (channels == 2)
                    expected.push_back(frame == kSilent ? 0.0f : PoolDocument::Right(frame));
            }
            EXPECT_EQ(Samples(), expected);
            EXPECT_EQ(float(Pool.frequency), test.to);
        }
    }
}

// Longer than a block of output: the walk goes on across the blocks. At 32 bits the frame numbers
// the samples hold come through unchanged.
TEST_F(Resample, TheWalkGoesOnAcrossBlocks) {
    constexpr int64 kFrames = 200000;
    {
        SCOPED_TRACE("halving the rate of stereo");
        PoolDocument document(2, kFrames, 44100);
        ASSERT_TRUE(Convert(To(22050, 2, 32)));
        ASSERT_EQ(int64(Pool.size), kFrames / 2);
        const std::vector<float> samples = Samples();
        // Stops before the last frame. The last index is 199999 / 2 rounded up, 100000, and its
        // input frame would be 200000, one past the end, so that frame has no input to be compared
        // with.
        for (int64 frame = 0; frame < kFrames / 2; frame++) {
            ASSERT_EQ(samples[2 * frame], PoolDocument::Left(2 * frame)) << frame;
            ASSERT_EQ(samples[2 * frame + 1], PoolDocument::Right(2 * frame)) << frame;
        }
    }
    {
        SCOPED_TRACE("doubling the rate of mono");
        PoolDocument document(1, kFrames, 22050);
        ASSERT_TRUE(Convert(To(44100, 1, 32)));
        ASSERT_EQ(int64(Pool.size), 2 * (kFrames - 1));
        const std::vector<float> samples = Samples();
        // Here the last frame is included: 2 * 199999 = 399998 needs no rounding, and its input
        // frame is 199999, the last one there is.
        for (int64 frame = 0; frame <= 2 * (kFrames - 1); frame++)
            ASSERT_EQ(samples[frame], PoolDocument::Left(frame / 2)) << frame;
    }
    {
        // 48000 ÷ 44100 ≈ 1.088: every 11 or 12 output frames one input frame is skipped.
        SCOPED_TRACE("from 48000 to 44100");
        PoolDocument document(1, kFrames, 48000);
        ASSERT_TRUE(Convert(To(44100, 1, 32)));
        const std::vector<float> samples = Samples();
        // 0 stands for no skip yet, so the distance to the first skip is not checked. Between
        // skips the fraction grows by about 0.088 a frame and passes 1 after 11.3 frames on
        // average, which gives distances of 11 and 12.
        int64 last_skip = 0;
        // The final frame is left out because it is silent and would look like a huge jump. 199999
        // * 44100 / 48000 is 183749.08, rounded up to index 183750, and that index leads back to
        // input frame 200000, one past the end.
        for (int64 frame = 1; frame < int64(samples.size()) - 1; frame++) {
            const float moved = samples[frame] - samples[frame - 1];
            ASSERT_TRUE(moved == 1 || moved == 2) << frame;
            if (moved == 2) {
                ASSERT_TRUE(last_skip == 0 || frame - last_skip == 11 || frame - last_skip == 12)
                    << frame;
                last_skip = frame;
            }
        }
    }
}

TEST_F(Resample, SamplesSnapDownToTheStepsOfTheResolution) {
    struct Case {
        int32 bits;
        float sample;
        float expected;
    };
    // Below 32 bits a sample is multiplied by 2^bits - 1, rounded down and divided again. At 16
    // bits 0.5 becomes 32767.5 and then 32767, while -0.5 becomes -32767.5 and then -32768: the
    // rounding goes towards minus infinity, not towards zero. At 8 bits 0.1 becomes 25.5 and then
    // 25. At 32 bits the samples come through exactly.
    const Case cases[] = {
        {16, 0.5f, float(32767.0 / 65535)},
        {16, -0.5f, float(-32768.0 / 65535)},
        {16, 1.0f, 1.0f},
        // The same layout is not limited.
        {16, 1.5f, float(98302.0 / 65535)},
        {8, 0.1f, float(25.0 / 255)},
        {8, -1.0f, -1.0f},
        {4, 0.5f, float(7.0 / 15)},
        {24, 0.5f, float(8388607.0 / 16777215)},
        {32, 0.5f, 0.5f},
        {32, -0.25f, -0.25f},
        {32, 0.123456f, 0.123456f},
        {32, -1.0f, -1.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.sample << " at " << test.bits << " bits");
        PoolDocument document(1, 2);
        SetSamples({test.sample, -test.sample});
        ASSERT_TRUE(Convert(To(44100, 1, test.bits)));
        EXPECT_EQ(Samples()[0], test.expected);
        EXPECT_EQ(Pool.sample_bits, test.bits);
    }
}

TEST_F(Resample, ANewChannelCountMixesByTheLevelsWithinFullScale) {
    struct Case {
        const char* what;
        std::vector<float> input;
        int32 channels;
        int32 bits;
        int32 left_level;
        int32 right_level;
        std::vector<float> expected;
    };
    // The value of 0.3 at 16 bits: 0.3 * 65535 = 19660.5, rounded down to 19660.
    const float mono_03 = float(19660.0 / 65535);
    // The first value agrees with levels taken as whole steps: 50 % of 65535 is 32767, and 0.8 *
    // 32767 + 0.6 * 32767 = 45873.8, rounded down to 45873. Mixing in plain fractions would give
    // 0.7 * 65535 = 45874.5 and so 45874. The loud mixes reach 0.3 * 4 + 0.2 * 4 = 2 and are
    // limited to 1, unlike a conversion that keeps the channel count.
    const Case cases[] = {
        {"half of each into mono", {0.8f, 0.6f}, 1, 16, 50, 50, {float(45873.0 / 65535)}},
        {"only the left into mono", {0.5f, 0.9f}, 1, 16, 100, 0, {float(32767.0 / 65535)}},
        {"a loud mix", {0.3f, 0.2f}, 1, 16, 400, 400, {1.0f}},
        {"a loud negative mix", {-0.3f, -0.2f}, 1, 16, 400, 400, {-1.0f}},
        {"mono on both sides", {0.3f}, 2, 16, 100, 100, {mono_03, mono_03}},
        {"mono on the right only", {0.3f}, 2, 16, 0, 100, {0.0f, mono_03}},
        {"mono four times as loud", {0.3f}, 2, 16, 400, 400, {1.0f, 1.0f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Turns 1 into 2 and 2 into 1, so each case converts from the other channel count. Its
        // input must hold that many samples, as the document is a single frame.
        const int32 input_channels = 3 - test.channels;
        PoolDocument document(input_channels, 1);
        SetSamples(test.input);
        ASSERT_TRUE(
            Convert(To(44100, test.channels, test.bits, test.left_level, test.right_level)));
        EXPECT_EQ(int32(Pool.channels), test.channels);
        EXPECT_EQ(Samples(), test.expected);
    }
    // 400 % of a fine resolution scales as 400 % of a coarse one does: the levels do not overflow.
    for (int32 bits : {16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        PoolDocument document(1, 1);
        SetSamples({0.1f});
        // The product of level and steps fits a 32-bit integer at 16 bits, 400 * 65535 = 26214000,
        // but no longer at 24 bits, where 400 * 16777215 = 6710886000. The finer resolutions are
        // here to show that the arithmetic is wide enough.
        ASSERT_TRUE(Convert(To(44100, 2, bits, 400, 400)));
        // The tolerance is one step of the coarsest resolution tried, as the three resolutions
        // round 0.4 differently.
        EXPECT_NEAR(Samples()[0], 0.4, 1.0 / 65535);
        EXPECT_NEAR(Samples()[1], 0.4, 1.0 / 65535);
    }
}

TEST_F(Resample, TheFormatFollowsTheTargetAndAllOfTheNewDocumentIsSelected) {
    struct Case {
        int32 bits;
        uint32 sample_format;
        media_type type;
    };
    // Up to 8 bits the format is unsigned bytes, up to 16 it is shorts, and above that floats. 12
    // and 17 lie between the usual sizes: 12 takes the next larger format, and 17 shows that
    // floats begin right after 16. The media type is varied as well, because the description sits
    // in a different place for raw and for encoded audio.
    const Case cases[] = {
        {8, media_raw_audio_format::B_AUDIO_UCHAR, B_MEDIA_RAW_AUDIO},
        {12, media_raw_audio_format::B_AUDIO_SHORT, B_MEDIA_RAW_AUDIO},
        {16, media_raw_audio_format::B_AUDIO_SHORT, B_MEDIA_ENCODED_AUDIO},
        {17, media_raw_audio_format::B_AUDIO_FLOAT, B_MEDIA_RAW_AUDIO},
        {32, media_raw_audio_format::B_AUDIO_FLOAT, B_MEDIA_ENCODED_AUDIO},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.bits << " bits");
        PoolDocument document(2, 100);
        Pool.format.type = test.type;
        // The selection, its side and the two pointers are all set to values that the checks below
        // do not accept, so a conversion that left them alone would be noticed.
        PoolDocument::Select(20, 30, LEFT);
        Pool.l_pointer = 10;
        Pool.r_pointer = 40;
        const int32 stops = Posted(TRANSPORT_STOP);
        ASSERT_TRUE(Convert(To(22050, 1, test.bits)));
        // The two descriptions share a union, so only the one that matches the type may be read.
        // The conversion must fill in that one and leave the type as it was.
        const media_raw_audio_format& raw = test.type == B_MEDIA_RAW_AUDIO
                                                ? Pool.format.u.raw_audio
                                                : Pool.format.u.encoded_audio.output;
        EXPECT_EQ(raw.frame_rate, 22050);
        EXPECT_EQ(raw.channel_count, 1u);
        EXPECT_EQ(raw.format, test.sample_format);
        EXPECT_EQ(Pool.format.type, test.type);
        EXPECT_EQ(Pool.sample_bits, test.bits);
        // 100 frames have the last index 99; half of that is 49.5, rounded up to 50. The pointers
        // that mark the end must follow to the same index.
        EXPECT_EQ(int64(Pool.size), 50);
        EXPECT_EQ(int64(Pool.pointer), 0);
        EXPECT_EQ(Pool.l_pointer, 0);
        EXPECT_EQ(Pool.r_pointer, 50);
        EXPECT_EQ(int64(Pool.r_sel_pointer), 50);
        EXPECT_EQ(int32(Pool.selection), BOTH);
        EXPECT_TRUE(Pool.changed);
        EXPECT_EQ(Posted(TRANSPORT_STOP), stops + 1);
    }
}

TEST_F(Resample, TheWholeDocumentIsSavedForUndoWhenAsked) {
    for (bool save_undo : {true, false}) {
        SCOPED_TRACE(save_undo ? "saving undo" : "not saving undo");
        PoolDocument document(2, 1000, 48000);
        Pool.sample_bits = 16;
        const DocumentState before = DocumentState::OfPool();
        // Emptied for each round, so that HasUndo() speaks only of the conversion that follows and
        // not of the round before.
        Hist.Reset();
        Prefs.save_undo = save_undo;
        ASSERT_TRUE(Convert(To(8000, 1, 8)));
        ASSERT_EQ(Hist.HasUndo(), save_undo);
        if (!save_undo)
            continue;
        Pool.Undo();
        DocumentState restored = DocumentState::OfPool();
        // The flag is taken out of the comparison: undo has to bring back the samples, format,
        // pointers and selection, but this test does not demand a particular value of changed.
        restored.changed = before.changed;
        EXPECT_EQ(restored, before);
    }
}

TEST_F(Resample, ThePlayerStopsAndComesBackAtTheNewRateWithAPeakCacheForTheNewDocument) {
    PoolDocument document(2, 5000);
    Pool.InitBufferPlayer(44100);
    Pool.StartPlaying(0, true);
    ASSERT_TRUE(Convert(To(22050, 1, 16)));
    EXPECT_FALSE(Pool.IsPlaying());
    ASSERT_NE(Pool.player, nullptr);
    EXPECT_EQ(float(Pool.player_frequency), 22050);
    // The peak cache counts frames while Pool.size is the last index. Here the last index is 4999
    // / 2 rounded up, 2500, so the cache must cover 2501 frames, and a mono document has no peaks
    // for the right.
    EXPECT_EQ(int64(Peak.frames), Pool.size + 1);
    EXPECT_EQ(int64(Pool.size), 2500);
    EXPECT_TRUE(Peak.mono);
    EXPECT_EQ(Peak.peaks_right, nullptr);
}

// A failure after playback stopped leaves the document as it was and a player at its rate.
TEST_F(Resample, AWorkFileThatFailsLeavesTheDocumentAsItWas) {
    // More than one block of stereo, so that the second block's write is the one that fails.
    constexpr int64 kFrames = 70000;
    constexpr size_t kBlockBytes = Resampler::kBlockFloats * sizeof(float);
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* alert;
    };
    // The actions run later, one for each round of the loop, and what they set in Prefs lasts into
    // the next rounds unless they put it back. The first leaves the preference at a folder that
    // does not exist, and the second points it at TMPDIR, where it stays for the cases after it.
    // The last three hand Run() a file of their own.
    const Case cases[] = {
        {"a folder that is not there",
         [] {
             Prefs.SetString(Prefs.temp_dir, "/nonexistent/vexo-folder");
             return Resampler(To(44100, 2, 16)).Run();
         },
         "RESAMPLE_FOLDER_ERROR"},
        // Refused before the undo state is saved, which would say that the change was made.
        {"no room for the work file and the undo state",
         [] {
             const int32 keep_free = Prefs.keep_free;
             const bool save_undo = Prefs.save_undo;
             Prefs.SetString(Prefs.temp_dir, getenv("TMPDIR"));
             // No disk has this much to spare, so the check for room must refuse. The old value
             // goes back before the action returns, or the later cases would be refused here too
             // and never reach their own failure.
             Prefs.keep_free = INT32_MAX;
             Prefs.save_undo = true;
             const bool converted = Resampler(To(44100, 2, 16)).Run();
             Prefs.keep_free = keep_free;
             Prefs.save_undo = save_undo;
             return converted;
         },
         "RESAMPLE_FAILED"},
        {"a full disk",
         [] {
             // The device /dev/full opens like any file but answers each write with the error for
             // a full disk.
             BFile full("/dev/full", B_READ_WRITE);
             return Resampler(To(44100, 2, 16)).Run(&full);
         },
         "RESAMPLE_ERROR"},
        {"a short write",
         [] {
             // The first block fits whole and 1000 bytes remain for the second, so the failure
             // comes after part of the result was already written.
             FailingFile file(kBlockBytes + 1000, FailingFile::kEverything);
             return Resampler(To(44100, 2, 16)).Run(&file);
         },
         "RESAMPLE_ERROR"},
        {"a short read",
         [] {
             FailingFile file(FailingFile::kEverything, kBlockBytes + 1000);
             return Resampler(To(44100, 2, 16)).Run(&file);
         },
         "RESAMPLE_ERROR"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PoolDocument document(2, kFrames, 32000);
        PoolDocument::Select(100, 200, RIGHT);
        // The player starts at 44100 although the document's rate is 32000. Finding 32000
        // afterwards therefore proves that a new player was made for the document, not that the
        // old one was left in place.
        Pool.InitBufferPlayer(44100);
        Pool.StartPlaying(0, true);
        const DocumentState before = DocumentState::OfPool();
        // Starts as true, so that the false checked below can only have come from the conversion.
        bool converted = true;
        EXPECT_EQ(AlertDuring([&] { converted = test.run(); }), test.alert);
        EXPECT_FALSE(converted);
        EXPECT_EQ(DocumentState::OfPool(), before);
        EXPECT_FALSE(Pool.IsPlaying());
        ASSERT_NE(Pool.player, nullptr);
        EXPECT_EQ(float(Pool.player_frequency), 32000);
    }
}

// A document too long for memory is refused before anything changes, playback included.
TEST_F(Resample, ADocumentTooLongForMemoryIsRefusedBeforeAnythingChanges) {
    // One frame a second makes the result enormous from a small input: 99999 * 48000 is about 4.8
    // billion frames, which in stereo floats takes some 38 GB.
    PoolDocument document(1, 100000, 1);
    Pool.InitBufferPlayer(44100);
    Pool.StartPlaying(0, true);
    const DocumentState before = DocumentState::OfPool();
    const int32 stops = Posted(TRANSPORT_STOP);
    bool converted = true;
    EXPECT_EQ(AlertDuring([&] { converted = Convert(To(48000, 2, 16)); }), "MEM_ERROR");
    EXPECT_FALSE(converted);
    EXPECT_EQ(DocumentState::OfPool(), before);
    EXPECT_TRUE(Pool.IsPlaying());
    EXPECT_EQ(Posted(TRANSPORT_STOP), stops);
    // Before the document goes.
    Pool.StopPlaying();
}

TEST_F(Resample, WithoutADocumentNothingHappens) {
    // Leaves the pool without a document. The conversion must then return false without posting a
    // stop or marking anything as changed.
    Pool.Init();
    const int32 stops = Posted(TRANSPORT_STOP);
    EXPECT_FALSE(Convert(To(22050, 1, 16)));
    EXPECT_EQ(Posted(TRANSPORT_STOP), stops);
    EXPECT_FALSE(Pool.changed);
}

// In a folder that every user may write to, the work file is made in this user's private folder
// inside it, never through a link planted under its name, and its name is gone afterwards.
TEST_F(Resample, TheWorkFileIsPrivateAndGoneAfterwards) {
    TempFolder shared;
    // Mode 01777 lets everyone create entries and has the sticky bit, as /tmp usually does. The
    // private folder inside it is made beforehand, so that the link can be planted in it.
    ASSERT_EQ(chmod(shared.Path().c_str(), 01777), 0);
    const std::string private_folder = shared.File("vexo-" + std::to_string(geteuid()));
    ASSERT_EQ(mkdir(private_folder.c_str(), 0700), 0);
    shared.WriteFile("victim", "untouched");
    // The work file's name ends in the id of the converting thread. Convert() is called directly
    // in this test, so the id taken here is the one it will use and the link really lies in its
    // way.
    const std::string link_name = "VexoTmp" + std::to_string(find_thread(nullptr));
    ASSERT_EQ(symlink(shared.File("victim").c_str(), (private_folder + "/" + link_name).c_str()),
              0);
    PoolDocument document(2, 1000);
    Prefs.SetString(Prefs.temp_dir, shared.Path().c_str());
    ASSERT_TRUE(Convert(To(22050, 2, 16)));
    EXPECT_EQ(int64(Pool.size), 500);
    // Output frame 250 comes from input frame 500 at half the rate. This shows that the result was
    // read back from the real work file.
    EXPECT_EQ(Samples()[2 * 250], PoolDocument::Left(500));
    EXPECT_EQ(shared.ReadFile("victim"), "untouched");
    std::vector<std::string> left_over;
    for (const auto& entry : std::filesystem::directory_iterator(private_folder))
        left_over.push_back(entry.path().filename());
    // The planted link is still there and is the only entry: the conversion neither followed it,
    // nor removed it, nor left a file of its own beside it.
    EXPECT_EQ(left_over, std::vector<std::string>{link_name});
}

// The work file goes where the temporary folder of the preferences says, through UserTempFolder's
// choice inside it, and nowhere else; a temporary folder it refuses makes the conversion fail
// before anything is written.
TEST_F(Resample, TheWorkFileIsMadeInTheTemporaryFolderOfThePreferencesAndNowhereElse) {
    const std::string work_name = "VexoTmp" + std::to_string(find_thread(nullptr));
    const std::string private_name = "vexo-" + std::to_string(geteuid());
    const TempFolder elsewhere;
    struct Case {
        const char* what;
        // Readies the folder and points the preference at it or into it; gives the folder in
        // which the work file must be made, or "" when the conversion must fail.
        std::function<std::string(const TempFolder& folder)> prepare;
    };
    const Case cases[] = {
        {"a folder only this user may write to",
         [](const TempFolder& folder) {
             Prefs.SetString(Prefs.temp_dir, folder.Path().c_str());
             return folder.Path();
         }},
        {"a folder every user may write to",
         [&](const TempFolder& folder) {
             EXPECT_EQ(chmod(folder.Path().c_str(), 01777), 0);
             EXPECT_EQ(mkdir(folder.File(private_name).c_str(), 0700), 0);
             Prefs.SetString(Prefs.temp_dir, folder.Path().c_str());
             return folder.File(private_name);
         }},
        {"the factory folder, which follows TMPDIR",
         [](const TempFolder& folder) {
             // The variable is set before the Preferences is constructed, because the default
             // folder is taken from it at that moment.
             const ScopedVariable temporary("TMPDIR", folder.Path().c_str());
             const Preferences factory;
             Prefs.SetString(Prefs.temp_dir, factory.temp_dir);
             return folder.Path();
         }},
        {"a shared folder whose private folder is a link",
         [&](const TempFolder& folder) {
             EXPECT_EQ(chmod(folder.Path().c_str(), 01777), 0);
             EXPECT_EQ(symlink(elsewhere.Path().c_str(), folder.File(private_name).c_str()), 0);
             Prefs.SetString(Prefs.temp_dir, folder.Path().c_str());
             return std::string();
         }},
        {"a folder that is not there",
         [](const TempFolder& folder) {
             Prefs.SetString(Prefs.temp_dir, folder.File("missing").c_str());
             return std::string();
         }},
        {"a file",
         [](const TempFolder& folder) {
             folder.WriteFile("file", "");
             Prefs.SetString(Prefs.temp_dir, folder.File("file").c_str());
             return std::string();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TempFolder folder;
        // Must come before the watch is set up, as preparing makes folders, links and files that
        // would otherwise be counted as made by the conversion.
        const std::string expected_folder = test.prepare(folder);
        // Besides the folder itself, the target of the planted link and the general temporary
        // folder are watched, so a file made through the link or in a fallback place would show
        // up. The private subfolder is added below because a watch does not reach into subfolders.
        std::vector<std::string> watched = {folder.Path(), elsewhere.Path(), getenv("TMPDIR")};
        if (expected_folder != folder.Path() && !expected_folder.empty())
            watched.push_back(expected_folder);
        const EntryWatch watch(watched);
        PoolDocument document(2, 100);
        if (expected_folder.empty()) {
            bool converted = true;
            EXPECT_EQ(AlertDuring([&] { converted = Convert(To(22050, 2, 16)); }),
                      "RESAMPLE_FOLDER_ERROR");
            EXPECT_FALSE(converted);
            EXPECT_EQ(watch.Made(), std::vector<std::string>{});
        } else {
            // Called in this thread and not through AlertDuring, since work_name holds this
            // thread's id.
            EXPECT_TRUE(Convert(To(22050, 2, 16)));
            // Looking afterwards would not be enough, as the name is gone by then. The watch
            // proves that the file was made, once and in the right folder, and the next check that
            // it was removed.
            EXPECT_EQ(watch.Made(), std::vector<std::string>{expected_folder + "/" + work_name});
            EXPECT_FALSE(std::filesystem::exists(expected_folder + "/" + work_name));
        }
    }
}

// The target the preferences give.
TEST_F(Resample, DoResampleConvertsAsThePreferencesAsk) {
    PoolDocument document(2, 10);
    // Halving the rate keeps frames 0, 2, 4, 6 and 8 and adds a silent one. With levels of 100 and
    // 0 only the left samples count: 0.5, -0.5, 0.7, 0.6 and 0.8. Times 255 and rounded down they
    // are 127, -128, 178, 153 and 204.
    SetSamples({0.5f, 0.25f, 0.1f, 0.9f, -0.5f, 0.3f, 0.2f, 0.2f, 0.7f, -0.1f,
                0.4f, 0.0f,  0.6f, 0.6f, 0.3f,  0.3f, 0.8f, 0.8f, 0.1f, 0.1f});
    Prefs.f_resample_freq = 22050;
    Prefs.f_resample_mono = true;
    Prefs.f_resample_bits = 8;
    Prefs.f_resample_ml = 100;
    Prefs.f_resample_mr = 0;
    DoResample();
    EXPECT_EQ(Samples(),
              (std::vector<float>{float(127.0 / 255), float(-128.0 / 255), float(178.0 / 255),
                                  float(153.0 / 255), float(204.0 / 255), 0.0f}));
    EXPECT_EQ(float(Pool.frequency), 22050);
    EXPECT_EQ(Pool.sample_bits, 8);
}

// The resample preferences, all of them.
struct ResamplePreferences {
    // The initializers read Prefs whenever an object is made, so ResamplePreferences() is a
    // snapshot of that moment. Tests make one before the clicks and compare it with a fresh one
    // afterwards.
    float frequency = Prefs.f_resample_freq;
    bool mono = Prefs.f_resample_mono;
    int32 bits = Prefs.f_resample_bits;
    int32 ml = Prefs.f_resample_ml;
    int32 mr = Prefs.f_resample_mr;
    int32 sl = Prefs.f_resample_sl;
    int32 sr = Prefs.f_resample_sr;
    bool operator==(const ResamplePreferences&) const = default;
};

constexpr int32 kNoItem = -1;

// An item or a typed number; the list shows the item of the rate or bits chosen, if any.
struct Choice {
    // Used only when typed is null; a typed choice has kNoItem here. The item expected to be shown
    // is kept apart in selected, because typing a listed number selects its item too.
    int32 item;
    const char* typed;
    float value;
    int32 selected;
};

// A resample window over a document, with a recording main window; the levels in the
// preferences differ from each other.
class ResampleWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        main_window->Run();
        Pool.main_window = main_window;
        Prefs.f_resample_freq = 11025;
        Prefs.f_resample_mono = false;
        Prefs.f_resample_bits = 12;
        Prefs.f_resample_ml = 30;
        Prefs.f_resample_mr = 70;
        Prefs.f_resample_sl = 80;
        Prefs.f_resample_sr = 90;
    }
    void TearDown() override {
        // The driver goes first, while the pool still has its main window. The document stays
        // until the fixture's members are destroyed.
        driver.reset();
        Pool.main_window = nullptr;
    }

    ResampleWindow* Open(int32 channels, float frequency, int32 bits) {
        driver.reset();
        // Assigning alone would construct the new document before destroying the old one, and both
        // work on the one Pool. The driver of the old window is dropped before either, so that no
        // window outlasts its document.
        document.reset();
        document = std::make_unique<PoolDocument>(channels, 100, frequency);
        // Set before the window is constructed, as the window takes its first values from the
        // document.
        Pool.sample_bits = bits;
        auto* window = new ResampleWindow(BPoint(300, 200));
        driver = std::make_unique<WindowDriver>(window);
        return window;
    }
    // The word struct declares Shown here, since its definition follows only after this class. The
    // function's body has to wait until that definition is complete.
    struct Shown ShownBy(ResampleWindow* window);
    // The search runs under the window's lock, but the view is returned after the lock is given
    // up, so it may be used only while the window lives. It is null when no view has the name.
    BView* Find(ResampleWindow* window, const char* name) {
        BView* view = nullptr;
        driver->InWindow([&] { view = window->FindView(name); });
        return view;
    }
    void ClickNamed(ResampleWindow* window, const char* name) {
        ClickView(*driver, Find(window, name));
    }
    // Types the choice's number into the spin control, or clicks its item of the list.
    void Make(const Choice& choice, SpinControl* control, BListView* list) {
        if (choice.typed != nullptr)
            TypeInto(*driver, control, choice.typed);
        else
            ClickItem(*driver, list, choice.item);
    }
    int32 Posted(uint32 code) {
        EXPECT_TRUE(main_window->WaitUntilIdle(WindowDriver::kTimeout));
        return main_window->CountReceived(code);
    }

    SettingsHome home;
    RecordingWindow* main_window = new RecordingWindow;
    WindowDriver main_driver{main_window};
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
};

// What the window shows, read under its lock.
struct Shown {
    float rate = 0;
    int32 bits = 0;
    int32 rate_value = 0;
    int32 rate_item = kNoItem;
    int32 bits_value = 0;
    int32 bits_item = kNoItem;
    bool mono = false;
    bool stereo = false;
    int32 left = 0;
    int32 right = 0;
    bool levels_enabled = false;

    // The caller must hold the window's lock, as ShownBy() does through InWindow(). The rate and
    // bits are read both from the window's own fields and from its controls, so that a test
    // notices when the two drift apart.
    static Shown Of(ResampleWindow* window) {
        Shown shown;
        shown.rate = window->rate;
        shown.bits = window->bits;
        shown.rate_value = window->rate_control->Value();
        // A list without a selection reports a negative index, which is what kNoItem stands for.
        shown.rate_item = window->rate_list->CurrentSelection();
        shown.bits_value = window->bits_control->Value();
        shown.bits_item = window->bits_list->CurrentSelection();
        shown.mono = window->mono_button->Value() == B_CONTROL_ON;
        shown.stereo = window->stereo_button->Value() == B_CONTROL_ON;
        shown.left = window->left_level->Value();
        shown.right = window->right_level->Value();
        shown.levels_enabled = window->left_level->IsEnabled();
        // The two level controls must be enabled or disabled together, which is why one flag is
        // enough in Shown.
        EXPECT_EQ(window->right_level->IsEnabled(), shown.levels_enabled);
        return shown;
    }
};

Shown ResampleWindowTest::ShownBy(ResampleWindow* window) {
    Shown shown;
    driver->InWindow([&] { shown = Shown::Of(window); });
    return shown;
}

TEST_F(ResampleWindowTest, ShowsTheDocumentsValues) {
    struct Case {
        int32 channels;
        float frequency;
        int32 bits;
        int32 rate_item;
        int32 bits_item;
        int32 left;
        int32 right;
    };
    // A rate selects an item only if it is listed, so 30000 selects none. Bits select the item for
    // their range instead, 24 showing the same item as 32. A stereo document shows the levels for
    // mixing to mono, 30 and 70, and a mono one those for stereo, 80 and 90.
    const Case cases[] = {
        {2, 44100, 16, 1, 1, 30, 70},
        {1, 22050, 8, 3, 0, 80, 90},
        {2, 30000, 32, kNoItem, 2, 30, 70},
        {1, 48000, 24, 0, 2, 80, 90},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.channels << " channels at " << test.frequency);
        ResampleWindow* window = Open(test.channels, test.frequency, test.bits);
        const Shown shown = ShownBy(window);
        EXPECT_EQ(shown.rate, test.frequency);
        EXPECT_EQ(shown.rate_value, int32(test.frequency));
        EXPECT_EQ(shown.rate_item, test.rate_item);
        EXPECT_EQ(shown.bits, test.bits);
        EXPECT_EQ(shown.bits_value, test.bits);
        EXPECT_EQ(shown.bits_item, test.bits_item);
        EXPECT_EQ(shown.mono, test.channels == 1);
        EXPECT_EQ(shown.stereo, test.channels == 2);
        EXPECT_EQ(shown.left, test.left);
        EXPECT_EQ(shown.right, test.right);
        EXPECT_FALSE(shown.levels_enabled);
        driver->InWindow([&] {
            EXPECT_STREQ(window->Title(), "RESAMPLE_WINDOW");
            EXPECT_EQ(window->Feel(), B_MODAL_APP_WINDOW_FEEL);
            // The point given to the constructor is the window's centre: (125 + 475) / 2 = 300 and
            // (100 + 300) / 2 = 200.
            EXPECT_EQ(window->Frame(), BRect(125, 100, 475, 300));
            int32 min = 0;
            int32 max = 0;
            window->rate_control->GetLimitValues(&min, &max);
            EXPECT_EQ(min, 4000);
            EXPECT_EQ(max, 48000);
        });
    }
}

TEST_F(ResampleWindowTest, TheRateFollowsTheListAndTheSpinControlWithinItsRange) {
    // Typed rates are limited to 4000 and 48000, and the limited value decides the selection:
    // 60000 becomes 48000 and selects item 0, while 3000 becomes 4000, which is not listed. The
    // choices run in one window, so each must also clear or move the selection left by the one
    // before.
    const Choice choices[] = {
        {6, nullptr, 11025, 6},           {kNoItem, "30000", 30000, kNoItem},
        {kNoItem, "3000", 4000, kNoItem}, {kNoItem, "60000", 48000, 0},
        {kNoItem, "22050", 22050, 3},     {7, nullptr, 8000, 7},
    };
    ResampleWindow* window = Open(2, 44100, 16);
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.value);
        Make(choice, window->rate_control, window->rate_list);
        const Shown shown = ShownBy(window);
        EXPECT_EQ(shown.rate, choice.value);
        EXPECT_EQ(shown.rate_value, int32(choice.value));
        EXPECT_EQ(shown.rate_item, choice.selected);
    }
    // Choosing a rate changes only the window; the document keeps its rate.
    EXPECT_EQ(float(Pool.frequency), 44100);
}

TEST_F(ResampleWindowTest, TheBitsFollowTheListAndTheSpinControl) {
    // Typed numbers are limited to 4 and 32. Up to 8 bits the first item is shown, up to 16 the
    // second and above that the third, so 12 shows item 1 without being changed to 16.
    const Choice choices[] = {
        {kNoItem, "12", 12, 1}, {0, nullptr, 8, 0},     {kNoItem, "24", 24, 2},
        {kNoItem, "2", 4, 0},   {kNoItem, "40", 32, 2}, {1, nullptr, 16, 1},
    };
    ResampleWindow* window = Open(1, 44100, 16);
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.value);
        Make(choice, window->bits_control, window->bits_list);
        const Shown shown = ShownBy(window);
        EXPECT_EQ(shown.bits, int32(choice.value));
        EXPECT_EQ(shown.bits_value, int32(choice.value));
        EXPECT_EQ(shown.bits_item, choice.selected);
    }
}

// The levels are enabled only for a change of the channel count, and then show the mix of that
// change as the preferences have it now.
TEST_F(ResampleWindowTest, ANewChannelCountEnablesAndLoadsTheLevels) {
    for (int32 channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        ResampleWindow* window = Open(channels, 44100, 16);
        // Changed after the window opened, so the numbers checked below prove that the click reads
        // the preferences afresh. Going from mono to stereo must show 80 and the new 95, and from
        // stereo to mono the new 35 and 70.
        Prefs.f_resample_ml = 35;
        Prefs.f_resample_sr = 95;
        ClickNamed(window, channels == 1 ? "stereo" : "mono");
        Shown shown = ShownBy(window);
        EXPECT_TRUE(shown.levels_enabled);
        EXPECT_EQ(shown.left, channels == 1 ? 80 : 35);
        EXPECT_EQ(shown.right, channels == 1 ? 95 : 70);
        ClickNamed(window, channels == 1 ? "mono" : "stereo");
        shown = ShownBy(window);
        EXPECT_FALSE(shown.levels_enabled);
        // SetUp() runs once for the whole test, so the loop itself has to restore the levels
        // before the second window opens.
        Prefs.f_resample_ml = 30;
        Prefs.f_resample_sr = 90;
    }
}

TEST_F(ResampleWindowTest, ApplyStoresTheChoicesAndAsksForTheConversion) {
    for (int32 channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        ResampleWindow* window = Open(channels, 44100, 16);
        const DocumentState document_before = DocumentState::OfPool();
        // Taken before the window is used, then changed below in just the fields that APPLY should
        // store. Any other preference that moved makes the comparison fail.
        ResamplePreferences expected;
        ClickItem(*driver, window->rate_list, 3);
        ClickNamed(window, channels == 1 ? "stereo" : "mono");
        // Typed after the channel click, because that click enables the levels and loads them from
        // the preferences, which would replace a number typed earlier.
        TypeInto(*driver, window->left_level, "140");
        ClickItem(*driver, window->bits_list, 0);
        const int32 requests = Posted(DO_RESAMPLE);
        ClickToClose(*driver, Find(window, "APPLY"));
        ASSERT_TRUE(WaitUntilGone(window));
        // Exactly one request. The main window here only records it, so no conversion follows and
        // the document must still equal its earlier state.
        EXPECT_EQ(Posted(DO_RESAMPLE), requests + 1);
        expected.frequency = 22050;
        expected.mono = channels == 2;
        expected.bits = 8;
        (channels == 1 ? expected.sl : expected.ml) = 140;
        EXPECT_EQ(ResamplePreferences(), expected);
        EXPECT_EQ(DocumentState::OfPool(), document_before);
        Prefs.f_resample_ml = 30;
        Prefs.f_resample_sl = 80;
    }
}

TEST_F(ResampleWindowTest, CancelAndTheCloseBoxChangeNothing) {
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "CANCEL");
        ResampleWindow* window = Open(2, 44100, 16);
        const DocumentState document_before = DocumentState::OfPool();
        // Rate, channels, a level and bits are all changed after this snapshot, so closing has
        // something of each kind to discard.
        const ResamplePreferences preferences_before;
        const int32 requests = Posted(DO_RESAMPLE);
        ClickItem(*driver, window->rate_list, 5);
        ClickNamed(window, "mono");
        TypeInto(*driver, window->right_level, "10");
        TypeInto(*driver, window->bits_control, "20");
        // The driver's window gets the message that a click on a close box sends, so both ways out
        // go through the same checks.
        if (close_box)
            driver->window->PostMessage(B_QUIT_REQUESTED);
        else
            ClickToClose(*driver, Find(window, "CANCEL"));
        ASSERT_TRUE(WaitUntilGone(window));
        EXPECT_EQ(ResamplePreferences(), preferences_before);
        EXPECT_EQ(DocumentState::OfPool(), document_before);
        EXPECT_EQ(Posted(DO_RESAMPLE), requests);
    }
}

} // namespace
